/*
 * Reads and writes the test host's WAV files. readWav wraps the file's stream in a WatchedStream
 * before handing it to the framework's WAV reader. After reading one frame, it compares the bytes
 * from the sample data's start to the end of the file with the frame count the header announces.
 * After the full read, it can tell that the reader padded a short read with silence. When the
 * reader refuses a file, describeWideSamples walks the chunks itself, only to name a wider sample
 * format. writeWav checks the target, writes the makeFloatWavHeader header and interleaved floats
 * to a temporary file, and lets that replace the target only after a clean flush.
 */
#include "WavFiles.h"

namespace pikfoldhost
{

namespace
{
    // 3600 s times 192000 gives 691,200,000 frames, which still fits the int that audio.setSize
    // and reader->read take in readWav.
    constexpr juce::int64 longestInput = (juce::int64) 60 * 60 * 192000; // an hour at 192 kHz

    /** Passes a file's bytes to the WAV reader and remembers where the reader
        last went and whether a read came back short: the reader itself pads
        a short data chunk with silence without saying so. */
    class WatchedStream final : public juce::InputStream
    {
    public:
        explicit WatchedStream (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}

        juce::int64 getTotalLength() override { return source->getTotalLength(); }
        bool isExhausted() override { return source->isExhausted(); }
        juce::int64 getPosition() override { return source->getPosition(); }

        bool setPosition (juce::int64 position) override
        {
            // Recorded before the seek, whether or not it succeeds; readWav reads the last one
            // after its one-frame read to learn where the sample data begins.
            lastPositionSet = position;
            return source->setPosition (position);
        }

        int read (void* destination, int bytes) override
        {
            const int got = source->read (destination, bytes);
            // Sticky: once a read comes back short it stays true until readWav clears it before
            // the full read.
            shortRead = shortRead || got < bytes;
            return got;
        }

        // -1 means the reader never seeked, and readWav refuses the file on that.
        juce::int64 lastPositionSet = -1;
        bool shortRead = false;

    private:
        std::unique_ptr<juce::InputStream> source;
    };

    // Exactly four bytes, with no terminator, as RIFF chunk ids are.
    void writeTag (juce::OutputStream& out, const char* tag) { out.write (tag, 4); }

    /** "64-bit float" for a RIFF WAV file whose format chunk announces samples
        wider than the framework's reader takes (it stops at 32 bits), so that
        the refusal names them; empty otherwise. */
    juce::String describeWideSamples (const juce::File& file)
    {
        // A second, independent stream on the file; the reader's stream is not touched.
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return {};

        char tag[4] {};
        in.read (tag, 4);

        if (std::memcmp (tag, "RIFF", 4) != 0 && std::memcmp (tag, "RF64", 4) != 0)
            return {};

        in.skipNextBytes (4); // size
        in.read (tag, 4);

        if (std::memcmp (tag, "WAVE", 4) != 0)
            return {};

        // Each chunk is a 4-byte tag and a 32-bit little-endian length, followed by that many
        // bytes of body.
        while (! in.isExhausted())
        {
            if (in.read (tag, 4) != 4)
                return {};

            // Read as unsigned, so a length above 2 GiB stays positive instead of wrapping
            // negative.
            const auto length = (juce::int64) (juce::uint32) in.readInt();
            // Chunk bodies are padded to an even size: a 7-byte body starting at byte 20 gives
            // next = 20 + 7 + 1 = 28.
            const auto next = in.getPosition() + length + (length & 1);

            if (std::memcmp (tag, "fmt ", 4) == 0)
            {
                const auto format = (juce::uint16) in.readShort();
                in.skipNextBytes (12); // channels, rate, bytes a second, block size
                const auto bits = (int) (juce::uint16) in.readShort();
                juce::uint16 subFormat = 0;

                // The extensible format keeps its real format in a subformat field after 8 more
                // bytes; a length of at least 40 means that extension is present.
                if (format == 0xfffe && length >= 40)
                {
                    in.skipNextBytes (8); // extension size, valid bits, channel mask
                    subFormat = (juce::uint16) in.readShort();
                }

                // Only 40, 48, 56 or 64 bits get a description; anything else leaves readWav's
                // general message.
                if (bits <= 32 || bits > 64 || bits % 8 != 0)
                    return {};

                const bool isFloat = format == 3 || subFormat == 3;
                return juce::String (bits) + "-bit " + (isFloat ? "float" : "integer");
            }

            // A seek that fails, such as one past the end, ends the walk with no description.
            if (! in.setPosition (next))
                return {};
        }

        return {};
    }
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
{
    // Puts the full path before each problem and returns false, so every check below is a single
    // return.
    const auto refuse = [&] (const juce::String& problem)
    {
        error = "cannot read " + file.getFullPathName() + ": " + problem;
        return false;
    };

    // A folder also exists, so this check passes folders through to the next one.
    if (! file.exists())
        return refuse ("no such file");

    if (file.isDirectory())
        return refuse ("it is a folder, not a file");

    auto opened = file.createInputStream();

    if (opened == nullptr)
        return refuse ("the file cannot be opened");

    // Kept as a raw pointer: createReaderFor takes the stream (true asks it to delete the stream
    // when opening fails), so watch is read only while reader lives.
    auto* watch = new WatchedStream (std::move (opened));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (watch, true));

