/*
 * Fades one owned child and a black backdrop in or out over fadeMs, using a 16 ms timer and a
 * smoothstep curve. beginShow and beginHide record a start time and the dim level to start from.
 * timerCallback derives child alpha and dim from the elapsed time, and when the fade ends it runs
 * the hide completion. Hosts in the same parent pass ownsBackdrop between them, and paint draws
 * the backdrop only while it is set.
 */
#include "ModalTransitionHost.h"

#include "toolkit/widgets/AnimationClock.h"

namespace wexLAB::ui
{

namespace
{
    // Rounds to one of 256 steps clamped to 0..1. For example, 0.5 gives 128/255, about 0.502.
    float quantisedAlpha (float a) noexcept
    {
        return (float) juce::jlimit (0, 255, juce::roundToInt (a * 255.0f)) / 255.0f;
    }
}

ModalTransitionHost::ModalTransitionHost (std::unique_ptr<juce::Component> content)
    : child (std::move (content))
{
    setOpaque (false);
    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    if (child != nullptr)
    {
        child->setVisible (true);
        addAndMakeVisible (*child);
        // The child stays invisible until the timer started by beginShow raises its alpha.
        child->setAlpha (0.0f);
    }
}

ModalTransitionHost::~ModalTransitionHost()
{
    stopTimer();
    completion = nullptr;
    // The timer is stopped and the completion dropped before the child is destroyed, so neither
    // runs against a half-destroyed host.
    child.reset();
}

void ModalTransitionHost::beginShow()
{
    dimStart = 0.0f;

    if (auto* parent = getParentComponent())
    {
        // Another host that owns the backdrop gives it up, and this host continues dimming from
        // that host's level. A dialog stacked over one at dim 1 therefore stays dark instead of
        // restarting from 0.
        for (auto* c : parent->getChildren())
        {
            auto* other = dynamic_cast<ModalTransitionHost*> (c);

            if (other != nullptr && other != this && other->ownsBackdrop)
            {
                dimStart = other->dim;
                other->ownsBackdrop = false;
                other->repaint();
            }
        }
    }

    dim = dimStart;
    startTime = AnimationClock::nowHiResMs();
    startTimer (16);
}

void ModalTransitionHost::beginHide (std::function<void()> onHidden)
{
    if (hiding)
        return;

    hiding = true;
    completion = std::move (onHidden);
    childStartAlpha = child != nullptr ? child->getAlpha() : 0.0f;
    dimStart = dim;

    if (ownsBackdrop)
    {
        if (auto* parent = getParentComponent())
        {
            // The search runs from the top-most child down and takes the first host that is not
            // hiding. If there is none, this host keeps the backdrop and fades it out itself.
            for (int i = parent->getNumChildComponents(); --i >= 0;)
            {
                auto* other = dynamic_cast<ModalTransitionHost*> (parent->getChildComponent (i));

                if (other != nullptr && other != this && ! other->hiding)
                {
                    other->dim = dim;
                    other->dimStart = dim;
                    other->ownsBackdrop = true;
                    ownsBackdrop = false;
                    other->repaint();
                    break;
                }
            }
        }
    }

    // The child is disabled so content that is fading out no longer takes input.
    if (child != nullptr)
        child->setEnabled (false);

    startTime = AnimationClock::nowHiResMs();
    startTimer (16);
}

void ModalTransitionHost::timerCallback()
{
    const auto t = (float) juce::jlimit (0.0, 1.0, (AnimationClock::nowHiResMs() - startTime) / fadeMs);
    // Smoothstep: t 0.25 gives 0.15625, t 0.5 gives 0.5 and t 1 gives 1.
    const auto s = t * t * (3.0f - 2.0f * t);

    if (child != nullptr)
        child->setAlpha (quantisedAlpha (hiding ? (1.0f - s) * childStartAlpha : s));

    // Showing moves dim from dimStart up to 1, and hiding moves it from dimStart down to 0. A host
    // that takes over at 0.6 is at 0.8 halfway through.
    dim = hiding ? (1.0f - s) * dimStart
                 : dimStart + (1.0f - dimStart) * s;

    repaint();

    if (t >= 1.0f)
    {
        stopTimer();

        if (hiding)
        {
            // Moved out first: the completion may delete this host.
            auto done = std::move (completion);
            completion = nullptr;

            if (done)
                done();
        }
    }
}

juce::uint8 ModalTransitionHost::backdropAlphaFor (float dimLevel) noexcept
{
    // For example, dim 1 gives 0.55 × 255 = 140.25, which rounds to 140.
    const auto a = 0.55f * dimLevel;

    if (a <= 0.0f)  return 0;
    if (a >= 1.0f)  return 255;
    return (juce::uint8) juce::roundToInt (a * 255.0f);
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (ownsBackdrop)
        g.fillAll (juce::Colours::black.withAlpha (backdropAlphaFor (dim)));
}

} // namespace wexLAB::ui
