/*
 * Checks that the resource module embeds every preset, image and font file byte for byte. It also
 * checks that named lookup accepts only exact resource names, that the images decode at fixed
 * pixel sizes with the expected transparency, and that the fonts build typefaces. Two parallel
 * tables describe each entry: entry i in resourceNameTable and entry i in sourceFileNameTable
 * belong together. A helper maps each source file name back to its committed file so the bytes can
 * be compared.
 */
#include "presets/EmbeddedResources.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // Picks the resources subfolder from the extension alone: .wex goes to presets, .ttf to fonts,
    // and anything else to images. A new resource type with another extension would therefore be
    // looked for under images.
    juce::File resourceFile (const juce::String& sourceFileName)
    {
        // The path is built by string-literal concatenation, so the build must define
        // PIKFOLD_SOURCE_DIR as a string literal.
        const juce::File resources (PIKFOLD_SOURCE_DIR "/resources");

        if (sourceFileName.endsWith (".wex"))
            return resources.getChildFile ("presets").getChildFile (sourceFileName);

        if (sourceFileName.endsWith (".ttf"))
            return resources.getChildFile ("fonts").getChildFile (sourceFileName);

        return resources.getChildFile ("images").getChildFile (sourceFileName);
    }

    juce::Image image (const char* data, int size)
    {
        // Decodes from memory in whatever format the bytes carry. An unrecognised or corrupt
        // buffer yields an invalid image, which the callers test with isValid.
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }
}

TEST (EmbeddedResources, EveryEntryIsFoundByItsResourceNameAndHoldsItsFile)
{
    // 42 entries, which must equal the 27 presets, 11 images and 4 fonts counted at the end. The
    // spot checks show how a resource name is formed: spaces become underscores, the dot becomes
    // an underscore, a hyphen is dropped, and a leading digit gets an underscore prefix.
    ASSERT_EQ (BinaryData::namedResourceCount, 42);
    EXPECT_STREQ (BinaryData::resourceNameTable[0], "_808_Transition_wex");
    EXPECT_STREQ (BinaryData::sourceFileNameTable[0], "808 Transition.wex");
    EXPECT_STREQ (BinaryData::resourceNameTable[1], "Acoustic_Guitar_Less_Transienty_wex");
    EXPECT_STREQ (BinaryData::sourceFileNameTable[1], "Acoustic Guitar Less Transient-y.wex");
    EXPECT_STREQ (BinaryData::resourceNameTable[35], "pikFOLD_Grid_png");
    EXPECT_STREQ (BinaryData::resourceNameTable[41], "pikF_KNOB_WHITE_png");

    int presets = 0, images = 0, fonts = 0;

    for (int i = 0; i < BinaryData::namedResourceCount; ++i)
    {
        const juce::String source (BinaryData::sourceFileNameTable[i]);
        SCOPED_TRACE (source.toStdString());

        // Starting at -1 proves the lookup wrote the size; a found entry must report a positive
        // size.
        int size = -1;
        const auto* data = BinaryData::getNamedResource (BinaryData::resourceNameTable[i], size);
        ASSERT_NE (data, nullptr);
        ASSERT_GT (size, 0);

        // The module carries the committed file as it is.
        juce::MemoryBlock file;
        ASSERT_TRUE (resourceFile (source).loadFileAsData (file));
        EXPECT_EQ (file, juce::MemoryBlock (data, (size_t) size));

        // Each entry is counted under at most one extension, so an entry with some other extension
        // would leave the totals short.
        presets += source.endsWith (".wex") ? 1 : 0;
        images += source.endsWith (".png") ? 1 : 0;
        fonts += source.endsWith (".ttf") ? 1 : 0;
    }

    EXPECT_EQ (presets, 27);
    EXPECT_EQ (images, 11);
    EXPECT_EQ (fonts, 4);
}

