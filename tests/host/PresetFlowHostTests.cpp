// The preset menu and the save and delete flows of the built pikFOLD.vst3 in
// a real window of the test host (run under Xvfb), driven by mouse input
// synthesised at the X server: open the menu, load a factory preset, save it
// as a user preset, find it in the menu, delete it, and save over it with
// shortcut keys pressed behind the question. What the plug-in did is read
// from the files below its presets folder and from the state it hands the
// host.

#include "ComponentState.h"
#include "HostedWindowTest.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace
{
    using pikfoldhost::EditorWindowSession;

    juce::File presetsRoot()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("wexLAB/pikFOLD/Presets");
    }

    // Places in the window at its base size. The menu opens under "<", the
    // display and ">" (x 172 to 660), 6 px below them; its rows are 28 high
    // inside a 4 px margin.
    const juce::Point<int> presetDisplay { 416, 32 }, previousButton { 189, 32 };
    const juce::Rectangle<int> menuArea { 172, 55, 488, 288 };

    juce::Point<int> menuRow (int row)  { return { 296, 55 + 4 + row * 28 + 14 }; }

    // Dialogs are centred in the window: the name dialog is 640 by 224 with
    // SAVE at (182, 170); a two-line question is 480 by 180 with its confirm
    // button at (102, 126). Both buttons are 128 by 32.
    const juce::Point<int> saveButton { 128 + 182 + 64, 152 + 170 + 16 };
    const juce::Point<int> confirmButton { 208 + 102 + 64, 174 + 126 + 16 };

    struct HostedPresetFlows : public pikfoldhost::HostedWindowTest
    {
        void wheelAt (juce::Point<int> editorPoint, int notches)
        {
            const auto p = session->getEditorScreenArea().getTopLeft() + editorPoint;
            ASSERT_TRUE (pikfoldhost::xdisplay::moveMouse (p.x, p.y));
            EditorWindowSession::pump (20);
            ASSERT_TRUE (pikfoldhost::xdisplay::turnWheel (notches));
            EditorWindowSession::pump (300);
        }

        /** The active slot's preset id, as the plug-in stores it in the host's project. */
        juce::String activePresetId() const
        {
            const auto component = pikfoldhost::componentState (*plugin);

            if (component.getSize() >= 8)
                if (auto state = pikfoldhost::stateDocument (component))
                    if (auto* ui = state->getChildByName ("UI"))
                        return ui->getStringAttribute (state->getIntAttribute ("isStateA") != 0 ? "presetA" : "presetB");

            return {};
        }

        /** Whether slot A is live, as the plug-in stores it in the host's project. */
        bool slotAIsLive() const
        {
            const auto component = pikfoldhost::componentState (*plugin);
            auto state = component.getSize() >= 8 ? pikfoldhost::stateDocument (component) : nullptr;
            return state != nullptr && state->getIntAttribute ("isStateA") != 0;
        }

        /** A key pressed and released where the keyboard focus is, then time for what it started. */
        static void typeKey (const char* keysymName, bool withShift = false)
        {
            ASSERT_TRUE (pikfoldhost::xdisplay::typeKey (keysymName, withShift)) << keysymName;
            EditorWindowSession::pump (300);
        }

        static bool waitFor (const std::function<bool()>& condition)
        {
            const auto end = juce::Time::getMillisecondCounter() + 5000;

            while (! condition() && juce::Time::getMillisecondCounter() < end)
                EditorWindowSession::pump (20);

            return condition();
        }

        /** Every PARAM of a preset file, at any depth, as id and value (bypass left out). */
        static std::map<juce::String, double> storedValues (const juce::File& preset)
        {
            std::map<juce::String, double> values;
            std::function<void (const juce::XmlElement&)> collect = [&] (const juce::XmlElement& e)
            {
                for (auto* child : e.getChildIterator())
                {
                    if (child->hasTagName ("PARAM") && child->getStringAttribute ("id") != "bypassOn")
                        values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");

                    collect (*child);
                }
            };

            if (auto xml = juce::parseXML (preset))
                collect (*xml);

            return values;
        }

        static bool differs (const juce::Image& a, const juce::Image& b)
        {
            if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
                return true;

            int changed = 0;

            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                {
                    const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

                    if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > 24)
                        ++changed;
                }

            return changed > a.getWidth() * a.getHeight() / 20;
        }
    };
}

