#include "toolkit/automation/AaxAutomationEditor.h"
#include "toolkit/automation/AutomationKeyState.h"
#include "processor/BareParameterProcessor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using namespace wexAaxAutomation;
using WrapperType = juce::AudioProcessor::WrapperType;

namespace
{
    /** Builds an object as if the given plug-in wrapper created it. */
    template <typename T>
    std::unique_ptr<T> createUnder (WrapperType type)
    {
        // The wrapper type is read when the object is built. Putting it back to Undefined keeps
        // later constructions from inheriting it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        auto p = std::make_unique<T>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    /** Three parameters: 0 and 2 automatable, 1 not. */
    struct SmallProcessor : pikfold::BareParameterProcessor
    {
        // Parameter 1 is built with automatable false, so a control marked 1 is taken but maps to
        // no parameter.
        SmallProcessor()
            : BareParameterProcessor ("small", "small", {
                  std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f),
                  std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "hidden", 1 }, "Hidden",
                                                               juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
                                                               juce::AudioParameterFloatAttributes().withAutomatable (false)),
                  std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "mix", 1 }, "Mix", 0.0f, 1.0f, 0.5f) })
        {
        }
    };

    /** A control whose left half stands for parameter 0 and right half for 2. */
    struct SplitControl : juce::Component, ParameterHitTest
    {
        // The split is at half the width. With the width of 100 set below, local x 10 (editor x
        // 130) gives 0 and local x 90 (editor x 210) gives 2.
        int getParameterIndexAt (juce::Point<int> p) override  { return p.x < getWidth() / 2 ? 0 : 2; }
    };

    /** A clickable child without a property of its own. */
    struct Plain : juce::Component {};

    // Under AAX the shield is added on top, after these ten direct children. insideDisabled and
    // unmarkedChild are grandchildren, and hiddenMarked is never added.
    struct TestEditor : Editor
    {
        explicit TestEditor (SmallProcessor& p) : Editor (p)
        {
            setSize (400, 300);

            knob.setSliderStyle (juce::Slider::LinearHorizontal);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob.setRange (0.0, 1.0);
            knob.setValue (0.25);
            addAndMakeVisible (knob);
            knob.setBounds (10, 10, 100, 30);
            // Under AAX this marks the knob with gain's index 0. Under other wrappers it leaves
            // the knob unmarked.
            attachParameter (knob, p.state, "gain");

            addAndMakeVisible (field);
            field.setBounds (10, 50, 100, 30);
            // A text field marked 0, which the cases below expect the shield to let through.
            field.getProperties().set (parameterProperty, 0);

            addAndMakeVisible (disabledPanel);
            disabledPanel.setBounds (10, 90, 100, 40);
            disabledPanel.addAndMakeVisible (insideDisabled);
            insideDisabled.setBounds (0, 0, 100, 40);
            insideDisabled.getProperties().set (parameterProperty, 2);
            // The panel is disabled after its child is marked. The child inside is expected not to
            // be taken.
            disabledPanel.setEnabled (false);

            addAndMakeVisible (disabledControl);
            disabledControl.setBounds (120, 90, 100, 40);
            disabledControl.getProperties().set (parameterProperty, 2);
            disabledControl.setEnabled (false);

            addAndMakeVisible (markedPanel);
            markedPanel.setBounds (10, 140, 100, 40);
            // Only the panel carries index 2. A press on its unmarked child is expected to resolve
            // to the panel's index.
            markedPanel.getProperties().set (parameterProperty, 2);
            markedPanel.addAndMakeVisible (unmarkedChild);
            unmarkedChild.setBounds (10, 10, 20, 20);

            addAndMakeVisible (notAutomatable);
            notAutomatable.setBounds (120, 10, 60, 30);
            // Taken, but index 1 is not automatable, so the expected index is -1.
            notAutomatable.getProperties().set (parameterProperty, 1);

            addAndMakeVisible (outOfRange);
            outOfRange.setBounds (190, 10, 60, 30);
            // Index 3 lies past the three parameters.
            outOfRange.getProperties().set (parameterProperty, 3);

            addAndMakeVisible (negative);
            negative.setBounds (260, 10, 60, 30);
            negative.getProperties().set (parameterProperty, -5);

            addAndMakeVisible (split);
            split.setBounds (120, 140, 100, 40);

            addAndMakeVisible (bare);
            bare.setBounds (230, 140, 60, 40);

            // Kept on the component for the attachParameter test below.
            hiddenMarked.getProperties().set (parameterProperty, 42);
            // "hidden" is not automatable. Under AAX this removes the preset 42, and under other
            // wrappers the 42 stays.
            attachParameter (hiddenMarked, p.state, "hidden");
        }

        juce::Slider knob;
        juce::TextEditor field;
        Plain disabledPanel, insideDisabled, disabledControl, markedPanel, unmarkedChild;
        Plain notAutomatable, outOfRange, negative, bare, hiddenMarked;
        SplitControl split;
    };

    // The fields follow the case list below: ctrl, Windows key, shift, left, middle, right. Only
    // ctrl, the Windows key and left are held.
    const KeyState automationClick { true, true, false, true, false, false };

    /** Presses at an editor point as the framework would: the top-most child
        whose hit test accepts gets the press. Returns that component. */
    juce::Component* pressAt (juce::Component& editor, juce::Point<int> p, juce::ModifierKeys mods)
    {
        // The shield is the last child, so it is asked first. When its hit test declines, the
        // press falls to the child beneath.
        auto* target = editor.getComponentAt (p);

        if (target != nullptr)
            target->mouseDown (testsupport::mouseEvent (*target, target->getLocalPoint (&editor, p).toFloat(), mods));

        return target;
    }

    // The event's own buttons. The Windows key is not a ModifierKeys flag, so it comes from the
    // faked key state alone.
    const auto leftWithCtrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
}

