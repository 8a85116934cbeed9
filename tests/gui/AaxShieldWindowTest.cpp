#include "toolkit/automation/AaxAutomationEditor.h"
#include "toolkit/automation/AutomationKeyState.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/WindowMouse.h"

#include <gtest/gtest.h>

using namespace wexAaxAutomation;

namespace
{
    struct KnobEditor : Editor
    {
        explicit KnobEditor (PikFOLDAudioProcessor& p) : Editor (p)
        {
            knob.setSliderStyle (juce::Slider::LinearHorizontal);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob.setRange (0.0, 1.0);
            knob.setValue (0.0);
            addAndMakeVisible (knob);
            attachParameter (knob, p.valueTreeState, pikfold::ParamId::outputGain);
            setSize (300, 100);
        }

        void resized() override  { knob.setBounds (10, 10, 280, 40); }

        juce::Slider knob;
    };
}

TEST (AaxShieldWindow, AutomationClickNeverReachesTheKnob)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    PikFOLDAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    KnobEditor editor (processor);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    ASSERT_NE (editor.getPeer(), nullptr);
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return editor.isShowing(); }));

    testsupport::WindowMouse mouse (editor);
    ScopedFakeKeyState keys ({ true, true, false, true, false, false });
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    mouse.click ({ 250, 30 }, ctrl);
    EXPECT_EQ (editor.knob.getValue(), 0.0);
    EXPECT_EQ (editor.getControlParameterIndex (*editor.getShield()), (int) pikfold::kOutputGain);

    // Without the Windows key the same click moves the knob.
    keys.set ({ true, false, false, true, false, false });
    mouse.click ({ 250, 30 }, ctrl);
    EXPECT_GT (editor.knob.getValue(), 0.5);

    editor.removeFromDesktop();
}
