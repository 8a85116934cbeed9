/*
 * Loads the embedded fonts into typefaces once, on first use, and hands out fonts and typefaces
 * built from them. Every font function goes through makeFont. When a typeface could not be made,
 * makeFont falls back to a font asked for by family name. typefaceForFont maps a font back to one
 * of the four typefaces by its family and style names. typefaceForFontOrFallback adds medium and
 * then the framework default as fallbacks. The family-name strings are held on the heap and never
 * freed, like the typefaces.
 */
#include "EmbeddedFonts.h"

#include "EmbeddedFiles.h"

namespace EmbeddedFonts
{
namespace
{
    struct Typefaces
    {
        juce::Typeface::Ptr medium, light, bold, jost;
    };

    // A missing or empty file gives a null pointer, which makeFont and typefaceForFontOrFallback
    // then fall back from.
    juce::Typeface::Ptr makeTypeface (const EmbeddedFile& file)
    {
        if (file.data == nullptr || file.size <= 0)
            return {};

        // JUCE 7 copies the bytes on Linux; the typeface owns that copy.
        return juce::Typeface::createSystemTypefaceFor (file.data, (size_t) file.size);
    }

    // Made once (thread-safe static initialisation), held on the heap and
    // never freed: the typefaces outlive every editor and the module's statics.
    const Typefaces& typefaces()
    {
        // The lambda runs only once, so a typeface that failed to load stays null for the life of
        // the process, with no retry.
        static const Typefaces* const holder = []
        {
            auto* t = new Typefaces();
            t->medium = makeTypeface (EmbeddedFiles::montserratMedium());
            t->light  = makeTypeface (EmbeddedFiles::montserratLight());
            t->bold   = makeTypeface (EmbeddedFiles::montserratBold());
            t->jost   = makeTypeface (EmbeddedFiles::jostBlack());
            return t;
        }();

        return *holder;
    }

    enum class Style { plain, bold };

    juce::Font makeFont (const juce::String& family, Style style, const juce::Typeface::Ptr& typeface, float height)
    {
        preloadTypefaces();

        // With the typeface loaded, montserratBold (14.0f) is that typeface at height 14; without
        // it, it is a font named "Montserrat" at 14 with the bold flag.
        if (typeface != nullptr)
            return juce::Font (typeface).withHeight (height);

        // The embedded file could not be read: ask by name (the system decides).
        return juce::Font (family, height, style == Style::bold ? juce::Font::bold : juce::Font::plain);
    }
}

void preloadTypefaces()
{
    (void) typefaces();
}

juce::Typeface::Ptr montserratMediumTypeface()  { return typefaces().medium; }
juce::Typeface::Ptr montserratLightTypeface()   { return typefaces().light; }
juce::Typeface::Ptr montserratBoldTypeface()    { return typefaces().bold; }
juce::Typeface::Ptr jostBlackTypeface()         { return typefaces().jost; }

const juce::String& montserratFamily()
{
    // Kept on the heap and never freed for the same reason as the typefaces.
    static const auto* name = new juce::String ("Montserrat");
    return *name;
}

const juce::String& montserratLightFamily()
{
    static const auto* name = new juce::String ("Montserrat Light");
    return *name;
}

const juce::String& jostFamily()
{
    static const auto* name = new juce::String ("Jost");
    return *name;
}

juce::Font montserratMedium (float h)        { return makeFont (montserratFamily(), Style::plain, montserratMediumTypeface(), h); }
juce::Font montserratMediumStrict (float h)  { return makeFont (montserratFamily(), Style::plain, montserratMediumTypeface(), h); }
juce::Font montserratBold (float h)          { return makeFont (montserratFamily(), Style::bold, montserratBoldTypeface(), h); }
juce::Font montserratBoldStrict (float h)    { return makeFont (montserratFamily(), Style::bold, montserratBoldTypeface(), h); }
juce::Font montserratLight (float h)         { return makeFont (montserratLightFamily(), Style::plain, montserratLightTypeface(), h); }
juce::Font jostBlack (float h)               { return makeFont (jostFamily(), Style::plain, jostBlackTypeface(), h); }

juce::Typeface::Ptr typefaceForFont (const juce::Font& font)
{
    preloadTypefaces();

    const auto name = font.getTypefaceName();
    const auto style = font.getTypefaceStyle();

    // "Montserrat Light" maps to light, "Montserrat" with style "Bold" to bold, and "Montserrat"
    // with style "Regular" to medium.
    if (name.containsIgnoreCase ("montserrat"))
    {
        // A font made from the Light typeface itself is family "Montserrat",
        // style "Light": the style names it as well as the family does.
        if (name.containsIgnoreCase ("light") || style.containsIgnoreCase ("light"))
            return montserratLightTypeface();

        return style.containsIgnoreCase ("Bold") ? montserratBoldTypeface()
                                                 : montserratMediumTypeface();
    }

    if (name.containsIgnoreCase ("jost"))
        return jostBlackTypeface();

    // Any other family falls to medium, so the result is null only when the chosen embedded
    // typeface failed to load.
    return montserratMediumTypeface();
}

juce::Typeface::Ptr typefaceForFontOrFallback (const juce::Font& font)
{
    if (auto t = typefaceForFont (font))
        return t;

    // When the chosen typeface is null, medium is tried next, and the framework's default typeface
    // for the font comes last.
    if (auto t = montserratMediumTypeface())
        return t;

    return juce::Font::getDefaultTypefaceForFont (font);
}

} // namespace EmbeddedFonts
