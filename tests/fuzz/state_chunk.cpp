// Host state chunks: setStateInformation on arbitrary bytes must either leave
// everything as it was or restore a whole, consistent state, which then saves
// and restores into a second instance unchanged.

#include "FuzzSupport.h"

#include "processor/PikFOLDAudioProcessor.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseProcess();
    return 0;
}

namespace
{
    using fuzzsupport::require;

    std::vector<float> values (PikFOLDAudioProcessor& p)
    {
        std::vector<float> v;
        for (auto* parameter : p.getParameters())
            v.push_back (parameter->getValue());
        return v;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::beginInput();
    static auto* restored = fuzzsupport::newProcessor();
    static auto* copy = fuzzsupport::newProcessor();

    if (size > (1 << 20))
        return -1;

    restored->setStateInformation (data, (int) size);

    for (float v : values (*restored))
        require (std::isfinite (v) && v >= 0.0f && v <= 1.0f);

    for (int slot = 0; slot < 2; ++slot)
    {
        require (restored->getSlotPresetName (slot).isNotEmpty());

        std::vector<float> baseline;
        restored->getSlotBaseline (slot, baseline);
        require (baseline.size() == 17);

        for (float b : baseline)
            require (std::isfinite (b) && b >= 0.0f && b <= 1.0f);
    }

    // Whatever was restored saves and restores into another instance as is.
    juce::MemoryBlock saved;
    restored->getStateInformation (saved);
    copy->setStateInformation (saved.getData(), (int) saved.getSize());

    require (values (*copy) == values (*restored));
    require (copy->isStateA.load() == restored->isStateA.load());

    for (int slot = 0; slot < 2; ++slot)
        require (copy->getSlotPresetName (slot) == restored->getSlotPresetName (slot));

    return 0;
}
