// Preset loads, steps and saves through the window's own path on the message
// thread, which holds the processor's state lock across every parameter
// notification of a load, while the audio thread processes, a host thread
// saves and restores the state and another automates parameters. Nothing a
// notification does may wait for the lock from another thread: a watchdog
// ends the process when any thread stops moving, and under ThreadSanitizer
// (the test script) any lock taken in another order is reported.

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "presets/PresetManager.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/StressTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
    /** What a host hears: every parameter notification, on whichever thread
        sets the value (the message thread, under the state lock, during a load). */
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override  { ++notifications; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::atomic<int> notifications { 0 };
    };

    /** Ends the process when one of the counters stops moving: a deadlock
        would otherwise hang the test until its time-out, and could not be
        cleaned up anyway. */
    class Watchdog
    {
    public:
        struct Counter { const char* name; const std::atomic<int>* value; };

        Watchdog (std::vector<Counter> countersToWatch, int stallMs)
            : counters (std::move (countersToWatch)),
              thread ([this, stallMs] { run (stallMs); })
        {
        }

        ~Watchdog()
        {
            stop = true;
            thread.join();
        }

    private:
        void run (int stallMs)
        {
            std::vector<int> last (counters.size(), -1);
            std::vector<juce::uint32> movedAt (counters.size(), juce::Time::getMillisecondCounter());

            while (! stop)
            {
                juce::Thread::sleep (50);
                const auto now = juce::Time::getMillisecondCounter();

                for (size_t i = 0; i < counters.size(); ++i)
                {
                    const int value = counters[i].value->load();

                    if (value != last[i])
                    {
                        last[i] = value;
                        movedAt[i] = now;
                    }
                    else if (now - movedAt[i] > (juce::uint32) stallMs)
                    {
                        std::fprintf (stderr, "\nDeadlock: %s has not moved for %d ms\n", counters[i].name, stallMs);
                        std::fflush (stderr);
                        std::_Exit (3);
                    }
                }
            }
        }

        std::vector<Counter> counters;
        std::atomic<bool> stop { false };
        std::thread thread;
    };
}

TEST (PresetLoadStress, LoadsThroughTheWindowWhileAudioAutomationAndHostSavesRun)
{
    PikFOLDAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    HostListener host;
    processor.addListener (&host);

    auto editor = std::make_unique<PikFOLDAudioProcessorEditor> (processor);
    editor->refreshPresetList();
    ASSERT_GE (editor->presetList.size(), 27u);

    std::atomic<bool> running { true };
    std::atomic<int> audioBlocks { 0 }, hostSaves { 0 }, automationSteps { 0 }, windowSteps { 0 }, loads { 0 }, failedLoads { 0 };

    auto watchdog = std::make_unique<Watchdog> (std::vector<Watchdog::Counter> {
                                                    { "the audio thread", &audioBlocks }, { "the host's saves", &hostSaves },
                                                    { "the automation", &automationSteps }, { "the message thread", &windowSteps } },
                                                60000);   // far beyond any wait for the processor on a busy machine

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < 512; ++s)
                    buffer.setSample (ch, s, random.nextFloat() * 2.0f - 1.0f);

            processor.processBlock (buffer, midi);
            ++audioBlocks;
        }
    });

    std::thread hostThread ([&] {
        for (int i = 0; running; ++i)
        {
            juce::MemoryBlock chunk;
            processor.getStateInformation (chunk);

            if (i % 8 == 0)
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

            ++hostSaves;
        }
    });

    std::thread automation ([&] {
        juce::Random random (2);

        while (running)
        {
            testsupport::automateRandomParameter (processor, random);
            ++automationSteps;

            // At a host's pace (still far above a real automation lane's rate):
            // every change from this thread posts the window's attachments an
            // update, and a flood of them under ThreadSanitizer would keep the
            // message thread busy draining its queue for good.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // This thread is the message thread: the window's loads, steps and saves,
    // with the poller's ticks in between.
    juce::Random random (3);
    const auto end = juce::Time::getMillisecondCounterHiRes() + testsupport::stressSeconds() * 1000.0;

    // The set time, and then until the audio thread and the host have made a
    // round however little of the machine they got (the watchdog guards a hang).
    while (juce::Time::getMillisecondCounterHiRes() < end || audioBlocks.load() == 0 || hostSaves.load() == 0)
    {
        const auto& list = editor->presetList;

        switch (random.nextInt (4))
        {
            case 0: editor->stepPreset (random.nextBool() ? 1 : -1); break;
            case 1: editor->savePresetAs ("Stress " + juce::String (random.nextInt (3))); break;
            default:
                if (! editor->loadPreset (list[(size_t) random.nextInt ((int) list.size())].id))
                    ++failedLoads;
                break;
        }

        ++loads;
        ++windowSteps;
        testsupport::pumpMessages (1);
    }

    running = false;

    for (auto* t : { &audio, &hostThread, &automation })
        t->join();

    watchdog.reset();

    testsupport::pumpMessages (50);

    EXPECT_GT (loads.load(), 0);
    EXPECT_EQ (failedLoads.load(), 0);
    EXPECT_GT (audioBlocks.load(), 0);
    EXPECT_GT (hostSaves.load(), 0);
    EXPECT_GT (host.notifications.load(), 0);

    editor.reset();
    processor.removeListener (&host);
    processor.releaseResources();
}
