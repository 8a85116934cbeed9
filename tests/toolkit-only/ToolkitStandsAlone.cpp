// A program linked against the toolkit target alone: JUCE and the embedded
// data, nothing of processor/ or presets/. It uses the pieces that reach the
// embedded data (typefaces, knob images) and a meter with a level source of its
// own, and checks that no toolkit file includes a product header.
//
//   pikfold_toolkit_stands_alone <toolkit source folder>
//
// Exit status 0 when everything holds; each failure is printed.

#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/KestLookAndFeel.h"
#include "toolkit/lookandfeel/WexGlobalLNF.h"
#include "toolkit/widgets/BarButton.h"
#include "toolkit/widgets/LEDBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    int failures = 0;

    void check (bool ok, const char* what)
    {
        if (! ok)
        {
            std::cerr << "FAILED: " << what << "\n";
            ++failures;
        }
    }

    /** Lines of toolkit sources that include a header of the product. */
    juce::StringArray productIncludes (const juce::File& toolkitFolder)
    {
        juce::StringArray found;

        for (const auto& entry : juce::RangedDirectoryIterator (toolkitFolder, true, "*.h;*.cpp", juce::File::findFiles))
        {
            juce::StringArray lines;
            lines.addLines (entry.getFile().loadFileAsString());

            for (const auto& line : lines)
            {
                const auto text = line.trim();

                if (text.startsWith ("#include") && (text.contains ("processor/") || text.contains ("presets/") || text.contains ("editor/")))
                    found.add (entry.getFile().getRelativePathFrom (toolkitFolder) + ": " + text);
            }
        }

        return found;
    }

    struct SteadyLevels final : LEDBar::LevelSource
    {
        float getOutputLevelDb (int) const override        { return -10.0f; }
        float takeOutputPeakDb (int) override               { return -10.0f; }
        uint32_t getProcessedBlockCount() const override    { return blocks; }
        int getNumOutputChannels() const override           { return 2; }

        uint32_t blocks = 0;
    };

    bool anyOpaquePixel (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() == 0xff)
                    return true;

        return false;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: pikfold_toolkit_stands_alone <toolkit source folder>\n";
        return 2;
    }

    const juce::File toolkitFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    check (toolkitFolder.isDirectory(), "the toolkit source folder exists");

    const auto includes = productIncludes (toolkitFolder);
    for (const auto& line : includes)
        std::cerr << "product header in the toolkit: " << line << "\n";
    check (includes.isEmpty(), "no toolkit file includes processor/, presets/ or editor/");

    juce::ScopedJuceInitialiser_GUI juce;

    // The typefaces come from the embedded font files.
    check (EmbeddedFonts::montserratMediumTypeface() != nullptr, "Montserrat Medium typeface");
    check (EmbeddedFonts::jostBlackTypeface() != nullptr, "Jost Black typeface");
    check (EmbeddedFonts::montserratBold (14.0f).getTypefaceName() == "Montserrat", "Montserrat Bold font");

    // A knob drawn from its embedded image.
    {
        KestLookAndFeel lookAndFeel;
        check (lookAndFeel.knobImageFor ("knobPurpleBig") != nullptr && lookAndFeel.knobImageFor ("knobPurpleBig")->isValid(),
               "the large purple knob image decodes");

        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.getProperties().set ("knob_type", "knobPurpleBig");
        knob.setLookAndFeel (&lookAndFeel);
        knob.setSize (64, 64);

        juce::Image image (juce::Image::ARGB, 64, 64, true);
        {
            juce::Graphics g (image);
            knob.paintEntireComponent (g, false);
        }
        check (anyOpaquePixel (image), "the knob paints its image");
        knob.setLookAndFeel (nullptr);
    }

    // A meter with a level source of its own lights its lower LEDs.
    {
        SteadyLevels levels;
        LEDBar meter (levels);
        meter.setSize (48, 272);

        for (int i = 0; i < 30; ++i)
        {
            ++levels.blocks;
            meter.timerCallback();
        }

        check (meter.getBrightness (0, 0) == 1.0f && meter.getBrightness (1, 5) == 1.0f, "the meter lights up to -12 dB");
        check (meter.getBrightness (0, 8) == 0.0f, "the top LED stays dark at -10 dB");
    }

    // A button paints its text with an embedded font.
    {
        WexGlobalLNF lookAndFeel;
        BarButton button ("OK", EmbeddedFonts::montserratMediumStrict (16.0f));
        button.setLookAndFeel (&lookAndFeel);
        button.setFilledStyle();
        button.setSize (80, 32);

        juce::Image image (juce::Image::ARGB, 80, 32, true);
        {
            juce::Graphics g (image);
            button.paintEntireComponent (g, false);
        }
        check (anyOpaquePixel (image), "the button paints");
        button.setLookAndFeel (nullptr);
    }

    if (failures == 0)
        std::cout << "the toolkit stands alone\n";

    return failures == 0 ? 0 : 1;
}
