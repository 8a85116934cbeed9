// pikfold-host as a user runs it: the built program on the built module,
// with the mistakes a user makes, each refused with its exit status and
// message and nothing written, and the good commands still rendering.

#include "WavFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <regex>

extern char** environ;

namespace
{
    struct HostRun
    {
        int status = -1;
        std::string out, err;
    };

    /** A folder in the case's own home, which goes away with the case. */
    juce::File temporaryFolder()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("cli");
        folder.createDirectory();
        return folder;
    }

    /** Runs the built pikfold-host (on the bundle that $PIKFOLD_VST3 names) with
        the arguments, its standard output and error kept apart. */
    HostRun runHost (const std::vector<std::string>& arguments)
    {
        const char* host = PIKFOLD_HOST_PROGRAM;
        const auto outFile = temporaryFolder().getChildFile ("stdout.txt").getFullPathName().toStdString();
        const auto errFile = temporaryFolder().getChildFile ("stderr.txt").getFullPathName().toStdString();

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen (&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        std::vector<std::string> all { host };
        all.insert (all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        pid_t pid = 0;
        HostRun run;
        const int spawned = posix_spawn (&pid, host, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        EXPECT_EQ (spawned, 0) << "cannot start " << host;

        int status = 0;
        if (spawned == 0 && waitpid (pid, &status, 0) == pid)
            run.status = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);

        run.out = juce::File (outFile).loadFileAsString().toStdString();
        run.err = juce::File (errFile).loadFileAsString().toStdString();
        return run;
    }

    std::string path (const juce::File& f) { return f.getFullPathName().toStdString(); }

    /** A path as a regular expression that matches just that path. */
    std::string literal (const std::string& text)
    {
        return std::regex_replace (text, std::regex (R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    }

    /** Every file in the folder (hidden ones too) with its size. */
    std::map<std::string, juce::int64> filesIn (const juce::File& folder)
    {
        std::map<std::string, juce::int64> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            if (! f.getFileName().startsWith ("std"))
                files[path (f)] = f.getSize();
        return files;
    }

    /** 0.3 s of a loud low note with a kick at the start, as a 24-bit stereo file. */
    juce::File input()
    {
        const auto file = temporaryFolder().getChildFile ("in.wav");

        if (! file.existsAsFile())
        {
            juce::AudioBuffer<float> audio (2, 14400);
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const double t = i / 48000.0;
                const double kick = std::exp (-t * 25.0) * std::sin (2.0 * M_PI * (50.0 + 90.0 * std::exp (-t * 40.0)) * t);
                const auto v = (float) (0.45 * std::sin (2.0 * M_PI * 55.0 * t) + 0.45 * kick);
                audio.setSample (0, i, v);
                audio.setSample (1, i, 0.9f * v);
            }

            juce::WavAudioFormat wav;
            std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 2, 24, {}, 0));
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }

        return file;
    }

    juce::File output (const char* name = "out.wav")
    {
        auto f = temporaryFolder().getChildFile (name);
        f.deleteFile();
        return f;
    }

    bool matches (const std::string& text, const std::string& pattern)
    {
        return std::regex_search (text, std::regex (pattern));
    }

    juce::AudioBuffer<float> readBack (const juce::File& file)
    {
        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        juce::String error;
        EXPECT_TRUE (pikfoldhost::readWav (file, audio, rate, error)) << error;
        EXPECT_EQ (rate, 48000.0);
        return audio;
    }

    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    /** render of the input to a file with the given extra arguments; the file read back. */
    juce::AudioBuffer<float> render (const std::vector<std::string>& extra, const char* name, HostRun* log = nullptr)
    {
        const auto out = output (name);
        std::vector<std::string> args { "render", path (input()), path (out) };
        args.insert (args.end(), extra.begin(), extra.end());
        const auto run = runHost (args);
        EXPECT_EQ (run.status, 0) << run.err;
        if (log != nullptr)
            *log = run;
        return run.status == 0 ? readBack (out) : juce::AudioBuffer<float>();
    }
}

