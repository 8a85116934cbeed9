// The built pikFOLD.vst3, loaded through JUCE's VST3 hosting as a DAW loads it.

#include "HostCore.h"
#include "HostPresets.h"

#include "pikfold/Version.h"

#include <gtest/gtest.h>

namespace
{
    // Without PIKFOLD_VST3 the bundle is an empty File, so loading fails and the test reports the
    // loader's error.
    juce::File builtBundle()
    {
        auto* path = std::getenv ("PIKFOLD_VST3");
        return path != nullptr ? juce::File (juce::String::fromUTF8 (path)) : juce::File();
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. Each
    // caller then asserts on the returned pointer. The load's description is copied out only when
    // asked for.
    std::unique_ptr<juce::AudioPluginInstance> load (juce::PluginDescription* description = nullptr)
    {
        auto loaded = pikfoldhost::loadPlugin (builtBundle(), 48000.0, 512);
        EXPECT_NE (loaded.plugin, nullptr) << loaded.error;

        if (description != nullptr)
            *description = loaded.description;

        return std::move (loaded.plugin);
    }

    // Display names of the plug-in's 18 parameters; entry i is expected at params[i].
    const char* const parameterNames[] = {
        "Bypass", "Input", "Output", "Headroom", "Trafo", "Phase Flip", "Delay (ms)", "Global Mix",
        "Limiter Mode", "LOW Frequency", "LOW Reso", "LOW Drive", "LOW Mix", "LOW Grit",
        "HI Frequency", "HI Width", "HI Drive", "HI Mix",
    };
}

TEST (HostedPlugin, ReportsItsIdentityAndBuses)
{
    juce::PluginDescription d;
    auto plugin = load (&d);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (d.name, "pikFOLD");
    EXPECT_EQ (d.manufacturerName, "wexLAB");
    EXPECT_EQ (d.version, pikfold::productVersion);
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.category, "Fx|Distortion");
    EXPECT_FALSE (d.isInstrument);

    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    // One program: JUCE's VST3 wrapper publishes a program list only for more than one.
    EXPECT_EQ (plugin->getNumPrograms(), 0);

    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());

    using Set = juce::AudioChannelSet;
    struct Case { Set in, out; bool supported; };
    // Only matching mono or stereo layouts are supported. Mixed mono/stereo and quadraphonic are
    // refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true }, { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false }, { Set::stereo(), Set::mono(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in.getDescription() + " -> " + c.out.getDescription());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.supported);
    }
}

TEST (HostedPlugin, ShowsEighteenParametersInOrderThenTheWrappersBypass)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto& params = plugin->getParameters();
    // 19 is the plug-in's 18 parameters plus the wrapper's bypass, which comes last.
    ASSERT_EQ (params.size(), 19);

    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (params[i]->getName (64), parameterNames[i]) << "index " << i;

    // Index 0 and index 18 are both named "Bypass", so identity is checked by pointer and by id,
    // not by name.
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, params[18]);
    EXPECT_EQ (bypass->getName (64), "Bypass");

    // The product's own bypass is an ordinary parameter, found by its id.
    EXPECT_EQ (pikfoldhost::findParameter (*plugin, "bypassOn"), params[0]);
    EXPECT_EQ (pikfoldhost::findParameter (*plugin, "mainDriveAmount"), params[17]);

    struct Case { int index; const char* label; const char* defaultText; };
    // A subset of indices with their unit labels and default texts. Index 8 shows its choice in
    // capitals ("OFF").
    const Case cases[] = {
        { 0, "", "Off" }, { 1, "dB", "0.00 dB" }, { 2, "dB", "0.00 dB" }, { 3, "%", "50%" },
        { 4, "", "On" }, { 5, "", "Off" }, { 6, "ms", "0.00 ms" }, { 7, "%", "100%" },
        { 8, "", "OFF" }, { 9, "Hz", "50 Hz" }, { 12, "%", "100%" }, { 14, "Hz", "2000 Hz" }, { 15, "%", "50%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (parameterNames[c.index]);
        auto* p = params[c.index];
        EXPECT_EQ (p->getLabel(), c.label);
        // On a fresh instance the default's text and the current text must be the same.
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), c.defaultText);
        EXPECT_EQ (p->getCurrentValueAsText(), c.defaultText);
    }
}

