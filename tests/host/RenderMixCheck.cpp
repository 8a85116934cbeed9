// pikfold_render_mix_check HOST BUNDLE: renders a 10 s stereo mix through the
// built plug-in with the command line as the README runs it
// (pikfold-host render IN.wav OUT.wav --param ...), at the benchmark's
// "everything on" setting, and checks that the file it writes is plausible:
// same length, finite, level-safe (no sample above full scale: the limiter is
// on), neither silent nor far louder or quieter than the input, and
// different from the input. Exit status 0 when all hold.

#include "HostCore.h"

#include <iostream>

namespace
{
    /** 10 s at 48 kHz: a bass line with its octave, a kick, hats and a pad, peaking near -3 dBFS. */
    juce::AudioBuffer<float> makeMix()
    {
        // 10 s at 48 kHz is 480000 samples per channel.
        constexpr double rate = 48000.0;
        const int length = (int) (rate * 10.0);
        juce::AudioBuffer<float> audio (2, length);
        // A fixed seed makes the hat noise, and so the whole mix, the same on every run.
        juce::Random random (99);
        const double notes[] = { 41.2, 41.2, 55.0, 49.0 };

        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            const double beat = std::fmod (t, 0.5);
            // Each note lasts 2.5 s and the four notes fill 10 s: at t = 3.0 the index is 1, 41.2
            // Hz; the second term is the octave above.
            const double bassHz = notes[(int) (t / 2.5) % 4];
            const double bass = 0.32 * std::sin (2.0 * M_PI * bassHz * t) + 0.12 * std::sin (4.0 * M_PI * bassHz * t);
            // The kick restarts every 0.5 s with beat as its local time; its level decays with
            // exp(-18 beat) and its pitch falls from 125 Hz toward 45 Hz.
            const double kick = 0.35 * std::exp (-beat * 18.0) * std::sin (2.0 * M_PI * (45.0 + 80.0 * std::exp (-beat * 30.0)) * beat);
            // A noise burst in the first 30 ms after each offbeat: (t + 0.25) mod 0.5 is below
            // 0.03 for t from 0.25 to 0.28 and every 0.5 s after.
            const double hat = std::fmod (t + 0.25, 0.5) < 0.03 ? 0.06 * (random.nextFloat() * 2.0 - 1.0) : 0.0;
            const double pad = 0.05 * (std::sin (2.0 * M_PI * 220.0 * t) + std::sin (2.0 * M_PI * 277.2 * t) + std::sin (2.0 * M_PI * 329.6 * t));

            audio.setSample (0, i, (float) (bass + kick + hat + pad));
            // The right channel has the hat inverted and the pad at 0.8, so the channels differ.
            audio.setSample (1, i, (float) (bass + kick - hat + 0.8 * pad));
        }

        return audio;
    }

    int fail (const juce::String& why)
    {
        std::cerr << "render check failed: " << why << std::endl;
        return 1;
    }
}

int main (int argc, char** argv)
{
    // Status 2 for wrong usage, 1 for any failed check.
    if (argc != 3)
    {
        std::cerr << "usage: pikfold_render_mix_check PIKFOLD_HOST BUNDLE\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    // A fresh folder name in the temporary directory; cleanUp removes it on every path out.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("pikfold-render-check", {}, false);
    folder.createDirectory();
    const auto cleanUp = [&folder] { folder.deleteRecursively(); };

    const auto input = makeMix();
    const auto in = folder.getChildFile ("mix.wav"), out = folder.getChildFile ("rendered.wav");
    juce::String error;

    if (! pikfoldhost::writeWav (in, input, 48000.0, error))
    {
        cleanUp();
        return fail (error);
    }

    // The host is run as a separate process: its executable, --plugin with the bundle, then render
    // with the input and output paths.
    juce::StringArray command { juce::String::fromUTF8 (argv[1]), "--plugin", juce::String::fromUTF8 (argv[2]),
                                "render", in.getFullPathName(), out.getFullPathName() };

    // Each assignment goes behind its own --param.
    for (const auto* assignment : { "trafoOn=On", "pik=60", "bassAmplitude=40", "bassDrive=60", "bassDriveAmount=100",
                                    "mainDriveSaturation=50", "mainDriveAmount=100", "clipMode=AGGRO",
                                    "msDelayForPhase=3", "wetPolarity=On", "globalMix=70" })
        command.add ("--param"), command.add (assignment);

    juce::ChildProcess host;
    if (! host.start (command))
    {
        cleanUp();
        return fail ("cannot start " + command[0]);
    }

    // Reading all output waits for the child to finish, so its exit code is read only afterwards.
    const auto log = host.readAllProcessOutput();
    std::cout << log;

    if (host.getExitCode() != 0)
    {
        cleanUp();
        return fail ("the host exited with status " + juce::String (host.getExitCode()));
    }

    juce::AudioBuffer<float> rendered;
    double rate = 0.0;
    const bool read = pikfoldhost::readWav (out, rendered, rate, error);
    // Cleaned up as soon as the file is read, so the later failure returns need no cleanup of
    // their own.
    cleanUp();

    if (! read)
        return fail (error);

    // Without a tail, render keeps the length, so the rate, channel count and sample count must
    // match exactly.
    if (rate != 48000.0 || rendered.getNumChannels() != 2 || rendered.getNumSamples() != input.getNumSamples())
        return fail ("the rendered file has another shape than the input");

    bool differs = false;

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto stats = pikfoldhost::measure (rendered, ch);
        const auto before = pikfoldhost::measure (input, ch);
        const auto rmsDb = juce::Decibels::gainToDecibels (stats.rms), inputRmsDb = juce::Decibels::gainToDecibels (before.rms);

        if (! stats.finite)
            return fail ("channel " + juce::String (ch) + " is not finite");

        // Only peaks above 1.0 fail; a peak of exactly full scale passes.
        if (stats.peak > 1.0f)
            return fail ("channel " + juce::String (ch) + " peaks above full scale: " + juce::String (stats.peak));

        // Example: with an input RMS of -14 dBFS, an output at -25 passes (11 dB off) but -27
        // fails (13 dB off); below -40 counts as silent.
        if (rmsDb < -40.0f || std::abs (rmsDb - inputRmsDb) > 12.0f)
            return fail ("channel " + juce::String (ch) + " has an implausible level: " + juce::String (rmsDb, 1)
                         + " dBFS RMS from " + juce::String (inputRmsDb, 1));

        // Ends at the first sample more than 1e-3 away; once differs is true, channel 1 skips this
        // loop.
        for (int i = 0; i < rendered.getNumSamples() && ! differs; ++i)
            differs = std::abs (rendered.getSample (ch, i) - input.getSample (ch, i)) > 1.0e-3f;

        std::cout << "channel " << ch << ": peak " << juce::Decibels::gainToDecibels (stats.peak) << " dBFS, RMS "
                  << rmsDb << " dBFS (input " << inputRmsDb << ")\n";
    }

    if (! differs)
        return fail ("the rendered file equals the input");

    std::cout << "render check passed\n";
    return 0;
}
