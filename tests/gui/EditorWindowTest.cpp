// The product window in a real window: panels opening and closing with their
// fades, the links panel's hit area and click-away layer, dialog focus, and
// closing the window while fades and call-outs are still running.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/TestWindow.h"
#include "toolkit/dialogs/CallOutLauncher.h"
#include "toolkit/dialogs/ConfirmContent.h"
#include "toolkit/dialogs/EmbeddedDialogHost.h"

#include <gtest/gtest.h>

#include <map>

using testsupport::pumpMessages;
using testsupport::pumpUntil;

namespace
{
    // Each test starts with a processor and an editor shown at the origin of an 896 by 528 test
    // window, after a few messages have run.
    struct EditorWindow : public ::testing::Test
    {
        EditorWindow()
        {
            editor = std::make_unique<PikFOLDAudioProcessorEditor> (processor);
            window.addAndMakeVisible (*editor);
            // Runs the messages queued by showing the editor before the test acts.
            pumpMessages (30);
        }

        ~EditorWindow() override
        {
            editor.reset();
            pumpMessages (300);   // delayed steps the window left behind find it gone
        }

        /** A click at a point of the editor (the editor sits at the window's origin). */
        void click (juce::Point<int> p)  { window.click (p); }

        juce::Point<int> centreOf (juce::Component& c)
        {
            // Centre of a child in editor coordinates; the editor sits at the window's origin, so
            // these are also the window coordinates that click expects.
            return editor->getLocalPoint (&c, c.getLocalBounds().getCentre());
        }

        bool fadesSettled()
        {
            // True once the panel animator runs no fade for any component; the tests wait on this
            // instead of on fixed times.
            return ! editor->panelAnimator.isAnimating();
        }

        PikFOLDAudioProcessor processor;
        testsupport::TestWindow window { 896, 528 };
        std::unique_ptr<PikFOLDAudioProcessorEditor> editor;
    };

    /** A menu launched over the editor as its preset and A/B menus are. */
    juce::Component::SafePointer<juce::Component> launchCallOut (PikFOLDAudioProcessorEditor& editor,
                                                                 juce::Component::SafePointer<juce::Component>& slot)
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize (160, 128);
        // The box points at the 10 by 10 area at (300, 100) and holds an empty 160 by 128
        // component.
        auto& box = WexDialog::launchCallOutBox (std::move (content), { 300, 100, 10, 10 }, &editor);
        box.setLookAndFeel (editor.calloutLookAndFeel.get());
        // The editor listens to this box as it does to its own menus, so it sees the box change
        // and go away.
        box.addComponentListener (&editor);
        // Storing the box in the editor's slot makes the editor treat it as its preset or state
        // menu; the returned SafePointer turns null once the box is deleted.
        slot = &box;
        return juce::Component::SafePointer<juce::Component> (&box);
    }

    /** A dialog host stand-in that can take the keyboard focus. */
    struct Host : juce::Component
    {
        // Wanting the focus lets registerModalDialog pass the keyboard focus to this host, which
        // the focus test waits for.
        Host()  { setWantsKeyboardFocus (true); }
    };
}

//==============================================================================
TEST_F (EditorWindow, ThePlusButtonFadesTheAdvancedPanelInAndOut)
{
    auto& panel = editor->advancedPanel;
    // Clicking "+" opens the advanced panel and turns the button's text into "-".
    click (centreOf (editor->advancedButton));

    EXPECT_EQ (editor->advancedButton.getButtonText(), "-");
    EXPECT_TRUE (panel.isVisible());
    // Right after the click the panel is visible, but its alpha is still below 1.
    EXPECT_LT (panel.getAlpha(), 1.0f);                        // fading in from 0...
    EXPECT_TRUE (editor->panelAnimator.isAnimating (&panel));
    ASSERT_TRUE (pumpUntil ([&] { return fadesSettled(); }, 2000));
    EXPECT_EQ (panel.getAlpha(), 1.0f);                        // ...to 1

    click (centreOf (editor->advancedButton));

    EXPECT_EQ (editor->advancedButton.getButtonText(), "+");
    EXPECT_FALSE (panel.isVisible());                          // hidden at once...
    EXPECT_TRUE (editor->panelAnimator.isAnimating());         // ...while its image fades out
    // Waits for the fade-out to end, so the test finishes with nothing animating.
    EXPECT_TRUE (pumpUntil ([&] { return fadesSettled(); }, 2000));
}

