#pragma once

#include "ModalTransitionHost.h"
#include "WexModalContent.h"

#include <functional>

namespace WexDialog
{

/** The full-size layer a dialog content is shown in: it centres the content,
    turns Escape and Return into results and hands them to its result
    callback. Fading, the backdrop and stacking come from the base.

    Keys: while the fade-out runs every key is swallowed. Escape gives 0 (any
    modifiers). Return gives 1 when the content accepts a plain Return or the
    key carries Ctrl; otherwise it is not consumed. Every other key is passed
    on to the parent. The host only sees keys that the focused component
    inside it did not consume. */
class EmbeddedDialogHost : public wexLAB::ui::ModalTransitionHost,
                           private juce::ComponentListener
{
public:
    /** The host owns content (may be null). */
    EmbeddedDialogHost (WexModalContent* content, std::function<void (int)> resultCallback);
    ~EmbeddedDialogHost() override;

    void setResultCallback (std::function<void (int)> callback);

    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    WexModalContent* getDialogContent() const noexcept  { return content; }

    /** From now on the host deletes itself, without any result, when the
        component it sits in is deleted, so a dialog on a parent that does
        not track its hosts is not left behind. Only for hosts made with new. */
    void deleteWithParent();

    static constexpr int defaultWidth = 640;
    static constexpr int defaultHeight = 384;

private:
    void parentHierarchyChanged() override;
    void componentBeingDeleted (juce::Component&) override;
    void watchParent (juce::Component* newParent);

    WexModalContent* content;
    std::function<void (int)> resultCallback;
    bool deletesWithParent = false;
    juce::Component* watchedParent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};

} // namespace WexDialog
