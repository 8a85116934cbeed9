// What the test host reads from a user, without a plug-in: typed values
// against the plug-in's own parameter layout, and the WAV files it reads and
// writes.

#include "ParameterTable.h"
#include "WavFiles.h"

#include "processor/ParameterText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pikfoldhost;

namespace
{
    // A unit's factor multiplies the number typed before it, for example "2.5khz" gives 2500.
    const std::vector<TypedUnit> hertz { { "Hz", 1.0 }, { "kHz", 1000.0 } };
    const std::vector<TypedUnit> decibels { { "dB", 1.0 } };
}

// An empty expectation means refused. The accepted form is an optional sign, digits with an
// optional point on either side, and optionally one known unit in any letter case, with or without
// a space. Exponents, commas, hex, words such as nan or inf, a bare sign or point, repeated or
// unknown units and a split unit are all refused.
TEST (TypedValue, NumbersTakeOnlyAPlainDecimalAndAUnitTheParameterKnows)
{
    struct Case { const char* typed; const std::vector<TypedUnit>* units; std::optional<double> expected; };
    const Case cases[] = {
        { "12", &decibels, 12.0 },        { " -6 dB ", &decibels, -6.0 },  { "-6dB", &decibels, -6.0 },
        { "6 DB", &decibels, 6.0 },       { "+7", &decibels, 7.0 },        { ".5", &decibels, 0.5 },
        { "5.", &decibels, 5.0 },         { "-0", &decibels, 0.0 },        { "2 kHz", &hertz, 2000.0 },
        { "2.5khz", &hertz, 2500.0 },     { "250 Hz", &hertz, 250.0 },     { "250hz", &hertz, 250.0 },
        // refused
        { "", &decibels, {} },            { "   ", &decibels, {} },        { "abc", &decibels, {} },
        { "nan", &decibels, {} },         { "inf", &decibels, {} },        { "-inf", &decibels, {} },
        { "1e3", &decibels, {} },         { "6,5 dB", &decibels, {} },     { "6,5", &decibels, {} },
        { "2k", &hertz, {} },             { "12 dB dB", &decibels, {} },   { "-", &decibels, {} },
        { ".", &decibels, {} },           { "1..2", &decibels, {} },       { "2-3", &decibels, {} },
        { "+-2", &decibels, {} },         { "dB", &decibels, {} },         { "5 %", &decibels, {} },
        { "5 ms", &hertz, {} },           { "0x10", &decibels, {} },       { "5 k Hz", &hertz, {} },
    };

    for (const auto& c : cases)
    {
        // The typed text is quoted in the trace so blank and space-only cases can be told apart in
        // a failure.
        SCOPED_TRACE (juce::String ("\"") + c.typed + "\"");
        EXPECT_EQ (readNumberWithUnit (c.typed, *c.units), c.expected);
    }

    // A number too long for a double is still a number (the range clamps it), never NaN.
    const auto huge = readPlainNumber ("1" + juce::String::repeatedString ("0", 400));
    // With 400 zeros, either a huge finite value or infinity passes these checks; only NaN fails,
    // since range clamping happens later in checkTypedValue.
    ASSERT_TRUE (huge.has_value());
    EXPECT_FALSE (std::isnan (*huge));
    EXPECT_GT (*huge, 1.0e300);
}

TEST (TypedValue, SwitchesAndChoicesTakeTheirWordsInAnyLetterCase)
{
    struct SwitchCase { const char* typed; std::optional<bool> expected; };
    // Switch words are on, off, true, false, 1 and 0, trimmed and in any letter case; near misses
    // such as "yes", "01" and "1.0" are refused.
    const SwitchCase switches[] = {
        { "on", true }, { " ON ", true }, { "True", true }, { "1", true },
        { "off", false }, { "OFF", false }, { "false", false }, { "0", false },
        { "maybe", {} }, { "", {} }, { "yes", {} }, { "01", {} }, { "flip", {} }, { "1.0", {} },
    };

    for (const auto& c : switches)
        EXPECT_EQ (readSwitchWord (c.typed), c.expected) << "\"" << c.typed << "\"";

    const juce::StringArray modes { "OFF", "SAFE", "AGGRO" };
    struct ChoiceCase { const char* typed; int expected; };
    // findChoice returns the index of the exact choice word, ignoring case and surrounding spaces,
    // or -1. An index typed as a digit, a prefix and two words are all refused.
    const ChoiceCase choices[] = {
        { "safe", 1 }, { "Safe", 1 }, { " SAFE ", 1 }, { "aggro", 2 }, { "off", 0 },
        { "1", -1 }, { "MEDIUM", -1 }, { "", -1 }, { "saf", -1 }, { "SAFE AGGRO", -1 },
    };

    for (const auto& c : choices)
        EXPECT_EQ (findChoice (c.typed, modes), c.expected) << "\"" << c.typed << "\"";
}