TEST (HostCommandLine, RefusesWhatItCannotUseWithTheReasonAndWritesNothing)
{
    const auto folder = temporaryFolder();
    const auto in = path (input());
    const auto out = output();

    juce::MemoryBlock good;
    ASSERT_TRUE (input().loadFileAsData (good));
    const auto truncated = folder.getChildFile ("truncated.wav");
    truncated.replaceWithData (good.getData(), good.getSize() / 2);
    const auto dataStart = good.getSize() - 14400 * 6;
    const auto held = std::to_string ((good.getSize() / 2 - dataStart) / 6);
    const auto notWav = folder.getChildFile ("notes.wav");
    notWav.replaceWithText ("just some text");
    const auto empty = folder.getChildFile ("empty.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (empty.createOutputStream().release());
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 2, 16, {}, 0));
        stream.release();
    }

    const auto missing = path (folder.getChildFile ("missing.wav"));
    const auto inputs = [&] (const std::string& name) { return std::vector<std::string> { "render", name, path (out) }; };
    const auto withParam = [&] (const std::string& assignment) { return std::vector<std::string> { "render", in, path (out), "--param", assignment }; };

    struct Case { std::vector<std::string> args; int status; std::string stderrPattern; };
    const Case cases[] = {
        // input files
        { inputs (missing), 1, "^pikfold-host: cannot read " + literal (missing) + ": no such file\n$" },
        { inputs (path (folder)), 1, "cannot read " + literal (path (folder)) + ": it is a folder, not a file" },
        { inputs (path (notWav)), 1, "cannot read " + literal (path (notWav)) + ": not a WAV file" },
        { inputs (path (empty)), 1, "cannot read " + literal (path (empty)) + ": it holds no samples" },
        { inputs (path (truncated)), 1, "cannot read " + literal (path (truncated)) + ": the file is cut short: its header announces 14400 samples, it holds " + held + "\n" },
        // the output place
        { { "render", in, path (folder.getChildFile ("no-folder/out.wav")) }, 1, "cannot write .*/no-folder/out.wav: the folder .*/no-folder does not exist" },
        // parameter values
        { withParam ("clipMode=1"), 1, R"(^pikfold-host: clipMode \("Limiter Mode"\) takes one of OFF, SAFE, AGGRO \(any letter case\); got "1"\n$)" },
        { withParam ("clipMode=MEDIUM"), 1, R"(clipMode \("Limiter Mode"\) takes one of OFF, SAFE, AGGRO \(any letter case\); got "MEDIUM")" },
        { withParam ("inputGain=abc"), 1, R"(inputGain \("Input"\) takes a number from -24 to 24, optionally followed by dB; got "abc")" },
        { withParam ("inputGain="), 1, R"(inputGain \("Input"\) takes a number from -24 to 24, optionally followed by dB; got "")" },
        { withParam ("inputGain=nan"), 1, R"(inputGain \("Input"\) takes a number .*; got "nan")" },
        { withParam ("inputGain=6,5 dB"), 1, R"(inputGain \("Input"\) takes a number .*; got "6,5 dB")" },
        { withParam ("mainDriveFrequency=2k"), 1, R"(mainDriveFrequency \("HI Frequency"\) takes a number from 20 to 20000, optionally followed by Hz or kHz; got "2k")" },
        { withParam ("trafoOn=maybe"), 1, R"(trafoOn \("Trafo"\) takes on, off, true, false, 1 or 0; got "maybe")" },
        { withParam ("noSuchThing=1"), 1, R"(no parameter "noSuchThing" \(pikfold-host info lists the ids and names\))" },
        { withParam ("inputGain"), 1, R"(--param takes ID=VALUE; got "inputGain")" },
        { { "demo", "--param", "trafoOn=maybe" }, 1, R"(trafoOn \("Trafo"\) takes on, off)" },
        { { "render", in, path (out), "--tail", "abc" }, 1, R"(--tail takes a number of seconds from 0 to 60; got "abc")" },
        { { "render", in, path (out), "--tail", "-1" }, 1, R"(--tail takes a number of seconds from 0 to 60; got "-1")" },
        { { "render", in, path (out), "--tail", "61" }, 1, R"(--tail takes a number of seconds from 0 to 60; got "61")" },
        { { "render", in, path (out), "--preset", "Factory/No Such Preset" }, 1, "no preset file .*Factory/No Such Preset.wex" },
        // usage
        { {}, 2, "no command given\nusage:\n" },
        { { "mix" }, 2, "unknown command \"mix\"" },
        { { "render", in }, 2, "render takes IN.wav OUT.wav; got 1 argument" },
        { { "demo", "--tail", "2" }, 2, "demo does not take --tail" },
        { { "render", in, path (out), "--param" }, 2, "--param needs a value" },
    };

    const auto before = filesIn (folder);

    for (const auto& c : cases)
    {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE (joined);

        const auto run = runHost (c.args);
        EXPECT_EQ (run.status, c.status);
        EXPECT_TRUE (matches (run.err, c.stderrPattern)) << run.err;
        EXPECT_FALSE (matches (run.out, "output ch0")) << "rendered anyway:\n" << run.out;
        EXPECT_FALSE (out.exists()) << "wrote the output";
        EXPECT_EQ (filesIn (folder), before) << "wrote into the folder";
    }
}

