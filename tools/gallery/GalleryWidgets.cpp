// Gallery entries of the editor's leaf widgets: the LED meter, the phase-delay
// box, the fading overlay, the value read-out fader, the info panel, the modal
// transition host and the dialog message label.
//
// Their animations read wexLAB::ui::AnimationClock, which a manual clock
// freezes here; every state is reached by explicit timer ticks, and timers
// are stopped before the snapshot so that the gallery's own message pumping
// moves nothing.

#include "Gallery.h"

#include "toolkit/dialogs/ModalMessageLabel.h"
#include "toolkit/dialogs/ModalTransitionHost.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/StyledPanel.h"
#include "toolkit/lookandfeel/UiColours.h"
#include "toolkit/widgets/AnimationClock.h"
#include "toolkit/widgets/EphemeralOverlay.h"
#include "toolkit/widgets/InfoPanel.h"
#include "toolkit/widgets/LEDBar.h"
#include "toolkit/widgets/MsDelayForPhaseControl.h"
#include "toolkit/widgets/ValueLabelFader.h"

namespace gallery
{
namespace
{
    using wexLAB::ui::ModalMessageLabel;
    using wexLAB::ui::ModalTransitionHost;
    // Forwards each step to advanceClock, so any animation reading the clock sees time move only
    // by the amounts passed here.
    void advance (double ms)  { advanceClock (ms); }

    // Each state lambda gets the component made by its own entry's factory; dynamic_cast to a
    // reference throws std::bad_cast if that component is not a T.
    template <typename T>
    T& as (juce::Component& c)  { return dynamic_cast<T&> (c); }

    //==========================================================================
    struct MeterView : public juce::Component
    {
        // Fixed level source for the meter: levels and the block count change only when run sets
        // them.
        struct Levels : LEDBar::LevelSource
        {
            // Channel 0 reports left; every other channel index reports right.
            float getOutputLevelDb (int ch) const override  { return ch == 0 ? left : right; }
            float takeOutputPeakDb (int) override            { return -100.0f; }   // steady levels: the last block is the peak
            // run increments this before each tick when newBlocks is true; leaving it unchanged
            // between ticks is how the stalled-falling state is reached.
            uint32_t getProcessedBlockCount() const override { return blocks; }
            // Two channels, so the meter asks for ch 0 and ch 1.
            int getNumOutputChannels() const override        { return 2; }

            // -100 dB on both sides is the same level the silent state passes.
            float left = -100.0f, right = -100.0f;
            uint32_t blocks = 0;
        };

        MeterView()                { addAndMakeVisible (meter); }
        void resized() override    { meter.setBounds (getLocalBounds()); }

        // Sets both levels, then calls the meter's timer callback directly ticks times, optionally
        // counting a new block before each call. Finally it stops the timer so the gallery's
        // message pumping adds no ticks. For example, run (-10, -10, 60) gives 60 callbacks, each
        // seeing one more block than the last. No clock time is advanced here, only ticks.
        void run (float left, float right, int ticks, bool newBlocks = true)
        {
            levels.left = left;
            levels.right = right;

            for (int i = 0; i < ticks; ++i)
            {
                if (newBlocks)
                    ++levels.blocks;
                // Called directly rather than waiting for the timer, so the number of updates is
                // exact.
                meter.timerCallback();
            }

            // Stopped after the last tick, including when ticks is zero.
            meter.stopTimer();
        }

        // Declared before meter, so it is constructed before meter receives it and destroyed after
        // meter.
        Levels levels;
        LEDBar meter { levels };
    };

    //==========================================================================
    struct DelayView : public juce::Component
    {
        DelayView()
        {
            addAndMakeVisible (control);
            // The getter and setter read and write value, so the control shows whatever show
            // stores there; the last two callbacks are left as no-ops.
            control.setCallbacks ([this] { return value; }, [this] (float v) { value = v; }, [] {}, [] {});
        }

        void resized() override  { control.setBounds (getLocalBounds()); }

        // Stores the value, advances the clock 50 ms and ticks once so the control picks the value
        // up. With hover it then requests full hover, advances a further 300 ms and ticks once
        // more. With drag it sends a synthetic left-button press at (30, 16). It ends by stopping
        // the timer and asking for a repaint so the snapshot shows the final state.
        void show (float ms, bool hover, bool drag)
        {
            value = ms;
            advance (50.0);
            control.timerCallback();

            if (hover)
            {
                control.animateHoverTo (1.0f);
                advance (300.0);
                control.timerCallback();
            }

            // The press goes straight to mouseDown, with no mouse-up afterwards, so the control
            // stays in its pressed state.
            if (drag)
                control.mouseDown (mouseAt (control, { 30.0f, 16.0f }, juce::ModifierKeys::leftButtonModifier));

            control.stopTimer();
            control.repaint();
        }

