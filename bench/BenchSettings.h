#pragma once

#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchSignal.h"

/** The settings the benchmarks run pikFOLD at, as a user would type them,
    and the reporter that turns Google Benchmark's runs into nanoseconds per
    stereo frame. */
namespace pikfoldbench
{

struct Setting { const char* id; const char* text; };

/** (b): every section on (the drift toggle is not a parameter; the in-process
    benchmark switches it on as well). */
inline const std::vector<Setting> everythingOn {
    { "trafoOn", "On" },
    { "pik", "60" },
    { "bassAmplitude", "40" },
    { "bassDrive", "60" },
    { "bassDriveAmount", "100" },
    { "mainDriveSaturation", "50" },
    { "mainDriveAmount", "100" },
    { "clipMode", "AGGRO" },
    { "msDelayForPhase", "3" },
    { "wetPolarity", "On" },
    { "globalMix", "70" },
};

/** The float parameters that move in setting (c). */
inline const std::vector<const char*> floatParameters {
    "inputGain", "outputGain", "headroom", "msDelayForPhase", "globalMix", "bassFrequency",
    "bassAmplitude", "bassDrive", "bassDriveAmount", "pik", "mainDriveFrequency", "mainDriveQ",
    "mainDriveSaturation", "mainDriveAmount"
};

/** Keeps the fastest repetition of each benchmark, in ns per stereo frame,
    while printing as the console reporter does. */
class FrameTimeReporter : public benchmark::ConsoleReporter
{
public:
    /** Colours only on a terminal: written to a file or a pipe (the peers'
        process writes into one), the output is plain text. */
    FrameTimeReporter() : ConsoleReporter (isatty (fileno (stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;

            const auto seconds = run.cpu_accumulated_time / (double) run.iterations;
            const auto nsPerFrame = seconds * 1.0e9 / blockSize;
            const auto name = run.run_name.function_name;
            const auto found = results.find (name);

            if (found == results.end())
            {
                results[name] = nsPerFrame;
                order.push_back (name);
            }
            else
            {
                found->second = std::min (found->second, nsPerFrame);
            }
        }

        ConsoleReporter::ReportRuns (runs);
    }

    void printResults() const
    {
        for (const auto& name : order)
            std::printf ("%s %s %.3f\n", resultTag, name.c_str(), results.at (name));
    }

    std::map<std::string, double> results;
    std::vector<std::string> order;
};

/** How every benchmark of bench/ is run: CPU time of the process (steadier than
    wall time on a shared machine), repeated, fastest repetition kept. Many
    short repetitions rather than a few long ones: when the machine's speed
    changes in the middle of a run, every case then has repetitions on both
    sides of the change, and no case keeps a fast moment to itself. */
inline benchmark::internal::Benchmark* configure (benchmark::internal::Benchmark* b)
{
    return b->Unit (benchmark::kNanosecond)->MinTime (0.067)->Repetitions (27);
}

/** Keeps the process (and the processes it starts) on the CPU it runs on, so
    that the scheduler does not move it between CPUs in the middle of a case,
    cold caches and all. */
inline void stayOnThisCpu()
{
    const auto cpu = sched_getcpu();

    if (cpu < 0)
        return;

    cpu_set_t set;
    CPU_ZERO (&set);
    CPU_SET (cpu, &set);
    sched_setaffinity (0, sizeof (set), &set);
}

/** benchmark::Initialize for both benchmark programs, on this CPU, with the
    repetitions of all cases interleaved in random order (so that a slow
    spell of a shared machine falls on every case alike, not on one) unless
    the caller chose otherwise. */
inline void initialiseBenchmarks (int argc, char** argv)
{
    stayOnThisCpu();

    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args (argv, argv + argc);
    bool chosen = false;

    for (int i = 1; i < argc; ++i)
        chosen = chosen || std::string (argv[i]).rfind ("--benchmark_enable_random_interleaving", 0) == 0;

    if (! chosen)
        args.insert (args.begin() + 1, interleave);

    int count = (int) args.size();
    args.push_back (nullptr);
    benchmark::Initialize (&count, args.data());
}

} // namespace pikfoldbench
