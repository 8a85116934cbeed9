#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The clipboard of one A/B slot, shared by every editor of the plug-in in
    this process (a state copied in one instance pastes into another): the
    slot's state block, preset id, modified and has-baseline flags and its
    baseline values. Lives until the module is unloaded; never saved.

    Take `lock` around every access. Lock order: this lock before the
    processor's stateLock, never the other way round. */
struct AbStateClipboard
{
    juce::CriticalSection lock;
    juce::MemoryBlock stateData;
    juce::String presetPath;
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baseline;

    /** Everything but the lock, as one record. */
    struct Contents
    {
        juce::MemoryBlock stateData;
        juce::String presetPath;
        bool dirty = false;
        bool hasBaseline = false;
        std::vector<float> baseline;
    };

    /** A copy of the contents, taken under the lock (and released). The
        block is copy-constructed: JUCE's MemoryBlock assignment from an
        empty block passes a null pointer to memcpy. */
    Contents read();

    /** The module's one clipboard, created on first use. */
    static AbStateClipboard& getInstance();
};