TEST (HostCommandLine, AcceptsValuesAsUsersTypeThemExactlyAsTheirPlainForm)
{
    // Each typed form renders the same file as its plain form, and differs
    // from the render without it (so the value did reach the plug-in).
    struct Case { std::vector<std::string> typed, plain, base; std::string warning; };
    const std::vector<std::string> loud { "--param", "outputGain=12" };
    const std::vector<std::string> driven { "--param", "mainDriveSaturation=80" };
    const Case cases[] = {
        { { "--param", "clipMode=safe" }, { "--param", "clipMode=SAFE" }, loud, "" },
        { { "--param", "clipMode=Safe" }, { "--param", "clipMode=SAFE" }, loud, "" },
        { { "--param", "clipMode=aggro" }, { "--param", "clipMode=AGGRO" }, loud, "" },
        { { "--param", "limiter MODE=safe" }, { "--param", "clipMode=SAFE" }, loud, "" },
        { { "--param", "INPUTGAIN=-6 dB" }, { "--param", "inputGain=-6" }, {}, "" },
        { { "--param", "inputGain=99 dB" }, { "--param", "inputGain=24" }, {},
          R"(^pikfold-host: warning: inputGain \("Input"\): "99 dB" is outside -24 to 24 dB; applied 24.00 dB\n$)" },
        { { "--param", "mainDriveFrequency=5 kHz" }, { "--param", "mainDriveFrequency=5000" }, driven, "" },
        { { "--param", "trafoOn=0" }, { "--param", "trafoOn=Off" }, {}, "" },
        { { "--param", "globalMix=50 %" }, { "--param", "globalMix=50" }, {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed[1]);
        auto typed = c.base, plain = c.base;
        typed.insert (typed.end(), c.typed.begin(), c.typed.end());
        plain.insert (plain.end(), c.plain.begin(), c.plain.end());

        HostRun log;
        const auto fromTyped = render (typed, "typed.wav", &log);
        EXPECT_TRUE (c.warning.empty() ? log.err.empty() : matches (log.err, c.warning)) << log.err;

        const auto fromPlain = render (plain, "plain.wav");
        const auto without = render (c.base, "base.wav");
        ASSERT_EQ (fromTyped.getNumSamples(), 14400);
        EXPECT_TRUE (identical (fromTyped, fromPlain));
        EXPECT_FALSE (identical (fromTyped, without));
    }
}

TEST (HostCommandLine, RenderKeepsTheInputsShapeAndTheTailAddsTheRinging)
{
    HostRun log;
    const auto plain = render ({ "--param", "bassAmplitude=100" }, "plain.wav", &log);
    EXPECT_TRUE (log.err.empty()) << log.err;
    EXPECT_TRUE (matches (log.out, "2 channel\\(s\\) at 48000 Hz, 14400 samples in blocks of 512\n")) << log.out;
    ASSERT_EQ (plain.getNumChannels(), 2);
    ASSERT_EQ (plain.getNumSamples(), 14400);

    const auto tailed = render ({ "--param", "bassAmplitude=100", "--tail", "0.5 s" }, "tailed.wav", &log);
    EXPECT_TRUE (matches (log.out, "14400 samples and 24000 of tail in blocks of 512\n")) << log.out;
    ASSERT_EQ (tailed.getNumSamples(), 14400 + 24000);

    float ringing = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 14400; ++i)
            ASSERT_EQ (tailed.getSample (ch, i), plain.getSample (ch, i)) << "ch " << ch << " sample " << i;

        ringing = juce::jmax (ringing, tailed.getMagnitude (ch, 14400, 2400));
    }

    EXPECT_GT (ringing, 1.0e-3f) << "the low band rings on after the input";

    // Mono in, mono out.
    const auto mono = temporaryFolder().getChildFile ("mono.wav");
    juce::String error;
    ASSERT_TRUE (pikfoldhost::writeWav (mono, juce::AudioBuffer<float> (1, 4800), 48000.0, error)) << error;
    const auto out = output ("mono-out.wav");
    const auto run = runHost ({ "render", path (mono), path (out) });
    EXPECT_EQ (run.status, 0) << run.err;
    EXPECT_EQ (readBack (out).getNumChannels(), 1);
}