TEST_F (EditorWindow, TheAdvancedAndTuningPanelsShareTheirPlace)
{
    click (centreOf (editor->advancedButton));
    ASSERT_TRUE (pumpUntil ([&] { return fadesSettled(); }, 2000));

    // The tuning panel takes the place; "+" keeps showing "-".
    editor->toggleTuningPanel();
    EXPECT_FALSE (editor->advancedPanel.isVisible());
    EXPECT_TRUE (editor->tuningPanel.isVisible());
    EXPECT_TRUE (editor->panelAnimator.isAnimating (&editor->tuningPanel));
    // The button keeps "-" because a panel still holds the shared place.
    EXPECT_EQ (editor->advancedButton.getButtonText(), "-");
    ASSERT_TRUE (pumpUntil ([&] { return fadesSettled(); }, 2000));
    EXPECT_EQ (editor->tuningPanel.getAlpha(), 1.0f);

    // The next click returns "+" to its rest and closes the already hidden panel.
    click (centreOf (editor->advancedButton));
    EXPECT_EQ (editor->advancedButton.getButtonText(), "+");
    EXPECT_FALSE (editor->advancedPanel.isVisible());
    // Closing the hidden advanced panel leaves the tuning panel as it was.
    EXPECT_TRUE (editor->tuningPanel.isVisible());

    // Opening the advanced panel again sends the tuning panel away.
    click (centreOf (editor->advancedButton));
    EXPECT_TRUE (editor->advancedPanel.isVisible());
    EXPECT_FALSE (editor->tuningPanel.isVisible());
    EXPECT_TRUE (pumpUntil ([&] { return fadesSettled(); }, 2000));
}

