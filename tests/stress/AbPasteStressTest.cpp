// A state paste in the window racing a host that restores projects on its own
// thread: each paste must land whole (the pasted block with the pasted preset
// id and flags) or be replaced whole by a restore, never half of each. Built
// and run under ThreadSanitizer by the test script; PIKFOLD_STRESS_SECONDS
// sets how long it runs (default 2).

#include "editor/AbStateClipboard.h"
#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/StressTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    void setInputGain (PikFOLDAudioProcessor& p, float dB)
    {
        auto* gain = p.valueTreeState.getParameter ("inputGain");
        gain->setValueNotifyingHost (gain->convertTo0to1 (dB));
    }

    /** The input gain stored in a slot, in dB (NaN when unreadable). */
    double storedInputGain (PikFOLDAudioProcessor& p, int slot)
    {
        juce::MemoryBlock block;

        if (p.readSlotState (slot, block))
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
                for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                    if (param->getStringAttribute ("id") == "inputGain")
                        return param->getDoubleAttribute ("value");

        return std::numeric_limits<double>::quiet_NaN();
    }
}

TEST (AbPasteStress, APasteRacingHostRestoresLandsWholeOrNotAtAll)
{
    PikFOLDAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // The project the host keeps restoring: slot B at -6 dB from "User/Restored".
    processor.selectSlotB();
    setInputGain (processor, -6.0f);
    processor.setSlotInfo (1, "User/Restored", false, true, std::vector<float> (17, 0.5f));
    processor.selectSlotA();
    juce::MemoryBlock project;
    processor.getStateInformation (project);

    // What the clipboard holds: a slot at +6 dB from "User/Pasted".
    auto editor = std::make_unique<PikFOLDAudioProcessorEditor> (processor);
    setInputGain (processor, 6.0f);
    processor.setSlotPresetName (0, "User/Pasted");
    ASSERT_TRUE (editor->copySlotToClipboard (0));
    ASSERT_EQ (AbStateClipboard::getInstance().presetPath, "User/Pasted");

    std::atomic<bool> running { true };
    std::atomic<int> restores { 0 };

    std::thread host ([&]
    {
        while (running)
        {
            processor.setStateInformation (project.getData(), (int) project.getSize());
            ++restores;
        }
    });

    int pastes = 0, torn = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + testsupport::stressSeconds() * 1000.0;

    // The set time, and then until the host has restored at least once however
    // little of the machine it got (for at most 20 s more, against a hang).
    const auto giveUp = end + testsupport::minimumWatchdogMilliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end
           || (restores.load() == 0 && juce::Time::getMillisecondCounterHiRes() < giveUp))
    {
        if (editor->pasteSlotFromClipboard (1))
            ++pastes;

        const juce::ScopedLock sl (processor.stateLock);
        const auto gain = storedInputGain (processor, 1);
        const auto id = processor.getSlotPresetName (1);

        const bool pasted = std::abs (gain - 6.0) < 0.01 && id == "User/Pasted";
        const bool restored = std::abs (gain + 6.0) < 0.01 && id == "User/Restored";

        if (! pasted && ! restored)
            ++torn;
    }

    running = false;
    host.join();
    testsupport::pumpMessages (50);

    EXPECT_GT (pastes, 0);
    EXPECT_GT (restores.load(), 0);
    EXPECT_EQ (torn, 0) << "of " << pastes << " pastes";

    editor.reset();
    processor.releaseResources();
}
