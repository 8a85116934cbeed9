// gallery <output-folder>
//
// Writes <entry>_<state>@100.png and @200.png for every entry and state, one
// contact sheet per scale (gallery@100.png, gallery@200.png) and index.txt
// listing every file written. With a display (run under xvfb-run in CI) each
// component sits in a real window, so focus-dependent states show as they do
// in the plug-in; without one the components are painted off-screen.

#include "Gallery.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryHome.h"
#include "toolkit/widgets/AnimationClock.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

namespace gallery
{
    namespace
    {
        wexLAB::ui::ScopedManualClock& frozenClock()
        {
            // Created on the first call and kept until the program exits, so every advanceClock
            // call moves this same clock.
            static wexLAB::ui::ScopedManualClock clock { 1'000'000 };
            return clock;
        }
    }

    // Time on the frozen clock passes only through calls like this one.
    void advanceClock (double milliseconds) { frozenClock().advance (milliseconds); }

    void pump (int milliseconds)
    {
        testsupport::pumpMessages (milliseconds);
    }

    // The event's component and originator are both c, its event and mouse-down times are the same
    // instant, and pressure and the tilt and rotation values are fixed, so states can call mouse
    // handlers directly without a window.
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, int clicks)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, p, now, clicks, false);
    }
}

namespace
{
    // Margin in pixels on each side of the component; the stage is the entry's size plus 24 in
    // each direction.
    constexpr int padding = 12;

    bool haveDisplay()
    {
        const char* display = std::getenv ("DISPLAY");
        // A variable that is set but empty counts as no display.
        return display != nullptr && *display != 0;
    }

    // JUCE installs its forgiving X error handler only in standalone apps.
    void ignoreXErrors()
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        // If either the library or the symbol cannot be found, nothing changes; otherwise every X
        // error goes to a handler that returns 0 and does nothing else.
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
            if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
    }

    struct Stage : public juce::Component
    {
        // Marked opaque because paint fills the whole stage with the entry's background colour.
        explicit Stage (juce::Colour c) : colour (c) { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
        juce::Colour colour;
    };

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // The old file is deleted first because a FileOutputStream on an existing file appends at
        // its end.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        // Returns false if the stream could not be opened or the PNG could not be encoded.
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    struct Rendered
    {
        juce::String entry, state;
        juce::Image image;
    };

    juce::Image contactSheet (const std::vector<Rendered>& shots, float scale)
    {
        const int labelHeight = juce::roundToInt (18.0f * scale);
        const int gap = juce::roundToInt (10.0f * scale);
        const auto font = juce::Font (12.0f * scale);

        // One row per entry, one column per state.
        std::vector<std::vector<const Rendered*>> rows;
        for (const auto& s : shots)
        {
            // A new row starts whenever the entry name changes, so rows follow consecutive runs of
            // shots; the same entry in two separate runs would give two rows. front() is never
            // empty here, because every row gets a shot as soon as it is made.
            if (rows.empty() || rows.back().front()->entry != s.entry)
                rows.emplace_back();
            rows.back().push_back (&s);
        }

        // The measuring pass has to use the same column width and row height as the drawing pass
        // below. At scale 1, a row of three 300 x 150 shots whose labels are narrower than 296 px
        // is 10 + 3 × 310 = 940 wide and adds 2 × 18 + 150 + 10 = 196 to the height.
        int width = 0, height = gap;
        for (const auto& row : rows)
        {
            int w = gap, h = 0;
            for (const auto* s : row)
            {
                w += juce::jmax (s->image.getWidth(), font.getStringWidth (s->state) + 4) + gap;
                h = juce::jmax (h, s->image.getHeight());
            }
            width = juce::jmax (width, w);
            height += labelHeight * 2 + h + gap;
        }

        // jmax keeps the image at least 1 x 1 when there are no shots.
        juce::Image sheet (juce::Image::RGB, juce::jmax (width, 1), juce::jmax (height, 1), true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xFF151515u));
        g.setFont (font);

        int y = gap;
        for (const auto& row : rows)
        {
            g.setColour (juce::Colours::white);
            g.drawText (row.front()->entry, gap, y, width - 2 * gap, labelHeight, juce::Justification::centredLeft);
            y += labelHeight;

            int x = gap, h = 0;
            for (const auto* s : row)
            {
                g.setColour (juce::Colours::grey);
                g.drawText (s->state, x, y, s->image.getWidth() + 200, labelHeight, juce::Justification::centredLeft);
                g.drawImageAt (s->image, x, y + labelHeight);
                x += juce::jmax (s->image.getWidth(), font.getStringWidth (s->state) + 4) + gap;
                h = juce::jmax (h, s->image.getHeight());
            }
            // Together with the entry label's labelHeight, this advances y by the same 2 ×
            // labelHeight + h + gap that the measuring pass counted.
            y += labelHeight + h + gap;
        }

        return sheet;
    }
}

