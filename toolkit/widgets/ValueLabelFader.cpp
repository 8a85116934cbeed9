/*
 * Turns a label into a short-lived value readout for a slider. The constructor splices itself into
 * the slider's three callbacks through a shared Link, so each event runs the previous callback and
 * then this fader's handler. Drag start shows the live value (at once with a caption, fading in
 * without one) and value changes update it while live. Drag end holds the value for holdMs, then
 * fades it over fadeMs to empty or back to the caption, with a 16 ms timer running only during
 * these steps. Destruction nulls the link's owner so chained calls just forward, and restores the
 * slider's callbacks when this fader is still on top.
 */
#include "ValueLabelFader.h"

#include "AnimationClock.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"

#include <cmath>

using wexLAB::ui::AnimationClock;

/** What the fader put between the slider and its previous callbacks. The
    slider's callbacks hold it (shared), so it outlives the fader when a later
    fader has chained on top; then it only passes calls on. */
struct ValueLabelFader::Link
{
    // Null once the fader is gone; ChainedCall then only forwards.
    ValueLabelFader* owner = nullptr;
    // The slider's callbacks from before this fader chained on, one per kind.
    std::function<void()> previousValueChange, previousDragStart, previousDragEnd;
};

struct ValueLabelFader::ChainedCall
{
    // Picks both the previous callback to forward to and the fader handler to run.
    enum Kind { valueChange, dragStart, dragEnd };

    // Shared ownership keeps the link, and the previous callbacks in it, alive while any slider
    // slot still refers to it.
    std::shared_ptr<Link> link;
    Kind kind;

    void operator()() const
    {
        // Held here: the previous callback may destroy the fader or re-chain the slider.
        const auto keep = link;
        const auto& previous = kind == valueChange ? keep->previousValueChange
                             : kind == dragStart   ? keep->previousDragStart
                                                   : keep->previousDragEnd;
        // The older chain sees the event first, on a copy, before this fader reacts.
        if (previous)
        {
            auto call = previous;
            call();
        }

        // Read after the previous call, which may have destroyed the fader and nulled owner.
        if (auto* fader = keep->owner)
        {
            switch (kind)
            {
                case valueChange: fader->valueChanged(); break;
                case dragStart:   fader->dragStarted();  break;
                case dragEnd:     fader->dragEnded();    break;
            }
        }
    }
};

namespace
{
    int roundMs (double seconds)
    {
        // Halves away from zero.
        return (int) std::lround (seconds * 1000.0);
    }
}

ValueLabelFader::ValueLabelFader (juce::Slider& s, juce::Label& l,
                                  std::function<juce::String()> text,
                                  int captionModeFlag, const juce::String& captionText,
                                  double holdSeconds, double fadeSeconds)
    : slider (&s),
      label (&l),
      valueText (std::move (text)),
      captionMode (captionModeFlag),
      caption (captionText),
      font (EmbeddedFonts::jostBlack (28.0f)),
      link (std::make_shared<Link>())
{
    // A negative hold becomes 0, so fading starts at once; a fade under 1 ms, zero or negative
    // becomes 250 ms.
    holdMs = juce::jmax (0, roundMs (holdSeconds));
    fadeMs = roundMs (fadeSeconds);

    if (fadeMs < 1)
        fadeMs = 250;

    // The label ignores clicks and lets them pass to what lies beneath it.
    l.setInterceptsMouseClicks (false, false);
    l.setFont (font);
    l.setColour (juce::Label::textColourId, textColour);

    // With a caption the label starts showing it fully; without one it starts hidden and empty.
    if (captionMode != 0)
    {
        l.setVisible (true);
        l.setAlpha (1.0f);
        l.setText (caption, juce::dontSendNotification);
        state = captionShown;
    }
    else
    {
        l.setText ({}, juce::dontSendNotification);
        l.setAlpha (0.0f);
        l.setVisible (false);
        state = idle;
    }

    // live gates valueChanged: the text follows the slider only from a drag start until the
    // fade-out finishes.
    live = false;

    link->owner = this;
    // The existing callbacks move into the link before the slots are replaced, so they keep
    // running.
    link->previousValueChange = std::move (s.onValueChange);
    link->previousDragStart = std::move (s.onDragStart);
    link->previousDragEnd = std::move (s.onDragEnd);

    s.onValueChange = ChainedCall { link, ChainedCall::valueChange };
    s.onDragStart = ChainedCall { link, ChainedCall::dragStart };
    s.onDragEnd = ChainedCall { link, ChainedCall::dragEnd };
}

ValueLabelFader::~ValueLabelFader()
{
    stopTimer();
    // Chained calls still held elsewhere now forward without touching this fader.
    link->owner = nullptr;

    if (slider != nullptr)
        restoreSliderCallbacks();
}