TEST (HostCommandLine, RenderedFilesReadInSoxWithoutAWarning)
{
    if (std::system ("command -v sox > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed (scripts/setup.sh installs it)";

    for (const auto* tail : { "0", "0.25" })
    {
        const auto out = output ("for-sox.wav");
        ASSERT_EQ (runHost ({ "render", path (input()), path (out), "--tail", tail }).status, 0);

        const auto errFile = temporaryFolder().getChildFile ("sox-stderr.txt");
        const auto command = "sox -V2 '" + path (out) + "' -n stat 2> '" + path (errFile) + "'";
        EXPECT_EQ (std::system (command.c_str()), 0);
        const auto said = errFile.loadFileAsString();
        EXPECT_FALSE (said.contains ("WARN")) << said;
        EXPECT_TRUE (said.contains ("Samples read:")) << said;
    }
}

TEST (HostCommandLine, HelpVersionAndInfoTellAUserWhatToType)
{
    const auto help = runHost ({ "--help" });
    EXPECT_EQ (help.status, 0);
    EXPECT_TRUE (help.err.empty()) << help.err;
    for (const auto* expected : { "usage:", "render IN.wav OUT.wav [--param ID=VALUE ...] [--preset ID] [--tail SECONDS]",
                                  "--param ID=VALUE", "--version", "info" })
        EXPECT_NE (help.out.find (expected), std::string::npos) << expected << "\n" << help.out;

    const auto version = runHost ({ "--version" });
    EXPECT_EQ (version.status, 0) << version.err;
    EXPECT_TRUE (matches (version.out, "^pikFOLD 1\\.5\\.4 by wexLAB \\(VST3, ")) << version.out;

    const auto info = runHost ({ "info" });
    EXPECT_EQ (info.status, 0) << info.err;
    for (const auto* row : {
             R"(\n  bypassOn +Bypass +on or off +Off\n)",
             R"(\n  inputGain +Input +-24 to 24 dB +0\.00 dB\n)",
             R"(\n  headroom +Headroom +0 to 100 % +50%\n)",
             R"(\n  wetPolarity +Phase Flip +on or off +Off\n)",
             R"(\n  msDelayForPhase +Delay \(ms\) +0 to 6 ms in steps of 0\.01 +0\.00 ms\n)",
             R"(\n  clipMode +Limiter Mode +OFF, SAFE, AGGRO +OFF\n)",
             R"(\n  bassFrequency +LOW Frequency +10 to 240 Hz +50 Hz\n)",
             R"(\n  mainDriveFrequency +HI Frequency +20 to 20000 Hz +2000 Hz\n)",
             R"(\n  mainDriveAmount +HI Mix +0 to 100 % +100%\n)" })
        EXPECT_TRUE (matches (info.out, row)) << row << "\n" << info.out;

    for (const auto* id : { "outputGain", "trafoOn", "globalMix", "bassAmplitude", "bassDrive", "bassDriveAmount",
                            "pik", "mainDriveQ", "mainDriveSaturation" })
        EXPECT_TRUE (matches (info.out, std::string ("\n  ") + id + " ")) << id;
}