TEST (HostedPlugin, ValueTextRoundTripsThroughTheHost)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    struct Case { const char* id; const char* typed; const char* shown; };
    // Typed text and the text then shown. Units convert ("6.5 kHz" shows "6500 Hz"), an over-range
    // "150" clamps to "100%", and "junk" is still accepted by setParameterFromText yet leaves
    // "0.00 dB".
    const Case cases[] = {
        { "inputGain", "-6.5 dB", "-6.50 dB" }, { "outputGain", "12", "12.00 dB" }, { "outputGain", "junk", "0.00 dB" },
        { "headroom", "25%", "25%" }, { "trafoOn", "Off", "Off" }, { "wetPolarity", "flip", "On" },
        { "msDelayForPhase", "3 ms", "3.00 ms" }, { "globalMix", "70 %", "70%" }, { "clipMode", "AGGRO", "AGGRO" },
        { "bassFrequency", "100 Hz", "100 Hz" }, { "mainDriveFrequency", "6.5 kHz", "6500 Hz" },
        { "mainDriveAmount", "150", "100%" }, { "bypassOn", "on", "On" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + c.typed);
        auto* p = pikfoldhost::findParameter (*plugin, c.id);
        ASSERT_NE (p, nullptr);
        ASSERT_TRUE (pikfoldhost::setParameterFromText (*p, c.typed));
        EXPECT_EQ (p->getCurrentValueAsText(), c.shown);
    }
}

TEST (HostedPlugin, ProcessesMonoAndStereoWithFiniteOutputAndPassesDryAtZeroMix)
{
    // Each channel count gets a fresh instance, so the mix set below cannot carry over.
    for (int channels : { 1, 2 })
    {
        SCOPED_TRACE (juce::String (channels) + " channel(s)");
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (pikfoldhost::setChannelLayout (*plugin, channels));

        auto demo = pikfoldhost::makeDemoSignal (48000.0);
        juce::AudioBuffer<float> input (channels, demo.getNumSamples());
        // Copies the demo signal's first channels, so the mono case uses only its first channel.
        for (int ch = 0; ch < channels; ++ch)
            input.copyFrom (ch, 0, demo, ch, 0, demo.getNumSamples());

        auto output = input;
        pikfoldhost::processInBlocks (*plugin, output, 48000.0, 512);

        for (int ch = 0; ch < channels; ++ch)
        {
            const auto stats = pikfoldhost::measure (output, ch);
            EXPECT_TRUE (stats.finite);
            EXPECT_GT (stats.rms, 0.01f);
            // Output must be finite, clearly not silent (RMS above 0.01) and below a peak of 4.0.
            EXPECT_LT (stats.peak, 4.0f);
        }

        // Same instance and state as the pass above; only the mix changes.
        ASSERT_TRUE (pikfoldhost::applyParameterAssignment (*plugin, "globalMix=0").wasOk());
        auto dry = input;
        pikfoldhost::processInBlocks (*plugin, dry, 48000.0, 512);

        // Skips the first 4800 samples, a tenth of a second at 48 kHz, while the mix change takes
        // effect. After that the output must equal the input within 1e-6, so zero mix adds no
        // delay or gain.
        const int afterRamp = 48000 / 10;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = afterRamp; i < dry.getNumSamples(); ++i)
                ASSERT_NEAR (dry.getSample (ch, i), input.getSample (ch, i), 1e-6f) << "sample " << i;
    }
}

