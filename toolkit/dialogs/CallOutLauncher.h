#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace WexDialog
{

/** Shows content in a modal call-out box pointing at area, as a child of
    parent (on the desktop when parent is null). The box owns the content and
    deletes itself and the content when it is dismissed: by dismiss(), by a
    click outside it, by Escape. Deleting the box at once is allowed too.
    onClosed, when set, runs on the message thread after the modal state
    ended (also after the box was deleted directly): it must check that what
    it touches still exists.

    This stands in for juce::CallOutBox::launchAsynchronously, which on
    Linux closes its box 200 ms after opening unless the process counts as
    being in the foreground (never in a test, not always inside a host). */
juce::CallOutBox& launchCallOutBox (std::unique_ptr<juce::Component> content,
                                    juce::Rectangle<int> area,
                                    juce::Component* parent,
                                    std::function<void()> onClosed = nullptr);

} // namespace WexDialog
