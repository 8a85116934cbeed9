// Damaged project chunks handed to the built module through the VST3
// component's setState, as a host restoring a project does: the module must
// neither crash nor stop making sound, and a good chunk afterwards must still
// restore everything. The wrapper keeps its host bypass in a trailer behind
// the plug-in's own chunk; these tests damage that trailer too.

#include "ComponentState.h"
#include "HostCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
    using pikfoldhost::componentState;
    using pikfoldhost::setComponentState;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    const char trailerMarker[] = "JUCEPrivateData";
    constexpr size_t markerSize = sizeof (trailerMarker) - 1;

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto* path = std::getenv ("PIKFOLD_VST3");
        auto loaded = pikfoldhost::loadPlugin (path != nullptr ? juce::File (juce::String::fromUTF8 (path)) : juce::File(),
                                               sampleRate, blockSize);
        EXPECT_NE (loaded.plugin, nullptr) << loaded.error;
        return std::move (loaded.plugin);
    }

    std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (auto* parameter : plugin.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    /** The same chunk with another 64-bit size in front of the trailer's marker. */
    juce::MemoryBlock withTrailerSize (juce::MemoryBlock chunk, std::uint64_t size)
    {
        for (size_t i = 0; i < 8; ++i)
            chunk[chunk.getSize() - markerSize - 8 + i] = (char) ((size >> (8 * i)) & 0xff);

        return chunk;
    }

    std::uint64_t trailerSizeOf (const juce::MemoryBlock& chunk)
    {
        std::uint64_t size = 0;

        for (size_t i = 8; i-- > 0;)
            size = (size << 8) | (juce::uint8) chunk[chunk.getSize() - markerSize - 8 + i];

        return size;
    }

    juce::MemoryBlock privateDataOf (const juce::MemoryBlock& chunk)
    {
        const auto size = (size_t) trailerSizeOf (chunk);
        return juce::MemoryBlock (juce::addBytesToPointer (chunk.getData(), chunk.getSize() - markerSize - 8 - size), size);
    }

    /** The same chunk with other private data in its trailer. */
    juce::MemoryBlock withPrivateData (const juce::MemoryBlock& chunk, const juce::MemoryBlock& privateData)
    {
        const auto keep = chunk.getSize() - markerSize - 8 - (size_t) trailerSizeOf (chunk);
        juce::MemoryBlock result (chunk.getData(), keep);
        result.append (privateData.getData(), privateData.getSize());
        result.append (juce::addBytesToPointer (chunk.getData(), chunk.getSize() - markerSize - 8), 8 + markerSize);
        return withTrailerSize (result, privateData.getSize());
    }

    /** A prepared instance that runs one block of a steady signal at a time. */
    struct Player
    {
        explicit Player (juce::AudioPluginInstance& p) : plugin (p)
        {
            plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
            plugin.prepareToPlay (sampleRate, blockSize);
        }

        ~Player() { plugin.releaseResources(); }

        /** True when a block came out finite. */
        bool playBlock()
        {
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (ch, i, 0.5f * (float) std::sin (0.02 * (double) (position + i)));

            position += blockSize;
            midi.clear();
            plugin.processBlock (block, midi);

            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (block.getSample (ch, i)))
                        return false;

            return true;
        }

        juce::AudioPluginInstance& plugin;
        juce::AudioBuffer<float> block { 2, blockSize };
        juce::MidiBuffer midi;
        juce::int64 position = 0;
    };

    /** An instance away from the defaults, its host bypass on, and its chunk. */
    struct Source
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin = load();
        juce::MemoryBlock chunk;
        std::vector<float> values;

        Source()
        {
            if (plugin == nullptr)
                return;

            for (auto* a : { "inputGain=-3.5", "outputGain=2", "globalMix=70", "pik=40", "clipMode=SAFE",
                             "mainDriveFrequency=4000", "bassDrive=25", "trafoOn=Off", "msDelayForPhase=1.5" })
                EXPECT_TRUE (pikfoldhost::applyParameterAssignment (*plugin, a).wasOk()) << a;

            auto* hostBypass = plugin->getBypassParameter();
            EXPECT_NE (hostBypass, nullptr);

            if (hostBypass != nullptr)
                hostBypass->setValueNotifyingHost (1.0f);

            chunk = componentState (*plugin);
            values = parameterValues (*plugin);
        }
    };
}

