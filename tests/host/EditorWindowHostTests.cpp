// The built pikFOLD.vst3's own editor in a real window of the test host, as a
// DAW shows it (run under Xvfb): mouse drags and clicks synthesised at the X
// server move the parameters the host sees, and parameter changes and state
// restores made by the host move what the window shows.

#include "ComponentState.h"
#include "EditorCommand.h"
#include "HostedWindowTest.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    using pikfoldhost::EditorWindowSession;

    /** One control of the window at its base size: where to grab it and which
        way a drag moves it (0, 0 for a button, which is clicked). */
    struct Control
    {
        const char* id;
        juce::Rectangle<int> bounds;   // in the editor, at 100 %
        juce::Point<int> grabAt;       // where the mouse takes it
        juce::Point<int> drag;         // towards a higher value
        bool inAdvancedPanel;
    };

    const juce::Point<int> up { 0, -60 }, right { 60, 0 }, click { 0, 0 };
    const juce::Point<int> advancedPanelOrigin { 648, 72 };

    const Control controls[] = {
        { "bassAmplitude",       { 48, 112, 80, 80 },    { 88, 152 },  up,    false },
        { "pik",                 { 48, 240, 80, 80 },    { 88, 280 },  up,    false },
        { "bassDriveAmount",     { 48, 368, 80, 80 },    { 88, 408 },  up,    false },
        { "bassFrequency",       { 152, 112, 208, 208 }, { 256, 216 }, up,    false },
        { "outputGain",          { 408, 368, 80, 80 },   { 448, 408 }, up,    false },
        { "mainDriveFrequency",  { 536, 112, 208, 208 }, { 640, 216 }, up,    false },
        { "mainDriveQ",          { 768, 240, 80, 80 },   { 808, 280 }, up,    false },
        { "mainDriveAmount",     { 768, 368, 80, 80 },   { 808, 408 }, up,    false },
        { "bassDrive",           { 144, 392, 224, 46 },  { 256, 415 }, right, false },
        { "mainDriveSaturation", { 528, 392, 224, 46 },  { 640, 415 }, right, false },
        { "bypassOn",            { 798, 15, 50, 34 },    { 823, 32 },  click, false },
        { "inputGain",           { 664, 224, 64, 64 },   { 696, 256 }, up,    true },
        { "headroom",            { 736, 224, 64, 64 },   { 768, 256 }, up,    true },
        { "globalMix",           { 808, 224, 64, 64 },   { 840, 256 }, up,    true },
        { "trafoOn",             { 704, 136, 128, 32 },  { 768, 152 }, click, true },
        { "wetPolarity",         { 704, 176, 60, 32 },   { 734, 192 }, click, true },
    };

    const juce::Point<int> advancedButtonCentre { 769, 32 };

    struct HostedEditorWindow : public pikfoldhost::HostedWindowTest
    {
        /** A drag as a hand makes it: press, move in small steps, release. */
        void drag (juce::Point<int> from, juce::Point<int> by)
        {
            mouseTo (from);
            press (true);

            for (int step = 1; step <= 12; ++step)
                mouseTo (from + by * step / 12);

            press (false);
            mouseTo ({ 2, 520 });   // out of the way, and no double-click with the next press
            EditorWindowSession::pump (450);
        }

        void openAdvancedPanel()
        {
            clickAt (advancedButtonCentre);
            EditorWindowSession::pump (400);   // its fade-in
        }

        juce::AudioProcessorParameter& parameter (const char* id)
        {
            auto* p = pikfoldhost::findParameter (*plugin, id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }

        /** Pumps until the window's pixels in the area differ from `before`. */
        bool waitForChange (juce::Rectangle<int> editorArea, const juce::Image& before)
        {
            return waitFor ([&] { return differs (grab (editorArea), before); });
        }

        /** More than rounding apart: a partial repaint may move a few channels by 1. */
        static bool differs (const juce::Image& a, const juce::Image& b)
        {
            if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
                return true;

            constexpr int tolerance = 4;

            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                {
                    const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

                    if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                        || std::abs (p.getBlue() - q.getBlue()) > tolerance)
                        return true;
                }

            return false;
        }
    };
}