        // Read and written only through the callbacks set in the constructor; the states set it
        // through show.
        float value = 0.0f;
        MsDelayForPhaseControl control;
    };

    //==========================================================================
    /** Knob-like content under an overlay. */
    struct OverlayView : public juce::Component
    {
        OverlayView()
        {
            // The caption fills the whole view and sits under the overlay.
            caption.setText ("INPUT  0.0 dB", juce::dontSendNotification);
            caption.setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
            caption.setColour (juce::Label::textColourId, UiColours::lightGrey);
            caption.setJustificationType (juce::Justification::centred);
            addAndMakeVisible (caption);
            // addChildComponent adds the overlay without making it visible, which the hidden state
            // depends on.
            addChildComponent (overlay);
        }

        void resized() override
        {
            caption.setBounds (getLocalBounds());
            // The overlay is inset 8 px on every side of the caption area.
            overlay.setBounds (getLocalBounds().reduced (8));
        }

        void paint (juce::Graphics& g) override
        {
            g.setColour (UiColours::purple);
            // Knob-like body: inset 20 px horizontally and 14 px vertically, with 8 px corners.
            g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (20.0f, 14.0f), 8.0f);
        }

        // Delivers n overlay timer callbacks back to back, then stops the timer so nothing moves
        // after the state is set.
        void ticks (int n)
        {
            for (int i = 0; i < n; ++i)
                overlay.timerCallback();
            overlay.stopTimer();
        }

        // Every flash state starts the same white flash at 0.6 and differs only in tick count: 2
        // for rising, 4 for peak, 12 for falling.
        void flash (int n)
        {
            overlay.colour = juce::Colours::white;
            overlay.startFlash (0.6f);
            ticks (n);
        }

        juce::Label caption;
        EphemeralOverlay overlay;
    };

    //==========================================================================
    struct FaderView : public juce::Component
    {
        FaderView()
        {
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // Range 0–100 at 64, set without notification so no slider callback fires during
            // construction.
            slider.setRange (0.0, 100.0);
            slider.setValue (64.0, juce::dontSendNotification);
            addAndMakeVisible (slider);
            addAndMakeVisible (label);
            label.setJustificationType (juce::Justification::centred);

            // Built after the slider and label are set up. The text lambda rounds the slider value
            // and appends a percent sign, so 64 shows as "64%" and 87 as "87%". The remaining
            // arguments are passed exactly as given.
            fader = std::make_unique<ValueLabelFader> (slider, label,
                                                       [this] { return juce::String (juce::roundToInt (slider.getValue())) + "%"; },
                                                       1, "DRIVE", 2.5, 0.25);
            fader->setLabelStyle (EmbeddedFonts::jostBlack (28.0f), UiColours::lightGrey);
        }

        // Releases the fader inside the destructor body, while the slider and label it was given
        // are still alive.
        ~FaderView() override  { fader.reset(); }

        void resized() override
        {
            label.setBounds (0, 0, getWidth(), 36);
            // The label takes the top 36 px; the slider starts 4 px below it and takes the rest of
            // the height.
            slider.setBounds (0, 40, getWidth(), getHeight() - 40);
        }

        // One sampled frame: move the clock by ms, then run exactly one fader update at that time.
        void step (double ms)
        {
            advance (ms);
            fader->timerCallback();
        }

        juce::Slider slider;
        juce::Label label;
        std::unique_ptr<ValueLabelFader> fader;
    };

    //==========================================================================
    struct InfoView : public juce::Component
    {
        InfoView()
        {
            addAndMakeVisible (panel);

            // Shared styling for both labels. They become children of the panel, not of this view,
            // so they draw over the panel's body.
            for (auto* l : { &title, &line })
            {
                l->setColour (juce::Label::textColourId, UiColours::lightGrey);
                l->setJustificationType (juce::Justification::centred);
                panel.addAndMakeVisible (*l);
            }

            title.setFont (EmbeddedFonts::montserratBoldStrict (16.0f));
            title.setText ("ADVANCED", juce::dontSendNotification);
            line.setFont (EmbeddedFonts::montserratMediumStrict (14.0f));
            line.setText ("Panel children sit on the shaded body", juce::dontSendNotification);
        }

