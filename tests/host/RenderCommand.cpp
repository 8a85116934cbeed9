/*
 * Runs the render and demo commands. render checks its arguments, reads a WAV, runs it with an
 * optional tail of silence through the plug-in set up by --preset and --param, and writes the
 * result as a WAV. demo sends a generated 48 kHz signal through the same process step and writes
 * nothing. process opens a session, sets the channel layout, configures the plug-in, prints input
 * and output statistics and fails when any output channel is not finite. The output name, tail and
 * writability are checked before the input is read, so those mistakes fail early.
 */
#include "Commands.h"
#include "HostPresets.h"

#include <filesystem>
#include <iostream>

namespace pikfoldhost::cli
{

namespace
{
    constexpr int blockSize = 512;
    constexpr double longestTailSeconds = 60.0;

    /** True when both name one file: the same path, or through a link, a
        hard link or another spelling of it. */
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        // The error_code overload does not throw; when a path does not exist yet, such as a new
        // output, it reports false, so a fresh output never counts as the input.
        std::error_code error;
        return std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), error);
    }

    juce::File fileFromArgument (const juce::String& argument)
    {
        // Relative arguments resolve against the working directory; absolute ones stand as given.
        return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
    }

    /** The preset first, then each --param in the order given. */
    juce::Result configure (Session& session, const Invocation& invocation)
    {
        // The preset goes first so that --param values override its settings.
        if (invocation.has ("--preset"))
            if (auto r = HostPresets().apply (*session.loaded.plugin, invocation.value ("--preset")); r.failed())
                return r;

        for (const auto& assignment : invocation.values ("--param"))
        {
            // Stops at the first assignment that fails; warnings such as clamping are printed and
            // the run goes on.
            const auto outcome = session.parameters->apply (assignment);

            if (outcome.result.failed())
                return outcome.result;

            if (outcome.warning.isNotEmpty())
                warn (outcome.warning);
        }

        return juce::Result::ok();
    }

    /** Runs the audio, then tailSamples of silence, through the plug-in as
        configured and prints the levels; the exit status. */
    int process (const Invocation& invocation, juce::AudioBuffer<float>& audio, double sampleRate, int tailSamples)
    {
        auto session = openSession (invocation.bundle, sampleRate, blockSize);

        if (session == nullptr)
            return exitFailed;

        auto& plugin = *session->loaded.plugin;

        if (! setChannelLayout (plugin, audio.getNumChannels()))
            return fail ("the plug-in refuses " + juce::String (audio.getNumChannels()) + " channels");

        if (auto r = configure (*session, invocation); r.failed())
            return fail (r.getErrorMessage());

        const auto& d = session->loaded.description;
        std::cout << "Plug-in: " << d.name << " " << d.version << ", " << audio.getNumChannels() << " channel(s) at "
                  << sampleRate << " Hz, " << audio.getNumSamples() << " samples";

        if (tailSamples > 0)
            std::cout << " and " << tailSamples << " of tail";

        std::cout << " in blocks of " << blockSize << "\n" << formatStats ("input ", audio);

        // Keeping the content and clearing the added space appends the tail as silence behind the
        // audio, so the plug-in can ring out: a 1 s tail at 48 kHz adds 48000 samples.
        audio.setSize (audio.getNumChannels(), audio.getNumSamples() + tailSamples, true, true);
        processInBlocks (plugin, audio, sampleRate, blockSize);

        std::cout << formatStats ("output", audio);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (! measure (audio, ch).finite)
                return fail ("the output is not finite");

        return exitOk;
    }
}

int runRender (const Invocation& invocation)
{
    const auto in = fileFromArgument (invocation.positional[0]);
    const auto out = fileFromArgument (invocation.positional[1]);
    double tailSeconds = 0.0;

    if (invocation.has ("--tail"))
    {
        const auto typed = invocation.value ("--tail");
        // Takes a plain number or one with an "s" suffix; 0 and 60 are both allowed.
        const auto seconds = readNumberWithUnit (typed, { { "s", 1.0 } });

        if (! seconds.has_value() || *seconds < 0.0 || *seconds > longestTailSeconds)
            return fail ("--tail takes a number of seconds from 0 to " + juce::String ((int) longestTailSeconds) + "; got \"" + typed + "\"");

        tailSeconds = *seconds;
    }

    // The extension test ignores letter case, so "OUT.WAV" passes.
    if (! out.getFileExtension().equalsIgnoreCase (".wav"))
        return fail ("render writes a WAV file: give the output a name ending in .wav, not " + out.getFullPathName());

    if (isSameFile (in, out))
        return fail ("cannot write " + out.getFullPathName() + ": it is the input file; give the output another name");

    if (const auto problem = checkWritable (out); problem.isNotEmpty())
        return fail (problem);

    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    juce::String error;

    if (! readWav (in, audio, sampleRate, error))
        return fail (error);

    // The tail is rounded to whole samples: 0.5 s at 44100 Hz gives 22050.
    if (const auto status = process (invocation, audio, sampleRate, juce::roundToInt (tailSeconds * sampleRate)); status != exitOk)
        return status;

    // The output is written only after processing returned success.
    if (! writeWav (out, audio, sampleRate, error))
        return fail (error);

    return exitOk;
}

int runDemo (const Invocation& invocation)
{
    // The demo runs at a fixed 48 kHz with no tail and writes no file.
    constexpr double sampleRate = 48000.0;
    auto audio = makeDemoSignal (sampleRate);
    return process (invocation, audio, sampleRate, 0);
}

} // namespace pikfoldhost::cli
