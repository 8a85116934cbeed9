/*
 * Opens a modal call-out box that owns its content. OwningCallOutBox inherits ContentHolder first:
 * bases are built in declaration order and destroyed in reverse, so the content exists before the
 * CallOutBox base takes a reference to it and outlives that base. launchCallOutBox shows the box
 * and enters a modal state that deletes the box on dismissal, then runs onClosed.
 */
#include "CallOutLauncher.h"

namespace WexDialog
{

namespace
{
    /** Holds the content so that it is created before the box and deleted
        after it, as the framework's own launcher does. */
    struct ContentHolder
    {
        explicit ContentHolder (std::unique_ptr<juce::Component> c) : ownedContent (std::move (c)) {}
        std::unique_ptr<juce::Component> ownedContent;
    };

    class OwningCallOutBox : private ContentHolder,
                             public juce::CallOutBox
    {
    public:
        OwningCallOutBox (std::unique_ptr<juce::Component> c, juce::Rectangle<int> area, juce::Component* parent)
            : ContentHolder (std::move (c)),
              juce::CallOutBox (*ownedContent, area, parent)
        {
        }
    };
}

juce::CallOutBox& launchCallOutBox (std::unique_ptr<juce::Component> content,
                                    juce::Rectangle<int> area,
                                    juce::Component* parent,
                                    std::function<void()> onClosed)
{
    // A null content becomes an empty component, so the box always has a component to refer to.
    if (content == nullptr)
        content = std::make_unique<juce::Component>();

    auto* box = new OwningCallOutBox (std::move (content), area, parent);
    box->setVisible (true);
    // The final true deletes the box when the modal state ends. The callback ignores the result
    // code.
    box->enterModalState (true,
                          juce::ModalCallbackFunction::create ([callback = std::move (onClosed)] (int)
                          {
                              if (callback != nullptr)
                                  callback();
                          }),
                          true);
    return *box;
}

} // namespace WexDialog