        void resized() override
        {
            panel.setBounds (getLocalBounds());
            // In panel coordinates, which match this view's because the panel fills it.
            title.setBounds (0, 20, getWidth(), 24);
            line.setBounds (0, 56, getWidth(), 24);
        }

        InfoPanel panel;
        juce::Label title, line;
    };

    //==========================================================================
    juce::String longMessage()
    {
        // Long enough to overflow the message label in the scrolls and scrolled states.
        return "The preset could not be saved because the folder is not writable. "
               "Check the permissions of the presets folder and try again. "
               "If this keeps happening, choose another name or contact support. "
               "Nothing was changed on disk.";
    }

    // Shared by DialogContent and MessageView: 16 px white text. Ownership passes to the caller.
    std::unique_ptr<ModalMessageLabel> makeMessage (const juce::String& text)
    {
        auto m = std::make_unique<ModalMessageLabel>();
        m->setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
        m->setColour (juce::Label::textColourId, juce::Colours::white);
        m->setText (text, juce::dontSendNotification);
        return m;
    }

    /** A dialog-like content: a styled panel with a message. */
    struct DialogContent : public juce::Component
    {
        // The label is created in the initialiser list, so it exists before it is added as a
        // child.
        explicit DialogContent (const juce::String& text) : message (makeMessage (text))
        {
            addAndMakeVisible (*message);
        }

        void paint (juce::Graphics& g) override
        {
            auto style = defaultPanelStyle();
            // The default panel style with only the corner radius changed to 12 px.
            style.cornerRadius = 12.0f;
            drawStyledPanel (g, getLocalBounds().toFloat(), style);
        }

        // The message is inset 14 px inside the painted panel.
        void resized() override  { message->setBounds (getLocalBounds().reduced (14)); }

        std::unique_ptr<ModalMessageLabel> message;
    };

    /** Editor-like background with up to two stacked dialog hosts. */
    struct HostView : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (UiColours::darkGrey);
            g.setColour (UiColours::purple);
            for (int i = 0; i < 4; ++i)
                g.fillEllipse (20.0f + 80.0f * (float) i, 30.0f, 56.0f, 56.0f);
            g.setColour (UiColours::lightGrey);
            g.setFont (EmbeddedFonts::montserratMediumStrict (16.0f));
            g.drawText ("pikFOLD", getLocalBounds().removeFromBottom (40), juce::Justification::centred);
        }

        // Sizes a new DialogContent to contentBounds and hands it to a new host that covers the
        // whole view. Each call adds one more host after the earlier ones, so later hosts are
        // drawn above them. The returned reference stays valid as hosts grows, because the vector
        // moves only the pointers, not the hosts.
        ModalTransitionHost& open (const juce::String& text, juce::Rectangle<int> contentBounds)
        {
            auto content = std::make_unique<DialogContent> (text);
            content->setBounds (contentBounds);
            hosts.push_back (std::make_unique<ModalTransitionHost> (std::move (content)));
            auto& host = *hosts.back();
            addAndMakeVisible (host);
            host.setBounds (getLocalBounds());
            // The fade-in starts at the current clock time; nothing moves until run advances the
            // clock.
            host.beginShow();
            return host;
        }

        // Advances in 16 ms frames while t is below ms, ticking only hosts whose timer is still
        // running. run (112) makes 7 frames, exactly 112 ms; run (260) makes 17 frames, so 272 ms.
        // All host timers are stopped afterwards.
        void run (double ms)
        {
            for (double t = 0.0; t < ms; t += 16.0)
            {
                advance (16.0);
                for (auto& h : hosts)
                    if (h->isTimerRunning())
                        h->timerCallback();
            }

            for (auto& h : hosts)
                h->stopTimer();
        }

        std::vector<std::unique_ptr<ModalTransitionHost>> hosts;
    };

    struct MessageView : public juce::Component
    {
        // Starts with empty text; each state sets the text it needs.
        MessageView() : message (makeMessage ({}))  { addAndMakeVisible (*message); }
        void paint (juce::Graphics& g) override      { g.fillAll (juce::Colour (0xFF1A1A1Au)); }
        void resized() override                      { message->setBounds (getLocalBounds()); }

        std::unique_ptr<ModalMessageLabel> message;
    };
}