TEST (EmbeddedResources, LookupRefusesAnythingButAnExactResourceName)
{
    int size = -1;

    // The name is the identifier form, and it must point at the same bytes as the Default_wex
    // symbol, not at a copy.
    const auto* data = BinaryData::getNamedResource ("Default_wex", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, 942);
    EXPECT_TRUE (juce::String (juce::CharPointer_UTF8 (data), (size_t) size).startsWith ("<pikFOLDPreset "));
    EXPECT_EQ (data, BinaryData::Default_wex);
    EXPECT_EQ (size, BinaryData::Default_wexSize);

    // Near misses must all fail: the source file name, other letter cases, a trailing space and
    // the empty string. The last name shows that a hash match alone is not enough; the whole name
    // must match.
    for (const char* name : { "Default.wex", "default_wex", "DEFAULT_WEX", "Default_wex ", "",
                              "EFfault_wex" /* same hash as Default_wex */ })
    {
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
        // A failed lookup returns nullptr and resets the size to 0, overwriting the -1.
        EXPECT_EQ (size, 0) << name;
    }

    size = -1;
    // A null name is treated like an unknown one rather than being dereferenced.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, ImagesHaveTheSizesTheEditorDrawsThemAtTwice)
{
    struct Case { const char* data; int size; int width, height; };
    // Each case pairs an image's bytes with the width and height in pixels that it must decode to.
    const Case cases[] = {
        { BinaryData::PF_BG_png, BinaryData::PF_BG_pngSize, 1792, 1056 },
        { BinaryData::PF_KNOB_BLUE_BIG_png, BinaryData::PF_KNOB_BLUE_BIG_pngSize, 416, 416 },
        { BinaryData::PF_KNOB_PURPLE_BIG_png, BinaryData::PF_KNOB_PURPLE_BIG_pngSize, 416, 416 },
        { BinaryData::PF_KNOB_BLUE_SMALL_png, BinaryData::PF_KNOB_BLUE_SMALL_pngSize, 160, 160 },
        { BinaryData::PF_KNOB_PURPLE_SMALL_png, BinaryData::PF_KNOB_PURPLE_SMALL_pngSize, 160, 160 },
        { BinaryData::PF_KNOB_WHITE_SMALL_png, BinaryData::PF_KNOB_WHITE_SMALL_pngSize, 160, 160 },
        { BinaryData::pikF_KNOB_WHITE_png, BinaryData::pikF_KNOB_WHITE_pngSize, 128, 128 },
        { BinaryData::pikF_KNOB_BLACK_png, BinaryData::pikF_KNOB_BLACK_pngSize, 128, 128 },
        { BinaryData::PF_SLIDER_BLUE_png, BinaryData::PF_SLIDER_BLUE_pngSize, 80, 92 },
        { BinaryData::PF_SLIDER_PURPLE_png, BinaryData::PF_SLIDER_PURPLE_pngSize, 80, 92 },
        { BinaryData::pikFOLD_Grid_png, BinaryData::pikFOLD_Grid_pngSize, 1792, 1056 },
    };

    for (const auto& c : cases)
    {
        const auto decoded = image (c.data, c.size);
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getWidth(), c.width);
        EXPECT_EQ (decoded.getHeight(), c.height);
    }

    // The background is opaque everywhere; a knob is transparent in its
    // corners (it turns about its centre) and opaque in its middle.
    const auto background = image (BinaryData::PF_BG_png, BinaryData::PF_BG_pngSize);
    // (1791, 1055) is the last pixel of the 1792 × 1056 background, so opposite corners are
    // checked.
    EXPECT_EQ (background.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_EQ (background.getPixelAt (1791, 1055).getAlpha(), 255);

    const auto knob = image (BinaryData::PF_KNOB_PURPLE_BIG_png, BinaryData::PF_KNOB_PURPLE_BIG_pngSize);
    EXPECT_EQ (knob.getPixelAt (0, 0).getAlpha(), 0);
    // (208, 208) is the centre of the 416-pixel knob.
    EXPECT_EQ (knob.getPixelAt (208, 208).getAlpha(), 255);
}

TEST (EmbeddedResources, FontsMakeTypefaces)
{
    struct Case { const char* data; int size; const char* family; };
    const Case cases[] = {
        { BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize, "Montserrat" },
        { BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize, "Montserrat" },
        { BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize, "Montserrat" },
        { BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize, "Jost" },
    };

    for (const auto& c : cases)
    {
        // Builds a typeface straight from the embedded bytes. A null result means the bytes are
        // not a usable font, and the name must begin with the family listed in the case.
        auto typeface = juce::Typeface::createSystemTypefaceFor (c.data, (size_t) c.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_TRUE (typeface->getName().startsWith (c.family)) << typeface->getName();
    }
}
