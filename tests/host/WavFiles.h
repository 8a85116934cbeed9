#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The test host's WAV files: what it reads, refusing what it cannot use
    with a reason, and the 32-bit float files it writes. */
namespace pikfoldhost
{

/** Reads a mono or stereo WAV file. Refuses, naming the file and the problem:
    a missing file, a folder, a file that cannot be opened or is not a WAV
    file it can read, other channel counts, no samples, a data chunk shorter
    than its header announces, more than an hour of audio. */
bool readWav (const juce::File&, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error);

/** Writes 32-bit float samples with a complete format chunk (its extension
    size included) and a fact chunk (RF64 beyond 4 GiB), through a temporary file that then
    replaces the target: a failed write leaves any earlier file as it was. */
bool writeWav (const juce::File&, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);

/** The header writeWav puts before the samples of a file of this shape. */
juce::MemoryBlock makeFloatWavHeader (int channels, double sampleRate, juce::uint64 frames);

/** Empty when a file can be written at this place, else the reason. */
juce::String checkWritable (const juce::File&);

} // namespace pikfoldhost
