/*
 * Reads pikfold-host's arguments against a table of Command entries and runs the one they name.
 * run makes one pass over the arguments and sorts them into bare words, option name and value
 * pairs, and the -h, --help and --version flags, keeping only the first usage error it meets. Help
 * wins over any error; errors then win over --version, and --version wins over the command lookup.
 * After that come the check on the number of positional arguments and the check that the command
 * takes each option, and only then does the command's run function get an Invocation. fail, warn
 * and usageError write every message to standard error with the program's prefix. openSession
 * loads a plug-in and ties a parameter table to it for the commands that need one.
 */
#include "CommandLine.h"

#include <iostream>

namespace pikfoldhost::cli
{

// Returns a copy of every value given for the option, in the order given, or an empty array when
// the option never appeared.
juce::StringArray Invocation::values (const juce::String& option) const
{
    const auto found = options.find (option);
    return found != options.end() ? found->second : juce::StringArray();
}

// The last value given wins: "--tail 1 --tail 2" yields "2". An option never given yields an empty
// string, the same as one given with an empty value.
juce::String Invocation::value (const juce::String& option) const
{
    const auto all = values (option);
    return all.isEmpty() ? juce::String() : all[all.size() - 1];
}

// Returns exitFailed so that a command can end with "return fail (...)".
int fail (const juce::String& message)
{
    std::cerr << "pikfold-host: " << message << std::endl;
    return exitFailed;
}

void warn (const juce::String& message)
{
    std::cerr << "pikfold-host: warning: " << message << std::endl;
}

namespace
{
    // Writes one line per command, with a space before the arguments only when the command has
    // any. A description that runs over several lines keeps each continuation line under the same
    // six-space indent. The help and version line always closes the text.
    juce::String synopsis (const std::vector<Command>& commands, bool withDescriptions)
    {
        juce::String s;

        for (const auto& c : commands)
        {
            s << "  pikfold-host [--plugin BUNDLE] " << c.name << (c.arguments.isEmpty() ? "" : " ") << c.arguments << "\n";

            if (withDescriptions)
                s << "      " << c.description.replace ("\n", "\n      ") << "\n";
        }

        return s + "  pikfold-host --help | -h | help | --version\n";
    }
}

// The full text that --help prints to standard output, with each command's description and the
// options that every command shares.
juce::String usage (const std::vector<Command>& commands)
{
    juce::String s;
    s << "usage:\n" << synopsis (commands, true);

    s << "\n"
         "  --param ID=VALUE  sets a parameter; ID is its id or name in any letter case,\n"
         "                    VALUE a number with an optional unit, a choice or on/off:\n"
         "                    --param \"inputGain=-6 dB\" --param clipMode=safe\n"
         "                    (pikfold-host info lists every id with its range)\n"
         "  --preset ID       a preset of the plug-in's presets folder by id, as its\n"
         "                    preset menu shows it, in any letter case, with or without\n"
         "                    .wex: \"Factory/Kick Drum Huge\" (pikfold-host presets lists them)\n"
         "  --plugin BUNDLE   the .vst3 bundle to load (default: $PIKFOLD_VST3,\n"
         "                    else ~/.vst3/pikFOLD.vst3)\n"
         "  --help, -h, help  this text\n"
         "  --version         the plug-in's version\n"
         "Every option takes its value as --option VALUE or --option=VALUE.\n\n"
         "Exit status: 0 done, 1 refused or failed (the reason on standard error),\n"
         "2 a usage error.\n";
    return s;
}

namespace
{
    // Gives the short synopsis without descriptions, so that a mistake does not bury its message
    // under the whole help text, and returns exitUsage (2).
    int usageError (const std::vector<Command>& commands, const juce::String& problem)
    {
        std::cerr << "pikfold-host: " << problem << "\nusage:\n" << synopsis (commands, false)
                  << "(pikfold-host --help describes the commands and options)\n";
        return exitUsage;
    }

    // A relative $PIKFOLD_VST3 is taken from the current working directory.
    juce::File defaultBundle()
    {
        // An empty PIKFOLD_VST3 is not set: it falls back like an unset one.
        if (auto* env = std::getenv ("PIKFOLD_VST3"); env != nullptr && *env != 0)
            return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (env));

        // The test of an empty $PIKFOLD_VST3 expects this path to end up under the user's home
        // folder.
        return juce::File ("~/.vst3/pikFOLD.vst3");
    }

    /** The options of every command, with the host's own. */
    juce::StringArray knownOptions (const std::vector<Command>& commands)
    {
        // The host's own options plus the union of every command's options. removeDuplicates
        // (false) compares with letter case, so "--Param" stays unknown.
        juce::StringArray known { "--plugin", "--help", "--version" };

        for (const auto& c : commands)
            known.addArray (c.options);

        known.removeDuplicates (false);
        return known;
    }
}

