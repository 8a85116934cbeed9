#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's keyboard shortcuts: turns a typed key into one of the
    editor's commands. Holds only a weak reference to the editor, so it never
    keeps it alive and does nothing once it is gone. */
class InfoKeyListener : public juce::KeyListener
{
public:
    explicit InfoKeyListener (juce::Component& editor);

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    juce::WeakReference<juce::Component> editorRef;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
};
