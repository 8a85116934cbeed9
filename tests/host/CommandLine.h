#pragma once

#include "HostCore.h"
#include "ModuleParameters.h"

#include <functional>
#include <map>
#include <vector>

/** The command line of pikfold-host: a table of commands, each with the
    options it takes, read from the arguments and run. A new command is one
    more table entry and a function that runs it. */
namespace pikfoldhost::cli
{

constexpr int exitOk = 0, exitFailed = 1, exitUsage = 2;

/** What the user asked one command to do. */
struct Invocation
{
    juce::File bundle;
    juce::StringArray positional;
    std::map<juce::String, juce::StringArray> options; // by option name, values in the order given

    juce::StringArray values (const juce::String& option) const;
    juce::String value (const juce::String& option) const; // the last one given, or empty
    bool has (const juce::String& option) const { return options.count (option) > 0; }
};

struct Command
{
    juce::String name;
    juce::String arguments;   // "IN.wav OUT.wav [--param ID=VALUE ...]"
    juce::String description; // one or two lines for the usage text
    int positionalCount = 0;
    juce::StringArray options; // the options it takes, each with one value
    std::function<int (const Invocation&)> run;
};

/** Reads the arguments (without the program name) and runs the command they
    name. --help prints the usage to standard output (exit 0); --version
    prints the plug-in's version; a usage error prints the usage to standard
    error (exit 2). */
int run (const std::vector<Command>&, const juce::StringArray& arguments,
         std::function<int (const juce::File& bundle)> printVersion);

juce::String usage (const std::vector<Command>&);

/** "pikfold-host: MESSAGE" on standard error; returns exitFailed. */
int fail (const juce::String& message);

/** "pikfold-host: warning: MESSAGE" on standard error. */
void warn (const juce::String& message);

/** A loaded plug-in with the host's parameter table tied to it. */
struct Session
{
    Loaded loaded;
    ParameterTable table;
    std::unique_ptr<ModuleParameters> parameters;
};

/** Loads the bundle at the sample rate and ties the parameter table to it;
    nullptr after printing why not. */
std::unique_ptr<Session> openSession (const juce::File& bundle, double sampleRate, int blockSize);

} // namespace pikfoldhost::cli