TEST_F (HostedEditorWindow, DraggingAndClickingEveryControlMovesItsParameter)
{
    bool panelOpen = false;

    for (const auto& c : controls)
    {
        SCOPED_TRACE (c.id);

        if (c.inAdvancedPanel && ! panelOpen)
        {
            openAdvancedPanel();
            panelOpen = true;
        }

        auto& param = parameter (c.id);
        const auto before = param.getValue();

        if (c.drag == click)
        {
            clickAt (c.grabAt);
            EXPECT_TRUE (waitFor ([&] { return (param.getValue() > 0.5f) != (before > 0.5f); }));
        }
        else
        {
            // Towards the end that has room. A knob covers its range in 500 px
            // of drag, a drive slider in 425 px: 60 px move the parameter by
            // 0.12 or 0.14 of its normalised range (which is the controls' own).
            const bool downwards = before > 0.5f;
            drag (c.grabAt, downwards ? -c.drag : c.drag);
            const auto expectedStep = 60.0f / (c.drag == right ? 425.0f : 500.0f);

            waitFor ([&] { return std::abs (param.getValue() - (before + (downwards ? -expectedStep : expectedStep))) <= 0.015f; });
            EXPECT_NEAR (param.getValue(), before + (downwards ? -expectedStep : expectedStep), 0.015f);
        }
    }
}

TEST_F (HostedEditorWindow, TheHostMovingAParameterMovesItsControl)
{
    bool panelOpen = false;

    for (const auto& c : controls)
    {
        SCOPED_TRACE (c.id);

        if (c.inAdvancedPanel && ! panelOpen)
        {
            openAdvancedPanel();
            panelOpen = true;
        }

        auto& param = parameter (c.id);
        const auto area = c.bounds;
        const auto before = grab (area);
        ASSERT_TRUE (before.isValid());

        const auto target = param.getValue() > 0.5f ? 0.1f : 0.9f;
        param.beginChangeGesture();
        param.setValueNotifyingHost (target);
        param.endChangeGesture();

        EXPECT_TRUE (waitForChange (area, before));
        EXPECT_NEAR (param.getValue(), target, 1.0e-4f);

        // The bypass dims everything below the top bar: back off before the next control.
        if (c.id == juce::String ("bypassOn"))
            param.setValueNotifyingHost (0.0f);

        EditorWindowSession::pump (400);
    }
}

TEST_F (HostedEditorWindow, BypassFromTheHostDimsTheWindowBelowTheTopBar)
{
    const juce::Rectangle<int> knobArea { 152, 112, 208, 208 };
    const auto lit = grab (knobArea);
    const juce::Point<int> probe { 104, 164 };   // on the knob's face
    const auto litBrightness = lit.getPixelAt (probe.x, probe.y).getBrightness();

    const auto brightnessNow = [&] { return grab (knobArea).getPixelAt (probe.x, probe.y).getBrightness(); };
    // The black dimmer at 0.8 leaves a fifth of the light; bypass off brings it all back.
    auto& bypass = parameter ("bypassOn");
    bypass.setValueNotifyingHost (1.0f);
    EXPECT_TRUE (waitFor ([&] { return brightnessNow() < litBrightness * 0.25f; }));
    EditorWindowSession::pump (300);
    EXPECT_GT (brightnessNow(), litBrightness * 0.15f);   // dimmed, not blacked out

    bypass.setValueNotifyingHost (0.0f);
    EXPECT_TRUE (waitFor ([&] { return ! differs (grab (knobArea), lit); }));
}

namespace
{
    /** The plug-in's own state document as the host would save it now. */
    std::unique_ptr<juce::XmlElement> savedPlugInState (juce::AudioPluginInstance& plugin)
    {
        const auto component = pikfoldhost::componentState (plugin);
        return component.getSize() >= 8 ? pikfoldhost::stateDocument (component) : nullptr;
    }

    /** A parameter's value (in its own units) in a slot of a saved state. */
    double slotValue (const juce::XmlElement& state, const char* slotTag, const char* id)
    {
        juce::MemoryBlock block;

        if (auto* slot = state.getChildByName (slotTag))
            block.fromBase64Encoding (slot->getAllSubText());

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == id)
                    return param->getDoubleAttribute ("value");

