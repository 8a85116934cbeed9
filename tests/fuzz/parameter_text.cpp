// Typed parameter text: every parameter's text->value conversion must give a
// finite normalised value inside 0..1, and its text for that value must come
// out, whatever the bytes.

#include "FuzzSupport.h"
#include "processor/Utf8Text.h"

#include "processor/ParameterText.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::beginInput();
    static auto* processor = fuzzsupport::newProcessor();

    // Hosts hand typed text over as proper strings (VST3 sends UTF-16); JUCE's
    // strings must never be built from malformed UTF-8.
    const auto* bytes = reinterpret_cast<const char*> (data);
    if (size > 4096 || ! pikfold::isStrictUtf8 (bytes, size))
        return -1;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);

    fuzzsupport::require (std::isfinite (pikfold::parseParameterText (text)));

    for (auto* parameter : processor->getParameters())
    {
        const float normalised = parameter->getValueForText (text);

        fuzzsupport::require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f);
        fuzzsupport::require (parameter->getText (normalised, 64).isNotEmpty());
    }

    return 0;
}