TEST (HostParameterTable, HoldsThePluginsLayoutWithRangesInTheUnitsAUserTypes)
{
    const ParameterTable table;
    const char* const ids[] = {
        "bypassOn", "inputGain", "outputGain", "headroom", "trafoOn", "wetPolarity", "msDelayForPhase",
        "globalMix", "clipMode", "bassFrequency", "bassAmplitude", "bassDrive", "bassDriveAmount", "pik",
        "mainDriveFrequency", "mainDriveQ", "mainDriveSaturation", "mainDriveAmount",
    };

    // The table must hold exactly these parameters, in this order, checked position by position
    // below.
    ASSERT_EQ (table.entries().size(), std::size (ids));

    for (size_t i = 0; i < std::size (ids); ++i)
    {
        const auto& e = table.entries()[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (e.id, ids[i]);

        // Found by id and by name in any letter case.
        EXPECT_EQ (table.find (e.id.toUpperCase()), &e);
        EXPECT_EQ (table.find (e.name.toLowerCase()), &e);

        // Only number entries have a typed range to compare with the plug-in.
        if (e.kind != ValueKind::number)
            continue;

        // The range as typed is what the plug-in shows at its ends (so the
        // fractions are typed in percent, like their text).
        EXPECT_NEAR (pikfold::parseParameterText (e.reference->getText (0.0f, 64)), e.minimum, 1.0e-3);
        EXPECT_NEAR (pikfold::parseParameterText (e.reference->getText (1.0f, 64)), e.maximum, 1.0e-3);
    }

    // An unknown name and the empty string both find nothing.
    EXPECT_EQ (table.find ("no such parameter"), nullptr);
    EXPECT_EQ (table.find (""), nullptr);

    struct Row { const char* id; const char* range; const char* defaultText; };
    // describeRange writes "min to max unit" for numbers, adds the step for stepped ones, "on or
    // off" for switches and the word list for choices; defaultText is the plug-in's text for the
    // default.
    const Row rows[] = {
        { "bypassOn", "on or off", "Off" },                   { "inputGain", "-24 to 24 dB", "0.00 dB" },
        { "outputGain", "-36 to 36 dB", "0.00 dB" },         { "headroom", "0 to 100 %", "50%" },
        { "msDelayForPhase", "0 to 6 ms in steps of 0.01", "0.00 ms" },
        { "clipMode", "OFF, SAFE, AGGRO", "OFF" },            { "bassFrequency", "10 to 240 Hz", "50 Hz" },
        { "mainDriveFrequency", "20 to 20000 Hz", "2000 Hz" }, { "mainDriveAmount", "0 to 100 %", "100%" },
    };

    for (const auto& r : rows)
    {
        auto* e = table.find (r.id);
        ASSERT_NE (e, nullptr) << r.id;
        EXPECT_EQ (describeRange (*e), r.range) << r.id;
        EXPECT_EQ (e->defaultText, r.defaultText) << r.id;
    }
}

TEST (HostParameterTable, TypedValuesAreAppliedClampedWithAWarningOrRefusedWithWhatIsAccepted)
{
    const ParameterTable table;

    struct Accepted { const char* id; const char* typed; const char* applied; const char* warning; };
    // Out-of-range numbers are clamped to the nearer end, with a warning naming the id, the
    // display name, the typed text, the range and the applied text. For example, "99 dB" on -24 to
    // 24 applies 24.00 dB, and "1000 kHz" is 1,000,000 Hz, so it applies 20000 Hz. For the 1
    // followed by hundreds of zeros, only the warning's tail is checked.
    const Accepted accepted[] = {
        { "inputGain", "-6 dB", "-6.00 dB", "" },
        { "inputGain", "99 dB", "24.00 dB", "inputGain (\"Input\"): \"99 dB\" is outside -24 to 24 dB; applied 24.00 dB" },
        { "inputGain", "-1000000", "-24.00 dB", "inputGain (\"Input\"): \"-1000000\" is outside -24 to 24 dB; applied -24.00 dB" },
        { "inputGain", "1" "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000", "24.00 dB", "applied 24.00 dB" },
        { "headroom", "25%", "25%", "" },
        { "headroom", "150", "100%", "headroom (\"Headroom\"): \"150\" is outside 0 to 100 %; applied 100%" },
        { "bassDriveAmount", "70", "70%", "" },
        { "globalMix", "-5 %", "0%", "globalMix (\"Global Mix\"): \"-5 %\" is outside 0 to 100 %; applied 0%" },
        { "msDelayForPhase", "2.513", "2.51 ms", "" },
        { "bassFrequency", "5 Hz", "10 Hz", "bassFrequency (\"LOW Frequency\"): \"5 Hz\" is outside 10 to 240 Hz; applied 10 Hz" },
        { "mainDriveFrequency", "2 kHz", "2000 Hz", "" },
        { "mainDriveFrequency", "6.5kHz", "6500 Hz", "" },
        { "mainDriveFrequency", "1000 kHz", "20000 Hz", "applied 20000 Hz" },
        { "clipMode", "safe", "SAFE", "" },
        { "clipMode", "Aggro", "AGGRO", "" },
        { "trafoOn", "OFF", "Off", "" },
        { "wetPolarity", "1", "On", "" },
        { "bypassOn", "true", "On", "" },
    };

    for (const auto& c : accepted)
    {
        // The typed text is cut to 20 characters in the trace so the very long literal does not
        // flood failure output.
        SCOPED_TRACE (juce::String (c.id) + "=" + juce::String (c.typed).substring (0, 20));
        auto* e = table.find (c.id);
        ASSERT_NE (e, nullptr);
        const auto checked = checkTypedValue (*e, c.typed);
        ASSERT_TRUE (checked.accepted) << checked.message;
        EXPECT_EQ (checked.appliedText, c.applied);
        // The applied text must match both what checkTypedValue reports and what the plug-in shows
        // at the chosen normalised value; "2.513" shows as "2.51 ms".
        EXPECT_EQ (e->reference->getText (checked.normalised, 64), c.applied);

        // An empty expected warning demands an empty message; otherwise the expectation only has
        // to appear inside the message.
        if (*c.warning == 0)
            EXPECT_EQ (checked.message, "");
        else
            EXPECT_TRUE (checked.message.contains (c.warning)) << checked.message;
    }

    struct Refused { const char* id; const char* typed; const char* message; };
    // A refusal names the id, the display name and what is accepted: a number's range and units,
    // the choice list or the switch words. It ends with the typed text quoted.
    const Refused refused[] = {
        { "inputGain", "abc", "inputGain (\"Input\") takes a number from -24 to 24, optionally followed by dB; got \"abc\"" },
        { "inputGain", "", "inputGain (\"Input\") takes a number from -24 to 24, optionally followed by dB; got \"\"" },
        { "inputGain", "nan", "got \"nan\"" },
        { "inputGain", "6,5 dB", "got \"6,5 dB\"" },
        { "inputGain", "6 %", "got \"6 %\"" },
        { "headroom", "50 dB", "headroom (\"Headroom\") takes a number from 0 to 100, optionally followed by %; got \"50 dB\"" },
        { "mainDriveFrequency", "2k", "mainDriveFrequency (\"HI Frequency\") takes a number from 20 to 20000, optionally followed by Hz or kHz; got \"2k\"" },
        { "msDelayForPhase", "3 s", "msDelayForPhase (\"Delay (ms)\") takes a number from 0 to 6, optionally followed by ms; got \"3 s\"" },
        { "clipMode", "1", "clipMode (\"Limiter Mode\") takes one of OFF, SAFE, AGGRO (any letter case); got \"1\"" },
        { "clipMode", "MEDIUM", "got \"MEDIUM\"" },
        { "trafoOn", "maybe", "trafoOn (\"Trafo\") takes on, off, true, false, 1 or 0; got \"maybe\"" },
        { "wetPolarity", "flip", "wetPolarity (\"Phase Flip\") takes on, off, true, false, 1 or 0; got \"flip\"" },
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (juce::String (c.id) + "=" + c.typed);
        auto* e = table.find (c.id);
        ASSERT_NE (e, nullptr);
        const auto checked = checkTypedValue (*e, c.typed);
        EXPECT_FALSE (checked.accepted);
        // Matching by contains lets the short expectations check only the quoted "got" tail.
        EXPECT_TRUE (checked.message.contains (c.message)) << checked.message;
    }
}

namespace
{
    // The folder is created on construction and removed with everything in it on destruction, so
    // files are cleaned up even when an ASSERT returns early.
    struct TempFolder
    {
        TempFolder() { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }
        // A name of its own: tests run in parallel processes, and a name that
        // is merely free when checked can be taken by another one before use.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("pikfold-wav-" + juce::Uuid().toString());
    };

    // Each channel gets a sawtooth with a 200-frame period, shifted by 0.125 per channel so
    // channels differ. For example, channel 1 at frame 100 is 0.5 - 0.5 + 0.125 = 0.125.
    juce::AudioBuffer<float> ramp (int channels, int frames)
    {
        juce::AudioBuffer<float> audio (channels, frames);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < frames; ++i)
                audio.setSample (ch, i, (float) (i % 200) / 200.0f - 0.5f + 0.125f * (float) ch);
        return audio;
    }

    /** A WAV file as another program writes it (JUCE's own writer). */
    void writeWithJuce (const juce::File& file, const juce::AudioBuffer<float>& audio, int bits)
    {
        // Deleting first makes the writer start on an empty file rather than after earlier
        // contents.
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        ASSERT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, (unsigned int) audio.getNumChannels(), bits, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer now owns the stream, so the stream's own pointer is released. If creation had
        // failed, the ASSERT returns while the unique_ptr still deletes the stream. The writer
        // completes the file when it is destroyed at the end of this function.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
    }

    // These read little-endian fields and four-character chunk tags at a byte offset in the loaded
    // file.
    juce::uint32 le32 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + at); }
    std::string tag (const juce::MemoryBlock& b, size_t at) { return std::string (static_cast<const char*> (b.getData()) + at, 4); }
    juce::uint16 le16 (const juce::MemoryBlock& b, size_t at) { return juce::ByteOrder::littleEndianShort (static_cast<const char*> (b.getData()) + at); }
}