TEST_F (HostedPresetFlows, LoadSaveFindAndDeleteAPresetWithTheMouse)
{
    ASSERT_EQ (activePresetId(), "Factory/Default");
    const auto closedMenu = grab (menuArea);

    // The display opens the menu, which stays open.
    clickAt (presetDisplay, 1200);
    EXPECT_TRUE (waitFor ([&] { return differs (grab (menuArea), closedMenu); }));

    // A click on the display, then a wait until the menu shows over what was there.
    const auto openMenu = [&]
    {
        const auto closed = grab (menuArea);
        clickAt (presetDisplay);
        return waitFor ([&] { return differs (grab (menuArea), closed); });
    };

    // Its third row (Default first, then 808 Transition) loads that preset.
    clickAt (menuRow (2));
    EXPECT_TRUE (waitFor ([&] { return activePresetId() == "Factory/808 Transition"; }));
    const auto factoryFile = presetsRoot().getChildFile ("Factory/808 Transition.wex");
    ASSERT_TRUE (factoryFile.existsAsFile());
    const auto factoryValues = storedValues (factoryFile);
    ASSERT_EQ (factoryValues.size(), 17u);

    // Reopened, the menu shows the loaded preset in its second row; one turn
    // of the wheel brings FACTORY into view. Fold it, then "Save Preset" (the
    // third row left) and SAVE with the suggested name.
    ASSERT_TRUE (openMenu());
    wheelAt (menuRow (3), 1);
    clickAt (menuRow (0));
    clickAt (menuRow (2));
    clickAt (saveButton);

    const auto userFile = presetsRoot().getChildFile ("User/808 Transition.wex");
    ASSERT_TRUE (waitFor ([&] { return userFile.existsAsFile() && activePresetId() == "User/808 Transition"; }));

    // The new file holds the loaded preset's values (the live state it was saved from).
    const auto userValues = storedValues (userFile);
    ASSERT_EQ (userValues.size(), 17u);

    for (const auto& [id, value] : factoryValues)
        EXPECT_NEAR (userValues.at (id), value, 1.0e-4 * std::max (1.0, std::abs (value))) << id;

    // "<" goes to the last factory preset; the menu now holds USER and the new
    // preset below the folded FACTORY, and its row loads it again.
    clickAt (previousButton);
    EXPECT_TRUE (waitFor ([&] { return activePresetId().startsWith ("Factory/"); }));
    ASSERT_TRUE (openMenu());
    clickAt (menuRow (2));
    EXPECT_TRUE (waitFor ([&] { return activePresetId() == "User/808 Transition"; }));

    // "Delete Current Preset" (the sixth row) asks; confirming deletes the file and loads Default.
    ASSERT_TRUE (openMenu());
    clickAt (menuRow (5));
    EXPECT_TRUE (userFile.existsAsFile());   // not before the answer
    clickAt (confirmButton);
    EXPECT_TRUE (waitFor ([&] { return ! userFile.existsAsFile(); }));
    EXPECT_TRUE (factoryFile.existsAsFile());
    EXPECT_EQ (activePresetId(), "Factory/Default");
}

TEST_F (HostedPresetFlows, KeysBehindTheOverwriteQuestionLeaveTheEditedStateToBeSaved)
{
    // The menu scrolled to its end shows "Save Preset" in its second row from the bottom.
    const auto savePresetFromTheMenu = [this]
    {
        clickAt (presetDisplay, 1200);
        wheelAt (menuRow (3), -30);
        clickAt (menuRow (8));
        clickAt (saveButton);
    };

    // Default saved as a user preset with the suggested name ("My Preset"): it is the live preset.
    ASSERT_EQ (activePresetId(), "Factory/Default");
    savePresetFromTheMenu();
    const auto userFile = presetsRoot().getChildFile ("User/My Preset.wex");
    ASSERT_TRUE (userFile.existsAsFile());
    ASSERT_EQ (activePresetId(), "User/My Preset");
    ASSERT_TRUE (slotAIsLive());

    // The user's edit, then the same save again: the question asks before overwriting.
    auto& amplitude = *pikfoldhost::findParameter (*plugin, "bassAmplitude");
    auto& bypass = *pikfoldhost::findParameter (*plugin, "bypassOn");
    const auto edited = amplitude.getValue() > 0.5f ? 0.2f : 0.8f;
    amplitude.beginChangeGesture();
    amplitude.setValueNotifyingHost (edited);
    amplitude.endChangeGesture();
    EditorWindowSession::pump (300);

    const auto before = storedValues (userFile);
    savePresetFromTheMenu();
    EXPECT_EQ (storedValues (userFile), before);   // not before the answer
    const auto behindTheQuestion = grab (menuArea);

    // Behind it, the keys that would load another preset, make the other slot
    // live or open the preset menu do nothing; the bypass key still acts.
    struct Key { const char* keysym; bool withShift; };

    for (const auto& key : { Key { "Right", true }, Key { "a", false }, Key { "p", false }, Key { "Left", true } })
    {
        SCOPED_TRACE (juce::String (key.withShift ? "Shift+" : "") + key.keysym);
        typeKey (key.keysym, key.withShift);
        EXPECT_EQ (activePresetId(), "User/My Preset");
        EXPECT_TRUE (slotAIsLive());
        EXPECT_NEAR (amplitude.getValue(), edited, 1.0e-4f);
        EXPECT_FALSE (differs (grab (menuArea), behindTheQuestion));
    }

    ASSERT_LT (bypass.getValue(), 0.5f);
    typeKey ("b");
    EXPECT_TRUE (waitFor ([&] { return bypass.getValue() > 0.5f; }));

    // Return answers OVERWRITE: the file holds the user's edited state.
    typeKey ("Return");
    const pikfoldhost::ParameterTable table;
    const auto editedValue = table.find ("bassAmplitude")->reference->convertFrom0to1 (edited);
    EXPECT_TRUE (waitFor ([&] { return std::abs (storedValues (userFile)["bassAmplitude"] - editedValue) < 1.0e-3; }))
        << storedValues (userFile)["bassAmplitude"] << " stored, " << editedValue << " edited";
    EXPECT_EQ (activePresetId(), "User/My Preset");
    EXPECT_TRUE (slotAIsLive());
}
