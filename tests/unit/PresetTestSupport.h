#pragma once

// Helpers of the preset storage tests. Each test case runs with a fresh
// temporary HOME and the process-wide flags cleared (the shared test main
// sees to both), so the presets folder starts empty.

#include "presets/PresetFileSystem.h"
#include "presets/PresetManager.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace presettest
{

inline juce::File presetsRoot()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("wexLAB/pikFOLD/Presets");
}

/** folder/relativePath joined as text: the framework's getChildFile would
    read a path beginning with '~' as a home folder. */
inline juce::File below (const juce::File& folder, const juce::String& relativePath)
{
    return juce::File (folder.getFullPathName() + "/" + relativePath);
}

/** A symbolic link at `linkFile` to `target`. */
inline void link (const juce::File& target, const juce::File& linkFile)
{
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), linkFile.getFullPathName().toRawUTF8()), 0)
        << linkFile.getFullPathName();
}

inline void writeText (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
}

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** Every file below the folder, hidden ones included, as sorted relative paths. */
inline juce::StringArray allFilesBelow (const juce::File& folder)
{
    juce::StringArray paths;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        paths.add (file.getRelativePathFrom (folder));

    paths.sort (false);
    return paths;
}

/** Replaces the file-system answers for the life of the object. */
struct ScopedFileHooks
{
    explicit ScopedFileHooks (pikfold::presetfs::Hooks hooks) { pikfold::presetfs::setHooks (std::move (hooks)); }
    ~ScopedFileHooks() { pikfold::presetfs::clearHooks(); }
};

/** Write access refused for exactly these files and folders (as a read-only
    file or folder would be for a user other than root). */
inline pikfold::presetfs::Hooks readOnly (juce::Array<juce::File> denied)
{
    pikfold::presetfs::Hooks hooks;
    hooks.hasWriteAccess = [denied] (const juce::File& f) { return ! denied.contains (f) && f.hasWriteAccess(); };
    return hooks;
}

inline float plainValue (PikFOLDAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    return parameter == nullptr ? -12345.0f : parameter->convertFrom0to1 (parameter->getValue());
}

inline void setPlainValue (PikFOLDAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline juce::String param (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

inline juce::String paramsDocument (const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pikFOLDParams>" + children + "</pikFOLDParams>\n";
}

} // namespace presettest