int main (int argc, char** argv)
{
    // Exit code 2 is a usage error; 1 means the folder could not be made or some image was not
    // written.
    if (argc != 2)
    {
        std::cerr << "usage: gallery <output-folder>\n";
        return 2;
    }

    // Components read per-user files (the interface-size settings, the editor's
    // presets and preferences): never the real ones.
    testsupport::TemporaryHome home ("pikfold-gallery-home");

    gallery::advanceClock (0); // the frozen animation clock is in force from here on

    // getChildFile returns an absolute argument as it is, and resolves a relative one against the
    // working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));

    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The GUI side of JUCE is started only after the argument checks, and before any component is
    // made.
    juce::ScopedJuceInitialiser_GUI juceInit;

    const bool windowed = haveDisplay();
    if (windowed)
        ignoreXErrors();

    // The order of these calls sets the order of the rows on the contact sheets.
    std::vector<gallery::Entry> entries;
    gallery::addToolkitBaseEntries (entries);
    gallery::addWidgetEntries (entries);
    gallery::addDialogEntries (entries);
    gallery::addRescaleEntries (entries);
    gallery::addEditorEntries (entries);

    juce::StringArray written;
    bool failed = false;
    const float scales[] = { 1.0f, 2.0f };
    std::vector<Rendered> shots[2];

    for (const auto& entry : entries)
    {
        for (const auto& state : entry.states)
        {
            // Every state gets a new stage and a new component from entry.create, so no state
            // inherits another's changes.
            Stage stage (entry.background);
            stage.setBounds (200, 200, entry.width + 2 * padding, entry.height + 2 * padding);

            auto component = entry.create();
            stage.addAndMakeVisible (*component);
            component->setBounds (padding, padding, entry.width, entry.height);

            if (windowed)
            {
                stage.addToDesktop (0);
                stage.setVisible (true);
                // Waits up to 2000 ms for the window to be showing, then gives it 30 ms more to
                // settle.
                testsupport::pumpUntil ([&] { return stage.isShowing(); }, 2000);
                gallery::pump (30);
            }

            // The state is applied only after the window exists, so code that checks the
            // component's peer finds one; the pump then lets posted messages and repaints run.
            state.apply (*component);
            gallery::pump (20);

            for (size_t i = 0; i < 2; ++i)
            {
                const auto image = stage.createComponentSnapshot (stage.getLocalBounds(), true, scales[i]);
                const auto name = entry.name + "_" + state.name + (i == 0 ? "@100.png" : "@200.png");

                if (writePng (image, folder.getChildFile (name)))
                    written.add (name);
                else
                    failed = true;

                // The image is kept for the contact sheet even if writing its own file failed.
                shots[i].push_back ({ entry.name, state.name, image });
            }

            // The component is deleted before the stage leaves the desktop, and the short pump
            // lets messages from the teardown run before the next state is built.
            component.reset();
            if (windowed)
                stage.removeFromDesktop();
            gallery::pump (5);
        }
    }

    for (size_t i = 0; i < 2; ++i)
    {
        const auto name = juce::String (i == 0 ? "gallery@100.png" : "gallery@200.png");
        if (writePng (contactSheet (shots[i], scales[i]), folder.getChildFile (name)))
            written.add (name);
        else
            failed = true;
    }

    // The index lists only the files that were written, one per line, ending with a newline.
    folder.getChildFile ("index.txt").replaceWithText (written.joinIntoString ("\n") + "\n");
    std::cout << "gallery: " << written.size() << " images in " << folder.getFullPathName() << "\n";
    return failed ? 1 : 0;
}
