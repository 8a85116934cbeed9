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

    if (! file.replaceWithData (data, size))
        __builtin_trap();

    auto* bypass = processor->valueTreeState.getParameter ("bypassOn");
    bypass->setValueNotifyingHost (1.0f);

    const auto before = processor->valueTreeState.copyState().createXml()->toString();
    const bool loaded = processor->presetManager->loadPresetFile (file);

    if (! loaded && processor->valueTreeState.copyState().createXml()->toString() != before)
        __builtin_trap(); // a refused file changed something

    if (bypass->getValue() != 1.0f)
        __builtin_trap();

    for (auto* parameter : processor->getParameters())
    {
        const float v = parameter->getValue();
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            __builtin_trap();
    }

    return 0;
}
