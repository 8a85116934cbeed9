// Closing the whole product's window (what the processor hands the host, in a
// real window) while audio and host automation run, with something open over
// it: a dialog, the preset menu, the state menu, or one menu just replaced by
// the other. Nothing the window left behind may run against it afterwards:
// no dialog result, no menu callback, no modal box left, nothing leaked (the
// sanitizer build runs this too, with leak detection).

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "support/FindComponent.h"
#include "support/TestWindow.h"
#include "toolkit/dialogs/ConfirmContent.h"
#include "toolkit/dialogs/WexStateMenu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using testsupport::pumpMessages;
using testsupport::pumpUntil;

namespace
{
    using E = PikFOLDAudioProcessorEditor;

    /** The host's audio thread: blocks of 256 samples with automation of the
        bypass and a tracked parameter applied on that thread. */
    struct Audio
    {
        explicit Audio (PikFOLDAudioProcessor& p) : processor (p)
        {
            processor.setRateAndBufferSizeDetails (48000.0, 256);
            processor.prepareToPlay (48000.0, 256);
            thread = std::thread ([this] { run(); });
        }

        ~Audio()
        {
            stop.store (true);
            thread.join();
        }

        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            auto* bypass = processor.valueTreeState.getParameter ("bypassOn");
            auto* drive = processor.valueTreeState.getParameter ("bassDrive");

            for (int n = 0; ! stop.load(); ++n)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, 0.5f * std::sin (0.03f * (float) (n * 256 + i)));

                if (n % 9 == 0)  bypass->setValueNotifyingHost ((n / 9) % 2 == 0 ? 1.0f : 0.0f);
                if (n % 4 == 0)  drive->setValueNotifyingHost ((float) (n % 50) / 50.0f);

                processor.processBlock (buffer, midi);
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        PikFOLDAudioProcessor& processor;
        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    /** Counts every callback that reaches the test after the window closed. */
    struct Calls
    {
        int dialogResults = 0;
    };
}

TEST (CloseDownWindow, ClosingWithADialogOrAMenuOpenLeavesNothingBehind)
{
    using Open = std::function<void (E&, Calls&)>;

    const auto openStateMenu = [] (E& e, Calls&) { e.openStateMenu (1, e.slotButtonB); };
    const auto openPresetMenu = [] (E& e, Calls&) { e.togglePresetMenu(); };

    struct Case { const char* name; Open open; bool presetMenuOpen; bool stateMenuOpen; };
    const Case cases[] = {
        { "a confirmation dialog", [] (E& e, Calls& calls)
          {
              WexDialog::showConfirmDialog (&e, "DELETE PRESET", "Delete it?", "DELETE", "CANCEL",
                                            [&calls] (int) { ++calls.dialogResults; });
          }, false, false },
        { "the preset menu", openPresetMenu, true, false },
        { "the state menu", openStateMenu, false, true },
        { "the state menu, then the preset menu over it", [=] (E& e, Calls& c)
          { openStateMenu (e, c); pumpMessages (40); openPresetMenu (e, c); }, true, false },
        { "the preset menu, then the state menu over it", [=] (E& e, Calls& c)
          { openPresetMenu (e, c); pumpMessages (40); openStateMenu (e, c); }, false, true },
        { "a dialog and the state menu", [=] (E& e, Calls& c)
          {
              openStateMenu (e, c);
              WexDialog::showConfirmDialog (&e, "T", "M", "OK", "CANCEL", [&c] (int) { ++c.dialogResults; });
          }, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PikFOLDAudioProcessor processor;
        Calls calls;
        {
            Audio audio (processor);
            testsupport::TestWindow window (896, 528);

            std::unique_ptr<juce::AudioProcessorEditor> wrapper (processor.createEditorIfNeeded());
            ASSERT_NE (wrapper, nullptr);
            window.addAndMakeVisible (*wrapper);
            auto* e = testsupport::findComponentOfType<E> (*wrapper);
            ASSERT_NE (e, nullptr);
            pumpMessages (60);

            c.open (*e, calls);
            pumpMessages (120);   // in the middle of the fades

            EXPECT_EQ (e->presetCallout != nullptr, c.presetMenuOpen);
            EXPECT_EQ (e->stateMenuCallout != nullptr, c.stateMenuOpen);

            // Whatever is open over the window: safe pointers, to see it go.
            std::vector<juce::Component::SafePointer<juce::Component>> leftOver;
            for (auto* child : e->getChildren())
                if (dynamic_cast<juce::CallOutBox*> (child) != nullptr || child == e->topDialogHost.getComponent())
                    leftOver.emplace_back (child);

            ASSERT_FALSE (leftOver.empty());

            wrapper.reset();   // the host closes the window

            EXPECT_EQ (processor.getActiveEditor(), nullptr);
            EXPECT_TRUE (pumpUntil ([&]
            {
                return std::all_of (leftOver.begin(), leftOver.end(), [] (auto& p) { return p == nullptr; });
            }, 1000));

            pumpMessages (400);   // delayed steps and fades left behind run now, against nothing
            EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
            EXPECT_EQ (calls.dialogResults, 0);
            EXPECT_GT (audio.blocks.load(), 10);
        }
    }
}