TEST (HostWavFiles, WrittenFilesCarryACompleteFloatFormatChunkAndReadBackExactly)
{
    TempFolder temp;

    for (int channels : { 1, 2 })
    {
        SCOPED_TRACE (juce::String (channels) + " channel(s)");
        const auto audio = ramp (channels, 1001);
        const auto file = temp.folder.getChildFile ("out.wav");
        juce::String error;
        ASSERT_TRUE (writeWav (file, audio, 44100.0, error)) << error;

        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        // The header is 58 bytes: 12 for RIFF, 26 for fmt with its extension size, 12 for fact and
        // 8 for the data chunk header. Stereo with 1001 frames gives 58 + 8008 = 8066 bytes.
        ASSERT_EQ (bytes.getSize(), 58u + 1001u * 4u * (size_t) channels);
        EXPECT_EQ (le32 (bytes, 4), bytes.getSize() - 8);         // RIFF size
        EXPECT_EQ (tag (bytes, 12), "fmt ");
        EXPECT_EQ (le32 (bytes, 16), 18u);                         // fmt chunk with its extension size
        EXPECT_EQ (le16 (bytes, 20), 3);                           // IEEE float
        EXPECT_EQ (le16 (bytes, 22), channels);
        EXPECT_EQ (le32 (bytes, 24), 44100u);
        // The byte rate is rate × 4 bytes × channels, and the block align below is 4 × channels.
        EXPECT_EQ (le32 (bytes, 28), 44100u * 4u * (juce::uint32) channels);
        EXPECT_EQ (le16 (bytes, 32), 4 * channels);
        EXPECT_EQ (le16 (bytes, 34), 32);
        EXPECT_EQ (le16 (bytes, 36), 0);                           // no extension, but its size is there
        EXPECT_EQ (tag (bytes, 38), "fact");
        EXPECT_EQ (le32 (bytes, 46), 1001u);
        EXPECT_EQ (tag (bytes, 50), "data");
        EXPECT_EQ (le32 (bytes, 54), 1001u * 4u * (juce::uint32) channels);

        juce::AudioBuffer<float> back;
        double rate = 0.0;
        ASSERT_TRUE (readWav (file, back, rate, error)) << error;
        EXPECT_EQ (rate, 44100.0);
        ASSERT_EQ (back.getNumChannels(), channels);
        ASSERT_EQ (back.getNumSamples(), 1001);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 1001; ++i)
                ASSERT_EQ (back.getSample (ch, i), audio.getSample (ch, i)) << "ch " << ch << " sample " << i;
    }

    // Beyond 4 GiB the header becomes RF64, which a reader still sizes right.
    const juce::uint64 frames = 600'000'000; // stereo float: 4.8 GB of samples
    // 600,000,000 stereo float frames come to 4.8e9 bytes, more than a 32-bit RIFF size can hold,
    // so only a header is built and checked.
    const auto header = makeFloatWavHeader (2, 48000.0, frames);
    EXPECT_EQ (tag (header, 0), "RF64");
    juce::WavAudioFormat wav;
    // The reader parses the header alone from memory and must still report the full length from
    // the RF64 sizes.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (header, true), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) frames);
    EXPECT_TRUE (reader->usesFloatingPointData);
}