        return std::numeric_limits<double>::quiet_NaN();
    }

    /** What the host hears from the plug-in about one parameter. */
    struct HostEar : juce::AudioProcessorListener
    {
        explicit HostEar (int index) : watched (index) {}

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override          { if (index == watched) ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override              {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override      { if (index == watched) ++gestures; }

        const int watched;
        std::atomic<int> changes { 0 }, gestures { 0 };
    };
}

TEST_F (HostedEditorWindow, KeysAndClicksDriveThePlugInAndTheSavedStateHoldsThem)
{
    auto& bypass = parameter ("bypassOn");
    auto& amplitude = parameter ("bassAmplitude");
    ASSERT_LT (bypass.getValue(), 0.5f);

    HostEar ear (bypass.getParameterIndex());
    plugin->addListener (&ear);

    auto saved = savedPlugInState (*plugin);
    ASSERT_NE (saved, nullptr);
    ASSERT_EQ (saved->getIntAttribute ("isStateA", -1), 1);
    const auto amplitudeInA = slotValue (*saved, "STATE_A", "bassAmplitude");
    ASSERT_FALSE (std::isnan (amplitudeInA));

    // A click moves the keyboard focus into the plug-in's window; B bypasses, and the host hears it.
    ASSERT_TRUE (session->clickBackground());
    ASSERT_TRUE (EditorWindowSession::typeLetters ("b"));
    EXPECT_TRUE (waitFor ([&] { return bypass.getValue() > 0.5f; }));
    EXPECT_GE (ear.changes.load(), 1);
    EXPECT_EQ (ear.gestures.load(), 1);

    // A makes slot B live; a drag on a knob moves its parameter there.
    ASSERT_TRUE (EditorWindowSession::typeLetters ("a"));
    EXPECT_TRUE (waitFor ([&]
    {
        auto state = savedPlugInState (*plugin);
        return state != nullptr && state->getIntAttribute ("isStateA", -1) == 0;
    }));

    const auto before = amplitude.getValue();
    drag ({ 88, 152 }, before > 0.5f ? juce::Point<int> (0, 60) : juce::Point<int> (0, -60));
    EXPECT_GT (std::abs (amplitude.getValue() - before), 0.1f);

    // Shift+B is B too: the bypass goes off again.
    ASSERT_TRUE (EditorWindowSession::typeLetters ("B"));
    EXPECT_TRUE (waitFor ([&] { return bypass.getValue() < 0.5f; }));
    ASSERT_TRUE (EditorWindowSession::typeLetters ("b"));
    EXPECT_TRUE (waitFor ([&] { return bypass.getValue() > 0.5f; }));
    EXPECT_EQ (ear.gestures.load(), 3);

    // The project the host saves now holds all of it.
    saved = savedPlugInState (*plugin);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("isStateA", -1), 0);
    EXPECT_EQ (saved->getIntAttribute ("globalBypassOn", -1), 1);
    const pikfoldhost::ParameterTable table;
    const auto* layout = table.find ("bassAmplitude")->reference;
    EXPECT_NEAR (slotValue (*saved, "STATE_B", "bassAmplitude"), layout->convertFrom0to1 (amplitude.getValue()), 1.0e-3);
    EXPECT_EQ (slotValue (*saved, "STATE_A", "bassAmplitude"), amplitudeInA);   // slot A kept its value

    plugin->removeListener (&ear);
}

