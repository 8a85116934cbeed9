#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace wexLAB::ui
{

/** A full-size layer that holds one dialog content, blocks clicks to
    everything behind it, darkens it with a black backdrop and fades content
    and backdrop in and out (250 ms, smoothstep).

    When several hosts are stacked in one parent only one draws the backdrop:
    a host that shows takes it over at the level the previous owner reached,
    and a host that hides hands it to the top-most remaining host that is not
    hiding, so the backdrop never jumps or doubles.

    Message thread only. */
class ModalTransitionHost : public juce::Component,
                            public juce::Timer
{
public:
    /** The host owns child (may be null); it starts transparent. */
    explicit ModalTransitionHost (std::unique_ptr<juce::Component> child);
    ~ModalTransitionHost() override;

    /** Starts the fade-in. */
    void beginShow();

    /** Starts the fade-out; completion runs once when it ends (it may delete
        this host). A second call while hiding is ignored, its completion dropped. */
    void beginHide (std::function<void()> completion);

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    juce::Component* getContent() const noexcept  { return child.get(); }
    float getDim() const noexcept                 { return dim; }
    bool isHiding() const noexcept                { return hiding; }
    bool ownsTheBackdrop() const noexcept         { return ownsBackdrop; }

    /** Alpha byte of the backdrop for a dim level: 0.55 × dim as 0..255. */
    static juce::uint8 backdropAlphaFor (float dimLevel) noexcept;

    static constexpr double fadeMs = 250.0;

private:
    std::unique_ptr<juce::Component> child;
    std::function<void()> completion;
    double startTime = 0.0;
    float childStartAlpha = 0.0f;
    float dimStart = 0.0f;
    float dim = 0.0f;
    bool hiding = false;
    bool ownsBackdrop = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};

} // namespace wexLAB::ui