    if (reader == nullptr)
    {
        if (const auto wide = describeWideSamples (file); wide.isNotEmpty())
            return refuse (wide + " samples; this host reads 8- to 32-bit integer and 32-bit float WAV files");

        return refuse ("not a WAV file, or a sample format this host cannot read");
    }

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return refuse (juce::String (reader->numChannels) + " channels; only mono and stereo files are supported");

    const auto announced = reader->lengthInSamples;

    if (announced <= 0)
        return refuse ("it holds no samples");

    // Where the samples start: the reader seeks there to read the first one.
    juce::AudioBuffer<float> first ((int) reader->numChannels, 1);
    // Reading frame 0 makes the reader seek to the data start; the sample itself is discarded.
    reader->read (&first, 0, 1, 0, true, true);
    const auto bytesPerFrame = (juce::int64) (reader->numChannels * reader->bitsPerSample / 8);
    // For example, with data starting at byte 44, a file size of 644 and stereo 24-bit frames (2 ×
    // 24 / 8 = 6 bytes), held is 600 / 6 = 100 frames.
    const auto held = bytesPerFrame > 0 ? juce::jmax ((juce::int64) 0, file.getSize() - watch->lastPositionSet) / bytesPerFrame : 0;

    if (watch->lastPositionSet < 0)
        return refuse ("the samples cannot be read");

    // Without this check the reader would fill the missing frames with silence.
    if (held < announced)
        return refuse ("the file is cut short: its header announces " + juce::String (announced) + " samples, it holds "
                       + juce::String (held));

    if (announced > longestInput)
        return refuse ("longer than an hour at 192 kHz; at most " + juce::String (longestInput) + " samples are supported");

    sampleRate = reader->sampleRate;
    audio.setSize ((int) reader->numChannels, (int) announced);
    // Cleared so that only the full read below counts, not the first-frame probe.
    watch->shortRead = false;

    if (! reader->read (&audio, 0, (int) announced, 0, true, true) || watch->shortRead)
        return refuse ("the samples cannot be read to the end");