TEST (AaxAutomationEditor, ShieldFindsTheParameterUnderTheMouse)
{
    auto processor = createUnder<SmallProcessor> (juce::AudioProcessor::wrapperType_AAX);
    TestEditor editor (*processor);
    editor.setVisible (true);
    ScopedFakeKeyState keys (automationClick);

    // The shield must cover the whole editor, sit on top, and never take keyboard focus from the
    // controls.
    auto* shield = editor.getShield();
    ASSERT_NE (shield, nullptr);
    EXPECT_EQ (shield->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (editor.getIndexOfChildComponent (shield), editor.getNumChildComponents() - 1);
    EXPECT_FALSE (shield->getWantsKeyboardFocus());

    EXPECT_EQ ((int) editor.knob.getProperties()[parameterProperty], 0);
    EXPECT_FALSE (editor.hiddenMarked.getProperties().contains (parameterProperty));

    struct Case { const char* name; juce::Point<int> at; bool taken; int index; };
    const Case cases[] = {
        { "knob",                        { 50, 25 },   true,  0 },
        { "text field passes through",   { 50, 65 },   false, -1 },
        { "inside a disabled panel",     { 50, 110 },  false, -1 },
        { "disabled control",            { 150, 110 }, false, -1 },
        { "unmarked child, marked panel",{ 25, 155 },  true,  2 },
        { "marked panel itself",         { 80, 170 },  true,  2 },
        { "not automatable",             { 150, 25 },  true,  -1 },
        { "index past the list",         { 220, 25 },  true,  -1 },
        { "negative index",              { 290, 25 },  true,  -1 },
        { "split control, left half",    { 130, 160 }, true,  0 },
        { "split control, right half",   { 210, 160 }, true,  2 },
        { "plain child without property",{ 250, 160 }, false, -1 },
        { "empty editor area",           { 380, 280 }, false, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A sentinel that no case expects. Each press must overwrite it, so a value left from the
        // case before cannot pass.
        shield->parameterIndex = 99;

        // The shield's bounds equal the editor's local bounds at the origin, so editor points
        // serve as shield points.
        EXPECT_EQ (shield->hitTest (c.at.x, c.at.y), c.taken);
        auto* target = pressAt (editor, c.at, leftWithCtrl);

        if (c.taken)
        {
            EXPECT_EQ (target, shield);
            EXPECT_EQ (editor.getControlParameterIndex (*shield), c.index);
        }
        else
        {
            EXPECT_NE (target, shield);
        }

        // The lookup alone, apart from any press, must agree with the hit test and the expected
        // index.
        const auto found = shield->findParameterAt (c.at);
        EXPECT_EQ (found.found, c.taken);
        EXPECT_EQ (found.index, c.index);
    }

    // Only the shield answers the host.
    EXPECT_EQ (editor.getControlParameterIndex (editor.knob), -1);
    // The press taken by the shield never reached the slider, so its value stays at 0.25.
    EXPECT_EQ (editor.knob.getValue(), 0.25);
}

TEST (AaxAutomationEditor, ClicksPassThroughWithoutTheExactModifierCombination)
{
    auto processor = createUnder<SmallProcessor> (juce::AudioProcessor::wrapperType_AAX);
    TestEditor editor (*processor);
    editor.setVisible (true);
    auto* shield = editor.getShield();
    ASSERT_NE (shield, nullptr);

    const juce::Point<int> knob { 50, 25 };

    struct Case { const char* name; KeyState keys; bool taken; };
    const Case cases[] = {
        { "ctrl + win + left",     { true,  true,  false, true,  false, false }, true },
        { "no ctrl",               { false, true,  false, true,  false, false }, false },
        { "no windows key",        { true,  false, false, true,  false, false }, false },
        { "shift held too",        { true,  true,  true,  true,  false, false }, false },
        { "no left button",        { true,  true,  false, false, false, false }, false },
        { "right button too",      { true,  true,  false, true,  false, true  }, false },
        { "middle button too",     { true,  true,  false, true,  true,  false }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedFakeKeyState keys (c.keys);
        // The hit test reads the live key state, so each case's ScopedFakeKeyState decides it.
        EXPECT_EQ (shield->hitTest (knob.x, knob.y), c.taken);
        EXPECT_EQ (editor.getComponentAt (knob) == shield, c.taken);
    }

    // The press itself checks the event's buttons as well as the live keys.
    ScopedFakeKeyState keys (automationClick);

    // The keys still pass the hit test here. A press whose event lacks left, or adds another
    // button, must leave the index at -1.
    struct PressCase { const char* name; juce::ModifierKeys mods; int index; };
    const PressCase presses[] = {
        { "left",          leftWithCtrl, 0 },
        { "right",         juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), -1 },
        { "left + middle", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::middleButtonModifier), -1 },
    };

    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.name);
        shield->parameterIndex = 99;
        shield->mouseDown (testsupport::mouseEvent (*shield, knob.toFloat(), p.mods));
        EXPECT_EQ (editor.getControlParameterIndex (*shield), p.index);
    }

    // Modifier released between hit test and press: nothing is remembered.
    keys.set ({});
    shield->parameterIndex = 0;
    shield->mouseDown (testsupport::mouseEvent (*shield, knob.toFloat(), leftWithCtrl));
    EXPECT_EQ (shield->parameterIndex, -1);
}

