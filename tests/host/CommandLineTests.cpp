// pikfold-host as a user runs it: the built program on the built module,
// with the mistakes a user makes, each refused with its exit status and
// message and nothing written, and the good commands still rendering.

#include "WavFiles.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <map>
#include <optional>
#include <regex>

// The test's own environment is read from environ, and runHost copies it for the child with the
// requested changes applied.
extern char** environ;

namespace
{
    // status stays -1 when the program could not be started or waited for. A run killed by a
    // signal gets 128 plus the signal number, as a shell reports it.
    struct HostRun
    {
        int status = -1;
        std::string out, err;
    };

    /** A folder in the case's own home, which goes away with the case. */
    juce::File temporaryFolder()
    {
        // createDirectory does nothing when the folder already exists, so files made by earlier
        // calls, such as the cached input, are still there.
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("cli");
        folder.createDirectory();
        return folder;
    }

    /** Changes to the environment of one run: a value, or unset (nullopt). */
    using Environment = std::map<std::string, std::optional<std::string>>;

    /** Runs the built pikfold-host (on the bundle that $PIKFOLD_VST3 names) with
        the arguments, its standard output and error kept apart; `launcher`
        goes before the program (looked up in PATH). */
    HostRun runHost (const std::vector<std::string>& arguments, const Environment& changes = {},
                     const std::vector<std::string>& launcher = {})
    {
        // Files are used rather than pipes, so a chatty child cannot block on a full pipe. Both
        // files are truncated on open, so each HostRun holds only its own run's text.
        const auto outFile = temporaryFolder().getChildFile ("stdout.txt").getFullPathName().toStdString();
        const auto errFile = temporaryFolder().getChildFile ("stderr.txt").getFullPathName().toStdString();

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen (&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        // The argv pointers point into the strings of `all`, which outlives the spawn. data() is
        // used because posix_spawn wants non-const char*.
        std::vector<std::string> all = launcher;
        all.push_back (PIKFOLD_HOST_PROGRAM);
        all.insert (all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        // Every entry whose name is changed is dropped first. Only the changes with a value are
        // added back, so nullopt unsets a variable and "" sets it empty. For example, {"DISPLAY",
        // nullopt} leaves the child with no DISPLAY at all.
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
            if (const std::string entry (*e); changes.count (entry.substr (0, entry.find ('='))) == 0)
                environment.push_back (entry);
        for (const auto& [name, value] : changes)
            if (value.has_value())
                environment.push_back (name + "=" + *value);
        std::vector<char*> envp;
        for (auto& e : environment)
            envp.push_back (e.data());
        envp.push_back (nullptr);

        pid_t pid = 0;
        HostRun run;
        // posix_spawnp looks up all[0] in PATH, which is how a launcher such as xvfb-run is found.
        // A failed spawn is recorded as a test failure, and the run keeps status -1.
        const int spawned = posix_spawnp (&pid, all[0].c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy (&actions);
        EXPECT_EQ (spawned, 0) << "cannot start " << all[0];

        int status = 0;
        // Without WIFEXITED a crash would read as some exit code. Here, for example, SIGSEGV (11)
        // shows up as 139.
        if (spawned == 0 && waitpid (pid, &status, 0) == pid)
            run.status = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);

        // The files are read only after waitpid, when the child has closed them. After a failed
        // spawn they are whatever the file actions left there.
        run.out = juce::File (outFile).loadFileAsString().toStdString();
        run.err = juce::File (errFile).loadFileAsString().toStdString();
        return run;
    }

    std::string path (const juce::File& f) { return f.getFullPathName().toStdString(); }

    /** A path as a regular expression that matches just that path. */
    std::string literal (const std::string& text)
    {
        // Puts a backslash before each regex metacharacter ($& is the whole match). A path such as
        // "/tmp/a.b" then matches only a literal dot.
        return std::regex_replace (text, std::regex (R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    }

    /** Every file in the folder (hidden ones too) with its size. */
    std::map<std::string, juce::int64> filesIn (const juce::File& folder)
    {
        // Names starting with "std" are skipped because they are runHost's own stdout.txt and
        // stderr.txt, which change on every run. Keying on path and size catches files created,
        // removed or resized, but not a rewrite of the same size.
        std::map<std::string, juce::int64> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            if (! f.getFileName().startsWith ("std"))
                files[path (f)] = f.getSize();
        return files;
    }

    /** 0.3 s of a loud low note with a kick at the start, as a 24-bit stereo file. */
    juce::File input()
    {
        // The file is made once and then reused, so every test renders the same input: 14400
        // samples at 48000 Hz is 0.3 s.
        const auto file = temporaryFolder().getChildFile ("in.wav");

        if (! file.existsAsFile())
        {
            juce::AudioBuffer<float> audio (2, 14400);
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const double t = i / 48000.0;
                // The kick decays at 25 per second while its pitch falls from 140 Hz (50 + 90)
                // toward 50 Hz. Added at 0.45 to a 55 Hz sine at 0.45, the peak stays below 0.9.
                const double kick = std::exp (-t * 25.0) * std::sin (2.0 * M_PI * (50.0 + 90.0 * std::exp (-t * 40.0)) * t);
                const auto v = (float) (0.45 * std::sin (2.0 * M_PI * 55.0 * t) + 0.45 * kick);
                audio.setSample (0, i, v);
                // The right channel is 0.9 times the left, so a render that swapped or merged the
                // channels would show.
                audio.setSample (1, i, 0.9f * v);
            }

            juce::WavAudioFormat wav;
            // The writer takes the stream over once it exists, so the stream's unique_ptr lets go
            // of it. The writer's destructor at the end of the block completes the file.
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
        // The old file is deleted, so "nothing written" checks and readBack see only what this run
        // made.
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
        // Every render is expected to keep the input's 48000 Hz.
        EXPECT_TRUE (pikfoldhost::readWav (file, audio, rate, error)) << error;
        EXPECT_EQ (rate, 48000.0);
        return audio;
    }

    // memcmp compares the bit patterns, so two renders count as the same only when every float is
    // bit for bit equal, with no tolerance.
    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    /** The plug-in's presets folder (the host's run before has created it). */
    juce::File presetsFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("wexLAB").getChildFile ("pikFOLD").getChildFile ("Presets");
    }

    /** A preset file of these PARAM lines, in the User folder. */
    juce::File userPreset (const char* name, const std::string& params)
    {
        const auto file = presetsFolder().getChildFile ("User").getChildFile (name);
        file.getParentDirectory().createDirectory();
        // The root element is pikFOLDParams, holding the caller's PARAM lines as given.
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pikFOLDParams>\n" + params + "</pikFOLDParams>\n");
        return file;
    }

    bool makeLink (const juce::File& target, const juce::File& link)
    {
        // The link holds the target's full path, so it resolves wherever it is read from.
        return symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
    }

    /** render of the input to a file with the given extra arguments; the file read back. */
    juce::AudioBuffer<float> render (const std::vector<std::string>& extra, const char* name, HostRun* log = nullptr)
    {
        // The extra arguments follow the input and output paths. A failed run returns an empty
        // buffer, so that later comparisons fail rather than read a file left from another run.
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
    // The first half of the good file has a header that still announces all 14400 samples.
    truncated.replaceWithData (good.getData(), good.getSize() / 2);
    // A 24-bit stereo frame is 6 bytes, so the data is 14400 × 6 = 86400 bytes. Assuming the data
    // chunk ends the file, it starts at size − 86400. held is the number of whole frames left in
    // the truncated half: (size / 2 − dataStart) / 6.
    const auto dataStart = good.getSize() - 14400 * 6;
    const auto held = std::to_string ((good.getSize() / 2 - dataStart) / 6);
    const auto notWav = folder.getChildFile ("notes.wav");
    notWav.replaceWithText ("just some text");
    const auto empty = folder.getChildFile ("empty.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (empty.createOutputStream().release());
        // The writer is destroyed at the end of the block with nothing written, which leaves a WAV
        // header announcing zero samples.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 2, 16, {}, 0));
        stream.release();
    }

    // 64-bit float samples, which the host cannot read.
    const auto wide = folder.getChildFile ("wide.wav");
    {
        juce::MemoryOutputStream bytes;
        // The RIFF size covers "WAVE" (4), the fmt chunk header and body (8 + 18 = 26), the data
        // chunk header (8) and 16 doubles of 8 bytes each.
        bytes.write ("RIFF", 4); bytes.writeInt (4 + 26 + 8 + 16 * 8); bytes.write ("WAVE", 4);
        // Format 3 is IEEE float with 2 channels at 48000 Hz. The byte rate is 48000 × 16 and the
        // block is 16 bytes, two 8-byte samples, at 64 bits. The trailing extension size of 0
        // makes the fmt body 18 bytes.
        bytes.write ("fmt ", 4); bytes.writeInt (18); bytes.writeShort (3); bytes.writeShort (2); bytes.writeInt (48000);
        bytes.writeInt (48000 * 16); bytes.writeShort (16); bytes.writeShort (64); bytes.writeShort (0);
        bytes.write ("data", 4); bytes.writeInt (16 * 8);
        for (int i = 0; i < 16; ++i)
            bytes.writeDouble (0.25);
        ASSERT_TRUE (wide.replaceWithData (bytes.getData(), bytes.getDataSize()));
    }

    // The input under other names: a link and a hard link.
    const auto linkToInput = folder.getChildFile ("link-to-in.wav");
    const auto hardLink = folder.getChildFile ("hard-link-to-in.wav");
    // The host must see through both a symbolic link and a hard link when it compares the output
    // with the input.
    ASSERT_TRUE (makeLink (input(), linkToInput));
    ASSERT_EQ (link (input().getFullPathName().toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);
    juce::MemoryBlock inputBytes;
    ASSERT_TRUE (input().loadFileAsData (inputBytes));

    // Preset files the plug-in refuses whole, and ways out of the presets folder.
    ASSERT_EQ (runHost ({ "presets" }).status, 0);
    const auto presets = presetsFolder();
    // Each bad preset starts with a valid line, so a preset applied in part rather than refused
    // whole would change the sound or the settings.
    userPreset ("Unknown Parameter.wex", "  <PARAM id=\"inputGain\" value=\"6\"/>\n  <PARAM id=\"noSuchThing\" value=\"1\"/>\n");
    userPreset ("Not A Number.wex", "  <PARAM id=\"outputGain\" value=\"6\"/>\n  <PARAM id=\"inputGain\" value=\"abc\"/>\n");
    // The copy lies next to the cli folder, outside the presets folder. It is reached only through
    // a link inside User, which the host must refuse as an id.
    const auto outsidePreset = folder.getParentDirectory().getChildFile ("outside.wex");
    ASSERT_TRUE (presets.getChildFile ("Factory/Kick Drum Huge.wex").copyFileTo (outsidePreset));
    ASSERT_TRUE (makeLink (outsidePreset, presets.getChildFile ("User/Leads Out.wex")));
    // An absolute path given as an id is looked up under the presets folder, which is why the
    // expected message shows the presets path twice.
    const auto absolute = path (presets.getChildFile ("Factory/Kick Drum Huge.wex"));
    // presetRefused covers ids that lead out of the folder, while noPresetFile covers names that
    // simply are not there.
    const auto presetRefused = [] (const std::string& id) { return "^pikfold-host: no preset \"" + literal (id) + "\" in the presets folder .*/wexLAB/pikFOLD/Presets \\(pikfold-host presets lists the preset ids\\)\n$"; };
    const auto noPresetFile = [] (const std::string& file) { return "^pikfold-host: no preset file .*/wexLAB/pikFOLD/Presets/" + literal (file) + " \\(pikfold-host presets lists the preset ids\\)\n$"; };

    const auto missing = path (folder.getChildFile ("missing.wav"));
    const auto inputs = [&] (const std::string& name) { return std::vector<std::string> { "render", name, path (out) }; };
    const auto withParam = [&] (const std::string& assignment) { return std::vector<std::string> { "render", in, path (out), "--param", assignment }; };

    // The home folder is part of the default bundle path reported when $PIKFOLD_VST3 is empty.
    const auto home = path (juce::File::getSpecialLocation (juce::File::userHomeDirectory));

    // stderrPattern is a regular expression searched for in standard error. environment adds
    // changes on top of the DISPLAY removal made below.
    struct Case { std::vector<std::string> args; int status; std::string stderrPattern; Environment environment = {}; };
    // Status 2 is kept for parse errors: unknown options, wrong counts, missing values. A value
    // that parses but is unusable, such as "--param=", an unknown id or a bad tail, exits 1 from
    // the command. The output cases reach the input through "..", ".", symbolic links in both
    // directions and a hard link, and each must be refused.
    const Case cases[] = {
        // the plug-in's bundle: an empty $PIKFOLD_VST3 is not set
        { { "info" }, 1, "^pikfold-host: cannot load the plug-in: no such plug-in bundle: " + literal (home) + "/\\.vst3/pikFOLD\\.vst3 \\(name the bundle with --plugin BUNDLE or \\$PIKFOLD_VST3\\)\n$",
          { { "PIKFOLD_VST3", "" } } },
        { { "--plugin", path (folder.getChildFile ("nothing.vst3")), "demo" }, 1, "no such plug-in bundle: " + literal (path (folder.getChildFile ("nothing.vst3"))) + " \\(name the bundle with --plugin" },
        // input files
        { inputs (missing), 1, "^pikfold-host: cannot read " + literal (missing) + ": no such file\n$" },
        { inputs (path (folder)), 1, "cannot read " + literal (path (folder)) + ": it is a folder, not a file" },
        { inputs (path (notWav)), 1, "cannot read " + literal (path (notWav)) + ": not a WAV file" },
        { inputs (path (empty)), 1, "cannot read " + literal (path (empty)) + ": it holds no samples" },
        { inputs (path (truncated)), 1, "cannot read " + literal (path (truncated)) + ": the file is cut short: its header announces 14400 samples, it holds " + held + "\n" },
        { inputs (path (wide)), 1, "^pikfold-host: cannot read " + literal (path (wide)) + ": 64-bit float samples; this host reads 8- to 32-bit integer and 32-bit float WAV files\n$" },
        // the output place
        { { "render", in, path (folder.getChildFile ("no-folder/out.wav")) }, 1, "cannot write .*/no-folder/out.wav: the folder .*/no-folder does not exist" },
        { { "render", in, in }, 1, "^pikfold-host: cannot write " + literal (in) + ": it is the input file; give the output another name\n$" },
        { { "render", in, path (folder) + "/../" + folder.getFileName().toStdString() + "/./in.wav" }, 1, "cannot write " + literal (in) + ": it is the input file" },
        { { "render", in, path (linkToInput) }, 1, "cannot write " + literal (path (linkToInput)) + ": it is the input file" },
        { { "render", path (linkToInput), in }, 1, "cannot write " + literal (in) + ": it is the input file" },
        { { "render", in, path (hardLink) }, 1, "cannot write " + literal (path (hardLink)) + ": it is the input file" },
        { { "render", in, path (folder.getChildFile ("out.flac")) }, 1, "^pikfold-host: render writes a WAV file: give the output a name ending in .wav, not " + literal (path (folder.getChildFile ("out.flac"))) + "\n$" },
        { { "render", in, path (folder.getChildFile ("out.mp3")) }, 1, "render writes a WAV file: give the output a name ending in .wav, not .*/out.mp3\n" },
        { { "render", in, path (folder.getChildFile ("out.wav.txt")) }, 1, "render writes a WAV file" },
        { { "render", in, path (folder.getChildFile ("wav")) }, 1, "render writes a WAV file" },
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
        // presets: only ids of the presets folder, and only files the plug-in takes
        { { "demo", "--preset", "Factory/No Such Preset" }, 1, noPresetFile ("Factory/No Such Preset.wex") },
        { { "demo", "--preset", "../../../../outside" }, 1, presetRefused ("../../../../outside") },
        { { "demo", "--preset", "User/../../../outside" }, 1, presetRefused ("User/../../../outside") },
        { { "demo", "--preset", absolute }, 1, "^pikfold-host: no preset file .*/wexLAB/pikFOLD/Presets/.*/wexLAB/pikFOLD/Presets/Factory/Kick Drum Huge.wex \\(pikfold-host presets" },
        { { "demo", "--preset", "User/Leads Out" }, 1, presetRefused ("User/Leads Out") },
        { { "demo", "--preset", "User/Unknown Parameter" }, 1, "^pikfold-host: cannot load the preset .*/User/Unknown Parameter.wex: it names a parameter the plug-in does not have, \"noSuchThing\"\n$" },
        { { "demo", "--preset", "User/Not A Number" }, 1, "^pikfold-host: cannot load the preset .*/User/Not A Number.wex: the value of inputGain is not a number: \"abc\"\n$" },
        // the display
        { { "editor", "--scale", "150" }, 1, "^pikfold-host: cannot open the display \"\": the editor needs an X display" },
        // usage
        { {}, 2, "no command given\nusage:\n" },
        { { "mix" }, 2, "unknown command \"mix\"" },
        { { "render", in }, 2, "render takes IN.wav OUT.wav; got 1 argument" },
        { { "demo", "--tail", "2" }, 2, "demo does not take --tail" },
        { { "render", in, path (out), "--param" }, 2, "--param needs a value" },
        { { "render", in, path (out), "--param=" }, 1, R"(--param takes ID=VALUE; got "")" },
        { { "demo", "--bogus" }, 2, "^pikfold-host: unknown option \"--bogus\"\nusage:\n" },
        { { "demo", "--bogus", "x" }, 2, "^pikfold-host: unknown option \"--bogus\"\n" },
        { { "demo", "--bogus=x" }, 2, "^pikfold-host: unknown option \"--bogus\"\n" },
        { { "demo", "--tail=2" }, 2, "demo does not take --tail" },
        { { "--version=1" }, 2, "--version takes no value" },
    };

    const auto before = filesIn (folder);
    const auto presetsBefore = filesIn (presets);
    // This is two levels up from Presets, the plug-in's settings folder. An editor that fails to
    // open must not store an interface size there.
    const auto settings = presets.getParentDirectory().getParentDirectory();

    for (const auto& c : cases)
    {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        // Each failure is reported with the arguments of the case that produced it.
        SCOPED_TRACE (joined);

        auto environment = c.environment;
        // With DISPLAY removed, the editor case reports an empty display name and no other case
        // can open a window.
        environment["DISPLAY"] = std::nullopt;
        const auto run = runHost (c.args, environment);
        EXPECT_EQ (run.status, c.status);
        EXPECT_TRUE (matches (run.err, c.stderrPattern)) << run.err;
        // "output ch0" in standard output is taken as the sign that a render ran.
        EXPECT_FALSE (matches (run.out, "output ch0")) << "rendered anyway:\n" << run.out;
        EXPECT_FALSE (out.exists()) << "wrote the output";
        // The folder holds the input, its links and the bad files. After any refused case its file
        // list and sizes must be exactly what they were.
        EXPECT_EQ (filesIn (folder), before) << "wrote into the folder";
        EXPECT_EQ (filesIn (presets), presetsBefore) << "changed the presets folder";
        EXPECT_FALSE (settings.getChildFile ("Rescale-pikFOLD.settings").exists()) << "stored the interface size";
    }

    // A display that is not there, by name.
    const auto noDisplay = runHost ({ "editor", "--scale", "200" }, { { "DISPLAY", ":4999" } });
    EXPECT_EQ (noDisplay.status, 1);
    EXPECT_TRUE (matches (noDisplay.err, "^pikfold-host: cannot open the display \":4999\": the editor needs an X display")) << noDisplay.err;
    EXPECT_FALSE (settings.getChildFile ("Rescale-pikFOLD.settings").exists()) << "stored the interface size";

    juce::MemoryBlock inputAfter;
    ASSERT_TRUE (input().loadFileAsData (inputAfter));
    // The refused writes aimed at the input, its links and its hard link must leave its bytes
    // untouched.
    EXPECT_TRUE (inputAfter == inputBytes) << "the input file changed";
}

TEST (HostCommandLine, AcceptsValuesAsUsersTypeThemExactlyAsTheirPlainForm)
{
    // Each typed form renders the same file as its plain form, and differs
    // from the render without it (so the value did reach the plug-in).
    struct Case { std::vector<std::string> typed, plain, base; std::string warning; };
    // A loud base drives the limiter, so its mode changes the render. The driven base makes the
    // drive frequency audible.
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
        { { "--param=inputGain=3" }, { "--param", "inputGain=3" }, {}, "" },
        { { "--param=clipMode=safe", "--param=outputGain=12" }, { "--param", "clipMode=SAFE", "--param", "outputGain=12" }, {}, "" },
        { { "--tail=0.1" }, { "--tail", "0.1" }, {}, "" },
        { { "--preset=Factory/Kick Drum Huge" }, { "--preset", "Factory/Kick Drum Huge" }, {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.back());
        // The typed and plain forms are both added after the same base, so the comparison isolates
        // the form of the value.
        auto typed = c.base, plain = c.base;
        typed.insert (typed.end(), c.typed.begin(), c.typed.end());
        plain.insert (plain.end(), c.plain.begin(), c.plain.end());

        HostRun log;
        const auto fromTyped = render (typed, "typed.wav", &log);
        // Only the clamped 99 dB case may print anything: a warning naming the range and the value
        // applied.
        EXPECT_TRUE (c.warning.empty() ? log.err.empty() : matches (log.err, c.warning)) << log.err;

        const auto fromPlain = render (plain, "plain.wav");
        const auto without = render (c.base, "base.wav");
        // A failed render returns an empty buffer. This stops the case before comparing two empty
        // buffers as equal.
        ASSERT_GE (fromTyped.getNumSamples(), 14400);
        EXPECT_TRUE (identical (fromTyped, fromPlain));
        // If the render did not differ from the base, the value would not have reached the
        // plug-in, and the match with the plain form would prove nothing.
        EXPECT_FALSE (identical (fromTyped, without));
    }
}

TEST (HostCommandLine, RenderKeepsTheInputsShapeAndTheTailAddsTheRinging)
{
    HostRun log;
    const auto plain = render ({ "--param", "bassAmplitude=100" }, "plain.wav", &log);
    EXPECT_TRUE (log.err.empty()) << log.err;
    // The host reports the shape it rendered: 2 channels, 14400 samples, blocks of 512.
    EXPECT_TRUE (matches (log.out, "2 channel\\(s\\) at 48000 Hz, 14400 samples in blocks of 512\n")) << log.out;
    ASSERT_EQ (plain.getNumChannels(), 2);
    ASSERT_EQ (plain.getNumSamples(), 14400);

    // "0.5 s" is read with its unit, and 0.5 × 48000 gives the 24000 tail samples.
    const auto tailed = render ({ "--param", "bassAmplitude=100", "--tail", "0.5 s" }, "tailed.wav", &log);
    EXPECT_TRUE (matches (log.out, "14400 samples and 24000 of tail in blocks of 512\n")) << log.out;
    ASSERT_EQ (tailed.getNumSamples(), 14400 + 24000);

    float ringing = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
    {
        // The tail only appends: the first 14400 samples must be bit for bit those of the render
        // without it.
        for (int i = 0; i < 14400; ++i)
            ASSERT_EQ (tailed.getSample (ch, i), plain.getSample (ch, i)) << "ch " << ch << " sample " << i;

        // The peak over the first 2400 samples of the tail (50 ms) is checked on each channel.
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
    // std::system returns nonzero when "command -v" finds no sox in PATH.
    if (std::system ("command -v sox > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed (scripts/setup.sh installs it)";

    for (const auto* tail : { "0", "0.25" })
    {
        const auto out = output ("for-sox.wav");
        ASSERT_EQ (runHost ({ "render", path (input()), path (out), "--tail", tail }).status, 0);

        const auto errFile = temporaryFolder().getChildFile ("sox-stderr.txt");
        // -V2 makes sox print warnings about the file, "-n stat" reads it without writing
        // anything, and the quotes keep the paths whole.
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
                                  "--param ID=VALUE", "--version", "info", "presets", "--option VALUE or --option=VALUE" })
        EXPECT_NE (help.out.find (expected), std::string::npos) << expected << "\n" << help.out;

    // Every way of asking for help, including one after an unknown option, must print exactly the
    // same text with exit 0 and nothing on standard error.
    for (const std::vector<std::string> args : { std::vector<std::string> { "-h" }, { "help" }, { "demo", "-h" }, { "demo", "--bogus", "--help" } })
    {
        SCOPED_TRACE (args.back());
        const auto same = runHost (args);
        EXPECT_EQ (same.status, 0);
        EXPECT_EQ (same.out, help.out);
        EXPECT_TRUE (same.err.empty()) << same.err;
    }

    const auto version = runHost ({ "--version" });
    EXPECT_EQ (version.status, 0) << version.err;
    EXPECT_TRUE (matches (version.out, "^pikFOLD 1\\.5\\.4 by wexLAB \\(VST3, ")) << version.out;
    // With $PIKFOLD_VST3 unset, the same bundle given inline through --plugin= must report the
    // same version.
    EXPECT_EQ (runHost ({ "--plugin=" + std::string (std::getenv ("PIKFOLD_VST3")), "--version" }, { { "PIKFOLD_VST3", std::nullopt } }).out, version.out);

    const auto info = runHost ({ "info" });
    EXPECT_EQ (info.status, 0) << info.err;
    // Each row is a parameter's id, name, range and default, separated by one or more spaces, so
    // changes in column width do not break the match.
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

TEST (HostCommandLine, PresetTakesThePluginsIdsFromThePresetsFolder)
{
    const auto listed = runHost ({ "presets" });
    ASSERT_EQ (listed.status, 0) << listed.err;
    EXPECT_TRUE (listed.err.empty()) << listed.err;
    // The listing starts with Factory/808 Transition, then exactly 26 more Factory ids, then
    // either a User id or the end.
    EXPECT_TRUE (matches (listed.out, "^Factory/808 Transition\n(Factory/[^\n]+\n){26}(User/|$)")) << listed.out;
    EXPECT_TRUE (matches (listed.out, "\nFactory/Default\n(.*\n)*Factory/Kick Drum Huge\n")) << listed.out;

    const auto presets = presetsFolder();
    const auto kick = presets.getChildFile ("Factory/Kick Drum Huge.wex");
    // A .WEX extension in upper case is still listed, without the extension.
    ASSERT_TRUE (kick.copyFileTo (presets.getChildFile ("User/Upper Case.WEX")));
    const auto outside = temporaryFolder().getParentDirectory().getChildFile ("outside-listed.wex");
    ASSERT_TRUE (kick.copyFileTo (outside));
    // A link in User that points outside the presets folder must be left out of the listing.
    ASSERT_TRUE (makeLink (outside, presets.getChildFile ("User/Listed Out.wex")));

    const auto withUser = runHost ({ "presets" });
    EXPECT_TRUE (matches (withUser.out, "\nUser/Upper Case\n")) << withUser.out;
    EXPECT_FALSE (matches (withUser.out, "Listed Out")) << withUser.out;

    const auto reference = render ({ "--preset", "Factory/Kick Drum Huge" }, "reference.wav");
    ASSERT_EQ (reference.getNumSamples(), 14400);
    EXPECT_FALSE (identical (reference, render ({}, "plain.wav")));

    const auto loadsTheKick = [&] (const std::string& id)
    {
        SCOPED_TRACE (id);
        EXPECT_TRUE (identical (render ({ "--preset", id }, "by-id.wav"), reference));
    };

    // Among the accepted forms are an id with or without .wex in either case, a backslash
    // separator, surrounding spaces with a leading slash, and a bare name with no folder.
    for (const auto* id : { "Factory/Kick Drum Huge.wex", "Factory/Kick Drum Huge.WEX", "FACTORY/Kick Drum Huge",
                            "Factory\\Kick Drum Huge", " /Factory/Kick Drum Huge ",
                            "User/Upper Case", "User/Upper Case.WEX", "Upper Case" })
        loadsTheKick (id);

    // User/ and Factory/ may be links to another place (a synced folder).
    for (const auto* name : { "User", "Factory" })
    {
        const auto folder = presets.getChildFile (name);
        const auto elsewhere = temporaryFolder().getParentDirectory().getChildFile (std::string ("synced-") + name);
        ASSERT_TRUE (folder.moveFileTo (elsewhere));
        ASSERT_TRUE (makeLink (elsewhere, folder));
    }

    loadsTheKick ("Factory/Kick Drum Huge");
    loadsTheKick ("User/Upper Case");
    // The listing through the linked folders must be identical to the one taken before the move.
    EXPECT_EQ (runHost ({ "presets" }).out, withUser.out);
}

TEST (HostCommandLine, PresetIdsMatchInAnyLetterCase)
{
    const auto reference = render ({ "--preset", "Factory/Kick Drum Huge" }, "reference.wav");
    ASSERT_TRUE (presetsFolder().getChildFile ("Factory/Kick Drum Huge.wex").copyFileTo (presetsFolder().getChildFile ("User/Kick Copy.WEX")));

    // Both the folder and the name match in any letter case, with or without the extension.
    for (const auto* id : { "factory/kick drum huge", "FACTORY/KICK DRUM HUGE.wex", "user/kick copy.wex", "KICK COPY" })
    {
        SCOPED_TRACE (id);
        EXPECT_TRUE (identical (render ({ "--preset", id }, "by-id.wav"), reference));
    }

    // Twins that differ only in letter case: the exact id wins.
    const auto snare = presetsFolder().getChildFile ("Factory/Snare Big Thump.wex");
    ASSERT_TRUE (presetsFolder().getChildFile ("Factory/Kick Drum Huge.wex").copyFileTo (presetsFolder().getChildFile ("User/Twin.wex")));
    ASSERT_TRUE (presetsFolder().getChildFile ("user").createDirectory());
    // This needs a case-sensitive file system. User/Twin.wex holds the kick and user/Twin.wex
    // holds the snare, so each exact id must pick its own file.
    ASSERT_TRUE (snare.copyFileTo (presetsFolder().getChildFile ("user/Twin.wex")));
    EXPECT_TRUE (identical (render ({ "--preset", "User/Twin" }, "twin.wav"), reference));
    EXPECT_TRUE (identical (render ({ "--preset", "user/Twin" }, "twin.wav"), render ({ "--preset", "Factory/Snare Big Thump" }, "snare.wav")));
}

TEST (HostCommandLine, EditorOnASmallScreenTellsTheSizeItOpenedAtOrThatItDoesNotFit)
{
    if (std::system ("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";

    // Under an X server of its own with a screen of this size; another
    // server starting at once may take the display number: try another.
    const auto runOnScreen = [] (const std::string& screen, const std::vector<std::string>& args)
    {
        HostRun run;
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            const auto display = std::to_string (100 + juce::Random::getSystemRandom().nextInt (4000));
            // xvfb-run -n picks the display number and -s passes the server options: one screen of
            // the given size at depth 24, with no TCP listening.
            run = runHost (args, {}, { "xvfb-run", "-n", display, "-s", "-screen 0 " + screen + "x24 -nolisten tcp" });
            if (! matches (run.err, "Xvfb failed to start"))
                break;
        }
        return run;
    };

    // A width and height of 0 mean no screenshot is expected. Loading a missing file gives an
    // image of size 0 × 0.
    struct Case { const char* screen; int status; std::string outPattern, errPattern; int width, height; };
    const Case cases[] = {
        // 200 % and 150 % do not fit; the window steps down to 100 %.
        { "1024x768", 0, "^Editor of pikFOLD [0-9.]+ open at 896 x 528 \\(", "^$", 896, 528 },
        // Not even 75 % fits: it opens at 75 %, and no screenshot is taken of a cut-off window.
        { "640x400", 1, "^Editor of pikFOLD [0-9.]+ open at 672 x 396 \\(",
          "^pikfold-host: no screenshot: the editor's window \\(672 x 396\\) does not fit on the screen \\(640 x 400\\)\n$", 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.screen);
        // Any earlier screenshot is deleted, so an image found afterwards comes from this case.
        const auto shot = output ("small-screen.png");
        const auto run = runOnScreen (c.screen, { "editor", "--scale", "200", "--screenshot", path (shot) });
        EXPECT_EQ (run.status, c.status) << run.err;
        EXPECT_TRUE (matches (run.out, c.outPattern)) << run.out;
        EXPECT_TRUE (matches (run.err, c.errPattern)) << run.err;

        // The image's size is the window size the host reported, which proves the screenshot
        // matches what opened.
        const auto image = juce::ImageFileFormat::loadFrom (shot);
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
    }
}
