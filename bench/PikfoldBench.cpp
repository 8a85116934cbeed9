// pikfold_bench: the CPU cost of pikFOLD's processBlock, in nanoseconds per
// stereo frame at 48 kHz in 512-sample blocks, for
//   (a) the defaults,
//   (b) everything on (trafo, grit, reso, both drive sections, limiter AGGRO,
//       drift, 3 ms delay, phase flip, mix 70 %),
//   (c) setting (b) with every float parameter moving every block,
//   (d) silence after loud input, at setting (b);
// then, in the same run, it starts pikfold_peer_bench, which times the Calf
// Bass Enhancer and Calf Saturator LV2 plug-ins on the same signal through
// JUCE's plug-in hosting, and prints the ratios.
//
// The processor is measured in this process (linked with the plug-in's shared
// code); the peers run in their own process because a program cannot hold
// this JUCE build and a second one with plug-in hosting switched on. Speed is
// only ever reported, never a pass or fail.
//
// Extra arguments go to Google Benchmark (both processes), e.g.
// --benchmark_min_time=2 or --benchmark_filter=everything.

#include "BenchSettings.h"
#include "BenchSignal.h"

#include "processor/PikFOLDAudioProcessor.h"
#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
    using namespace pikfoldbench;

    // Every plug-in instance creates its preset folders: both processes run
    // with a fresh temporary home (the peer process inherits it), so the
    // user's files stay untouched.

    const StereoSignal& signal()
    {
        static const StereoSignal s;
        return s;
    }

    void setParameterText (PikFOLDAudioProcessor& p, const char* id, const char* text)
    {
        if (auto* parameter = p.valueTreeState.getParameter (id))
            parameter->setValueNotifyingHost (parameter->getValueForText (text));
    }

    enum class Case { defaults, everythingOn, everythingMoving, silenceAfterLoud };

    std::unique_ptr<PikFOLDAudioProcessor> makeProcessor (Case c)
    {
        auto p = std::make_unique<PikFOLDAudioProcessor>();

        if (c != Case::defaults)
        {
            for (const auto& s : everythingOn)
                setParameterText (*p, s.id, s.text);

            p->setDriftEnabled (true);
        }

        p->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        return p;
    }

    void runCase (benchmark::State& state, Case c)
    {
        auto processor = makeProcessor (c);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int64_t block = 0;

        // Setting (c): each float parameter swings around its setting (b)
        // value with a period of its own, so every value changes every block
        // (a swing past either end of the range turns back from it, so that a
        // value at an end keeps moving). The values are worked out beforehand,
        // a period of each, so that the timing holds the parameter calls but
        // not the benchmark's own sines.
        struct Moving { juce::RangedAudioParameter* parameter; std::vector<float> values; };
        std::vector<Moving> moving;

        for (auto* id : floatParameters)
        {
            if (auto* parameter = processor->valueTreeState.getParameter (id))
            {
                const auto period = 40 + 7 * (int) moving.size();
                Moving m { parameter, std::vector<float> ((size_t) period) };

                for (int block = 0; block < period; ++block)
                {
                    const auto v = parameter->getValue() + 0.05f * std::sin (6.283185307f * (float) block / (float) period);
                    m.values[(size_t) block] = v > 1.0f ? 2.0f - v : std::abs (v);
                }

                moving.push_back (std::move (m));
            }
        }

        const auto loud = [&]
        {
            for (int i = 0; i < 96; ++i)
            {
                signal().readBlock (block++, buffer.getWritePointer (0), buffer.getWritePointer (1));
                buffer.applyGain (4.0f);
                processor->processBlock (buffer, midi);
            }
        };

        if (c == Case::silenceAfterLoud)
            loud();

        int silentBlocks = 0;

        for (auto _ : state)
        {
            if (c == Case::silenceAfterLoud)
            {
                if (++silentBlocks == 188) // 2 s of silence, then loud again (not timed)
                {
                    state.PauseTiming();
                    loud();
                    silentBlocks = 0;
                    state.ResumeTiming();
                }

                buffer.clear();
            }
            else
            {
                signal().readBlock (block, buffer.getWritePointer (0), buffer.getWritePointer (1));
            }

            if (c == Case::everythingMoving)
            {
                for (auto& m : moving)
                    m.parameter->setValueNotifyingHost (m.values[(size_t) (block % (int64_t) m.values.size())]);
            }

            processor->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
            ++block;
        }
    }

    struct Peer { double bassEnhancer = 0.0, saturator = 0.0, hostedPikfold = 0.0; bool ok = false; };

    Peer runPeers (const juce::StringArray& passThrough)
    {
        Peer peer;
        juce::StringArray command { PIKFOLD_PEER_BENCH, PIKFOLD_VST3_BUNDLE };
        command.addArray (passThrough);

        juce::ChildProcess child;
        if (! child.start (command))
        {
            std::printf ("cannot start %s\n", PIKFOLD_PEER_BENCH);
            return peer;
        }

        const auto output = child.readAllProcessOutput();
        std::fputs (output.toRawUTF8(), stdout);

        for (const auto& line : juce::StringArray::fromLines (output))
        {
            const auto tag = line.indexOf (resultTag);
            auto tokens = juce::StringArray::fromTokens (line.substring (juce::jmax (0, tag)), " ", "");
            if (tag < 0 || tokens.size() != 3)
                continue;

            const auto value = tokens[2].getDoubleValue();
            if (tokens[1] == "calf_bass_enhancer")      peer.bassEnhancer = value;
            else if (tokens[1] == "calf_saturator")     peer.saturator = value;
            else if (tokens[1] == "pikfold_vst3_b_no_drift") peer.hostedPikfold = value;
        }

        peer.ok = peer.bassEnhancer > 0.0 && peer.saturator > 0.0;
        return peer;
    }

    void printVerdict (const char* what, double value, double limit)
    {
        std::printf ("  %-44s %6.3f  (target at most %.2f: %s)\n", what, value, limit, value <= limit ? "met" : "NOT met");
    }
}

