/*
 * Keeps one process-wide instance whose fields read hands back together, all taken under its lock.
 */
#include "AbStateClipboard.h"

AbStateClipboard& AbStateClipboard::getInstance()
{
    static AbStateClipboard clipboard;
    return clipboard;
}

AbStateClipboard::Contents AbStateClipboard::read()
{
    const juce::ScopedLock sl (lock);
    return { stateData, presetPath, dirty, hasBaseline, baseline };
}
