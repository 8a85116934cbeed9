#pragma once

#include "toolkit/lookandfeel/WexDialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace WexDialog
{

/** The base of every dialog content: a dark rounded panel that carries the
    dialog look-and-feel. The content does not install the look-and-feel on
    itself: the show function puts it on the dialog host, so the content and
    its children reach it through the parent chain. */
class WexModalContent : public juce::Component
{
public:
    WexModalContent();
    ~WexModalContent() override;

    void paint (juce::Graphics&) override;

    /** Whether Return alone confirms the dialog (Ctrl+Return always does). */
    virtual bool acceptsReturnKey() const;

    WexDialogLookAndFeel& getDialogLookAndFeel() noexcept  { return dialogLookAndFeel; }

private:
    WexDialogLookAndFeel dialogLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WexModalContent)
};

} // namespace WexDialog