int main (int argc, char** argv)
{
    juce::StringArray passThrough;
    for (int i = 1; i < argc; ++i)
        passThrough.add (argv[i]);

    testsupport::TemporaryHome home ("pikfold-bench-home");
    juce::ScopedJuceInitialiser_GUI juce;

    configure (benchmark::RegisterBenchmark ("a_defaults", runCase, Case::defaults));
    configure (benchmark::RegisterBenchmark ("b_everything_on", runCase, Case::everythingOn));
    configure (benchmark::RegisterBenchmark ("c_everything_moving", runCase, Case::everythingMoving));
    configure (benchmark::RegisterBenchmark ("d_silence_after_loud", runCase, Case::silenceAfterLoud));

    initialiseBenchmarks (argc, argv);
    FrameTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printResults();

    std::printf ("\nPeers (Calf LV2 plug-ins through JUCE's hosting, separate process):\n");
    const auto peer = runPeers (passThrough);

    const auto get = [&reporter] (const char* name)
    {
        const auto found = reporter.results.find (name);
        return found != reporter.results.end() ? found->second : 0.0;
    };

    const auto a = get ("a_defaults"), b = get ("b_everything_on"), c = get ("c_everything_moving"), d = get ("d_silence_after_loud");

    std::printf ("\nSummary, ns per stereo frame at 48 kHz in 512-sample blocks:\n");
    std::printf ("  pikFOLD (a) defaults              %8.2f\n", a);
    std::printf ("  pikFOLD (b) everything on         %8.2f\n", b);
    std::printf ("  pikFOLD (c) (b), all moving       %8.2f\n", c);
    std::printf ("  pikFOLD (d) silence after loud    %8.2f\n", d);

    if (peer.ok)
    {
        std::printf ("  Calf Bass Enhancer                %8.2f\n", peer.bassEnhancer);
        std::printf ("  Calf Saturator                    %8.2f\n", peer.saturator);

        if (peer.hostedPikfold > 0.0)
            std::printf ("  pikFOLD.vst3 (b) via VST3 hosting %8.2f  (no drift: not a parameter)\n", peer.hostedPikfold);
    }

    std::printf ("\nRatios:\n");

    if (peer.ok && b > 0.0)
        printVerdict ("pikFOLD (b) / (Bass Enhancer + Saturator)", b / (peer.bassEnhancer + peer.saturator), 0.4);
    else
        std::printf ("  pikFOLD (b) / peers: not available (the peer benchmark did not run)\n");

    if (b > 0.0)
    {
        printVerdict ("pikFOLD (c) / (b)", c / b, 1.5);
        printVerdict ("pikFOLD (d) / (b)", d / b, 1.2);
    }

    benchmark::Shutdown();
    return 0;
}