TEST_F (EditorWindow, PanelsFadeOver250MsAndMakeWayForEachOtherOver100)
{
    juce::StringArray fades;
    // Each fade reports its component, its length in ms and its direction as it starts; every step
    // compares the list it logged.
    editor->onFadeStarted = [&] (juce::Component& c, int ms, bool in)
    {
        // Any component other than the three panels is logged as "other", which no step expects,
        // so an extra fade fails its step.
        const auto name = &c == &editor->advancedPanel ? "advanced" : &c == &editor->tuningPanel ? "tuning"
                        : &c == &editor->linksPanel ? "links" : "other";
        fades.add (juce::String (name) + (in ? " in " : " out ") + juce::String (ms));
    };

    const auto plus = [&] { click (centreOf (editor->advancedButton)); };
    const auto tuning = [&] { editor->toggleTuningPanel(); };
    const auto links = [&] { editor->toggleLinksPanel(); };

    struct Step { const char* what; std::function<void()> act; juce::StringArray fades; };
    // A panel that makes way for another fades out over 100 ms while the newcomer fades in over
    // 250; a panel that closes on its own, hidden or not, fades out over 250.
    const Step steps[] = {
        { "+ opens",                      plus,   { "advanced in 250" } },
        { "tuning takes the place",       tuning, { "advanced out 100", "tuning in 250" } },
        { "+ closes the hidden panel",    plus,   { "advanced out 250" } },
        { "+ takes the place back",       plus,   { "tuning out 100", "advanced in 250" } },
        { "tuning takes it again",        tuning, { "advanced out 100", "tuning in 250" } },
        { "tuning closes",                tuning, { "tuning out 250" } },
        { "links open",                   links,  { "links in 250" } },
        { "links close",                  links,  { "links out 250" } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Cleared for each step, so that every step compares only the fades it started.
        fades.clear();
        step.act();
        EXPECT_EQ (fades.joinIntoString (", "), step.fades.joinIntoString (", "));
    }

    // Cleared because the callback captures the local fades list by reference and must not outlive
    // the test.
    editor->onFadeStarted = nullptr;
}

TEST_F (EditorWindow, OverlaysStackInTheirFixedOrder)
{
    // Everything that stacks over the rest, shown at once.
    auto stateBox = launchCallOut (*editor, editor->stateMenuCallout);
    // The preset menu is launched after the state menu, yet both cases expect it below the state
    // menu, so the order comes from bringOverlaysToFront and not from the order of launching.
    auto presetBox = launchCallOut (*editor, editor->presetCallout);
    pumpMessages (30);
    ASSERT_TRUE (presetBox != nullptr && stateBox != nullptr);

    // Made visible directly, without fades, so that only their stacking is tested.
    for (auto* c : std::initializer_list<juce::Component*> { &editor->advancedPanel, &editor->tuningPanel,
                                                             &editor->linksPanel, &editor->linksPanelClickAway })
        c->setVisible (true);

    // The bypass overlay is shown as well, so its place and its hiding under a dialog can both be
    // checked.
    editor->bypassOverlay.show (0.5f);

    struct Case { const char* name; bool withDialog; std::vector<const char*> backToFront; };
    const Case cases[] = {
        { "no dialog", false, { "bypass overlay", "hit area", "advanced panel", "tuning panel", "preset menu",
                                "state menu", "click-away layer", "links panel" } },
        { "a dialog",  true,  { "hit area", "advanced panel", "tuning panel", "preset menu", "state menu",
                                "click-away layer", "links panel", "dialog" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.withDialog)
            WexDialog::showConfirmDialog (editor.get(), "Title", "Message", "OK", "CANCEL", [] (int) {});

        // Called after any dialog has opened, so the new host is part of the ordering.
        editor->bringOverlaysToFront();

        const std::map<juce::Component*, const char*> names {
            { &editor->bypassOverlay, "bypass overlay" }, { &editor->linksPanelToggle, "hit area" },
            { &editor->advancedPanel, "advanced panel" }, { &editor->tuningPanel, "tuning panel" },
            { presetBox.getComponent(), "preset menu" },  { stateBox.getComponent(), "state menu" },
            { &editor->linksPanelClickAway, "click-away layer" }, { &editor->linksPanel, "links panel" },
        };

        // The topmost children, back to front, by name ("dialog" for a dialog host, "-" for anything else).
        juce::StringArray top;
        const auto n = editor->getNumChildComponents();
        // Only the topmost backToFront.size() children are read; with 20 children and 8 names,
        // indices 12 to 19 are checked and the rest are ignored.
        for (int i = n - (int) c.backToFront.size(); i < n; ++i)
        {
            auto* child = editor->getChildComponent (i);
            const auto found = names.find (child);
            // A child that is not in names is labelled "dialog" if it is an embedded dialog host
            // and "-" otherwise, so a stray component among the top children shows up as "-".
            top.add (found != names.end() ? found->second
                     : dynamic_cast<WexDialog::EmbeddedDialogHost*> (child) != nullptr ? "dialog" : "-");
        }

        juce::StringArray expected;
        for (auto* name : c.backToFront)
            expected.add (name);

        EXPECT_EQ (top.joinIntoString (", "), expected.joinIntoString (", "));
        // With a dialog open the bypass overlay is hidden, which is why it is missing from the
        // dialog case's list.
        EXPECT_EQ (editor->bypassOverlay.isVisible(), ! c.withDialog);   // the dimmer never covers a dialog
    }
}

TEST_F (EditorWindow, TheLinksPanelClosesOnAClickAnywhereElse)
{
    auto& panel = editor->linksPanel;
    auto& layer = editor->linksPanelClickAway;
    // Kept so the test can check that the clicks which close the panel never moved the knob.
    const auto knobValue = editor->lowFreqKnob.getValue();

    click ({ 96, 32 });   // the hit area at the top left
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (layer.isVisible());
    // The layer sits directly below the panel in child order, so a click outside the panel lands
    // on the layer and not on the controls beneath it.
    EXPECT_EQ (editor->getIndexOfChildComponent (&layer) + 1, editor->getIndexOfChildComponent (&panel));
    ASSERT_TRUE (pumpUntil ([&] { return fadesSettled(); }, 2000));

    // Inside the panel nothing closes it.
    click (editor->getLocalPoint (&panel, juce::Point<int> (120, 40)));
    EXPECT_TRUE (panel.isVisible());

    // The layer catches this click and closes the panel instead of letting it reach the knob.
    click (centreOf (editor->lowFreqKnob));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (layer.isVisible());   // lingers a moment...

    click (centreOf (editor->lowFreqKnob));
    EXPECT_FALSE (panel.isVisible());  // ...so a second click does nothing at all
    // The unchanged value shows that neither click on the knob reached it.
    EXPECT_EQ (editor->lowFreqKnob.getValue(), knobValue);

    // The layer hides by itself within a second.
    EXPECT_TRUE (pumpUntil ([&] { return ! layer.isVisible(); }, 1000));
}

TEST_F (EditorWindow, TheHitAreaItselfClosesTheLinksPanelAndADialogBlocksTheLayer)
{
    click ({ 96, 32 });
    ASSERT_TRUE (editor->linksPanel.isVisible());
    // A second click on the hit area closes the panel that the first click opened.
    click ({ 96, 32 });
    EXPECT_FALSE (editor->linksPanel.isVisible());
    // Waits for the layer to go, so the next steps start with nothing left on screen.
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->linksPanelClickAway.isVisible(); }, 1000));

    editor->toggleLinksPanel();
    ASSERT_TRUE (editor->linksPanel.isVisible());

    Host host;
    editor->addChildComponent (host);
    // The host is added hidden; registering it as a dialog is enough to make the layer's click
    // leave the panel open.
    editor->registerModalDialog (&host);
    // onClick is called directly, standing in for a click on the layer.
    editor->linksPanelClickAway.onClick();
    EXPECT_TRUE (editor->linksPanel.isVisible());   // the dialog covers the window anyway

    // Once the host is unregistered, the same onClick closes the panel.
    editor->unregisterModalDialog (&host);
    editor->removeChildComponent (&host);
    editor->linksPanelClickAway.onClick();
    EXPECT_FALSE (editor->linksPanel.isVisible());
}

