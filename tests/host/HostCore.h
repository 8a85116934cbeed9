#pragma once

#include "WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** What the test host does with a plug-in, as a DAW would: find and load it
    from its bundle, describe it, set parameters through their text, run audio through it in blocks. */
namespace pikfoldhost
{

struct Loaded
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::PluginDescription description;
    juce::String error; // the host's reason when plugin is null
};

/** Loads the first plug-in of a .vst3 bundle (message thread). */
Loaded loadPlugin (const juce::File& bundle, double sampleRate, int blockSize);

/** Identity, buses and supported layouts as the host sees them. */
juce::String describePlugin (juce::AudioPluginInstance&, const juce::PluginDescription&);

/** Sets the main buses to mono (1) or stereo (2) in and out; false when refused. */
bool setChannelLayout (juce::AudioPluginInstance&, int channels);

/** Finds a parameter by the plug-in's own id, exactly as the plug-in spells
    it, through the VST3 parameter id the wrapper derives from it. */
juce::AudioProcessorParameter* findParameterById (juce::AudioPluginInstance&, const juce::String& id);

/** Finds a parameter by the plug-in's own id (as findParameterById) or by its display name. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& idOrName);

/** Sets a parameter from typed text, as a host's text entry does. */
bool setParameterFromText (juce::AudioProcessorParameter&, const juce::String& text);

/** "ID=VALUE" as a user types it (id or name in any letter case, the value
    checked strictly, see ModuleParameters) → parameter set, or an error text. */
juce::Result applyParameterAssignment (juce::AudioPluginInstance&, const juce::String& assignment);

/** Runs the buffer through the plug-in in blocks of blockSize (prepares and releases it). */
void processInBlocks (juce::AudioPluginInstance&, juce::AudioBuffer<float>& audio, double sampleRate, int blockSize);

struct ChannelStats { float peak = 0.0f; float rms = 0.0f; bool finite = true; };
ChannelStats measure (const juce::AudioBuffer<float>&, int channel);
juce::String formatStats (const char* what, const juce::AudioBuffer<float>&);

/** A 4 s stereo test signal at the given rate: bass line, kick, hats. */
juce::AudioBuffer<float> makeDemoSignal (double sampleRate);

} // namespace pikfoldhost
