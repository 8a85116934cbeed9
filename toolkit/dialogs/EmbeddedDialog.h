#pragma once

#include "EmbeddedDialogHost.h"
#include "ModalDialogRegistrar.h"

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

namespace WexDialog
{

/** What the close closure and the teardown of one open dialog share. */
template <typename Content>
struct OpenDialog
{
    juce::Component::SafePointer<juce::Component> parent;
    juce::Component::SafePointer<juce::Component> content;
    juce::Component::SafePointer<EmbeddedDialogHost> host;
    std::function<void (Content*, int)> onResult;
    std::shared_ptr<std::atomic<bool>> closed;
};

/** Ends a dialog after its fade-out: lets go of the look-and-feel, tells a
    tracking parent, removes the host and deletes it with its content. */
inline void tearDownDialog (juce::Component::SafePointer<juce::Component> parent,
                            juce::Component::SafePointer<EmbeddedDialogHost> host)
{
    auto* h = host.getComponent();

    if (h == nullptr)
        return;

    h->setLookAndFeel (nullptr);

    if (auto* p = parent.getComponent())
    {
        if (auto* registrar = dynamic_cast<ModalDialogRegistrar*> (p))
            registrar->unregisterModalDialog (h);

        p->removeChildComponent (h);
    }

    delete h;
}

/** Closes a dialog with a result (1 confirm, 0 cancel). Only the first call
    for a dialog counts. When its parent or host is gone nothing happens and
    nobody is called. Otherwise the fade-out starts and the result is
    delivered at once, while the content can still be read; host and content
    are deleted when the fade-out ends. */
template <typename Content>
void closeDialog (const OpenDialog<Content>& dialog, int result)
{
    if (dialog.closed->exchange (true))
        return;

    auto* host = dialog.host.getComponent();

    if (host == nullptr || dialog.parent.getComponent() == nullptr)
        return;

    host->beginHide ([parent = dialog.parent, hostPointer = dialog.host]
                     {
                         tearDownDialog (parent, hostPointer);
                     });

    if (dialog.onResult != nullptr)
        if (auto* content = dynamic_cast<Content*> (dialog.content.getComponent()))
        {
            auto callback = dialog.onResult;
            callback (content, result);
        }
}

/** Shows a dialog content over parent (normally the product editor) in a
    host that covers it and fades in.

    factory makes the content (the host owns it); wire connects the content's
    buttons to close and makes content settings on the host; onResult gets
    the result once, when the fade-out starts. A null parent or a factory
    that makes nothing shows nothing and calls nothing. When parent is a
    ModalDialogRegistrar it is told when the host is added and when it goes.

    A dialog that is never closed stays until its parent is deleted; it then
    goes with it, without a result. */
template <typename Content>
void showEmbeddedDialog (juce::Component* parent,
                         std::function<Content*()> factory,
                         std::function<void (Content*, juce::Component* host, std::function<void (int)> close)> wire,
                         std::function<void (Content*, int)> onResult)
{
    static_assert (std::is_base_of_v<WexModalContent, Content>, "a dialog content derives from WexModalContent");

    if (parent == nullptr || factory == nullptr)
        return;

    auto* content = factory();

    if (content == nullptr)
        return;

    OpenDialog<Content> dialog;
    dialog.parent = parent;
    dialog.content = content;
    dialog.closed = std::make_shared<std::atomic<bool>> (false);
    dialog.onResult = std::move (onResult);

    auto* host = new EmbeddedDialogHost (content, {});
    dialog.host = host;

    std::function<void (int)> close = [dialog] (int result) { closeDialog (dialog, result); };
    host->setResultCallback (close);

    host->setVisible (true);
    parent->addChildComponent (host);
    host->setBounds (0, 0, parent->getWidth(), parent->getHeight());
    host->deleteWithParent();

    host->toFront (true);
    host->grabKeyboardFocus();

    if (auto* registrar = dynamic_cast<ModalDialogRegistrar*> (parent))
        registrar->registerModalDialog (host);

    host->beginShow();

    if (wire != nullptr)
        wire (content, host, close);
}

} // namespace WexDialog