//==============================================================================
TEST_F (EditorWindow, TheNewestDialogHasTheKeyboardFocusAndHandsItBack)
{
    Host first, second;

    editor->addAndMakeVisible (first);
    editor->registerModalDialog (&first);
    // Registering a host moves the keyboard focus to it after some messages have run.
    EXPECT_TRUE (pumpUntil ([&] { return first.hasKeyboardFocus (false); }));

    editor->addAndMakeVisible (second);
    editor->registerModalDialog (&second);
    EXPECT_TRUE (pumpUntil ([&] { return second.hasKeyboardFocus (false); }));
    // A registered host is resized to cover the whole editor.
    EXPECT_EQ (second.getBounds(), editor->getLocalBounds());

    // first is shrunk, so the checks below show that the editor resizes it again when it becomes
    // the top dialog.
    first.setBounds (10, 10, 20, 20);
    editor->unregisterModalDialog (&second);
    editor->removeChildComponent (&second);

    EXPECT_TRUE (pumpUntil ([&] { return first.hasKeyboardFocus (false); }));
    EXPECT_EQ (first.getBounds(), editor->getLocalBounds());
    // The host left on top is also brought to the front of the editor's children.
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &first);

    editor->unregisterModalDialog (&first);
    // Unregistered and removed here, because both hosts are locals that are destroyed when the
    // test ends.
    editor->removeChildComponent (&first);
}

TEST_F (EditorWindow, ARealDialogRegistersWhileOpenAndTheBypassDimmerWaits)
{
    // Turning bypass on through the parameter makes the editor show its dimmer once messages have
    // run.
    processor.valueTreeState.getParameter ("bypassOn")->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return editor->bypassOverlay.isVisible(); }));

    int result = -1;
    WexDialog::showConfirmDialog (editor.get(), "Title", "Message", "OK", "CANCEL", [&] (int r) { result = r; });

    // The count is 1 right after the call, so the host registers with the editor before
    // showConfirmDialog returns.
    EXPECT_EQ (editor->dialogCount, 1);
    ASSERT_NE (editor->topDialogHost.getComponent(), nullptr);
    EXPECT_EQ (editor->topDialogHost->getBounds(), editor->getLocalBounds());
    // The dimmer is hidden while a dialog is open, although bypass is still on.
    EXPECT_FALSE (editor->bypassOverlay.isVisible());

    window.key (juce::KeyPress (juce::KeyPress::escapeKey));
    // Escape cancels at once with result 0, while the host stays until its fade-out ends.
    EXPECT_EQ (result, 0);
    ASSERT_TRUE (pumpUntil ([&] { return editor->dialogCount == 0; }, 2000));   // after its fade-out
    EXPECT_EQ (editor->topDialogHost.getComponent(), nullptr);
    EXPECT_TRUE (editor->bypassOverlay.isVisible());
    // Once the dialog has gone, the dimmer comes back in show mode because bypass is still on.
    EXPECT_EQ (editor->bypassOverlay.mode, EphemeralOverlay::Mode::show);
}

TEST_F (EditorWindow, ClosingWithARealDialogOpenNeverDeliversItsResult)
{
    bool called = false;
    WexDialog::showConfirmDialog (editor.get(), "Title", "Message", "OK", "CANCEL", [&] (int) { called = true; });
    // Lets the dialog settle before the editor is destroyed.
    pumpMessages (100);
    juce::Component::SafePointer<juce::Component> host (editor->topDialogHost.getComponent());
    ASSERT_NE (host.getComponent(), nullptr);

    editor.reset();
    // The host is a child of the editor and goes with it at once.
    EXPECT_EQ (host.getComponent(), nullptr);   // deleted at once
    pumpMessages (400);
    // The callback never runs, not even from messages still queued after the editor is gone.
    EXPECT_FALSE (called);
}

