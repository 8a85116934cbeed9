// Gallery entries of the product editor: the whole window at its base size
// with the panels closed, with each panel open and with the A/B state menu
// open, the meter lit by a steady level and bypass on.

#include "Gallery.h"

#include "editor/PikFOLDAudioProcessorEditor.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <cmath>

namespace gallery
{
namespace
{
    // Owns a processor and an editor built on it; every state of the entry starts from a fresh
    // instance made by the entry's create function, so no state sees another's changes.
    struct EditorView : public juce::Component
    {
        EditorView()
        {
            // The processor member is declared before the editor pointer, so it is fully
            // constructed by the time the editor is built on it here.
            editor = std::make_unique<PikFOLDAudioProcessorEditor> (processor);
            addAndMakeVisible (*editor);
        }

        ~EditorView() override
        {
            // Deletes the editor in the destructor body, while the processor it was built on still
            // exists.
            editor.reset();
        }

        // Only the position is set: the editor keeps its own size, which the entry makes equal to
        // this view's size.
        void resized() override  { editor->setTopLeftPosition (0, 0); }

        /** Moves every running fade of the editor to its end and stops the timers that drive them. */
        void settle()
        {
            editor->panelAnimator.cancelAllAnimations (true);
            juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);

            // The overlay's timer is ticked forty times by hand and then stopped, so no real tick
            // changes it while main pumps messages before the snapshot.
            for (int i = 0; i < 40; ++i)
                editor->bypassOverlay.timerCallback();

            editor->bypassOverlay.stopTimer();
        }

        /** A steady tone through the processor, as the meter sees it after a while. */
        void lightMeter (float amplitude)
        {
            processor.setRateAndBufferSizeDetails (48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            // 60 blocks of 512 samples at 48 kHz is 30720 samples, about 0.64 s; the meter is
            // ticked after each block, so it sees every block in turn.
            for (int tick = 0; tick < 60; ++tick)
            {
                for (int i = 0; i < 512; ++i)
                {
                    // The sample index runs on across blocks (block 1 starts at 512), so the sine
                    // has no jump at block edges; 0.01 rad per sample at 48 kHz is about 76 Hz,
                    // with the right channel at half the left's level.
                    const auto s = amplitude * std::sin (0.01f * (float) (tick * 512 + i));
                    buffer.setSample (0, i, s);
                    buffer.setSample (1, i, 0.5f * s);
                }

                processor.processBlock (buffer, midi);
                editor->ledMeter.timerCallback();
            }

            editor->ledMeter.stopTimer();
        }

        /** Runs the newest dialog's fade-in to its end. */
        void settleDialog()
        {
            // The frozen clock is moved 300 ms ahead, so the single tick below samples the fade at
            // that time.
            advanceClock (300.0);

            // A null component, or one that is not a juce::Timer, fails the cast and this step is
            // skipped.
            if (auto* host = dynamic_cast<juce::Timer*> (editor->topDialogHost.getComponent()))
            {
                host->timerCallback();
                host->stopTimer();
            }

            pump (30);
        }

        PikFOLDAudioProcessor processor;
        std::unique_ptr<PikFOLDAudioProcessorEditor> editor;
    };

    // A reference dynamic_cast throws std::bad_cast on any other type, so the states rely on
    // receiving components from this entry's create function.
    EditorView& view (juce::Component& c)  { return dynamic_cast<EditorView&> (c); }
}

void addEditorEntries (std::vector<Entry>& entries)
{
    Entry e;
    e.name = "editor";
    e.width = PikFOLDAudioProcessorEditor::baseWidth;
    e.height = PikFOLDAudioProcessorEditor::baseHeight;
    e.create = [] { return std::make_unique<EditorView>(); };

    e.states = {
        { "panels-closed", [] (juce::Component& c) { view (c).lightMeter (0.3f); view (c).settle(); } },
        { "advanced-open", [] (juce::Component& c)
          {
              auto& v = view (c);
              // sendNotificationSync runs the button's listeners inside this call, so what the
              // toggle starts is already running when settle forces it to its end.
              v.editor->advancedButton.setToggleState (true, juce::sendNotificationSync);
              v.settle();
          } },
        { "tuning-open", [] (juce::Component& c)
          {
              auto& v = view (c);
              v.editor->toggleTuningPanel();
              v.settle();
          } },
        { "links-open", [] (juce::Component& c)
          {
              auto& v = view (c);
              v.editor->toggleLinksPanel();
              v.settle();
          } },
        { "state-menu-open", [] (juce::Component& c)
          {
              auto& v = view (c);
              v.editor->openStateMenu (1, v.editor->slotButtonB);
              v.settle();
          } },
        { "preset-menu-open", [] (juce::Component& c)
          {
              auto& v = view (c);
              v.editor->loadPreset ("Factory/Kick Drum Huge");
              v.editor->openPresetMenu();
              // Messages posted while the menu opens are handled before settle runs.
              pump (30);
              v.settle();
          } },
        { "save-dialog", [] (juce::Component& c)
          {
              auto& v = view (c);
              v.editor->loadPreset ("Factory/Kick Drum Huge");
              v.editor->openSavePresetDialog();
              v.settleDialog();
          } },
        { "delete-question", [] (juce::Component& c)
          {
              auto& v = view (c);
              v.editor->slotPresetIds[0] = "User/Deep Sub";
              v.editor->confirmDeleteCurrentPreset();
              v.settleDialog();
          } },
        { "load-failed", [] (juce::Component& c)
          {
              auto& v = view (c);
              v.editor->loadPreset ("User/Not There");
              v.settleDialog();
          } },
        { "bypassed", [] (juce::Component& c)
          {
              auto& v = view (c);
              // setValueNotifyingHost takes a normalised value, so 1.0 is the top; the poller is
              // ticked by hand so the editor sees the change before the snapshot.
              v.processor.valueTreeState.getParameter ("bypassOn")->setValueNotifyingHost (1.0f);
              v.editor->uiPoller.timerCallback();
              v.settle();
          } },
    };

    entries.push_back (std::move (e));
}

} // namespace gallery
