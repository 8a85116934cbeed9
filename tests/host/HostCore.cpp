/*
 * Hosts a VST3 plug-in for the tests the way a DAW would. loadPlugin scans a bundle and creates
 * its first plug-in type. describePlugin reports what the host sees. setChannelLayout fixes the
 * main buses. The parameter helpers resolve a typed id or name to a parameter and set it through
 * the plug-in's own text parsing. processInBlocks prepares the plug-in, feeds a whole buffer
 * through it in block-sized chunks in place, and releases it, so a caller loads, optionally sets
 * the layout and parameters, then processes. measure, formatStats and makeDemoSignal supply and
 * summarise the audio around that run.
 */
#include "HostCore.h"

#include "ModuleParameters.h"


#include <cmath>

namespace pikfoldhost
{

Loaded loadPlugin (const juce::File& bundle, double sampleRate, int blockSize)
{
    Loaded result;

    // The existence check comes first so the error names the path and how to give one, instead of
    // the format's less specific failure for a missing bundle.
    if (! bundle.exists())
    {
        result.error = "no such plug-in bundle: " + bundle.getFullPathName()
                     + " (name the bundle with --plugin BUNDLE or $PIKFOLD_VST3)";
        return result;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // findAllTypesForFile adds one description per plug-in class the bundle exposes; only the
    // first is used below, so a multi-plug-in bundle always loads its first type.
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        result.error = "the host found no VST3 plug-in in " + bundle.getFullPathName();
        return result;
    }

    result.description = *found.getFirst();
    // On failure createInstanceFromDescription may write its own reason into result.error, which
    // is kept as is.
    result.plugin = format.createInstanceFromDescription (result.description, sampleRate, blockSize, result.error);

    // Fills in a reason when creation failed silently, so a null plugin always comes with a
    // non-empty error.
    if (result.plugin == nullptr && result.error.isEmpty())
        result.error = "the host could not create an instance of " + result.description.name;

    return result;
}

// Mono and stereo get short names; every other enabled set falls back to JUCE's own description.
static juce::String layoutName (const juce::AudioChannelSet& set)
{
    if (set.isDisabled()) return "disabled";
    if (set == juce::AudioChannelSet::mono()) return "mono";
    if (set == juce::AudioChannelSet::stereo()) return "stereo";
    return set.getDescription();
}

// Only asks whether a one-input, one-output layout would be accepted; the plug-in's current layout
// is not changed.
static bool supportsLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return plugin.checkBusesLayoutSupported (layout);
}

juce::String describePlugin (juce::AudioPluginInstance& plugin, const juce::PluginDescription& d)
{
    juce::String s;
    s << "Name: " << d.name << "\n"
      << "Vendor: " << d.manufacturerName << "\n"
      << "Version: " << d.version << "\n"
      << "Format: " << d.pluginFormatName << "\n"
      << "Category: " << d.category << "\n"
      << "Instrument: " << (d.isInstrument ? "yes" : "no") << "\n"
      << "MIDI in/out: " << (plugin.acceptsMidi() ? "yes" : "no") << "/" << (plugin.producesMidi() ? "yes" : "no") << "\n"
      << "Tail: " << plugin.getTailLengthSeconds() << " s\n"
      << "Latency: " << plugin.getLatencySamples() << " samples\n"
      << "Programs: " << plugin.getNumPrograms() << "\n";

    // Input buses are listed before output buses, each with its default layout; a null bus is
    // skipped.
    for (bool isInput : { true, false })
        for (int i = 0; i < plugin.getBusCount (isInput); ++i)
            if (auto* bus = plugin.getBus (isInput, i))
                s << (isInput ? "Input bus: \"" : "Output bus: \"") << bus->getName() << "\" "
                  << layoutName (bus->getDefaultLayout()) << "\n";

    using Set = juce::AudioChannelSet;
    // Probes five fixed in/out pairs, each as a single main bus on both sides, and prints yes or
    // no for each.
    s << "Layouts: mono->mono " << (supportsLayout (plugin, Set::mono(), Set::mono()) ? "yes" : "no")
      << ", stereo->stereo " << (supportsLayout (plugin, Set::stereo(), Set::stereo()) ? "yes" : "no")
      << ", mono->stereo " << (supportsLayout (plugin, Set::mono(), Set::stereo()) ? "yes" : "no")
      << ", stereo->mono " << (supportsLayout (plugin, Set::stereo(), Set::mono()) ? "yes" : "no")
      << ", quad->quad " << (supportsLayout (plugin, Set::quadraphonic(), Set::quadraphonic()) ? "yes" : "no") << "\n";

    return s;
}

bool setChannelLayout (juce::AudioPluginInstance& plugin, int channels)
{
    // canonicalChannelSet maps 1 to mono and 2 to stereo; the same set is asked for on input and
    // output, and setBusesLayout returns false when the plug-in refuses it.
    const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return plugin.setBusesLayout (layout);
}

juce::AudioProcessorParameter* findParameterById (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    // The VST3 wrapper numbers a parameter by the hash of its id, top bit clear.
    const auto vstId = juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);

    // Only parameters exposed as HostedAudioProcessorParameter can match by id; any others are
    // reachable only by name through findParameter.
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == vstId)
                return p;

    return nullptr;
}

// The id is tried first, so a string that is one parameter's id and another's display name
// resolves to the id's parameter.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& idOrName)
{
    if (auto* p = findParameterById (plugin, idOrName))
        return p;

    // Names are compared ignoring letter case, cut to 256 characters, and the first match in
    // parameter order wins.
    for (auto* p : plugin.getParameters())
        if (p->getName (256).equalsIgnoreCase (idOrName))
            return p;

    return nullptr;
}

