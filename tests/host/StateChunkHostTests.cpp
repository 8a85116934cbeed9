// The host state chunk through the built module: JUCE's VST3 wrapper adds its
// own trailer behind the plug-in's chunk and strips it again on restore.

#include "ComponentState.h"
#include "HostCore.h"

#include <gtest/gtest.h>

namespace
{
    using pikfoldhost::chunkSize;
    using pikfoldhost::componentState;
    using pikfoldhost::setComponentState;

    // The module path comes from PIKFOLD_VST3; when it is unset an empty file is passed, loading
    // fails, EXPECT_NE records it and the null plugin returned makes the caller's ASSERT stop the
    // test.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto* path = std::getenv ("PIKFOLD_VST3");
        auto loaded = pikfoldhost::loadPlugin (path != nullptr ? juce::File (juce::String::fromUTF8 (path)) : juce::File(),
                                               48000.0, 512);
        EXPECT_NE (loaded.plugin, nullptr) << loaded.error;
        return std::move (loaded.plugin);
    }

    std::vector<juce::String> parameterTexts (juce::AudioPluginInstance& plugin)
    {
        std::vector<juce::String> texts;
        // Reads the first 18 parameters by host index; the tests compare texts by index (0
        // bypassOn, 1 inputGain, 7 globalMix, 8 clipMode, 9 bassFrequency).
        for (int i = 0; i < 18; ++i)
            texts.push_back (plugin.getParameters()[i]->getCurrentValueAsText());
        return texts;
    }

    std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (int i = 0; i < 18; ++i)
            values.push_back (plugin.getParameters()[i]->getValue());
        return values;
    }

    juce::String slotBlockText (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        // The slot block is the XML in copyXmlToBinary's binary form, base64 encoded; text that
        // does not parse gives an empty block's encoding.
        if (auto xml = juce::parseXML (xmlText))
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block.toBase64Encoding();
    }
}

