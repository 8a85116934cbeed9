#pragma once

#include "RescaleSurface.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace wexRescale
{

/** The editor that the plug-in wrapper and the host see: it holds the
    product's own editor on a Surface, shown at 75, 100, 150 or 200 % of its
    base size, and opens at the size stored for the product. Host requests
    about controls (automation highlight, parameter under the mouse, MIDI
    controller presence) reach the product editor unchanged. */
class Editor : public juce::AudioProcessorEditor,
               public juce::Timer
{
public:
    /** `content` is the product's editor (it must not be null); `productName`
        names the settings file ("Rescale-" + productName); `menuFont` is the
        font of the size menu. `displayQuery` answers the screen questions;
        the real screen when null. */
    Editor (juce::AudioProcessor&, std::unique_ptr<juce::AudioProcessorEditor> content,
            const juce::String& productName, const juce::Font& menuFont,
            std::unique_ptr<DisplayQuery> displayQuery = nullptr);
    ~Editor() override;

    void resized() override;

    void setControlHighlight (ParameterControlHighlightInfo) override;
    int getControlParameterIndex (juce::Component&) override;
    bool supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable) override;

    /** Hands this editor's host context on to the product editor. */
    void timerCallback() override;

    Surface& getSurface() noexcept   { return surface; }
    juce::AudioProcessorEditor& getContentEditor() const noexcept;

private:
    Surface surface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

} // namespace wexRescale