TEST (AaxAutomationEditor, NothingIsTakenWhileAComponentIsModal)
{
    auto processor = createUnder<SmallProcessor> (juce::AudioProcessor::wrapperType_AAX);
    TestEditor editor (*processor);
    editor.setVisible (true);
    ScopedFakeKeyState keys (automationClick);
    auto* shield = editor.getShield();

    juce::Component dialog;
    editor.addAndMakeVisible (dialog);
    dialog.setBounds (300, 200, 50, 50);
    // Any modal component stops the shield from taking presses, even one that leaves focus where
    // it was.
    dialog.enterModalState (false);
    ASSERT_GT (juce::Component::getNumCurrentlyModalComponents(), 0);

    EXPECT_FALSE (shield->hitTest (50, 25));

    dialog.exitModalState (0);
    EXPECT_TRUE (shield->hitTest (50, 25));
}

TEST (AaxAutomationEditor, ShieldFollowsTheEditorsSizeAndStaysOnTop)
{
    auto processor = createUnder<SmallProcessor> (juce::AudioProcessor::wrapperType_AAX);
    TestEditor editor (*processor);
    auto* shield = editor.getShield();

    editor.setSize (640, 480);
    EXPECT_EQ (shield->getBounds(), juce::Rectangle<int> (0, 0, 640, 480));

    Plain late;
    editor.addAndMakeVisible (late);
    // A child added later would lie above the shield, so the shield must be moved back to the top.
    // It must also stay there when a child is removed.
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), shield);

    editor.removeChildComponent (&late);
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), shield);
}