TEST (DamagedChunk, TrailerSizesBeyondTheChunkAreNotTrailers)
{
    Source source;
    ASSERT_NE (source.plugin, nullptr);
    const auto good = source.chunk;
    ASSERT_GT (good.getSize(), markerSize + 16);

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);
    Player player (*plugin);

    const auto size = (std::uint64_t) good.getSize();
    struct Case { const char* name; std::uint64_t trailerSize; };
    const Case cases[] = {
        { "2^40", (std::uint64_t) 1 << 40 },
        { "chunk size + 100", size + 100 },
        { "2^64 - 9", ~(std::uint64_t) 0 - 8 },
        { "the whole chunk", size },
    };

    // The plug-in's own parameters come back from its part of the chunk while
    // the host bypass, kept in the trailer, stays as it was.
    const auto restoreWithoutTheTrailer = [&] (const juce::MemoryBlock& chunk)
    {
        hostBypass->setValueNotifyingHost (0.0f);
        plugin->getParameters()[1]->setValueNotifyingHost (0.9f);
        setComponentState (*plugin, chunk);

        EXPECT_TRUE (player.playBlock());
        EXPECT_EQ (hostBypass->getValue(), 0.0f);
        auto values = parameterValues (*plugin);
        auto expected = source.values;
        values[(size_t) hostBypass->getParameterIndex()] = expected[(size_t) hostBypass->getParameterIndex()] = 0.0f;
        EXPECT_EQ (values, expected);
    };

    // Not a trailer: the whole chunk goes to the plug-in, which takes its own
    // part and ignores the rest.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restoreWithoutTheTrailer (withTrailerSize (good, c.trailerSize));
    }

    // Private data that the framework's reader cannot take: it recurses once
    // per level of children until the stack runs out, or tries to reserve room
    // for every child a count claims. The host bypass stays as it was and the
    // plug-in's own part restores.
    auto privateData = privateDataOf (good);
    ASSERT_EQ (privateData[privateData.getSize() - 1], 0); // the tree's child count, its last byte
    privateData.setSize (privateData.getSize() - 1);

    juce::MemoryBlock deep (privateData);
    deep.append ("\x01\x01", 2);

    for (int level = 0; level < 100000; ++level)
        deep.append (level + 1 < 100000 ? "t\0\0\x01\x01" : "t\0\0\0", level + 1 < 100000 ? 5 : 4);

    juce::MemoryBlock manyChildren (privateData);
    manyChildren.append ("\x04\xff\xff\xff\x7f", 5);

    struct DamagedPrivateData { const char* name; juce::MemoryBlock data; };
    const DamagedPrivateData damagedPrivateData[] = {
        { "children nested 100000 deep", deep },
        { "2^31 - 1 children", manyChildren },
    };

    for (const auto& c : damagedPrivateData)
    {
        SCOPED_TRACE (c.name);
        restoreWithoutTheTrailer (withPrivateData (good, c.data));
    }

    // The intact chunk still restores everything, the host bypass included.
    plugin->getParameters()[1]->setValueNotifyingHost (0.9f);
    setComponentState (*plugin, good);
    EXPECT_TRUE (player.playBlock());
    EXPECT_EQ (parameterValues (*plugin), source.values);
    EXPECT_EQ (hostBypass->getValue(), 1.0f);
}

TEST (DamagedChunk, ThousandsOfDamagedChunksNeitherCrashNorSilenceTheModule)
{
    Source source;
    ASSERT_NE (source.plugin, nullptr);
    const auto good = source.chunk;

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    Player player (*plugin);
    ASSERT_TRUE (player.playBlock());

    juce::Random random (20240614);
    const auto randomBytes = [&random] (size_t size)
    {
        juce::MemoryBlock block (size);
        random.fillBitsRandomly (block.getData(), block.getSize());
        return block;
    };

    const auto damage = [&random] (juce::MemoryBlock chunk, size_t from)
    {
        for (int n = random.nextInt ({ 1, 9 }); --n >= 0;)
            chunk[from + (size_t) random.nextInt ((int) (chunk.getSize() - from))] = (char) random.nextInt (256);

        return chunk;
    };

    const int rounds = 5000;
    int unfinished = 0;

    for (int round = 0; round < rounds; ++round)
    {
        juce::MemoryBlock chunk;

        switch (round % 6)
        {
            case 0:  chunk = damage (good, 0); break;                                               // bytes changed anywhere
            case 1:  chunk = damage (good, good.getSize() - markerSize - 8 - 40); break;            // in the trailer
            case 2:  chunk = juce::MemoryBlock (good.getData(), (size_t) random.nextInt ((int) good.getSize())); break; // cut off
            case 3:  chunk = damage (juce::MemoryBlock (good.getData(), (size_t) random.nextInt ({ 1, (int) good.getSize() })), 0); break;
            case 4:  chunk = randomBytes ((size_t) random.nextInt ({ 1, 4000 })); break;             // noise
            default:                                                                                // noise with a trailer marker
                chunk = randomBytes ((size_t) random.nextInt ({ 8, 200 }));
                chunk.append (trailerMarker, markerSize);
                break;
        }

        setComponentState (*plugin, chunk);

        if (! player.playBlock())
            ++unfinished;
    }

    EXPECT_EQ (unfinished, 0) << "blocks with samples that are not finite";

    plugin->getParameters()[1]->setValueNotifyingHost (0.9f);
    setComponentState (*plugin, good);
    EXPECT_TRUE (player.playBlock());
    EXPECT_EQ (parameterValues (*plugin), source.values);
}