TEST (HostWavFiles, InputsItCannotUseAreRefusedNamingTheFileAndTheProblem)
{
    TempFolder temp;
    const auto good = temp.folder.getChildFile ("good.wav");
    writeWithJuce (good, ramp (2, 4800), 24);
    juce::MemoryBlock goodBytes;
    ASSERT_TRUE (good.loadFileAsData (goodBytes));

    // cut writes the first length bytes of the good 24-bit file under a new name.
    const auto cut = [&] (const char* name, size_t length)
    {
        const auto f = temp.folder.getChildFile (name);
        f.replaceWithData (goodBytes.getData(), length);
        return f;
    };

    const auto garbage = temp.folder.getChildFile ("garbage.wav");
    garbage.replaceWithText ("RIFF but not really a wave file at all");
    const auto empty = temp.folder.getChildFile ("empty.wav");
    // The empty file is a valid WAV with zero frames, to be refused for holding no samples.
    writeWithJuce (empty, juce::AudioBuffer<float> (2, 0), 16);
    const auto threeChannels = temp.folder.getChildFile ("three.wav");
    writeWithJuce (threeChannels, ramp (3, 100), 16);
    const auto zeroBytes = temp.folder.getChildFile ("zero-bytes.wav");
    // A zero-byte file, to be refused as not a WAV file.
    zeroBytes.create();

    // 64-bit samples, which the framework's reader does not take: plain and
    // extensible format chunks, after a chunk the reader must step over.
    const auto wide = [&] (const char* name, int format, int subFormat)
    {
        // Format tag 0xfffe selects the extensible layout with its 40-byte fmt chunk; otherwise
        // the plain 16-byte one.
        const bool extensible = format == 0xfffe;
        const int fmtBytes = extensible ? 40 : 16;
        juce::MemoryOutputStream bytes;
        // The RIFF size counts WAVE (4), the JUNK chunk (8 + 4), the fmt header (8), the fmt body,
        // the data header (8) and 64 sample bytes.
        bytes.write ("RIFF", 4); bytes.writeInt (4 + 8 + 4 + 8 + fmtBytes + 8 + 64); bytes.write ("WAVE", 4);
        // The JUNK chunk before fmt forces the reader to step over an unknown chunk.
        bytes.write ("JUNK", 4); bytes.writeInt (4); bytes.writeInt (0);
        bytes.write ("fmt ", 4); bytes.writeInt (fmtBytes); bytes.writeShort ((short) format); bytes.writeShort (1);
        // Mono at 48000 Hz with 8-byte frames and 64 bits per sample.
        bytes.writeInt (48000); bytes.writeInt (48000 * 8); bytes.writeShort (8); bytes.writeShort (64);
        if (extensible)
        {
            // These extension fields are its size, the valid bits and the channel mask; the
            // sub-format code follows, and the fixed bytes after it complete the sub-format field.
            bytes.writeShort (22); bytes.writeShort (64); bytes.writeInt (4);
            bytes.writeShort ((short) subFormat); bytes.writeShort (0);
            bytes.write ("\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 12);
        }
        bytes.write ("data", 4); bytes.writeInt (64);
        // Eight doubles make the 64 data bytes the chunk announces.
        for (int i = 0; i < 8; ++i)
            bytes.writeDouble (0.5);
        const auto f = temp.folder.getChildFile (name);
        f.replaceWithData (bytes.getData(), bytes.getDataSize());
        return f;
    };

    // The good file is 24-bit stereo, 6 bytes a frame, so its samples are its last 28800 bytes.
    // Cutting at dataStart leaves 0 samples, adding 2400 × 6 leaves 2400, and dropping the last
    // byte leaves a partial frame, counted as 4799.
    const auto dataStart = goodBytes.getSize() - 4800u * 6u;
    struct Case { juce::File file; const char* problem; };
    const Case cases[] = {
        { temp.folder.getChildFile ("missing.wav"), "no such file" },
        { temp.folder, "it is a folder, not a file" },
        { zeroBytes, "not a WAV file, or a sample format this host cannot read" },
        { garbage, "not a WAV file, or a sample format this host cannot read" },
        { empty, "it holds no samples" },
        { threeChannels, "3 channels; only mono and stereo files are supported" },
        { cut ("header-only.wav", dataStart), "the file is cut short: its header announces 4800 samples, it holds 0" },
        { cut ("half.wav", dataStart + 2400 * 6), "the file is cut short: its header announces 4800 samples, it holds 2400" },
        { cut ("mid-frame.wav", goodBytes.getSize() - 1), "the file is cut short: its header announces 4800 samples, it holds 4799" },
        { wide ("double.wav", 3, 0), "64-bit float samples; this host reads 8- to 32-bit integer and 32-bit float WAV files" },
        { wide ("double-extensible.wav", 0xfffe, 3), "64-bit float samples; this host reads 8- to 32-bit integer and 32-bit float WAV files" },
        { wide ("int64.wav", 1, 0), "64-bit integer samples; this host reads 8- to 32-bit integer and 32-bit float WAV files" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        juce::String error;
        EXPECT_FALSE (readWav (c.file, audio, rate, error));
        // Every error has the exact form "cannot read <full path>: <problem>".
        EXPECT_EQ (error, "cannot read " + c.file.getFullPathName() + ": " + c.problem);
    }

    // The intact file reads, and so does one with a chunk after its samples.
    for (int bits : { 16, 24, 32 })
    {
        // Each bit depth is rewritten over good.wav; goodBytes still holds the 24-bit version used
        // by cut and the trailer test.
        writeWithJuce (good, ramp (2, 4800), bits);
        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        juce::String error;
        EXPECT_TRUE (readWav (good, audio, rate, error)) << bits << " bits: " << error;
        EXPECT_EQ (audio.getNumSamples(), 4800);
    }

    juce::MemoryBlock withTrailer (goodBytes);
    // A LIST chunk with a 4-byte body follows the samples, so the reader must stop at the end of
    // the data chunk.
    withTrailer.append ("LIST\4\0\0\0INFO", 12);
    const auto trailer = temp.folder.getChildFile ("trailer.wav");
    trailer.replaceWithData (withTrailer.getData(), withTrailer.getSize());
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    juce::String error;
    EXPECT_TRUE (readWav (trailer, audio, rate, error)) << error;
}

TEST (HostWavFiles, AWriteThatCannotHappenSaysWhyAndLeavesTheFolderAsItWas)
{
    TempFolder temp;
    const auto audio = ramp (2, 100);
    juce::String error;

    const auto inMissingFolder = temp.folder.getChildFile ("no-such-folder/out.wav");
    // A missing parent folder is refused, with the folder itself named in the message.
    EXPECT_FALSE (writeWav (inMissingFolder, audio, 48000.0, error));
    EXPECT_EQ (error, "cannot write " + inMissingFolder.getFullPathName() + ": the folder "
                      + inMissingFolder.getParentDirectory().getFullPathName() + " does not exist");

    const auto folder = temp.folder.getChildFile ("a-folder.wav");
    ASSERT_TRUE (folder.createDirectory());
    // A target that is a folder is refused, and the folder stays in place.
    EXPECT_FALSE (writeWav (folder, audio, 48000.0, error));
    EXPECT_EQ (error, "cannot write " + folder.getFullPathName() + ": it is a folder");
    EXPECT_TRUE (folder.isDirectory());

    // A good write replaces an earlier file and leaves no temporary file behind.
    const auto out = temp.folder.getChildFile ("out.wav");
    ASSERT_TRUE (out.replaceWithText ("earlier"));
    ASSERT_TRUE (writeWav (out, audio, 48000.0, error)) << error;
    // Stereo float takes 8 bytes a frame: 58 + 100 × 8 = 858 bytes, so the earlier text was fully
    // replaced.
    EXPECT_EQ (out.getSize(), 58 + 100 * 8);
    // Only a-folder.wav and out.wav remain, counted both without and with hidden files, so no
    // hidden or visible temporary file was left by the writes.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 2);
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}
