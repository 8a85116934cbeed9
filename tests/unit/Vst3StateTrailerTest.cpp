/*
 * Tests splitStateTrailer, which finds the block of wrapper private data that ends a saved state
 * chunk, and isReadableValueTreeData, which decides whether bytes may be given to
 * juce::ValueTree::readFromData. Helpers build chunks laid out as processor bytes, a zero 64-bit
 * word, private data, a 64-bit size word and the marker. Others encode trees by hand from counts,
 * zero-terminated strings and typed values. The split test checks that a trailer is taken only
 * when its announced size fits inside the chunk, and that anything else leaves the whole chunk as
 * processor data. The tree test checks refusal of truncated data, oversized or negative counts,
 * deep nesting, invalid UTF-8 and a name repeated within one tree.
 */
#include "modules/Vst3StateTrailer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace pikfold::vst3;

namespace
{
    /** The wrapper's private data: a tree holding its host bypass. */
    juce::MemoryBlock wrapperPrivateData (bool bypass)
    {
        // The tree's type is the marker itself; the round-trip test reads it back with that type.
        juce::ValueTree privateData (privateDataMarker);
        privateData.setProperty ("Bypass", bypass, nullptr);
        juce::MemoryOutputStream out;
        privateData.writeToStream (out);
        return out.getMemoryBlock();
    }