//==============================================================================
TEST_F (EditorWindow, ClosingWhilePanelsFadeFinishesTheFades)
{
    // How each panel is left when it goes with the editor.
    struct LastLook : juce::ComponentListener
    {
        // Records each panel's alpha and visibility at the moment it is being deleted.
        void componentBeingDeleted (juce::Component& c) override
        {
            // Keyed by address; after the deletion the pointers are used only as keys.
            seen[&c] = { c.getAlpha(), c.isVisible() };
        }

        std::map<juce::Component*, std::pair<float, bool>> seen;
    } lastLook;

    // No messages run in between: every fade is still at its start.
    editor->advancedButton.setToggleState (true, juce::dontSendNotification);
    editor->toggleAdvancedPanel();               // fading in
    editor->toggleTuningPanel();                 // fading in, the advanced panel fading out
    editor->toggleLinksPanel();                  // fading in
    ASSERT_TRUE (editor->panelAnimator.isAnimating (&editor->tuningPanel));
    ASSERT_TRUE (editor->panelAnimator.isAnimating (&editor->linksPanel));
    // Confirms that no message has run yet: the tuning panel is still partway through its fade.
    ASSERT_LT (editor->tuningPanel.getAlpha(), 1.0f);

    auto* const advanced = &editor->advancedPanel;
    auto* const tuning = &editor->tuningPanel;
    auto* const links = &editor->linksPanel;

    // Listeners are added after the toggles, so only the deletions are observed.
    for (auto* panel : { advanced, tuning, links })
        panel->addComponentListener (&lastLook);

    editor.reset();
    pumpMessages (400);   // the fades' timers and the pending step find nothing of the editor

    // Each fade ended where it was heading, before its panel went.
    using Look = std::pair<float, bool>;
    EXPECT_EQ (lastLook.seen[tuning], Look (1.0f, true));
    EXPECT_EQ (lastLook.seen[links], Look (1.0f, true));
    // The advanced panel was heading out, so it ends hidden at alpha 0; the tuning and links
    // panels were heading in, so they end visible at 1.
    EXPECT_EQ (lastLook.seen[advanced], Look (0.0f, false));
    // Only the three panels are reported, each one once.
    EXPECT_EQ (lastLook.seen.size(), 3u);
}

TEST_F (EditorWindow, ClosingWithTheCallOutsOpenClosesThemAtOnce)
{
    auto presetBox = launchCallOut (*editor, editor->presetCallout);
    auto stateBox = launchCallOut (*editor, editor->stateMenuCallout);
    pumpMessages (30);
    ASSERT_TRUE (presetBox != nullptr && stateBox != nullptr);

    // Destroys the editor while both menus are still open.
    editor.reset();

    // No fade: nothing animates, and both go as soon as their dismissal has run.
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating());
    EXPECT_TRUE (pumpUntil ([&] { return presetBox == nullptr && stateBox == nullptr; }, 1000));
    // No modal component remains, so neither box is left modal after it has been dismissed.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (EditorWindow, TheStateMenuFadesOutWhileThePresetMenuClosesAtOnce)
{
    auto stateBox = launchCallOut (*editor, editor->stateMenuCallout);
    pumpMessages (20);

    auto& desktopAnimator = juce::Desktop::getInstance().getAnimator();
    // dismissStateMenu clears the editor's slot at once, while the box itself lives on, hidden,
    // until its fade ends.
    editor->dismissStateMenu();
    EXPECT_EQ (editor->stateMenuCallout.getComponent(), nullptr);
    ASSERT_NE (stateBox.getComponent(), nullptr);
    EXPECT_FALSE (stateBox->isVisible());        // hidden at once, its image fading out
    EXPECT_TRUE (desktopAnimator.isAnimating());
    EXPECT_TRUE (pumpUntil ([&] { return stateBox == nullptr && ! desktopAnimator.isAnimating(); }, 1000));

    auto presetBox = launchCallOut (*editor, editor->presetCallout);
    // The hover lock is set by hand, as it is while the preset menu is open, to check that
    // closePresetMenu clears it.
    editor->presetDisplay.getProperties().set ("menuHoverLock", true);
    pumpMessages (20);

    // closePresetMenu clears the slot and the hover lock and starts no fade; the box is deleted
    // once its dismissal has run.
    editor->closePresetMenu();
    EXPECT_EQ (editor->presetCallout.getComponent(), nullptr);
    EXPECT_FALSE ((bool) editor->presetDisplay.getProperties()["menuHoverLock"]);
    EXPECT_FALSE (desktopAnimator.isAnimating());   // no fade-out
    EXPECT_TRUE (pumpUntil ([&] { return presetBox == nullptr; }, 1000));
}
