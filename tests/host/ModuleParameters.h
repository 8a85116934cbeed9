#pragma once

#include "ParameterTable.h"

/** The host's parameter table tied to a loaded module. */
namespace pikfoldhost
{

class ModuleParameters
{
public:
    /** Ties every entry of the table to the module's parameter with the VST3 id
        that the plug-in's wrapper derives from the entry's id, and checks that
        the module shows it under the entry's name. */
    ModuleParameters (const ParameterTable&, juce::AudioPluginInstance&);

    /** Fails naming the first parameter the module does not have as the table says. */
    const juce::Result& matched() const { return result; }

    const ParameterTable& table() const { return parameters; }

    struct Outcome
    {
        juce::Result result = juce::Result::ok();
        juce::String warning; // set when a value was clamped into its range
    };

    /** "ID=VALUE" as a user types it: the id or name in any letter case, the
        value checked strictly before it reaches the plug-in. */
    Outcome apply (const juce::String& assignment) const;

private:
    const ParameterTable& parameters;
    std::vector<juce::AudioProcessorParameter*> moduleParameters; // one per table entry
    juce::Result result = juce::Result::ok();
};

} // namespace pikfoldhost
