// The window open while a host automates every parameter on its audio thread
// and saves, restores and switches slots on another: the window's copies of
// the slots are touched from both threads and the message thread at once
// (run under ThreadSanitizer by the test script), and once the host stops,
// the window shows exactly what the processor holds.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/StressTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    /** What the display must read for the processor's live slot. */
    juce::String expectedDisplay (PikFOLDAudioProcessor& p)
    {
        const auto slot = p.getLiveSlotIndex();
        const auto id = p.getSlotPresetName (slot);
        return " " + id.fromLastOccurrenceOf ("/", false, false) + (p.slotDirty[(size_t) slot].load() ? " *" : "") + " ";
    }
}

TEST (ConcurrencyStress, TheWindowFollowsAutomationRestoresAndSlotSwitches)
{
    PikFOLDAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    PikFOLDAudioProcessorEditor editor (processor);

    // Saved projects to restore: one per slot live, each naming its slots.
    std::vector<juce::MemoryBlock> projects;

    for (const auto& names : { std::pair { "User/One", "User/Two" }, std::pair { "Factory/Three", "Four" } })
    {
        processor.setSlotPresetName (0, names.first);
        processor.setSlotPresetName (1, names.second);
        processor.getStateInformation (projects.emplace_back());
        processor.selectSlotB();
    }

    std::atomic<bool> running { true };
    std::atomic<int> automationRounds { 0 }, hostRounds { 0 };

    std::thread automation ([&] {
        juce::Random random (5);
        const auto& parameters = processor.getParameters();

        while (running)
        {
            parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
            ++automationRounds;
        }
    });

    std::thread host ([&] {
        juce::Random random (6);

        while (running)
        {
            switch (random.nextInt (3))
            {
                case 0:  processor.selectSlotA(); break;
                case 1:  processor.selectSlotB(); break;
                default:
                {
                    const auto& project = projects[(size_t) random.nextInt ((int) projects.size())];
                    processor.setStateInformation (project.getData(), (int) project.getSize());
                    break;
                }
            }

            ++hostRounds;
            juce::Thread::sleep (1);
        }
    });

    // This thread is the message thread: both pollers and the change messages run here.
    // The set time, and then until both threads have made a round however
    // little of the machine they got.
    testsupport::pumpMessages ((int) (testsupport::stressSeconds() * 1000.0));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return automationRounds.load() > 0 && hostRounds.load() > 0; }));
    running = false;
    automation.join();
    host.join();

    EXPECT_GT (automationRounds.load(), 0);
    EXPECT_GT (hostRounds.load(), 0);

    // Within a few ticks of the last change the window shows the processor's truth.
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return editor.presetDisplay.getButtonText() == expectedDisplay (processor); }))
        << editor.presetDisplay.getButtonText() << " instead of " << expectedDisplay (processor);
    testsupport::pumpMessages (100);

    EXPECT_EQ (editor.presetDisplay.getButtonText(), expectedDisplay (processor));
    EXPECT_EQ (editor.slotButtonA.isActive(), processor.isStateA.load());
    EXPECT_EQ (editor.slotButtonB.isActive(), ! processor.isStateA.load());

    for (size_t slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (editor.slotPresetIds[slot], processor.getSlotPresetName ((int) slot));
        EXPECT_EQ (editor.slotBaselineCache[slot].dirty.load(), processor.slotDirty[slot].load());
    }

    processor.releaseResources();
}
