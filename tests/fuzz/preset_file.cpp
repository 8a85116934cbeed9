// Preset files: loading arbitrary bytes from a file either changes nothing or
// sets parameters to values inside their ranges, and never touches the bypass.

#include "FuzzSupport.h"

#include "presets/PresetManager.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static auto* processor = new PikFOLDAudioProcessor(); // never destroyed (see FuzzSupport)
    static const auto file = processor->presetManager->presetsRoot.getChildFile ("User/fuzz.wex");

    if (size > (2 << 20))
        return -1;

    fuzzsupport::require (file.replaceWithData (data, size));

    auto* bypass = processor->valueTreeState.getParameter ("bypassOn");
    bypass->setValueNotifyingHost (1.0f);

    const auto before = processor->valueTreeState.copyState().createXml()->toString();
    const bool loaded = processor->presetManager->loadPresetFile (file);

    // A refused file changes nothing, and no preset touches the bypass.
    fuzzsupport::require (loaded || processor->valueTreeState.copyState().createXml()->toString() == before);
    fuzzsupport::require (bypass->getValue() == 1.0f);

    for (auto* parameter : processor->getParameters())
    {
        const float v = parameter->getValue();
        fuzzsupport::require (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
    }

    return 0;
}