    /** processor bytes, zero word, private data, the given size word, marker:
        what the wrapper's getState writes when `announced` is the true size. */
    juce::MemoryBlock chunkWithTrailer (size_t processorBytes, const juce::MemoryBlock& privateData, std::uint64_t announced)
    {
        juce::MemoryOutputStream out;

        // Processor bytes cycle through the lowercase letters, so 37 bytes end in 'k'.
        for (size_t i = 0; i < processorBytes; ++i)
            out.writeByte ((char) ('a' + (char) (i % 26)));

        // The zero word sits between the processor bytes and the private data; the split test
        // checks only that the sizes leave room for it, not that it is zero.
        out.writeInt64 (0);
        out.write (privateData.getData(), privateData.getSize());
        out.writeInt64 ((juce::int64) announced);
        out.write (privateDataMarker, privateDataMarkerSize);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock treeData (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    /** A tree that uses every kind of value the framework writes. */
    juce::ValueTree richTree()
    {
        juce::ValueTree root ("root");
        root.setProperty ("int", 42, nullptr);
        root.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
        root.setProperty ("double", 0.25, nullptr);
        root.setProperty ("on", true, nullptr);
        root.setProperty ("off", false, nullptr);
        root.setProperty ("text", juce::String::fromUTF8 ("gr\xc3\xbc\xc3\x9f"), nullptr);
        // The binary value holds a zero byte, so its length is given explicitly.
        root.setProperty ("binary", juce::MemoryBlock ("\x00\x01\x02", 3), nullptr);
        root.setProperty ("array", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr);

        juce::ValueTree child ("child");
        child.setProperty ("x", 1, nullptr);
        child.appendChild (juce::ValueTree ("grandchild"), nullptr);
        root.appendChild (child, nullptr);
        root.appendChild (juce::ValueTree ("second"), nullptr);
        return root;
    }

    // Each int is narrowed to a char, so values such as 0xc1 become single raw bytes.
    juce::MemoryBlock bytes (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;

        for (auto v : values)
        {
            const auto c = (char) v;
            block.append (&c, 1);
        }

        return block;
    }

    // The left block is taken by value, so each + returns a new block and leaves both operands
    // unchanged.
    juce::MemoryBlock operator+ (juce::MemoryBlock a, const juce::MemoryBlock& b)
    {
        a.append (b.getData(), b.getSize());
        return a;
    }

    juce::MemoryBlock text (const char* s) { return juce::MemoryBlock (s, std::strlen (s) + 1); } // with its zero

    /** count bytes as the framework writes them: size byte, little-endian value */
    juce::MemoryBlock compressed (std::uint32_t value, int sizeByte = 4)
    {
        juce::MemoryBlock block = bytes ({ sizeByte });

        // The low 7 bits of the size byte give how many value bytes follow, capped at 4; e.g.
        // compressed(5, 0x81) writes 0x81 and then 5, and compressed(1, 5) writes a size byte of 5
        // but only four value bytes.
        for (int i = 0; i < (sizeByte & 0x7f) && i < 4; ++i)
            block = block + bytes ({ (int) ((value >> (8 * i)) & 0xff) });

        return block;
    }

    /** `depth` trees, each the only child of the one above. */
    juce::MemoryBlock nestedTrees (int depth)
    {
        // The root is not counted, so nestedTrees(32) holds 33 trees in all.
        juce::ValueTree root ("t");
        auto node = root;

        for (int i = 0; i < depth; ++i)
        {
            juce::ValueTree child ("t");
            node.appendChild (child, nullptr);
            node = child;
        }

        return treeData (root);
    }
}

TEST (Vst3StateTrailer, SplitsOnlyATrailerThatFitsInsideTheChunk)
{
    const auto privateData = wrapperPrivateData (true);
    // d is the true private data size, the value a correct size word announces.
    const auto d = (std::uint64_t) privateData.getSize();
    const size_t p = 100;
    // whole equals the length of a full chunk, so trailerOverhead covers both 64-bit words and the
    // marker.
    const auto whole = p + trailerOverhead + (size_t) d;

    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
        bool trailer;
        size_t processorSize, privateDataSize;
    };

    // Overwrites the byte fromEnd from the end: 1 is the marker's last byte, and
    // privateDataMarkerSize is its first.
    auto damaged = [] (juce::MemoryBlock chunk, size_t fromEnd, char byte)
    {
        chunk[chunk.getSize() - fromEnd] = byte;
        return chunk;
    };

    // The split checks the size word against the chunk length and checks the marker, but not the
    // zero word's contents. A size one short still splits, giving one more processor byte. With no
    // processor bytes, a size of d + 1 would need a processor size of -1 and is refused. A size
    // near 2^64 must not wrap into a small sum.
    const Case cases[] = {
        { "as the wrapper writes it", chunkWithTrailer (p, privateData, d), true, p, (size_t) d },
        { "no processor bytes (exact fit)", chunkWithTrailer (0, privateData, d), true, 0, (size_t) d },
        { "empty private data", chunkWithTrailer (p, {}, 0), true, p, 0 },
        { "only the trailer, empty private data", chunkWithTrailer (0, {}, 0), true, 0, 0 },
        { "size claims 2^40", chunkWithTrailer (p, privateData, (std::uint64_t) 1 << 40), false, whole, 0 },
        { "size claims the chunk size + 100", chunkWithTrailer (p, privateData, whole + 100), false, whole, 0 },
        { "size claims 2^64 - 9 (wraps the sum)", chunkWithTrailer (p, privateData, ~(std::uint64_t) 0 - 8), false, whole, 0 },
        { "size claims the whole chunk", chunkWithTrailer (p, privateData, whole), false, whole, 0 },
        { "size one past the zero word", chunkWithTrailer (0, privateData, d + 1), false, (size_t) d + trailerOverhead, 0 },
        { "size one short", chunkWithTrailer (p, privateData, d - 1), true, p + 1, (size_t) d - 1 },
        { "marker missing", damaged (chunkWithTrailer (p, privateData, d), 1, 'x'), false, whole, 0 },
        { "marker in other letter case", damaged (chunkWithTrailer (p, privateData, d), privateDataMarkerSize, 'j'), false, whole, 0 },
        { "marker and size word only (no zero word)", juce::MemoryBlock (juce::addBytesToPointer (chunkWithTrailer (0, {}, 0).getData(), 8),
                                                                          8 + privateDataMarkerSize),
          false, 8 + privateDataMarkerSize, 0 },
        { "marker only", juce::MemoryBlock (privateDataMarker, privateDataMarkerSize), false, privateDataMarkerSize, 0 },
        { "shorter than the marker", juce::MemoryBlock (privateDataMarker + 1, privateDataMarkerSize - 1), false, privateDataMarkerSize - 1, 0 },
        { "empty chunk", juce::MemoryBlock(), false, 0, 0 },
        { "no trailer at all", juce::MemoryBlock ("<pikFOLDState/>", 15), false, 15, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every refused case reports the whole chunk as processor data and no private data.
        const auto split = splitStateTrailer (c.chunk.getData(), c.chunk.getSize());
        EXPECT_EQ (split.hasTrailer, c.trailer);
        EXPECT_EQ (split.processorSize, c.processorSize);
        EXPECT_EQ (split.privateDataSize, c.privateDataSize);

        if (split.hasTrailer)
        {
            // The parts tile the chunk: processor, zero word, private data, size word, marker.
            EXPECT_EQ (split.privateDataOffset, split.processorSize + 8);
            EXPECT_EQ (split.privateDataOffset + split.privateDataSize + 8 + privateDataMarkerSize, c.chunk.getSize());
        }
    }

    // A null pointer with a nonzero size yields no trailer.
    EXPECT_FALSE (splitStateTrailer (nullptr, 40).hasTrailer);
}

TEST (Vst3StateTrailer, TheWrappersOwnTrailerComesBackWhole)
{
    for (const bool bypass : { true, false })
    {
        const auto privateData = wrapperPrivateData (bypass);
        // 37 processor bytes and a size word announcing the true size, as a host would get back.
        const auto chunk = chunkWithTrailer (37, privateData, privateData.getSize());
        const auto split = splitStateTrailer (chunk.getData(), chunk.getSize());

        ASSERT_TRUE (split.hasTrailer);
        EXPECT_EQ (split.processorSize, 37u);

        const auto* data = juce::addBytesToPointer (chunk.getData(), split.privateDataOffset);
        // The range the split reports must pass the readability check before readFromData is given
        // it.
        ASSERT_TRUE (isReadableValueTreeData (data, split.privateDataSize));
        const auto tree = juce::ValueTree::readFromData (data, split.privateDataSize);
        EXPECT_TRUE (tree.hasType (privateDataMarker));
        EXPECT_EQ ((bool) tree.getProperty ("Bypass"), bypass);
    }
}

TEST (Vst3StateTrailer, TreeDataTheReaderCannotTakeSafelyIsRefused)
{
    // root is the type "r" with its zero, and none is a single zero byte, an empty count or an
    // empty string.
    const auto rich = treeData (richTree());
    const auto root = text ("r");
    const auto none = bytes ({ 0 });
    // A value is a compressed length that counts its type byte, then the type byte and the
    // payload; emptyBinary has length 1 and the binary type byte with no payload.
    const auto emptyBinary = compressed (1, 1) + bytes ({ 8 });
    // The length 6 is the array type byte, the two-byte element count and the three bytes of
    // emptyBinary.
    const auto arrayOfEmptyBinary = compressed (6, 1) + bytes ({ 7 }) + compressed (1, 1) + emptyBinary;
    // A length of 0 with no type byte follows.
    const auto voidValue = compressed (0, 1);

    struct Case { const char* name; juce::MemoryBlock data; bool readable; };
    const Case cases[] = {
        { "every kind of value", rich, true },
        { "bytes after the tree", rich + bytes ({ 1, 2, 3 }), true },
        { "bare tree", root + none + none, true },
        { "32 levels of children", nestedTrees (32), true },
        { "33 levels of children", nestedTrees (33), false },
        { "empty", {}, false },
        { "empty type", none + none + none, false },
        { "type without its zero", juce::MemoryBlock ("abc", 3), false },
        { "type not UTF-8", bytes ({ 0xc1, 0x9e, 0 }) + none + none, false },
        { "no property count", root, false },
        { "no child count", root + none, false },
        // Counts the reader would reserve space for or loop over without data.
        { "2^31 - 1 children", root + none + compressed (0x7fffffff), false },
        { "2^31 - 1 properties", root + compressed (0x7fffffff), false },
        { "negative child count", root + none + compressed (5, 0x81), false },
        { "count of five bytes", root + none + compressed (1, 5), false },
        { "count cut off", root + none + bytes ({ 2, 1 }), false },
        { "child count beyond the data", root + none + compressed (3, 1) + root + none + none, false },
        { "property without its value", root + compressed (1, 1) + text ("p"), false },
        { "property with an empty name", root + compressed (1, 1) + none + compressed (1, 1) + bytes ({ 2 }) + none, false },
        { "string longer than the data", root + compressed (1, 1) + text ("p") + compressed (1000, 2) + bytes ({ 5, 'a' }) + none, false },
        { "string not UTF-8", root + compressed (1, 1) + text ("p") + compressed (3, 1) + bytes ({ 5, 0xe0, 0x80 }) + none, false },
        { "binary of 2^31 - 2 bytes", root + compressed (1, 1) + text ("p") + compressed (0x7fffffff) + bytes ({ 8 }) + none, false },
        { "array of 2^30 elements", root + compressed (1, 1) + text ("p") + compressed (6, 1) + bytes ({ 7 }) + compressed (1u << 30) + none, false },
        { "int cut off", root + compressed (1, 1) + text ("p") + compressed (5, 1) + bytes ({ 1, 0, 0 }), false },
        // The reader compares the two values of a name given twice, and two
        // empty binary values make that comparison undefined.
        { "one name twice, each an empty binary",
          root + compressed (2, 1) + text ("p") + emptyBinary + text ("p") + emptyBinary + none, false },
        { "one name twice, each an array holding an empty binary",
          root + compressed (2, 1) + text ("p") + arrayOfEmptyBinary + text ("p") + arrayOfEmptyBinary + none, false },
        { "one name twice with another between",
          root + compressed (3, 1) + text ("p") + voidValue + text ("q") + voidValue + text ("p") + compressed (1, 1) + bytes ({ 2 }) + none, false },
        { "the same name in a tree and in its child",
          root + compressed (1, 1) + text ("p") + emptyBinary + compressed (1, 1)
              + root + compressed (1, 1) + text ("p") + emptyBinary + none, true },
        { "names that differ in one byte or in letter case, each an empty binary",
          root + compressed (3, 1) + text ("p") + emptyBinary + text ("pp") + arrayOfEmptyBinary + text ("P") + emptyBinary + none, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (isReadableValueTreeData (c.data.getData(), c.data.getSize()), c.readable);

        if (c.readable)
        {
            // Each accepted input must also read into a valid tree, which ties the check to the
            // reader itself.
            EXPECT_TRUE (juce::ValueTree::readFromData (c.data.getData(), c.data.getSize()).isValid());
        }
    }

    // The rich encoding reads back equivalent to the tree it came from, so every kind of value
    // survives.
    EXPECT_TRUE (juce::ValueTree::readFromData (rich.getData(), rich.getSize()).isEquivalentTo (richTree()));

    // Arrays count towards the nesting as trees do.
    juce::var nested (1);

    // Wrapping the value in maxValueTreeNesting + 1 arrays inside one property exceeds the limit,
    // although the tree has no children at all.
    for (int i = 0; i < maxValueTreeNesting + 1; ++i)
        nested = juce::Array<juce::var> { nested };

    juce::ValueTree deepArray ("r");
    deepArray.setProperty ("a", nested, nullptr);
    const auto deepArrayData = treeData (deepArray);
    EXPECT_FALSE (isReadableValueTreeData (deepArrayData.getData(), deepArrayData.getSize()));

    // Any data cut short of its end leaves the reader without bytes it counts on.
    for (size_t length = 0; length < rich.getSize(); ++length)
        EXPECT_FALSE (isReadableValueTreeData (rich.getData(), length)) << "cut at " << length;
}
