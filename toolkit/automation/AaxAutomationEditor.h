#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace wexAaxAutomation
{

/** Property on a control: the index of its parameter in the processor's flat
    parameter list (an int). */
extern const juce::Identifier parameterProperty;

/** For a control whose points stand for different parameters. */
class ParameterHitTest
{
public:
    virtual ~ParameterHitTest() = default;

    /** The parameter index at a point in the control's own coordinates, or -1. */
    virtual int getParameterIndexAt (juce::Point<int> localPoint) = 0;
};

/** Marks control with the parameter id's index, under the AAX wrapper only
    and only for an automatable parameter; other wrapper types leave the
    control untouched. */
void attachParameter (juce::Component& control, juce::AudioProcessorValueTreeState& state,
                      const juce::String& parameterId);

/** Base of the product editor. Under the AAX wrapper a transparent shield lies
    over the whole editor: a left click with Ctrl and a Windows key held (and
    no Shift, no other button) on a control that carries a parameter is taken
    by the shield, not by the control, and getControlParameterIndex answers
    the host's automation request for it. Under any other wrapper there is no
    shield. */
class Editor : public juce::AudioProcessorEditor
{
public:
    explicit Editor (juce::AudioProcessor&);
    ~Editor() override;

    int getControlParameterIndex (juce::Component&) override;

    class GestureShield : public juce::Component,
                          private juce::ComponentListener
    {
    public:
        explicit GestureShield (Editor& ownerEditor);
        ~GestureShield() override;

        bool hitTest (int x, int y) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override        {}
        void mouseUp (const juce::MouseEvent&) override          {}
        void mouseDoubleClick (const juce::MouseEvent&) override {}

        struct SearchResult
        {
            bool found = false;
            int index = -1;
        };

        /** The parameter of the control at a point in the shield's coordinates. */
        SearchResult findParameterAt (juce::Point<int> point);

        int parameterIndex = -1;

    private:
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
        void componentChildrenChanged (juce::Component&) override;

        Editor* owner;
        bool searching = false;
        bool raising = false;

        JUCE_DECLARE_NON_COPYABLE (GestureShield)
    };

    /** The shield, or null when the wrapper is not AAX. */
    GestureShield* getShield() const noexcept  { return shield.get(); }

private:
    std::unique_ptr<GestureShield> shield;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

} // namespace wexAaxAutomation