void ValueLabelFader::restoreSliderCallbacks()
{
    // Ours only when the slider still holds this fader's own link; when a
    // later fader chained on top, our link stays in its chain as a
    // pass-through (owner is null now).
    const auto restore = [this] (std::function<void()>& slot, const std::function<void()>& previous)
    {
        // Null when the slot holds some other callable, so callbacks set later by others are left
        // in place.
        const auto* current = slot.target<ChainedCall>();

        if (current == nullptr || current->link != link)
            return;

        // Skips pass-throughs of dead faders: with A chained and then B, and A destroyed,
        // destroying B restores the callback from before A.
        auto replacement = previous;

        // Skip pass-throughs of faders already gone.
        while (const auto* inner = replacement.target<ChainedCall>())
        {
            if (inner->link->owner != nullptr)
                break;

            // Copied before replacement lets go of the link that holds it.
            const auto innerLink = inner->link;
            auto next = inner->kind == ChainedCall::valueChange ? innerLink->previousValueChange
                      : inner->kind == ChainedCall::dragStart   ? innerLink->previousDragStart
                                                                : innerLink->previousDragEnd;
            replacement = std::move (next);
        }

        slot = std::move (replacement);
    };

    restore (slider->onValueChange, link->previousValueChange);
    restore (slider->onDragStart, link->previousDragStart);
    restore (slider->onDragEnd, link->previousDragEnd);
}

void ValueLabelFader::setLabelStyle (const juce::Font& newFont, juce::Colour colour)
{
    font = newFont;
    textColour = colour;

    if (label != nullptr)
    {
        label->setFont (font);
        label->setColour (juce::Label::textColourId, textColour);
    }
}

juce::String ValueLabelFader::currentValueText() const
{
    // Empty text when no text function was given.
    return valueText ? valueText() : juce::String();
}

void ValueLabelFader::valueChanged()
{
    if (live && label != nullptr)
        label->setText (currentValueText(), juce::dontSendNotification);
}

void ValueLabelFader::dragStarted()
{
    if (label == nullptr)
        return;

    // Live from here on, so value changes during the drag update the text.
    live = true;
    label->setVisible (true);
    label->setText (currentValueText(), juce::dontSendNotification);

    // With a caption the value replaces it at full alpha; without one it fades in from 0.
    if (captionMode != 0)
    {
        label->setAlpha (1.0f);
        state = valueShown;
    }
    else
    {
        label->setAlpha (0.0f);
        stateStart = AnimationClock::nowMs();
        state = valueFadingIn;
    }

    startTimer (16);
}

void ValueLabelFader::dragEnded()
{
    if (label == nullptr)
        return;

    // Shows the final value fully even if no drag start was seen, and starts the hold countdown.
    label->setVisible (true);
    label->setAlpha (1.0f);
    label->setText (currentValueText(), juce::dontSendNotification);
    live = true;
    state = holding;
    stateStart = AnimationClock::nowMs();
    startTimer (16);
}

void ValueLabelFader::timerCallback()
{
    if (label == nullptr)
    {
        stopTimer();
        return;
    }

    const auto now = AnimationClock::nowMs();
    // The unsigned difference keeps elapsed time right across a clock wrap.
    const auto since = (float) (uint32_t) (now - stateStart);

    const auto fadeIn = [&] (int durationMs, State shownState)
    {
        // Alpha rises linearly over the duration; once reached, the timer stops.
        const auto t = durationMs > 0 ? juce::jlimit (0.0f, 1.0f, since / (float) durationMs) : 1.0f;
        label->setAlpha (t);

        if (t >= 0.999f)
        {
            label->setAlpha (1.0f);
            state = shownState;
            stopTimer();
        }
    };

    switch (state)
    {
        case valueFadingIn:
            fadeIn (valueFadeInMs, valueShown);
            break;

        case holding:
            // The hold ends after holdMs; a hold of 0 moves to fading on the next tick.
            if (since >= (float) holdMs)
            {
                state = fadingOut;
                stateStart = now;
            }
            break;

        case fadingOut:
        {
            // Alpha falls linearly: with fadeMs 250, 125 ms in gives 0.5.
            const auto a = fadeMs > 0 ? 1.0f - juce::jlimit (0.0f, 1.0f, since / (float) fadeMs) : 0.0f;
            label->setAlpha (a);

            if (a <= 0.001f)
            {
                live = false;

                // Without a caption the label goes back to hidden and empty; with one, the caption
                // fades back in over fadeMs.
                if (captionMode == 0)
                {
                    label->setAlpha (0.0f);
                    label->setVisible (false);
                    label->setText ({}, juce::dontSendNotification);
                    state = idle;
                    stopTimer();
                }
                else
                {
                    label->setVisible (true);
                    label->setText (caption, juce::dontSendNotification);
                    label->setAlpha (0.0f);
                    state = captionFadingIn;
                    stateStart = now;
                }
            }
            break;
        }

        case captionFadingIn:
            fadeIn (fadeMs, captionShown);
            break;

        // Settled states need no ticks.
        case idle:
        case captionShown:
        case valueShown:
        default:
            stopTimer();
            break;
    }
}
