#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace pikfold { class BareParameterProcessor; }
class PresetManager;

/** The plug-in's presets as the host reaches them: through the plug-in's own
    preset code, compiled into the host, on a parameter state of the plug-in's
    own layout. An id resolves to a file, and a file is read, checked and
    applied, exactly as the plug-in's preset menu does it; the values then go
    to the hosted plug-in through its parameters. */
namespace pikfoldhost
{

class HostPresets
{
public:
    /** Opens the user's presets folder as the plug-in does (creating it and
        installing the factory presets when they are missing). */
    HostPresets();
    ~HostPresets();

    juce::File getFolder() const;

    /** Every preset id the plug-in's menu lists, in its order. */
    juce::StringArray getIds() const;

    /** The file of an id as the plug-in resolves it ("Factory/Kick Drum Huge",
        with or without ".wex"); when that finds none, the file of the first
        listed id that equals it ignoring letter case. Empty, or a file that
        does not exist, when there is no such preset in the presets folder. */
    juce::File resolve (const juce::String& id) const;

    /** Loads the preset of an id (resolved as above) into the hosted plug-in,
        the bypass left alone. Refused whole, with the reason, when the id names no preset in
        the presets folder or the plug-in's loading refuses the file: then no
        parameter has changed. */
    juce::Result apply (juce::AudioPluginInstance&, const juce::String& id);

private:
    std::unique_ptr<pikfold::BareParameterProcessor> layout;
    std::unique_ptr<PresetManager> manager;
};

} // namespace pikfoldhost
