/*
 * Checks what a fresh PikFOLDAudioProcessor reports about itself and its build macros, which bus
 * layouts it accepts and applies, and that every createEditor call gives a separate editor. The
 * last test drives the message loop through testsupport pumping to show that a parameter change
 * reaches a change listener while the instance lives, and that destroying the instance right after
 * such a change leaves nothing to arrive later.
 */
#include "processor/PikFOLDAudioProcessor.h"
#include "support/MessagePump.h"

#include "pikfold/Version.h"

#include <gtest/gtest.h>

#include <memory>

TEST (ProcessorIdentity, AFreshInstanceDescribesItself)
{
    PikFOLDAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "pikFOLD");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.supportsMPE());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    // Both channels read -100 dB before any block has been processed.
    EXPECT_EQ (processor.getOutputLevelDb (0), -100.0f);
    EXPECT_EQ (processor.getOutputLevelDb (1), -100.0f);
    EXPECT_EQ (processor.getProcessedBlockCount(), 0);

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());

    EXPECT_EQ (juce::String (JucePlugin_Name), "pikFOLD");
    EXPECT_EQ (juce::String (JucePlugin_Manufacturer), "wexLAB");
    EXPECT_EQ (juce::String (JucePlugin_VersionString), pikfold::productVersion);
    EXPECT_EQ (juce::String (JucePlugin_Vst3Category), "Fx|Distortion");
    EXPECT_EQ (JucePlugin_ManufacturerCode, 0x57584c42); // 'WXLB'
    EXPECT_EQ (JucePlugin_PluginCode, 0x504b4644);       // 'PKFD'
}

TEST (ProcessorIdentity, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; Set in, out; bool supported; };
    // Only matching mono or stereo pairs are accepted; a change of channel count, more than two
    // channels, a disabled bus or discrete channels are all refused.
    const Case cases[] = {
        { "mono -> mono", Set::mono(), Set::mono(), true },
        { "stereo -> stereo", Set::stereo(), Set::stereo(), true },
        { "mono -> stereo", Set::mono(), Set::stereo(), false },
        { "stereo -> mono", Set::stereo(), Set::mono(), false },
        { "LCR -> LCR", Set::createLCR(), Set::createLCR(), false },
        { "quad -> quad", Set::quadraphonic(), Set::quadraphonic(), false },
        { "5.1 -> 5.1", Set::create5point1(), Set::create5point1(), false },
        { "disabled -> disabled", Set::disabled(), Set::disabled(), false },
        { "disabled -> stereo", Set::disabled(), Set::stereo(), false },
        { "stereo -> disabled", Set::stereo(), Set::disabled(), false },
        { "discrete 2 -> stereo", Set::discreteChannels (2), Set::stereo(), false },
    };

    // checkBusesLayoutSupported only asks, so one instance serves every case without its layout
    // changing.
    PikFOLDAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported);
    }

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (Set::mono());
    mono.outputBuses.add (Set::mono());
    // Here the mono layout is actually applied, and the channel totals follow it.
    EXPECT_TRUE (processor.setBusesLayout (mono));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
}

TEST (ProcessorIdentity, EveryCreateEditorCallGivesAnIndependentEditor)
{
    PikFOLDAudioProcessor processor;
    // Each editor is owned by its own unique_ptr, and both live at once over the same processor.
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());

    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first.get(), second.get());
    // The editor starts at 896 by 528.
    EXPECT_EQ (first->getWidth(), 896);
    EXPECT_EQ (first->getHeight(), 528);
}

TEST (ProcessorIdentity, DestroyingAnInstanceRightAfterAChangeLeavesNothingPending)
{
    struct Counter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    };

    /** An instance with a baseline, settled: nothing pending, no message on its way. */
    const auto settledInstance = [] (Counter& listener)
    {
        auto processor = std::make_unique<PikFOLDAudioProcessor>();
        // After the baseline, a pump and the checks, calls is reset to zero so only later changes
        // are counted.
        processor->captureBaseline (0);
        processor->addChangeListener (&listener);
        testsupport::pumpMessages (100);
        EXPECT_FALSE (processor->messagePoller.isPending());
        listener.calls = 0;
        return processor;
    };

    const auto changeAParameter = [] (PikFOLDAudioProcessor& processor)
    {
        // 0.9f is a normalized value; the change must set the dirty-recompute flag and leave the
        // poller pending.
        processor.valueTreeState.getParameter ("inputGain")->setValueNotifyingHost (0.9f);
        EXPECT_TRUE (processor.needsDirtyRecompute.load());
        EXPECT_TRUE (processor.messagePoller.isPending());
    };

    // While the instance lives, the change reaches its change listener a few ticks later.
    Counter heard;
    {
        auto processor = settledInstance (heard);
        changeAParameter (*processor);
        // True once the listener has been called, within the bound of 1000.
        EXPECT_TRUE (testsupport::pumpUntil ([&] { return heard.calls > 0; }, 1000));
        // The listener is removed before the instance is destroyed at the end of this scope.
        processor->removeChangeListener (&heard);
    }

    // Destroyed right after the same change, the instance leaves no tick, update or
    // change message behind: its listener hears nothing over many poller ticks.
    // (Under AddressSanitizer anything of it that still ran would be a use after free.)
    Counter orphaned;
    auto processor = settledInstance (orphaned);
    changeAParameter (*processor);
    // Destroyed while the poller is still pending.
    processor.reset();

    // Pumps well past what the live case needed, so anything left by the destroyed instance would
    // reach orphaned.
    testsupport::pumpMessages (200);
    EXPECT_EQ (orphaned.calls, 0);
}
