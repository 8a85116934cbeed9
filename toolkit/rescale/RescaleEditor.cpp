/*
 * Wraps the product editor in a Surface. The surface's size callback resizes this editor,
 * resized() keeps the surface covering it, host calls about controls pass straight to the product
 * editor, and the host context is copied to the product editor every 200 ms.
 */
#include "RescaleEditor.h"

namespace wexRescale
{

// The lambda only calls setSize. The surface first uses it from the requestSize call in this body,
// after every member is built.
Editor::Editor (juce::AudioProcessor& audioProcessor, std::unique_ptr<juce::AudioProcessorEditor> content,
                const juce::String& productName, const juce::Font& menuFont,
                std::unique_ptr<DisplayQuery> displayQuery)
    : juce::AudioProcessorEditor (audioProcessor),
      surface (std::move (content), productName, menuFont,
               [this] (int width, int height) { setSize (width, height); },
               std::move (displayQuery))
{
    addAndMakeVisible (surface);

    // Not on screen yet, so every size counts as fitting: this opens the
    // window at the stored size.
    surface.requestSize (surface.getStoredPercent(), false);

    // This timer only forwards the host context; size negotiation and the menu run on the
    // surface's own timer.
    startTimer (200);
}

Editor::~Editor()
{
    stopTimer();
}

juce::AudioProcessorEditor& Editor::getContentEditor() const noexcept
{
    // The surface holds exactly the editor it was given.
    return *static_cast<juce::AudioProcessorEditor*> (surface.getContent());
}

void Editor::resized()
{
    surface.setBounds (0, 0, getWidth(), getHeight());
}

void Editor::setControlHighlight (ParameterControlHighlightInfo info)
{
    getContentEditor().setControlHighlight (info);
}

int Editor::getControlParameterIndex (juce::Component& component)
{
    return getContentEditor().getControlParameterIndex (component);
}

bool Editor::supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable)
{
    return getContentEditor().supportsHostMIDIControllerPresence (hostMIDIControllerIsAvailable);
}

void Editor::timerCallback()
{
    getContentEditor().setHostContext (getHostContext());
}

} // namespace wexRescale