TEST (HostedState, BothSlotsAndTheirRecordsCrossTheWrapper)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    for (auto* a : { "inputGain=-3.25", "globalMix=64", "pik=20", "mainDriveFrequency=5000" })
        ASSERT_TRUE (pikfoldhost::applyParameterAssignment (*first, a).wasOk()) << a;

    const auto component = componentState (*first);
    // The component is larger than the plug-in's own chunk because the wrapper's trailer sits
    // behind it.
    ASSERT_GT (component.getSize(), chunkSize (component));
    const juce::String trailerMark ("JUCEPrivateData");
    // The component's last bytes must spell the mark.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (component.getData()) + component.getSize() - (size_t) trailerMark.length(),
                                       trailerMark.length()), trailerMark) << "the wrapper's trailer";

    auto doc = pikfoldhost::stateDocument (component);
    ASSERT_NE (doc, nullptr);
    ASSERT_EQ (doc->getTagName(), "pikFOLDState");

    // Slot B gets a state of its own and becomes live, with a record.
    doc->setAttribute ("isStateA", 0);
    // With B live, globalBypassOn 1 shows up as bypassOn "On" in the second instance.
    doc->setAttribute ("globalBypassOn", 1);
    auto* stateB = doc->getChildByName ("STATE_B");
    // B's block is replaced with one holding only four parameters, so the others must keep the
    // instance's values.
    stateB->deleteAllChildElements();
    stateB->addTextElement (slotBlockText ("<pikFOLDParams><PARAM id=\"inputGain\" value=\"7\"/>"
                                           "<PARAM id=\"clipMode\" value=\"2\"/><PARAM id=\"bassFrequency\" value=\"120\"/>"
                                           "<PARAM id=\"bypassOn\" value=\"0\"/></pikFOLDParams>"));
    auto* ui = doc->getChildByName ("UI");
    ui->setAttribute ("presetBPath", "User/Bass");
    ui->setAttribute ("hasBaselineB", 1);
    ui->setAttribute ("dirtyB", 1);
    // Sixteen "0.250000000," plus one without a comma give 17 values.
    ui->setAttribute ("baselineB01", juce::String::repeatedString ("0.250000000,", 16) + "0.250000000");

    // The edited document packed back into component bytes for setComponentState.
    const auto crafted = pikfoldhost::withStateDocument (component, *doc);

    auto second = load();
    ASSERT_NE (second, nullptr);
    setComponentState (*second, crafted);

    const auto texts = parameterTexts (*second);
    EXPECT_EQ (texts[0], "On");        // bypassOn from the chunk's own attribute
    EXPECT_EQ (texts[1], "7.00 dB");   // inputGain
    EXPECT_EQ (texts[8], "AGGRO");     // clipMode
    EXPECT_EQ (texts[9], "120 Hz");    // bassFrequency
    // globalMix 64 was set on the first instance and lives in slot A; B's block leaves it out, so
    // the fresh second instance keeps its own 100%.
    EXPECT_EQ (texts[7], "100%");      // globalMix: not in B's state, keeps the instance's value

    // Saved by the second instance, restored into a third the ordinary way.
    juce::MemoryBlock hostState;
    second->getStateInformation (hostState);
    auto third = load();
    ASSERT_NE (third, nullptr);
    // The ordinary host path this time: getStateInformation into setStateInformation.
    third->setStateInformation (hostState.getData(), (int) hostState.getSize());

    EXPECT_EQ (parameterValues (*third), parameterValues (*second));
    EXPECT_EQ (parameterTexts (*third), texts);

    const auto fromSecond = pikfoldhost::stateDocument (componentState (*second));
    const auto fromThird = pikfoldhost::stateDocument (componentState (*third));
    ASSERT_NE (fromSecond, nullptr);
    ASSERT_NE (fromThird, nullptr);
    EXPECT_TRUE (fromThird->isEquivalentTo (fromSecond.get(), false));
    EXPECT_EQ (fromThird->getStringAttribute ("isStateA"), "0");
    // Slot A's block must survive unchanged from the first instance's state.
    EXPECT_EQ (fromThird->getChildByName ("STATE_A")->getAllSubText(), doc->getChildByName ("STATE_A")->getAllSubText());
    EXPECT_EQ (fromThird->getChildByName ("UI")->getStringAttribute ("presetBPath"), "User/Bass");
    EXPECT_EQ (fromThird->getChildByName ("UI")->getStringAttribute ("dirtyB"), "1");
    // Only the start is compared, so differences in how later digits are written do not matter.
    EXPECT_TRUE (fromThird->getChildByName ("UI")->getStringAttribute ("baselineB01").startsWith ("0.250000000,0.250000000,"));
}

TEST (HostedState, DamagedStateThroughTheWrapperChangesNothing)
{
    auto source = load();
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (pikfoldhost::applyParameterAssignment (*source, "outputGain=5").wasOk());
    const auto component = componentState (*source);
    // The plug-in's chunk alone, without the trailer, bounds the cuts below.
    const auto ours = chunkSize (component);

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    for (auto* a : { "inputGain=2", "clipMode=SAFE", "bypassOn=On" })
        ASSERT_TRUE (pikfoldhost::applyParameterAssignment (*plugin, a).wasOk()) << a;
    const auto before = parameterValues (*plugin);

    // Every cut inside the plug-in's chunk (the trailer goes with it).
    for (size_t length = 1; length + 1 < ours; ++length)
    {
        setComponentState (*plugin, juce::MemoryBlock (component.getData(), length));
        ASSERT_EQ (parameterValues (*plugin), before) << "cut at " << length;
    }

    juce::Random random (7);
    for (int round = 0; round < 100; ++round)
    {
        // Sizes from 1 to 2999 with a fixed seed; on even rounds the noise starts with up to 8
        // bytes of the real state, so it begins like a genuine one.
        juce::MemoryBlock noise ((size_t) random.nextInt ({ 1, 3000 }));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        if (round % 2 == 0)
            noise.copyFrom (component.getData(), 0, juce::jmin ((size_t) 8, noise.getSize()));
        setComponentState (*plugin, noise);
    }

    // After all 100 rounds of noise the values must still be the ones set before.
    EXPECT_EQ (parameterValues (*plugin), before);

    // The intact state still restores afterwards.
    setComponentState (*plugin, component);
    // The intact state must still restore the source's values, including outputGain 5.
    EXPECT_EQ (parameterValues (*plugin), parameterValues (*source));
}
