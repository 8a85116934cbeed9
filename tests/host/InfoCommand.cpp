/*
 * Produces the command-line host's info and version output. runInfo opens a session and prints the
 * plug-in's description, then a padded table of the parameter table's entries and a note on the
 * wrapper's bypass. printVersion loads the bundle only to print its name, version, maker, format
 * and path. Both load at 48 kHz with 512-sample blocks. When loading fails, runInfo returns
 * exitFailed and printVersion returns what fail gives.
 */
#include "Commands.h"

#include <iostream>

namespace pikfoldhost::cli
{

juce::String describeParameters (const ParameterTable& table, juce::AudioPluginInstance& plugin)
{
    juce::String s;
    s << "Parameters: " << (int) table.entries().size()
      << " (set with --param ID=VALUE; ids and names match in any letter case)\n";

    // Columns are padded to 20, 14 and 30 characters. paddedRight never truncates, so longer text
    // pushes the later columns right.
    const auto row = [] (const juce::String& id, const juce::String& name, const juce::String& range, const juce::String& fallback)
    {
        return "  " + id.paddedRight (' ', 20) + " " + name.paddedRight (' ', 14) + " "
             + range.paddedRight (' ', 30) + " " + fallback + "\n";
    };

    s << row ("id", "name", "range or choices", "default");

    for (const auto& e : table.entries())
        s << row (e.id, e.name, describeRange (e), e.defaultText);

    // The note appears only when the wrapper reports a bypass parameter.
    if (auto* hostBypass = plugin.getBypassParameter())
        s << "The VST3 wrapper adds the host's own bypass, \"" << hostBypass->getName (64)
          << "\"; --param names the plug-in's parameters only.\n";

    return s;
}

int runInfo (const Invocation& invocation)
{
    auto session = openSession (invocation.bundle, 48000.0, 512);

    // A null session prints nothing to standard output and ends with exitFailed.
    if (session == nullptr)
        return exitFailed;

    auto& plugin = *session->loaded.plugin;
    std::cout << describePlugin (plugin, session->loaded.description)
              << describeParameters (session->table, plugin);
    return exitOk;
}

int printVersion (const juce::File& bundle)
{
    const auto loaded = loadPlugin (bundle, 48000.0, 512);

    if (loaded.plugin == nullptr)
        return fail ("cannot load the plug-in: " + loaded.error);

    const auto& d = loaded.description;
    std::cout << d.name << " " << d.version << " by " << d.manufacturerName << " (" << d.pluginFormatName << ", "
              << bundle.getFullPathName() << ")" << std::endl;
    return exitOk;
}

} // namespace pikfoldhost::cli