bool setParameterFromText (juce::AudioProcessorParameter& p, const juce::String& text)
{
    // The plug-in's own text conversion parses the value, so which units and words are accepted
    // depends on the plug-in. A non-finite result is refused, and a finite one is clamped into
    // 0..1.
    const float normalised = p.getValueForText (text.trim());

    if (! std::isfinite (normalised))
        return false;

    // The change is bracketed as a gesture so listeners see one complete edit, as from a user
    // turning a control.
    p.beginChangeGesture();
    p.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    p.endChangeGesture();
    return true;
}

juce::Result applyParameterAssignment (juce::AudioPluginInstance& plugin, const juce::String& assignment)
{
    // A fresh ParameterTable is built on each call, and only the Result of the apply step is
    // returned.
    const ParameterTable table;
    return ModuleParameters (table, plugin).apply (assignment).result;
}

void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, double sampleRate, int blockSize)
{
    // The rate and block size are set before prepareToPlay so the plug-in prepares for exactly
    // these values.
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);

    // The work buffer is as wide as the widest of the audio and the plug-in's buses. For example,
    // mono audio into a stereo plug-in gives 2 channels, the second fed with silence.
    const int channels = juce::jmax (audio.getNumChannels(), plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // The last block is shorter: 1000 samples with blockSize 256 run as 256, 256, 256 and 232.
        const int n = juce::jmin (blockSize, audio.getNumSamples() - start);
        // Resizing keeps the allocation, and the clear zeroes any channels the audio does not
        // fill, so output left there by the previous block is not fed back in.
        block.setSize (channels, n, false, false, true);
        block.clear();

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, audio, ch, start, n);

        plugin.processBlock (block, midi);
        // Clearing drops any MIDI the plug-in produced so it is not handed back in the next block.
        midi.clear();

        // Only the audio's own channels are copied back; extra plug-in output channels are
        // discarded.
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.copyFrom (ch, start, block, ch, 0, n);
    }

    // Releasing at the end makes each call a self-contained prepare, process and release cycle.
    plugin.releaseResources();
}

ChannelStats measure (const juce::AudioBuffer<float>& audio, int channel)
{
    ChannelStats stats;
    double sum = 0.0;
    const auto* data = audio.getReadPointer (channel);

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        // A non-finite sample flags the channel and is left out of peak and sum, though it still
        // counts in the RMS divisor below.
        if (! std::isfinite (data[i]))
        {
            stats.finite = false;
            continue;
        }

        stats.peak = juce::jmax (stats.peak, std::abs (data[i]));
        sum += (double) data[i] * data[i];
    }

    // An empty buffer gives an RMS of 0 rather than a division by zero.
    stats.rms = audio.getNumSamples() > 0 ? (float) std::sqrt (sum / audio.getNumSamples()) : 0.0f;
    return stats;
}

juce::String formatStats (const char* what, const juce::AudioBuffer<float>& audio)
{
    // A floor of -120 makes silence print as -120.00 dBFS instead of minus infinity; values show
    // two decimals.
    auto dB = [] (float gain) { return juce::String (juce::Decibels::gainToDecibels (gain, -120.0f), 2) + " dBFS"; };

    juce::String s;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const auto stats = measure (audio, ch);
        s << what << " ch" << ch << ": peak " << dB (stats.peak) << ", rms " << dB (stats.rms)
          << (stats.finite ? "" : ", NOT FINITE") << "\n";
    }

    return s;
}

juce::AudioBuffer<float> makeDemoSignal (double sampleRate)
{
    // The signal lasts 4 seconds whatever the rate: 48000 Hz gives 192000 samples per channel.
    const int length = (int) (4.0 * sampleRate);
    juce::AudioBuffer<float> audio (2, length);
    // A fixed seed makes the hat noise the same on every run, so outputs can be compared between
    // runs.
    juce::Random random (1234);

    const double notes[] = { 55.0, 55.0, 73.42, 65.41, 55.0, 82.41, 73.42, 49.0 };
    const double twoPi = juce::MathConstants<double>::twoPi;
    double bassPhase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // The beat index steps every 0.5 s, so the 4 s hold beats 0 to 7, one bass note each. At t
        // = 1.2 s, beat is 2 and sinceBeat is 0.2.
        const int beat = (int) (t * 2.0);          // 120 bpm
        const double sinceBeat = t - beat * 0.5;

        // The phase is accumulated instead of being computed from t, so a note change does not
        // make the sine jump.
        bassPhase += twoPi * notes[beat % 8] / sampleRate;
        const double bass = 0.25 * std::sin (bassPhase);

        // The kick's pitch falls from 115 Hz at the beat toward 45 Hz while its level decays.
        const double kickFrequency = 45.0 + 70.0 * std::exp (-sinceBeat * 30.0);
        const double kick = 0.45 * std::exp (-sinceBeat * 9.0) * std::sin (twoPi * kickFrequency * sinceBeat);

        // The 0.25 s offset places each hat midway between beats: at t = 0.25, sinceHat is 0.
        const double sinceHat = std::fmod (t + 0.25, 0.5);
        const double hat = 0.05 * std::exp (-sinceHat * 60.0) * (random.nextDouble() * 2.0 - 1.0);

        audio.setSample (0, i, (float) (bass + kick + hat));
        // The right channel takes the bass at 0.9 and the hat inverted, so the two channels
        // differ.
        audio.setSample (1, i, (float) (0.9 * bass + kick - hat));
    }

    return audio;
}

} // namespace pikfoldhost
