// The VST3 wrapper's state trailer: any chunk splits into parts that lie
// inside it and tile it, and value-tree data that the check lets through is
// read by the framework's reader without running past it (the sanitizers
// watch the reader).

#include "FuzzSupport.h"

#include "modules/Vst3StateTrailer.h"

#include <juce_data_structures/juce_data_structures.h>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseProcess();
    return 0;
}

namespace
{
    using fuzzsupport::require;

    void readIfReadable (const uint8_t* data, size_t size)
    {
        if (pikfold::vst3::isReadableValueTreeData (data, size))
            require (juce::ValueTree::readFromData (data, size).isValid());
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::beginInput();
    using namespace pikfold::vst3;

    if (size > (1 << 20))
        return -1;

    // An exact copy, so that the sanitizers see the end of the chunk.
    std::vector<uint8_t> chunk (data, data + size);
    const auto split = splitStateTrailer (chunk.data(), chunk.size());

    if (split.hasTrailer)
    {
        require (split.processorSize + 8 == split.privateDataOffset);
        require (split.privateDataOffset + split.privateDataSize + 8 + privateDataMarkerSize == size);
        readIfReadable (chunk.data() + split.privateDataOffset, split.privateDataSize);
    }
    else
    {
        require (split.processorSize == size && split.privateDataSize == 0);
    }

    // The whole input as tree data too, so that the check meets every kind of damage.
    readIfReadable (chunk.data(), chunk.size());
    return 0;
}
