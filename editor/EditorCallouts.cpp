// Closing the editor's two call-out boxes: the preset menu and the A/B state
// menu. Both closers may be called on any thread; off the message thread they
// hand themselves over to it.

#include "PikFOLDAudioProcessorEditor.h"

namespace
{
    /** While the window closes, a call-out box must not stay a child of it:
        the framework's modal manager never deletes a box whose parent is
        deleted, so box and content would be lost. Taken out of the window,
        the box is deleted by the modal manager as soon as it is dismissed. */
    void releaseFromClosingEditor (PikFOLDAudioProcessorEditor& editor, juce::Component& box)
    {
        if (editor.closing && box.getParentComponent() == &editor)
            editor.removeChildComponent (&box);
    }

    using SafeEditor = juce::Component::SafePointer<PikFOLDAudioProcessorEditor>;

    /** True when the caller is on the message thread; otherwise posts the call
        there (unless the editor is closing) and returns false. */
    template <typename Member>
    bool onMessageThreadOrPost (PikFOLDAudioProcessorEditor& editor, Member member)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            return true;

        if (! editor.closing)
            juce::MessageManager::callAsync ([safeEditor = SafeEditor (&editor), member]
            {
                if (auto* e = safeEditor.getComponent())
                    (e->*member)();
            });

        return false;
    }
}

void PikFOLDAudioProcessorEditor::closePresetMenu()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! onMessageThreadOrPost (*this, &PikFOLDAudioProcessorEditor::closePresetMenu))
        return;

    if (auto* box = dynamic_cast<juce::CallOutBox*> (presetCallout.getComponent()))
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);
        box->setLookAndFeel (nullptr);
        presetCallout = nullptr;

        if (closing)
        {
            // The window is going: box and content go with it, at once.
            releaseFromClosingEditor (*this, *box);
            delete box;
        }
        else
        {
            box->dismiss();   // asynchronous: the box deletes itself and its content
        }
    }

    presetCallout = nullptr;

    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
    {
        button->getProperties().set ("menuHoverLock", false);

        if (closing)
            button->repaint();
        else if (! button->getScreenBounds().contains (mouse))
            button->animateHoverTo (0.0f);
    }
}

void PikFOLDAudioProcessorEditor::dismissStateMenu()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (! onMessageThreadOrPost (*this, &PikFOLDAudioProcessorEditor::dismissStateMenu))
        return;

    if (auto* box = dynamic_cast<juce::CallOutBox*> (stateMenuCallout.getComponent()))
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        animator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        box->setInterceptsMouseClicks (false, true);

        if (closing)
        {
            box->setLookAndFeel (nullptr);
            box->dismiss();
            releaseFromClosingEditor (*this, *box);
        }
        else
        {
            constexpr int fadeMs = 250;

            if (box->isShowing())
            {
                animator.animateComponent (box, box->getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
                tellFadeStarted (*box, fadeMs, false);
            }

            box->setVisible (false);

            juce::Timer::callAfterDelay (fadeMs, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box)]
            {
                if (auto* b = safeBox.getComponent())
                {
                    b->setLookAndFeel (nullptr);
                    b->dismiss();
                }
            });
        }
    }

    stateMenuCallout = nullptr;
}
