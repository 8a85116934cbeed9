#pragma once

// Stand-ins around the interface-size wrapper: a processor and a product
// editor of 896 by 528 (no product code), a display that a test describes,
// and a host window container whose behaviour a test chooses.

#include "toolkit/rescale/RescaleEditor.h"
#include "toolkit/rescale/SizeSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace testsupport
{

struct StandInProcessor : public juce::AudioProcessor
{
    const juce::String getName() const override                  { return "stand-in"; }
    void prepareToPlay (double, int) override                     {}
    void releaseResources() override                              {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override                  { return 0.0; }
    bool acceptsMidi() const override                             { return false; }
    bool producesMidi() const override                            { return false; }
    juce::AudioProcessorEditor* createEditor() override           { return nullptr; }
    bool hasEditor() const override                               { return false; }
    int getNumPrograms() override                                 { return 1; }
    int getCurrentProgram() override                              { return 0; }
    void setCurrentProgram (int) override                         {}
    const juce::String getProgramName (int) override              { return {}; }
    void changeProgramName (int, const juce::String&) override    {}
    void getStateInformation (juce::MemoryBlock&) override        {}
    void setStateInformation (const void*, int) override          {}
};

/** The product editor's stand-in: 896 by 528, painted in one colour, and it
    records what reaches it from the host through the wrapper. */
struct StandInEditor : public juce::AudioProcessorEditor
{
    explicit StandInEditor (juce::AudioProcessor& p, int width = 896, int height = 528)
        : juce::AudioProcessorEditor (p)
    {
        setSize (width, height);
    }

    ~StandInEditor() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (0xFF2D2D2Du)); }

    void setControlHighlight (ParameterControlHighlightInfo info) override   { highlighted = info.parameterIndex; }
    int getControlParameterIndex (juce::Component& c) override              { return &c == this ? 7 : -1; }
    bool supportsHostMIDIControllerPresence (bool available) override        { midiAsked = available; return false; }

    int highlighted = -1;
    bool midiAsked = false;
    bool* destroyed = nullptr;
};

/** What the fake display reports; a test changes it at any time. */
struct ScreenState
{
    bool onScreen = false;
    std::optional<wexRescale::DisplayPlacement> placement { wexRescale::DisplayPlacement { 2560, 1440, 1.0 } };
};

class FakeDisplay : public wexRescale::DisplayQuery
{
public:
    explicit FakeDisplay (std::shared_ptr<ScreenState> s) : state (std::move (s)) {}

    bool isOnScreen (const juce::Component&) const override   { return state->onScreen; }

    std::optional<wexRescale::DisplayPlacement> placementOf (const juce::Component&) const override
    {
        return state->onScreen ? state->placement : std::nullopt;
    }

private:
    std::shared_ptr<ScreenState> state;
};

/** The plug-in wrapper's container of the editor in the host's window.
    Like a host, it follows the editor's size requests: exactly, with an
    error of some pixels, scaled by a host content scale, or not at all. */
class FakeHostContainer : public juce::Component,
                          private juce::ComponentListener
{
public:
    ~FakeHostContainer() override   { release(); }

    /** Puts the editor in; a host scale is applied as a transform on the editor. */
    void hold (juce::Component& e)
    {
        release();
        editor = &e;
        editor->setTransform (juce::AffineTransform::scale (hostScale));
        addAndMakeVisible (e);
        editor->addComponentListener (this);
        follow();
    }

    void release()
    {
        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            removeChildComponent (editor);
            editor = nullptr;
        }
    }

    /** Sets the container as the host would for the editor's current size. */
    void follow()
    {
        if (editor == nullptr)
            return;

        setSize (juce::roundToInt (editor->getWidth() * hostScale) + errorX,
                 juce::roundToInt (editor->getHeight() * hostScale) + errorY);

        if (forceEditorToContainer)
            editor->setSize (getWidth() + editorErrorX, getHeight() + editorErrorY);
    }

    /** Back to a host that follows exactly, without scale. */
    void resetBehaviour()
    {
        hostScale = 1.0f;
        follows = true;
        errorX = errorY = 0;
        forceEditorToContainer = false;
        editorErrorX = editorErrorY = 0;
    }

    int editorResizes = 0;                 // size changes of the editor seen so far

    float hostScale = 1.0f;
    bool follows = true;                   // false: the host ignores size requests
    int errorX = 0, errorY = 0;            // the host's window is this much off
    bool forceEditorToContainer = false;   // and then resizes the editor to match it ...
    int editorErrorX = 0, editorErrorY = 0; // ... with this error

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized && ! following)
            ++editorResizes;

        if (wasResized && follows && ! following)
        {
            const juce::ScopedValueSetter<bool> guard (following, true);
            follow();
        }
    }

    void componentBeingDeleted (juce::Component&) override   { editor = nullptr; }

    juce::Component* editor = nullptr;
    bool following = false;
};

/** The settings file of the stand-in product. */
inline juce::File rescaleSettingsFile (const juce::String& product = "pikFOLD")
{
    return wexRescale::settingsFileFor (wexRescale::settingsOptions ("Rescale-" + product));
}

/** Writes a settings file holding "percent" with the given text. */
inline void writeRescaleSettings (const juce::String& percentText, const juce::String& product = "pikFOLD")
{
    const auto file = rescaleSettingsFile (product);
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"percent\" val=\""
                          + percentText + "\"/>\n</PROPERTIES>\n");
}

} // namespace testsupport