TEST (HostedPlugin, StateSavedByOneInstanceRestoresIntoAnother)
{
    auto first = load();
    ASSERT_NE (first, nullptr);

    // One assignment per plug-in parameter, all 18 including bypassOn. Values are given both bare
    // and with units.
    const char* const assignments[] = {
        "inputGain=-3.25", "outputGain=4", "headroom=30%", "trafoOn=Off", "wetPolarity=On",
        "msDelayForPhase=2.5", "globalMix=64", "clipMode=SAFE", "bassFrequency=80", "bassAmplitude=40",
        "bassDrive=55", "bassDriveAmount=70%", "pik=20", "mainDriveFrequency=5000", "mainDriveQ=25",
        "mainDriveSaturation=35", "mainDriveAmount=45%", "bypassOn=On",
    };

    for (auto* a : assignments)
        ASSERT_TRUE (pikfoldhost::applyParameterAssignment (*first, a).wasOk()) << a;

    juce::MemoryBlock chunk;
    first->getStateInformation (chunk);
    ASSERT_GT (chunk.getSize(), 0u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    // Restores into a separately loaded instance, so the test passes only if the chunk alone
    // carries the state.
    second->setStateInformation (chunk.getData(), (int) chunk.getSize());

    // Only the 18 plug-in parameters are compared; the wrapper's bypass is left out.
    for (int i = 0; i < 18; ++i)
    {
        SCOPED_TRACE (parameterNames[i]);
        EXPECT_EQ (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue());
        EXPECT_EQ (second->getParameters()[i]->getCurrentValueAsText(), first->getParameters()[i]->getCurrentValueAsText());
    }
}

TEST (HostedPlugin, ALoadFailureIsReportedWithTheHostsReason)
{
    // A fresh, nonexistent temp folder keeps runs from seeing each other's files.
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("pikfold-broken", "");
    const auto broken = temp.getChildFile ("broken.vst3");
    // Two failure kinds are tested. missing.vst3 is never created, while broken.vst3 has the Linux
    // bundle layout but a text file where the shared library should be.
    ASSERT_TRUE (broken.getChildFile ("Contents/x86_64-linux").createDirectory());
    ASSERT_TRUE (broken.getChildFile ("Contents/x86_64-linux/broken.so").replaceWithText ("not a shared library"));

    for (const auto& bundle : { temp.getChildFile ("missing.vst3"), broken })
    {
        SCOPED_TRACE (bundle.getFullPathName());
        auto loaded = pikfoldhost::loadPlugin (bundle, 48000.0, 512);
        EXPECT_EQ (loaded.plugin, nullptr);
        EXPECT_TRUE (loaded.error.isNotEmpty());
    }

    // Removes the broken bundle and its folder after both loads have failed.
    temp.deleteRecursively();
}

TEST (HostedPlugin, APresetLoadsByThePluginsRulesOrNotAtAll)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // Constructing HostPresets opens or creates the user presets folder that write fills.
    pikfoldhost::HostPresets presets;

    // Wraps the PARAM lines in a pikFOLDParams root element, the name the private layout state
    // uses.
    const auto write = [&] (const char* name, const char* params)
    {
        presets.getFolder().getChildFile ("User").getChildFile (name)
            .replaceWithText (juce::String ("<pikFOLDParams>\n") + params + "</pikFOLDParams>\n");
    };
    // Three presets: one names an unknown parameter, one has a value that is not a number, and one
    // sets inputGain far above range along with bypassOn.
    write ("Unknown.wex", "<PARAM id=\"inputGain\" value=\"6\"/>\n<PARAM id=\"noSuchThing\" value=\"1\"/>\n");
    write ("Not A Number.wex", "<PARAM id=\"inputGain\" value=\"6\"/>\n<PARAM id=\"outputGain\" value=\"abc\"/>\n");
    write ("Some.wex", "<PARAM id=\"inputGain\" value=\"99\"/>\n<PARAM id=\"bypassOn\" value=\"1\"/>\n");

    // Live values that the presets below do not name.
    ASSERT_TRUE (pikfoldhost::applyParameterAssignment (*plugin, "outputGain=-6").wasOk());
    ASSERT_TRUE (pikfoldhost::applyParameterAssignment (*plugin, "trafoOn=on").wasOk());

    // Snapshot of every parameter's shown text, including the wrapper's bypass.
    const auto values = [&]
    {
        juce::StringArray texts;
        for (auto* p : plugin->getParameters())
            texts.add (p->getCurrentValueAsText());
        return texts;
    };
    const auto before = values();

    // Refused whole: not one parameter moves.
    for (const auto* id : { "User/Unknown", "User/Not A Number", "User/Missing", "../outside" })
    {
        SCOPED_TRACE (id);
        EXPECT_TRUE (presets.apply (*plugin, id).failed());
        EXPECT_EQ (values().joinIntoString (" | "), before.joinIntoString (" | "));
    }

    // Taken: the named value (clamped into its range), the others as they were, the bypass the user's.
    ASSERT_TRUE (presets.apply (*plugin, "User/Some").wasOk());
    auto* input = plugin->getParameters()[1];
    ASSERT_EQ (input, pikfoldhost::findParameterById (*plugin, "inputGain"));
    // 99 lies beyond inputGain's range, so it clamps to a normalised 1.0. The file's bypassOn=1 is
    // ignored, so only index 1 differs from before.
    EXPECT_EQ (input->getValue(), 1.0f);

    auto expected = before;
    expected.set (1, input->getCurrentValueAsText());
    EXPECT_EQ (values().joinIntoString (" | "), expected.joinIntoString (" | "));
}
