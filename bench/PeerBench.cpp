// pikfold_peer_bench BUNDLE [benchmark flags]: times, through JUCE's plug-in
// hosting and on the same signal as pikfold_bench, the Calf Bass Enhancer and
// Calf Saturator LV2 plug-ins at their defaults, and the built pikFOLD.vst3 at
// setting (b) (without drift, which a host cannot switch). pikfold_bench
// starts it and reads its "RESULT name ns-per-frame" lines.

#include "BenchSettings.h"
#include "BenchSignal.h"
#include "HostCore.h"

#include <cstdio>
#include <memory>

namespace
{
    using namespace pikfoldbench;

    // Looks the URI up through JUCE's LV2 format and instantiates the first description found;
    // returns null, with a message on stderr, when nothing is found or instantiation fails, so
    // main registers only what loaded.
    std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& uri)
    {
        juce::LV2PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, uri);

        if (found.isEmpty())
        {
            std::fprintf (stderr, "LV2 plug-in not found: %s (Debian package calf-plugins)\n", uri.toRawUTF8());
            return {};
        }

        juce::String error;
        // Created at the shared 48 kHz rate and 512-sample block, so its timings compare with
        // those of pikfold_bench.
        auto plugin = format.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);

        if (plugin == nullptr)
            std::fprintf (stderr, "cannot load %s: %s\n", uri.toRawUTF8(), error.toRawUTF8());

        return plugin;
    }

    // Runs before the benchmark is registered: stereo layout first, then rate and block size, then
    // prepareToPlay, so processBlock gets the same format as the in-process processor.
    void prepare (juce::AudioPluginInstance& plugin)
    {
        pikfoldhost::setChannelLayout (plugin, 2);
        plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
        plugin.prepareToPlay (sampleRate, blockSize);
    }

    void runPlugin (benchmark::State& state, juce::AudioPluginInstance* plugin)
    {
        static const StereoSignal signal;
        // At least two channels, more if the plug-in declares more inputs or outputs; one
        // iteration is one block.
        juce::AudioBuffer<float> buffer (std::max (2, std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels())), blockSize);
        juce::MidiBuffer midi;
        int64_t block = 0;

        for (auto _ : state)
        {
            // Clearing zeroes any channel beyond the two that readBlock fills, and whatever the
            // previous block left there.
            buffer.clear();
            signal.readBlock (block++, buffer.getWritePointer (0), buffer.getWritePointer (1));
            plugin->processBlock (buffer, midi);
            // Reading the output keeps processBlock's work from being optimised away.
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        }
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: pikfold_peer_bench PIKFOLD_VST3_BUNDLE [benchmark flags]\n");
        return 2;
    }

    // Resolved against the working directory before argv is shifted below.
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // Google Benchmark sees the flags only.
    argv[1] = argv[0];
    // Copying argv[0] over argv[1] and then shifting drops the bundle path but keeps the program
    // name first, e.g. {prog, bundle, --f} becomes {prog, --f} with argc 2.
    --argc;
    ++argv;

    juce::ScopedJuceInitialiser_GUI juce;

    auto bassEnhancer = loadLv2 ("http://calf.sourceforge.net/plugins/BassEnhancer");
    auto saturator = loadLv2 ("http://calf.sourceforge.net/plugins/Saturator");
    auto hosted = pikfoldhost::loadPlugin (bundle, sampleRate, blockSize);

    if (bassEnhancer != nullptr)
    {
        prepare (*bassEnhancer);
        configure (benchmark::RegisterBenchmark ("calf_bass_enhancer", runPlugin, bassEnhancer.get()));
    }

    if (saturator != nullptr)
    {
        prepare (*saturator);
        configure (benchmark::RegisterBenchmark ("calf_saturator", runPlugin, saturator.get()));
    }

    if (hosted.plugin != nullptr)
    {
        // Setting (b) as text assignments; a failed one is printed but the plug-in is still
        // benchmarked.
        for (const auto& s : everythingOn)
            if (auto r = pikfoldhost::applyParameterAssignment (*hosted.plugin, juce::String (s.id) + "=" + s.text); r.failed())
                std::fprintf (stderr, "%s\n", r.getErrorMessage().toRawUTF8());

        prepare (*hosted.plugin);
        configure (benchmark::RegisterBenchmark ("pikfold_vst3_b_no_drift", runPlugin, hosted.plugin.get()));
    }
    else
    {
        std::fprintf (stderr, "cannot load %s: %s\n", bundle.getFullPathName().toRawUTF8(), hosted.error.toRawUTF8());
    }

    // Called after every registration; printResults then writes the RESULT lines that
    // pikfold_bench parses from this output.
    initialiseBenchmarks (argc, argv);
    FrameTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printResults();
    benchmark::Shutdown();

    for (auto* plugin : { bassEnhancer.get(), saturator.get(), hosted.plugin.get() })
        if (plugin != nullptr)
            plugin->releaseResources();

    // Fails only when a Calf plug-in is missing; a pikFOLD.vst3 that did not load leaves the exit
    // code at 0.
    return bassEnhancer != nullptr && saturator != nullptr ? 0 : 1;
}
