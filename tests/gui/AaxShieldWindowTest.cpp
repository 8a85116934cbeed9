/*
 * Checks a plug-in made as an AAX plug-in: a ctrl+left click on a slider is caught by the
 * automation shield, which reports the slider's parameter, while the fake key state says the
 * Windows key is down, and the same click reaches the slider once that key is up. KnobEditor is a
 * minimal Editor with one horizontal slider attached to outputGain.
 */
#include "toolkit/automation/AaxAutomationEditor.h"
#include "toolkit/automation/AutomationKeyState.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

using namespace wexAaxAutomation;

namespace
{
    // A bare editor with a single 0..1 slider, attached through attachParameter so that the base
    // editor knows which parameter it controls.
    struct KnobEditor : Editor
    {
        explicit KnobEditor (PikFOLDAudioProcessor& p) : Editor (p)
        {
            knob.setSliderStyle (juce::Slider::LinearHorizontal);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob.setRange (0.0, 1.0);
            knob.setValue (0.0);
            // Ctrl must not switch the slider to velocity mode: a click jumps.
            knob.setVelocityModeParameters (1.0, 1, 0.0, false);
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
    // Set only around the construction, so that the processor is made as an AAX plug-in and
    // processors made later are not.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    PikFOLDAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    testsupport::TestWindow window (300, 100);
    KnobEditor editor (processor);
    window.addAndMakeVisible (editor);
    ASSERT_TRUE (editor.isShowing());

    ScopedFakeKeyState keys ({ true, true, false, true, false, false });
    const auto ctrlLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    // x = 250 lies far right on a slider spanning 10..290, so a click that reached it would move
    // it well above 0.5.
    window.click ({ 250, 30 }, ctrlLeft);
    EXPECT_EQ (editor.knob.getValue(), 0.0);
    // The shield identifies the slider under it by the outputGain parameter index.
    EXPECT_EQ (editor.getControlParameterIndex (*editor.getShield()), (int) pikfold::kOutputGain);

    // Without the Windows key the same click reaches the knob.
    keys.set ({ true, false, false, true, false, false });
    testsupport::pumpMessages (600);   // not a double-click with the first
    window.click ({ 250, 30 }, ctrlLeft);
    EXPECT_GT (editor.knob.getValue(), 0.5);
}