// Appends one entry per widget, each with a factory and a list of named states. A state whose
// lambda is given applies it to a freshly made component; states listed by name alone carry no
// setup function.
void addWidgetEntries (std::vector<Entry>& entries)
{
    entries.push_back ({ "led-meter", 48, 272, UiColours::darkGrey,
                         [] { return std::make_unique<MeterView>(); },
                         { { "silent",      [] (juce::Component& c) { as<MeterView> (c).run (-100.0f, -100.0f, 5); } },
                           { "minus10dB",   [] (juce::Component& c) { as<MeterView> (c).run (-10.0f, -10.0f, 60); } },
                           { "left-3-right-24", [] (juce::Component& c) { as<MeterView> (c).run (-3.0f, -24.0f, 60); } },
                           { "full",        [] (juce::Component& c) { as<MeterView> (c).run (0.0f, 0.0f, 60); } },
                           { "stalled-falling", [] (juce::Component& c)
                             {
                                 auto& m = as<MeterView> (c);
                                 m.run (0.0f, 0.0f, 60);
                                 m.run (0.0f, 0.0f, 20, false);
                             } } } });

    // Each call returns a lambda holding its own copies of ms, hover and drag.
    const auto delayState = [] (float ms, bool hover, bool drag)
    {
        return [=] (juce::Component& c) { as<DelayView> (c).show (ms, hover, drag); };
    };

    entries.push_back ({ "phase-delay", 60, 32, UiColours::darkGrey,
                         [] { return std::make_unique<DelayView>(); },
                         { { "zero",          delayState (0.0f, false, false) },
                           { "zero-hover",    delayState (0.0f, true, false) },
                           { "value",         delayState (1.25f, false, false) },
                           { "value-hover",   delayState (1.25f, true, false) },
                           { "max",           delayState (6.0f, false, false) },
                           { "dragging",      delayState (2.4f, false, true) } } });

    entries.push_back ({ "overlay", 200, 80, UiColours::darkGrey,
                         [] { return std::make_unique<OverlayView>(); },
                         { { "hidden" },
                           { "bypass-dim", [] (juce::Component& c)
                             {
                                 auto& v = as<OverlayView> (c);
                                 v.overlay.colour = juce::Colours::black;
                                 v.overlay.cornerRadius = 0.0f;
                                 v.overlay.show (0.8f);
                                 v.ticks (15);
                             } },
                           { "flash-rising", [] (juce::Component& c) { as<OverlayView> (c).flash (2); } },
                           { "flash-peak",   [] (juce::Component& c) { as<OverlayView> (c).flash (4); } },
                           { "flash-falling", [] (juce::Component& c) { as<OverlayView> (c).flash (12); } },
                           { "one-corner", [] (juce::Component& c)
                             {
                                 auto& v = as<OverlayView> (c);
                                 v.overlay.roundTopRight = v.overlay.roundBottomLeft = v.overlay.roundBottomRight = false;
                                 v.flash (4);
                             } },
                           { "panel-style", [] (juce::Component& c)
                             {
                                 auto& v = as<OverlayView> (c);
                                 // panelStyle is switched on before show, and the overlay then
                                 // gets 15 ticks like bypass-dim.
                                 v.overlay.panelStyle = true;
                                 v.overlay.show (1.0f);
                                 v.ticks (15);
                             } } } });

    entries.push_back ({ "value-fader", 160, 70, UiColours::darkGrey,
                         [] { return std::make_unique<FaderView>(); },
                         { { "caption" },
                           { "value-dragging", [] (juce::Component& c)
                             {
                                 auto& f = as<FaderView> (c);
                                 // These direct calls need the fader to have set the slider's
                                 // onDragStart, onValueChange and onDragEnd handlers, since
                                 // calling an empty std::function throws. The value is set without
                                 // notification and the handler is then called by hand, so it sees
                                 // 87.
                                 f.slider.onDragStart();
                                 f.slider.setValue (87.0, juce::dontSendNotification);
                                 f.slider.onValueChange();
                             } },
                           { "value-fading-out", [] (juce::Component& c)
                             {
                                 auto& f = as<FaderView> (c);
                                 f.slider.onDragStart();
                                 f.slider.onDragEnd();
                                 // Drag started and ended at once, then sampled 2500 ms and 2625
                                 // ms after the release.
                                 f.step (2500.0);
                                 f.step (125.0);
                             } },
                           { "caption-fading-in", [] (juce::Component& c)
                             {
                                 auto& f = as<FaderView> (c);
                                 f.slider.onDragStart();
                                 f.slider.onDragEnd();
                                 // Same release, sampled at 2500 ms, 2750 ms and 2850 ms; the
                                 // timer is then stopped so no later tick moves the label.
                                 f.step (2500.0);
                                 f.step (250.0);
                                 f.step (100.0);
                                 f.fader->stopTimer();
                             } } } });

    // The only state of this entry shows the panel exactly as built.
    entries.push_back ({ "info-panel", 260, 110, juce::Colour (0xFF6A6A6Au),
                         [] { return std::make_unique<InfoView>(); },
                         { { "idle" } } });

    // A 240 × 110 dialog at (70, 50), copied into each modal-host lambda by the [=] capture.
    const auto dialogArea = juce::Rectangle<int> (70, 50, 240, 110);

    entries.push_back ({ "modal-host", 380, 260, UiColours::darkGrey,
                         [] { return std::make_unique<HostView>(); },
                         { { "fading-in", [=] (juce::Component& c)
                             {
                                 auto& v = as<HostView> (c);
                                 v.open ("Delete this preset?", dialogArea);
                                 // 7 frames of 16 ms after beginShow catch the fade part-way.
                                 v.run (112.0);
                             } },
                           { "shown", [=] (juce::Component& c)
                             {
                                 auto& v = as<HostView> (c);
                                 v.open ("Delete this preset?", dialogArea);
                                 v.run (260.0);
                             } },
                           { "stacked", [=] (juce::Component& c)
                             {
                                 auto& v = as<HostView> (c);
                                 v.open ("Save changes first?", dialogArea);
                                 v.run (260.0);
                                 // The second dialog is opened only after the first has run 272
                                 // ms, offset 30 px right and 40 px down, so both stay visible.
                                 v.open ("Preset not saved", dialogArea.translated (30, 40));
                                 v.run (260.0);
                             } },
                           { "upper-closing", [=] (juce::Component& c)
                             {
                                 auto& v = as<HostView> (c);
                                 v.open ("Save changes first?", dialogArea);
                                 v.run (260.0);
                                 // The upper host starts hiding right after its own beginShow,
                                 // with a no-op completion callback, then both hosts run 7 frames.
                                 v.open ("Preset not saved", dialogArea.translated (30, 40)).beginHide ([] {});
                                 v.run (112.0);
                             } },
                           { "closing", [=] (juce::Component& c)
                             {
                                 auto& v = as<HostView> (c);
                                 v.open ("Delete this preset?", dialogArea);
                                 v.run (260.0);
                                 // hosts.back() is the only host here; it hides after its show has
                                 // run 272 ms.
                                 v.hosts.back()->beginHide ([] {});
                                 v.run (112.0);
                             } } } });

    entries.push_back ({ "message-label", 300, 90, juce::Colour (0xFF1A1A1Au),
                         [] { return std::make_unique<MessageView>(); },
                         { { "fits", [] (juce::Component& c)
                             {
                                 as<MessageView> (c).message->setText ("Replace the existing preset \"Kick Drum Huge\"?",
                                                                       juce::dontSendNotification);
                             } },
                           { "scrolls", [] (juce::Component& c)
                             {
                                 as<MessageView> (c).message->setText (longMessage(), juce::dontSendNotification);
                             } },
                           { "scrolled", [] (juce::Component& c)
                             {
                                 auto& m = *as<MessageView> (c).message;
                                 m.setText (longMessage(), juce::dontSendNotification);
                                 juce::MouseWheelDetails wheel {};
                                 wheel.deltaY = -0.3f;
                                 // One wheel step downward (deltaY -0.3) at (10, 10), delivered
                                 // straight to mouseWheelMove rather than through the message
                                 // loop.
                                 m.mouseWheelMove (mouseAt (m, { 10.0f, 10.0f }, {}), wheel);
                             } },
                           { "long-word", [] (juce::Component& c)
                             {
                                 // "Kick" repeated 14 times makes one 56-character word with no
                                 // spaces after "Name: ".
                                 as<MessageView> (c).message->setText ("Name: " + juce::String::repeatedString ("Kick", 14),
                                                                       juce::dontSendNotification);
                             } } } });
}

} // namespace gallery