TEST (AaxAutomationEditor, NoShieldUnderOtherWrappers)
{
    for (auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone,
                       juce::AudioProcessor::wrapperType_Undefined })
    {
        SCOPED_TRACE ((int) type);
        auto processor = createUnder<SmallProcessor> (type);
        TestEditor editor (*processor);
        editor.setVisible (true);
        ScopedFakeKeyState keys (automationClick);

        EXPECT_EQ (editor.getShield(), nullptr);
        // The ten direct children of TestEditor, with no shield among them.
        EXPECT_EQ (editor.getNumChildComponents(), 10);

        // attachParameter leaves the controls untouched.
        EXPECT_FALSE (editor.knob.getProperties().contains (parameterProperty));
        EXPECT_EQ ((int) editor.hiddenMarked.getProperties()[parameterProperty], 42);

        // Without a shield, the press point of the knob reaches the knob itself, and no component
        // reports a parameter.
        EXPECT_EQ (editor.getComponentAt (juce::Point<int> (50, 25)), &editor.knob);
        EXPECT_EQ (editor.getControlParameterIndex (editor), -1);

        for (auto* child : editor.getChildren())
            EXPECT_EQ (editor.getControlParameterIndex (*child), -1);
    }
}

TEST (AaxAutomationEditor, ProductParametersAreMarkedWithTheirHostIndex)
{
    // The same parameter ids are attached under both wrappers. Only the AAX one may mark controls.
    auto aax = createUnder<PikFOLDAudioProcessor> (juce::AudioProcessor::wrapperType_AAX);
    auto vst3 = createUnder<PikFOLDAudioProcessor> (juce::AudioProcessor::wrapperType_VST3);

    const std::pair<const char*, int> ids[] = {
        { pikfold::ParamId::bypassOn,        pikfold::kBypassOn },
        { pikfold::ParamId::msDelayForPhase, pikfold::kMsDelayForPhase },
        { pikfold::ParamId::clipMode,        pikfold::kClipMode },
        { pikfold::ParamId::mainDriveAmount, pikfold::kMainDriveAmount },
    };

    for (const auto& [id, index] : ids)
    {
        SCOPED_TRACE (id);
        juce::Component control;
        attachParameter (control, aax->valueTreeState, id);
        // The mark must equal the product's host index constant for that id.
        EXPECT_EQ ((int) control.getProperties()[parameterProperty], index);

        juce::Component vst3Control;
        attachParameter (vst3Control, vst3->valueTreeState, id);
        EXPECT_FALSE (vst3Control.getProperties().contains (parameterProperty));
    }

    // An unknown id clears an old mark.
    juce::Component control;
    control.getProperties().set (parameterProperty, 3);
    // Under AAX, an id the state does not know removes the mark that was there before.
    attachParameter (control, aax->valueTreeState, "noSuchParameter");
    EXPECT_FALSE (control.getProperties().contains (parameterProperty));

    // The product editor's base built on the real processor.
    struct ProductEditor : Editor
    {
        explicit ProductEditor (PikFOLDAudioProcessor& p) : Editor (p)
        {
            setSize (896, 528);
            addAndMakeVisible (delay);
            delay.setBounds (124, 104, 60, 32);
            attachParameter (delay, p.valueTreeState, pikfold::ParamId::msDelayForPhase);
        }

        Plain delay;
    };

    ProductEditor editor (*aax);
    editor.setVisible (true);
    ScopedFakeKeyState keys (automationClick);
    ASSERT_NE (editor.getShield(), nullptr);

    // The point 130,110 lies inside delay's bounds, which run from 124 to 184 across and 104 to
    // 136 down.
    pressAt (editor, { 130, 110 }, leftWithCtrl);
    EXPECT_EQ (editor.getControlParameterIndex (*editor.getShield()), (int) pikfold::kMsDelayForPhase);
}
