// Everything a host and a user do at once: audio in small and odd-sized
// blocks, automation of every parameter, state save and restore with A/B
// switches, copies and resets, preset loads and saves, and the message thread
// running the processor's poller and an LED meter reading its levels. Built and run under ThreadSanitizer by the
// test script; PIKFOLD_STRESS_SECONDS sets how long it runs (default 2).

#include "editor/ProcessorLevelSource.h"
#include "presets/PresetManager.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/StressTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    // The parameters' live values in their own units, as processing reads them
    // (a switch automated to 0.3 reads as off).
    std::vector<float> liveValues (PikFOLDAudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* raw : p.rawParameterValues)
            values.push_back (raw->load());
        return values;
    }
}

TEST (ConcurrencyStress, AudioAutomationStateSlotsAndPresetsAtOnce)
{
    PikFOLDAudioProcessor processor;
    processor.prepareToPlay (48000.0, 4096);
    processor.captureBaseline (0);

    auto& presets = *processor.presetManager;
    const auto factoryPresets = presets.presetsRoot.getChildFile ("Factory")
                                    .findChildFiles (juce::File::findFiles, false, "*.wex");
    ASSERT_FALSE (factoryPresets.isEmpty());

    std::atomic<bool> running { true };
    std::atomic<int> nonFiniteBlocks { 0 }, audioBlocks { 0 }, stateRounds { 0 }, presetRounds { 0 };

    std::thread audio ([&] {
        const int sizes[] = { 1, 7, 64, 333, 512, 1000, 4096, 31 };
        juce::AudioBuffer<float> buffer (2, 4096);
        juce::MidiBuffer midi;
        juce::Random random (1);

        for (int i = 0; running; ++i)
        {
            const int n = sizes[i % 8];
            buffer.setSize (2, n, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < n; ++s)
                    buffer.setSample (ch, s, random.nextFloat() * 2.0f - 1.0f);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < n; ++s)
                    if (! std::isfinite (buffer.getSample (ch, s)))
                    {
                        ++nonFiniteBlocks;
                        ch = 2;
                        break;
                    }

            ++audioBlocks;
        }
    });

    std::thread automation ([&] {
        juce::Random random (2);

        while (running)
        {
            testsupport::automateRandomParameter (processor, random);
        }
    });

    std::thread state ([&] {
        juce::Random random (3);

        while (running)
        {
            switch (random.nextInt (6))
            {
                case 0: processor.selectSlotA(); break;
                case 1: processor.selectSlotB(); break;
                case 2: processor.copySlot (random.nextInt (2), random.nextInt (2)); break;
                case 3: processor.resetSlotToDefaults (random.nextInt (2)); break;
                case 4: processor.captureBaseline (random.nextInt (2)); break;
                default:
                {
                    juce::MemoryBlock chunk;
                    processor.getStateInformation (chunk);
                    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                    break;
                }
            }

            ++stateRounds;
        }
    });

    std::thread presetUser ([&] {
        juce::Random random (4);

        for (int i = 0; running; ++i)
        {
            // The editor holds the state lock around a preset load or save.
            const juce::ScopedLock sl (processor.stateLock);

            if (random.nextBool())
            {
                presets.loadPresetFile (factoryPresets[random.nextInt (factoryPresets.size())]);
            }
            else
            {
                juce::String id;
                juce::File file;
                presets.saveUserPreset ("Stress " + juce::String (i % 3), id, file);

                if (id.isNotEmpty() && random.nextBool())
                    presets.deleteUserPreset (id);
            }

            ++presetRounds;
        }
    });

    // This thread is the message thread: the poller's and the meter's ticks run here.
    LEDBar meter (std::make_unique<ProcessorLevelSource> (processor));
    meter.setSize (48, 272);
    // The set time, and then until every thread has made a round however
    // little of the machine it got.
    testsupport::pumpMessages ((int) (testsupport::stressSeconds() * 1000.0));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return audioBlocks.load() > 0 && stateRounds.load() > 0 && presetRounds.load() > 0; }));
    running = false;

    for (auto* t : { &audio, &automation, &state, &presetUser })
        t->join();

    testsupport::pumpMessages (50);

    EXPECT_EQ (nonFiniteBlocks.load(), 0);
    EXPECT_GT (audioBlocks.load(), 0);
    EXPECT_GT (stateRounds.load(), 0);
    EXPECT_GT (presetRounds.load(), 0);

    // The final state is whole: saved and restored into a fresh instance, it
    // gives exactly the live parameters.
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    PikFOLDAudioProcessor fresh;
    fresh.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ (liveValues (fresh), liveValues (processor));
    EXPECT_EQ (fresh.getLiveSlotIndex(), processor.getLiveSlotIndex());

    for (int slot = 0; slot < 2; ++slot)
        EXPECT_EQ (fresh.getSlotPresetName (slot), processor.getSlotPresetName (slot));

    processor.releaseResources();
}