    return true;
}

juce::MemoryBlock makeFloatWavHeader (int channels, double sampleRate, juce::uint64 frames)
{
    const auto blockAlign = (juce::uint32) channels * 4;
    const auto dataBytes = frames * blockAlign;
    // Each size counts the 8-byte chunk header plus its body.
    constexpr juce::uint64 fmtChunk = 8 + 18, factChunk = 8 + 4, dataHeader = 8, ds64Chunk = 8 + 28;
    // RF64 is used when the RIFF size (counting "WAVE") passes 32 bits; for stereo (8 bytes a
    // frame) that happens from 536,870,906 frames.
    const bool rf64 = 4 + fmtChunk + factChunk + dataHeader + dataBytes > 0xffffffffu;
    const auto riffBytes = 4 + (rf64 ? ds64Chunk : 0) + fmtChunk + factChunk + dataHeader + dataBytes;
    // The header holds an integer rate, so 44100.4 is written as 44100.
    const auto rate = (juce::uint32) juce::roundToInt (sampleRate);
    // In RF64 the 32-bit size fields hold all ones, and the real sizes go into ds64.
    const auto bigOr32 = [rf64] (juce::uint64 v) { return rf64 ? 0xffffffffu : (juce::uint32) v; };

    juce::MemoryOutputStream out;
    writeTag (out, rf64 ? "RF64" : "RIFF");
    out.writeInt ((int) bigOr32 (riffBytes));
    writeTag (out, "WAVE");

    // ds64 holds the 64-bit RIFF size, data size and frame count, then a table length of zero.
    if (rf64)
    {
        writeTag (out, "ds64");
        out.writeInt (28);
        out.writeInt64 ((juce::int64) riffBytes);
        out.writeInt64 ((juce::int64) dataBytes);
        out.writeInt64 ((juce::int64) frames);
        out.writeInt (0); // no table
    }

    // WAVE_FORMAT_IEEE_FLOAT with the (empty) extension size that every
    // format but PCM must carry; readers such as sox warn when it is missing,
    // and sox 14.4 also warns on the WAVE_FORMAT_EXTENSIBLE form of float.
    writeTag (out, "fmt ");
    // 16 standard bytes plus the 2-byte extension size written last.
    out.writeInt (18);
    out.writeShort (3);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    // Bytes a second: 48000 Hz stereo gives 48000 × 8 = 384000.
    out.writeInt ((int) (rate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort (32); // bits per sample
    out.writeShort (0);  // size of the extension

    writeTag (out, "fact");
    out.writeInt (4);
    out.writeInt ((int) bigOr32 (frames));

    writeTag (out, "data");
    // The samples follow straight after, so the header ends with the data length.
    out.writeInt ((int) bigOr32 (dataBytes));

    return out.getMemoryBlock();
}

// Checks only that the target is not a folder and that its parent folder exists.
juce::String checkWritable (const juce::File& file)
{
    if (file.isDirectory())
        return "cannot write " + file.getFullPathName() + ": it is a folder";

    if (! file.getParentDirectory().isDirectory())
        return "cannot write " + file.getFullPathName() + ": the folder " + file.getParentDirectory().getFullPathName() + " does not exist";

    return {};
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
{
    // The check's message becomes the error, and is left empty when the check passes.
    if (error = checkWritable (file); error.isNotEmpty())
        return false;

    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const int channels = audio.getNumChannels(), frames = audio.getNumSamples();

    {
        // Scoped so the stream is destroyed, closing the file, before the temporary replaces the
        // target.
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
        {
            error = "cannot write " + file.getFullPathName() + ": " + out.getStatus().getErrorMessage();
            return false;
        }

        const auto header = makeFloatWavHeader (channels, sampleRate, (juce::uint64) frames);
        out.write (header.getData(), header.getSize());

        // For example, 10000 frames are written as 4096, 4096 and 1808.
        constexpr int chunk = 4096;
        juce::HeapBlock<float> interleaved ((size_t) (chunk * channels));

        for (int start = 0; start < frames; start += chunk)
        {
            const int n = juce::jmin (chunk, frames - start);

            // Interleaved frame by frame (left, right, left, ...) and byte-swapped on big-endian
            // machines, since WAV stores little-endian.
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < channels; ++ch)
                    interleaved[i * channels + ch] = juce::ByteOrder::swapIfBigEndian (audio.getSample (ch, start + i));

            out.write (interleaved.get(), (size_t) (n * channels) * sizeof (float));
        }

        out.flush();

        // Write errors surface here, after the flush.
        if (out.getStatus().failed())
        {
            error = "cannot write " + file.getFullPathName() + ": " + out.getStatus().getErrorMessage();
            return false;
        }
    }

    // Only now is the target touched; on any earlier return it is left as it was.
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName() + ": the finished file cannot replace it";
        return false;
    }

    return true;
}

} // namespace pikfoldhost
