#pragma once

#include "CommandLine.h"

/** The commands of pikfold-host, one source file each (or per concern). */
namespace pikfoldhost::cli
{

/** info: identity, buses, layouts and every parameter with its id, name,
    range and unit, default and choices. */
int runInfo (const Invocation&);

/** --version: the loaded plug-in's name, version and vendor. */
int printVersion (const juce::File& bundle);

/** render IN.wav OUT.wav [--param ...] [--preset ID] [--tail SECONDS] */
int runRender (const Invocation&);

/** demo [--param ...] [--preset ID]: the built-in test signal, levels only. */
int runDemo (const Invocation&);

/** presets: every preset id that --preset takes, one a line. */
int runPresets (const Invocation&);

/** editor [--scale 75|100|150|200] [--keys LETTERS] [--screenshot FILE.png] [--seconds N] */
int runEditor (const Invocation&);

/** The parameter list of info. */
juce::String describeParameters (const ParameterTable&, juce::AudioPluginInstance&);

} // namespace pikfoldhost::cli
