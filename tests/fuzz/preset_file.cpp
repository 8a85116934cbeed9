// Preset files: loading arbitrary bytes from a file either changes nothing or
// sets parameters to values inside their ranges, and never touches the bypass.

#include "FuzzSupport.h"

#include "presets/PresetManager.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <cmath>
#include <fstream>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::beginInput();
    static auto* processor = fuzzsupport::newProcessor();
    static const auto file = processor->presetManager->presetsRoot.getChildFile ("User/fuzz.wex");

    if (size > (2 << 20))
        return -1;

    // Written in place: File::replaceWithData writes through a temporary file
    // whose name is random, and paths that change from run to run change what
    // an input covers.
    {
        std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (data), (std::streamsize) size);
        fuzzsupport::require (out.good());
    }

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
