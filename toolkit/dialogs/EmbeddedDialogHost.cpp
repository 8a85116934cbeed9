/*
 * Wraps one dialog content in a transition host that fades it. The constructor hands ownership of
 * the content to the base and keeps a raw pointer for layout and key checks. resized centres the
 * content, and keyPressed turns Escape and Return into results 0 and 1 for the result callback.
 * deleteWithParent watches the current parent as a component listener and follows parent changes,
 * so the host deletes itself when that parent is deleted.
 */
#include "EmbeddedDialogHost.h"

namespace WexDialog
{

// The base's unique_ptr and content point at the same object; the base owns it, so content is a
// borrowed view that lives as long as the base's child.
EmbeddedDialogHost::EmbeddedDialogHost (WexModalContent* c, std::function<void (int)> callback)
    : ModalTransitionHost (std::unique_ptr<juce::Component> (c)),
      content (c),
      resultCallback (std::move (callback))
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (true);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    // The callback is cleared first so a dying host reports nothing. watchParent(nullptr) then
    // detaches the listener, so a parent deleted later cannot call into this object.
    resultCallback = nullptr;
    watchParent (nullptr);

    // The content owns the dialog look-and-feel and goes with the base: let
    // go of it first, so nothing points at it while it is destroyed.
    if (content != nullptr && &getLookAndFeel() == &content->getDialogLookAndFeel())
        setLookAndFeel (nullptr);
}

void EmbeddedDialogHost::setResultCallback (std::function<void (int)> callback)
{
    resultCallback = std::move (callback);
}

void EmbeddedDialogHost::resized()
{
    if (content == nullptr)
        return;

    // A content without a size falls back to the defaults. For example, a 0×0 content in a
    // 1000×600 host becomes 640×384 placed at (180, 108).
    const auto w = content->getWidth() > 0 ? content->getWidth() : defaultWidth;
    const auto h = content->getHeight() > 0 ? content->getHeight() : defaultHeight;

    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    if (isHiding())
        return true;

    int result = 0;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        result = 0;
    }
    else if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // Returning false hands Return on to the parent, unless the content takes a plain Return
        // or Ctrl is held.
        if (content == nullptr || ! (content->acceptsReturnKey() || key.getModifiers().isCtrlDown()))
            return false;

        result = 1;
    }
    else
    {
        return false;
    }

    // The callback may delete this host: call a copy and touch nothing after it.
    if (auto callback = resultCallback)
        callback (result);

    return true;
}

void EmbeddedDialogHost::deleteWithParent()
{
    deletesWithParent = true;
    watchParent (getParentComponent());
}

void EmbeddedDialogHost::parentHierarchyChanged()
{
    ModalTransitionHost::parentHierarchyChanged();

    if (deletesWithParent)
        watchParent (getParentComponent());
}

void EmbeddedDialogHost::watchParent (juce::Component* newParent)
{
    if (newParent == watchedParent)
        return;

    if (watchedParent != nullptr)
        watchedParent->removeComponentListener (this);

    watchedParent = newParent;

    if (watchedParent != nullptr)
        watchedParent->addComponentListener (this);
}

void EmbeddedDialogHost::componentBeingDeleted (juce::Component& component)
{
    // Only the watched parent triggers this, and no result callback runs; the host must have been
    // made with new.
    if (&component == watchedParent)
        delete this;
}

} // namespace WexDialog