// Fills in an Invocation from the arguments and hands it to the matching command. The exit status
// is exitOk, exitUsage, or whatever printVersion or the command's run function returns.
int run (const std::vector<Command>& commands, const juce::StringArray& args,
         std::function<int (const juce::File&)> printVersion)
{
    Invocation invocation;
    invocation.bundle = defaultBundle();
    juce::StringArray words;
    std::vector<std::pair<juce::String, juce::String>> given;
    bool versionAsked = false, helpAsked = false;
    juce::String problem; // the first usage error; help asked anywhere still wins
    const auto known = knownOptions (commands);

    // Keeps only the first problem, so the message a user sees names the leftmost mistake.
    const auto noteProblem = [&problem] (const juce::String& p)
    {
        if (problem.isEmpty())
            problem = p;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];

        // Tested before the "--" prefix test because it has a single dash. Any other single-dash
        // word, such as "-1", becomes a word unless an option before it takes it as its value.
        if (a == "-h")
        {
            helpAsked = true;
            continue;
        }

        // Command names and positional file names both land here, and so does "help", which is
        // looked for only after the loop.
        if (! a.startsWith ("--"))
        {
            words.add (a);
            continue;
        }

        // --option value or --option=value
        const bool valueInline = a.containsChar ('=');
        // The name ends at the first '=', so "--param=inputGain=3" gives the name "--param" and
        // the value "inputGain=3".
        const auto name = valueInline ? a.upToFirstOccurrenceOf ("=", false, false) : a;

        // The unknown option is skipped without taking a value. In "--bogus x" the "x" becomes a
        // word, but the noted problem is still reported first.
        if (! known.contains (name))
        {
            noteProblem ("unknown option \"" + name + "\"");
            continue;
        }

        // These two never take the next argument as a value, so "--version foo" leaves "foo" as a
        // word.
        if (name == "--help" || name == "--version")
        {
            if (valueInline)
                noteProblem (name + " takes no value");

            (name == "--help" ? helpAsked : versionAsked) = true;
            continue;
        }

        juce::String value;

        // An inline value may be empty: "--param=" passes here, and the command refuses it later
        // with exit 1. A separate value is the next argument whatever it looks like, so "--tail
        // -1" reads "-1".
        if (valueInline)
            value = a.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < args.size())
            value = args[++i];
        else
        {
            // Only an option at the very end of the arguments can lack a value.
            noteProblem (name + " needs a value");
            continue;
        }

        // --plugin is resolved at once and never enters the options, so every command accepts it.
        // A later --plugin replaces an earlier one.
        if (name == "--plugin")
            invocation.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else
            given.emplace_back (name, value);
    }

    // words[0] on an empty juce::StringArray is an empty string, so this test holds with no words
    // at all. Because help comes before the problem check, "demo --bogus --help" still prints the
    // help and exits 0.
    if (helpAsked || words[0] == "help")
    {
        std::cout << usage (commands);
        return exitOk;
    }

    if (problem.isNotEmpty())
        return usageError (commands, problem);

    // --version needs no command, but it comes after the problem check, so "--version=1" exits
    // with a usage error.
    if (versionAsked)
        return printVersion (invocation.bundle);

    if (words.isEmpty())
        return usageError (commands, "no command given");

    // Command names match with exact letter case.
    const auto command = std::find_if (commands.begin(), commands.end(), [&] (const Command& c) { return c.name == words[0]; });

    if (command == commands.end())
        return usageError (commands, "unknown command \"" + words[0] + "\"");

    // With the command name removed, the words left are the positional arguments.
    words.remove (0);

    // The expected count is taken from the synopsis up to " [". For example, "IN.wav OUT.wav
    // [--param ...]" gives "render takes IN.wav OUT.wav; got 1 argument(s)".
    if (words.size() != command->positionalCount)
        return usageError (commands, command->name + " takes " + (command->positionalCount == 0 ? juce::String ("no file names")
                                                                                                 : command->arguments.upToFirstOccurrenceOf (" [", false, false))
                                         + "; got " + juce::String (words.size()) + " argument(s)");

    // Options can be checked only once the command is known. The first one the command does not
    // take stops the run before anything executes.
    for (const auto& [option, value] : given)
    {
        if (! command->options.contains (option))
            return usageError (commands, command->name + " does not take " + option);

        // operator[] creates the entry on first use, and each repeat of the option appends its
        // value in order.
        invocation.options[option].add (value);
    }

    invocation.positional = words;
    return command->run (invocation);
}

// Every failure is printed here through fail, so a caller only has to test for nullptr and return
// exitFailed.
std::unique_ptr<Session> openSession (const juce::File& bundle, double sampleRate, int blockSize)
{
    auto session = std::make_unique<Session>();
    session->loaded = loadPlugin (bundle, sampleRate, blockSize);

    if (session->loaded.plugin == nullptr)
    {
        fail ("cannot load the plug-in: " + session->loaded.error);
        return nullptr;
    }

    // The parameters object is built over this session's own table and plug-in. It is created only
    // after the load has succeeded, because it dereferences the plug-in.
    session->parameters = std::make_unique<ModuleParameters> (session->table, *session->loaded.plugin);

    // A parameter table that does not match the loaded plug-in refuses the whole session, not only
    // the parameters that differ.
    if (session->parameters->matched().failed())
    {
        fail (session->parameters->matched().getErrorMessage());
        return nullptr;
    }

    return session;
}

} // namespace pikfoldhost::cli