TEST_F (HostedEditorWindow, RestoringASavedStateShowsItsSlotAndPreset)
{
    // The top bar at 100 %: the preset display and the A and B buttons. The
    // display writes its text light on dark; a slot button writes its letter
    // light only while its slot is live.
    const juce::Rectangle<int> display { 206, 15, 420, 34 }, buttonA { 672, 15, 34, 34 }, buttonB { 706, 15, 34, 34 };
    const auto isLight = [] (juce::Colour c) { return c.getBrightness() > 0.6f; };

    const auto lightPixels = [&] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += isLight (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };

    /** How wide the display's text is: from its first light column to its last. */
    const auto textWidth = [&] (const juce::Image& image)
    {
        int first = -1, last = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (isLight (image.getPixelAt (x, y)))
                {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };

    mouseTo ({ 2, 520 });   // no hover highlight on the top bar
    EditorWindowSession::pump (400);

    const auto openedDisplay = grab (display), openedA = grab (buttonA), openedB = grab (buttonB);
    ASSERT_GT (lightPixels (openedA), 0);   // slot A is live when the plug-in opens
    ASSERT_EQ (lightPixels (openedB), 0);
    const auto defaultWidth = textWidth (openedDisplay);   // " Default "
    ASSERT_GT (defaultWidth, 20);

    // The project as the host saved it, and the same project with slot B live
    // under another preset, once as loaded and once modified since.
    const auto saved = pikfoldhost::componentState (*plugin);
    const auto savedDocument = pikfoldhost::stateDocument (saved);
    ASSERT_NE (savedDocument, nullptr);

    const auto withSlotBLive = [&] (bool modified)
    {
        juce::XmlElement document (*savedDocument);
        document.setAttribute ("isStateA", 0);
        auto* ui = document.getChildByName ("UI");
        ui->setAttribute ("presetBPath", "Factory/Kick Drum Huge");
        ui->setAttribute ("hasBaselineB", modified ? 1 : 0);
        ui->setAttribute ("dirtyB", modified ? 1 : 0);
        ui->setAttribute ("baselineB01", juce::String::repeatedString ("0.250000000,", 16) + "0.250000000");
        return pikfoldhost::withStateDocument (saved, document);
    };

    const auto restoreAndWait = [&] (const juce::MemoryBlock& state)
    {
        const auto before = grab (display);
        pikfoldhost::setComponentState (*plugin, state);
        waitForChange (display, before);
        EditorWindowSession::pump (400);
    };

    // " Kick Drum Huge " with slot B lit.
    restoreAndWait (withSlotBLive (false));
    const auto kickWidth = textWidth (grab (display));
    EXPECT_GT (kickWidth, defaultWidth + 20);
    EXPECT_EQ (lightPixels (grab (buttonA)), 0);
    EXPECT_GT (lightPixels (grab (buttonB)), 0);

    // " Kick Drum Huge * ": the same name and the modified mark.
    restoreAndWait (withSlotBLive (true));
    EXPECT_GT (textWidth (grab (display)), kickWidth + 4);
    EXPECT_EQ (lightPixels (grab (buttonA)), 0);
    EXPECT_GT (lightPixels (grab (buttonB)), 0);

    // The project as saved: the window looks as it did when it opened.
    restoreAndWait (saved);
    EXPECT_FALSE (differs (grab (display), openedDisplay));
    EXPECT_FALSE (differs (grab (buttonA), openedA));
    EXPECT_FALSE (differs (grab (buttonB), openedB));
}

//==============================================================================
TEST (EditorCommandOptions, TypedValuesAreCheckedBeforeAnythingOpens)
{
    using pikfoldhost::EditorCommandOptions;

    struct Case { const char* scale; const char* screenshot; const char* seconds; bool ok; int percent; double seconds_; const char* keys = ""; };
    const Case cases[] = {
        { "",      "",           "",      true,  0,   -1.0 },
        { "75",    "",           "",      true,  75,  -1.0 },
        { "150%",  "",           "",      true,  150, -1.0 },
        { " 200 ", "",           "",      true,  200, -1.0 },
        { "125",   "",           "",      false, 0,   0.0 },
        { "-100",  "",           "",      false, 0,   0.0 },
        { "1e2",   "",           "",      false, 0,   0.0 },
        { "big",   "",           "",      false, 0,   0.0 },
        { "",      "shot.png",   "",      true,  0,   -1.0 },
        { "",      "shot.PNG",   "2.5",   true,  0,   2.5 },
        { "",      "shot.jpg",   "",      false, 0,   0.0 },
        { "",      "no/such/folder/shot.png", "", false, 0, 0.0 },
        { "",      "",           "0",     false, 0,   0.0 },
        { "",      "",           "-3",    false, 0,   0.0 },
        { "",      "",           "nan",   false, 0,   0.0 },
        { "",      "",           "1.2.3", false, 0,   0.0 },
        { "",      "",           "100000", false, 0,  0.0 },
        { "",      "",           "",      true,  0,   -1.0, "i" },
        { "",      "",           "",      true,  0,   -1.0, "IgBa" },
        { "",      "",           "",      false, 0,   0.0,  "i g" },
        { "",      "",           "",      false, 0,   0.0,  "1" },
        { "",      "",           "",      false, 0,   0.0,  "\xc3\xa9" },
        { "",      "",           "",      false, 0,   0.0,  "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " | " + c.screenshot + " | " + c.seconds + " | " + c.keys);
        EditorCommandOptions options;
        const auto result = pikfoldhost::readEditorOptions (c.scale, c.screenshot, c.seconds, juce::String::fromUTF8 (c.keys), options);

        EXPECT_EQ (result.wasOk(), c.ok) << result.getErrorMessage();

        if (c.ok)
        {
            EXPECT_EQ (options.percent, c.percent);
            EXPECT_EQ (options.seconds, c.seconds_);
            EXPECT_EQ (options.screenshot != juce::File(), juce::String (c.screenshot).isNotEmpty());
            EXPECT_EQ (options.keys, c.keys);
        }
        else
        {
            EXPECT_TRUE (result.getErrorMessage().startsWith ("--"));
        }
    }
}
