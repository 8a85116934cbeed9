#pragma once

// Shared pieces of the dialog tests: a parent that tracks its dialog hosts as
// the product editor does, a plain content, and helpers to reach and finish
// the open hosts.

#include "toolkit/dialogs/EmbeddedDialog.h"
#include "toolkit/widgets/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

namespace testsupport
{

/** A parent that keeps the hosts shown over it and deletes the ones still
    open when it goes, as the product editor does. Records the calls. */
struct TrackingParent : public juce::Component,
                        public WexDialog::ModalDialogRegistrar
{
    ~TrackingParent() override
    {
        for (auto* host : std::vector<juce::Component*> (hosts))
            delete host;
    }

    void registerModalDialog (juce::Component* host) override
    {
        calls.add ("register" + juce::String (host->getParentComponent() == this ? " (child)" : ""));
        hosts.push_back (host);
    }

    void unregisterModalDialog (juce::Component* host) override
    {
        calls.add ("unregister" + juce::String (host->getParentComponent() == this ? " (child)" : ""));
        hosts.erase (std::remove (hosts.begin(), hosts.end(), host), hosts.end());
    }

    juce::StringArray calls;
    std::vector<juce::Component*> hosts;
};

/** A content with a size and a choice about plain Return. */
struct PlainContent : public WexDialog::WexModalContent
{
    PlainContent (int w = 300, int h = 200, bool takesReturn = true) : acceptsReturn (takesReturn)  { setSize (w, h); }
    bool acceptsReturnKey() const override  { return acceptsReturn; }
    bool acceptsReturn;
};

/** The topmost dialog host over a parent, or null. */
inline WexDialog::EmbeddedDialogHost* topHost (juce::Component& parent)
{
    for (int i = parent.getNumChildComponents(); --i >= 0;)
        if (auto* host = dynamic_cast<WexDialog::EmbeddedDialogHost*> (parent.getChildComponent (i)))
            return host;

    return nullptr;
}

inline int hostCount (juce::Component& parent)
{
    int n = 0;
    for (auto* c : parent.getChildren())
        if (dynamic_cast<WexDialog::EmbeddedDialogHost*> (c) != nullptr)
            ++n;
    return n;
}

/** Runs every open host's fade to its end on a manual clock (a fade-out's
    end deletes the host). */
inline void finishFades (juce::Component& parent, wexLAB::ui::ScopedManualClock& clock)
{
    clock.advance (300.0);

    std::vector<juce::Component::SafePointer<WexDialog::EmbeddedDialogHost>> hosts;
    for (auto* c : parent.getChildren())
        if (auto* host = dynamic_cast<WexDialog::EmbeddedDialogHost*> (c))
            hosts.emplace_back (host);

    for (auto& h : hosts)
        if (h != nullptr && h->isTimerRunning())
            h->timerCallback();
}

} // namespace testsupport
