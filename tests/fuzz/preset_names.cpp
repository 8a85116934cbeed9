// Typed preset names and preset ids: a cleaned name is a usable file name, and
// every id or name the resolvers accept names a file inside the presets folder.

#include "FuzzSupport.h"
#include "processor/Utf8Text.h"

#include "presets/PresetManager.h"
#include "presets/PresetNames.h"
#include "processor/PikFOLDAudioProcessor.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseProcess();
    return 0;
}

namespace
{
    using fuzzsupport::require;

    bool insideFolder (const juce::File& file, const juce::File& folder)
    {
        const auto resolvedFolder = juce::File (folder.getFullPathName()).getLinkedTarget().getFullPathName();
        auto parent = file.getParentDirectory();

        while (! parent.exists() && parent != parent.getParentDirectory())
            parent = parent.getParentDirectory();

        const auto resolvedParent = parent.getLinkedTarget().getFullPathName();
        return resolvedParent == resolvedFolder || resolvedParent.startsWith (resolvedFolder + "/");
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::beginInput();
    static auto* processor = fuzzsupport::newProcessor();
    auto& presets = *processor->presetManager;

    const auto* bytes = reinterpret_cast<const char*> (data);

    // Names arrive from the editor's text field as proper strings.
    if (size > 4096 || ! pikfold::isStrictUtf8 (bytes, size))
        return -1;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);

    const auto name = pikfold::sanitisePresetName (text);
    require (name.length() <= 64);
    require (! name.containsAnyOf ("/\\:"));
    require (name == name.trim());
    require (! name.endsWithChar ('.') && ! name.endsWithIgnoreCase (".wex"));   // a clean name never ends in the extension

    if (name.isNotEmpty())
    {
        const auto file = presets.getUserPresetFile (text);
        require (file == juce::File() || insideFolder (file, presets.presetsRoot.getChildFile ("User")));
    }

    for (const auto& file : { presets.resolvePresetFile (text), presets.presetIdToFile (text) })
        require (file == juce::File() || (file.getFullPathName().endsWithIgnoreCase (".wex") && insideFolder (file, presets.presetsRoot)));

    return 0;
}
