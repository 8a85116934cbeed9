// pikfold-host: loads pikFOLD.vst3 through JUCE's plug-in hosting, as a DAW does.
//
//   pikfold-host [--plugin BUNDLE] info
//   pikfold-host [--plugin BUNDLE] render IN.wav OUT.wav [--param ID=VALUE ...] [--preset ID]
//   pikfold-host [--plugin BUNDLE] demo [--param ID=VALUE ...] [--preset ID]
//   pikfold-host [--plugin BUNDLE] editor [--scale 75|100|150|200] [--screenshot FILE.png] [--seconds N]
//
// BUNDLE defaults to $PIKFOLD_VST3, else ~/.vst3/pikFOLD.vst3. Exit status 0 on
// success, 1 on a failure (reason on stderr), 2 on a usage error.

#include "EditorCommand.h"
#include "HostCore.h"

#include <iostream>

namespace
{
    constexpr int blockSize = 512;

    int usage()
    {
        std::cerr << "usage: pikfold-host [--plugin BUNDLE] info\n"
                     "       pikfold-host [--plugin BUNDLE] render IN.wav OUT.wav [--param ID=VALUE ...] [--preset ID]\n"
                     "       pikfold-host [--plugin BUNDLE] demo [--param ID=VALUE ...] [--preset ID]\n";
        return 2;
    }

    int fail (const juce::String& message)
    {
        std::cerr << "pikfold-host: " << message << std::endl;
        return 1;
    }

    struct Options
    {
        juce::File bundle;
        juce::String command;
        juce::StringArray positional, assignments;
        juce::String presetId;
    };

    juce::File defaultBundle()
    {
        if (auto* env = std::getenv ("PIKFOLD_VST3"))
            return juce::File::getCurrentWorkingDirectory().getChildFile (env);

        return juce::File ("~/.vst3/pikFOLD.vst3");
    }

    bool parse (const juce::StringArray& args, Options& o)
    {
        o.bundle = defaultBundle();

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& a = args[i];

            if ((a == "--plugin" || a == "--param" || a == "--preset") && i + 1 >= args.size())
                return false;

            if (a == "--plugin")      o.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
            else if (a == "--param")  o.assignments.add (args[++i]);
            else if (a == "--preset") o.presetId = args[++i];
            else if (a.startsWith ("--")) return false;
            else if (o.command.isEmpty()) o.command = a;
            else o.positional.add (a);
        }

        return o.command.isNotEmpty();
    }

    juce::Result configure (juce::AudioPluginInstance& plugin, const Options& o)
    {
        if (o.presetId.isNotEmpty())
        {
            auto r = pikfoldhost::applyPresetFile (plugin, pikfoldhost::presetFileForId (o.presetId));
            if (r.failed())
                return r;
        }

        for (const auto& a : o.assignments)
        {
            auto r = pikfoldhost::applyParameterAssignment (plugin, a);
            if (r.failed())
                return r;
        }

        return juce::Result::ok();
    }

    int run (const Options& o)
    {
        const bool isInfo = o.command == "info", isRender = o.command == "render", isDemo = o.command == "demo";

        if (! (isInfo || isRender || isDemo) || (isRender && o.positional.size() != 2) || (! isRender && ! o.positional.isEmpty()))
            return usage();

        juce::AudioBuffer<float> audio;
        double sampleRate = 48000.0;
        juce::String error;

        if (isRender && ! pikfoldhost::readWav (juce::File::getCurrentWorkingDirectory().getChildFile (o.positional[0]), audio, sampleRate, error))
            return fail (error);

        if (isDemo)
            audio = pikfoldhost::makeDemoSignal (sampleRate);

        auto loaded = pikfoldhost::loadPlugin (o.bundle, sampleRate, blockSize);

        if (loaded.plugin == nullptr)
            return fail ("cannot load the plug-in: " + loaded.error);

        auto& plugin = *loaded.plugin;

        if (isInfo)
        {
            std::cout << pikfoldhost::describePlugin (plugin, loaded.description);
            return 0;
        }

        if (! pikfoldhost::setChannelLayout (plugin, audio.getNumChannels()))
            return fail ("the plug-in refuses " + juce::String (audio.getNumChannels()) + " channels");

        if (auto r = configure (plugin, o); r.failed())
            return fail (r.getErrorMessage());

        std::cout << "Plug-in: " << loaded.description.name << " " << loaded.description.version
                  << ", " << audio.getNumChannels() << " channel(s) at " << sampleRate << " Hz, "
                  << audio.getNumSamples() << " samples in blocks of " << blockSize << "\n";
        std::cout << pikfoldhost::formatStats ("input ", audio);

        pikfoldhost::processInBlocks (plugin, audio, sampleRate, blockSize);

        std::cout << pikfoldhost::formatStats ("output", audio);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (! pikfoldhost::measure (audio, ch).finite)
                return fail ("the output is not finite");

        if (isRender && ! pikfoldhost::writeWav (juce::File::getCurrentWorkingDirectory().getChildFile (o.positional[1]), audio, sampleRate, error))
            return fail (error);

        return 0;
    }
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::ScopedJuceInitialiser_GUI juce;

    if (int status = 0; pikfoldhost::runIfEditorCommandLine (args, defaultBundle(), status))
        return status;

    Options options;
    if (! parse (args, options))
        return usage();

    return run (options);
}
