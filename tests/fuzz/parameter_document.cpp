// Parameter documents from outside: the safe parse, the check and the
// completion. An accepted document completes to a clean tree of exactly one
// in-range PARAM per parameter (bypass excluded where asked).

#include "FuzzSupport.h"
#include "processor/Utf8Text.h"

#include "processor/ParameterDocument.h"
#include "processor/PikFOLDAudioProcessor.h"
#include "processor/SlotBlock.h"

#include <cmath>
#include <set>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseProcess();
    return 0;
}

namespace
{
    using fuzzsupport::require;

    void checkCompleted (const juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state, bool bypassExcluded)
    {
        std::set<juce::String> ids;

        for (const auto& child : tree)
        {
            // The check takes PARAM in any letter case; completion keeps such a
            // child in place and gives it the value of its parameter.
            if (! child.getType().toString().equalsIgnoreCase ("PARAM"))
                continue;

            const auto id = child["id"].toString();
            auto* parameter = state.getParameter (id);
            require (parameter != nullptr);
            require (ids.insert (id).second);
            require (! (bypassExcluded && id == "bypassOn"));

            const double value = child["value"];
            const auto& range = parameter->getNormalisableRange();
            require (std::isfinite (value) && value >= range.start && value <= range.end);
        }

        require (ids.size() == (bypassExcluded ? 17u : 18u));
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::beginInput();
    static auto* processor = fuzzsupport::newProcessor();
    auto& state = processor->valueTreeState;

    const auto* bytes = reinterpret_cast<const char*> (data);

    // Our readers refuse malformed UTF-8 before making a string of it.
    if (size > (1 << 20) || ! pikfold::isStrictUtf8 (bytes, size))
        return -1;

    auto xml = pikfold::parseDocumentText (juce::String::fromUTF8 (bytes, (int) size));

    if (xml == nullptr)
        return 0;

    for (bool asPreset : { false, true })
    {
        const juce::StringArray alternatives = asPreset ? juce::StringArray { "pikFOLDPreset" } : juce::StringArray {};

        if (! pikfold::checkStateXml (*xml, state, alternatives))
            continue;

        auto tree = juce::ValueTree::fromXml (*xml);

        if (! tree.hasType (state.state.getType()))
            continue;

        const auto excluded = asPreset ? juce::StringArray {} : juce::StringArray { "bypassOn" };

        if (pikfold::completeStateTree (tree, state, excluded))
        {
            // What a slot block keeps of it (the chunk's slots are stripped).
            if (! asPreset)
                pikfold::stripSlotExcludedKeys (tree);

            checkCompleted (tree, state, ! asPreset);
        }
    }

    return 0;
}
