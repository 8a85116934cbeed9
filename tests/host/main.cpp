// pikfold-host: loads pikFOLD.vst3 through JUCE's plug-in hosting, as a DAW does.
// `pikfold-host --help` prints the commands and options. Exit status 0 on
// success, 1 on a refusal or failure (reason on stderr), 2 on a usage error.

#include "Commands.h"

// Builds the command table, turns argv into strings, starts JUCE and hands everything to run,
// whose result is the exit status.
int main (int argc, char** argv)
{
    using namespace pikfoldhost::cli;

    // Each entry's number matches the positional files in its usage text (two for render), and its
    // list names the only options that command takes.
    const std::vector<Command> commands {
        { "info", "",
          "the plug-in's identity, buses and layouts, and every parameter:\n"
          "its id, name, range with unit or choices, and default",
          0, {}, runInfo },
        { "render", "IN.wav OUT.wav [--param ID=VALUE ...] [--preset ID] [--tail SECONDS]",
          "runs a mono or stereo WAV file through the plug-in at the file's rate and\n"
          "writes a 32-bit float WAV file; --tail renders SECONDS (0 to 60) of silence\n"
          "after the input, so that a ringing low band is not cut off",
          2, { "--param", "--preset", "--tail" }, runRender },
        { "demo", "[--param ID=VALUE ...] [--preset ID]",
          "renders a built-in 4 s test signal and prints input and output levels",
          0, { "--param", "--preset" }, runDemo },
        { "presets", "",
          "lists the preset ids that --preset takes, one a line: the presets of\n"
          "the plug-in's presets folder, as its preset menu shows them",
          0, {}, runPresets },
        { "editor", "[--scale 75|100|150|200] [--keys LETTERS] [--screenshot FILE.png] [--seconds N]",
          "opens the plug-in's own editor in a window (it needs a display) with the\n"
          "demo signal playing, until the window is closed; --scale stores the\n"
          "interface size first, --keys clicks the window and types the letters\n"
          "(its keyboard shortcuts, e.g. i for the advanced panel), --screenshot\n"
          "writes a PNG of the window and closes it, --seconds closes it after N seconds",
          0, { "--scale", "--keys", "--screenshot", "--seconds" }, runEditor },
    };

    // argv[0], the program's path, is skipped, and each argument is decoded as UTF-8.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Set up before run, and it lives until main returns, so JUCE's message manager exists for
    // plug-in loading and the editor window throughout any command.
    juce::ScopedJuceInitialiser_GUI juce;
    return run (commands, args, printVersion);
}
