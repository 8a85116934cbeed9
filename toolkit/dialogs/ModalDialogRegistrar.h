#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
namespace WexDialog
{
    /** A parent that keeps track of the dialog hosts shown over it. */
    struct ModalDialogRegistrar
    {
        virtual ~ModalDialogRegistrar() = default;
        virtual void registerModalDialog (juce::Component* host) = 0;
        virtual void unregisterModalDialog (juce::Component* host) = 0;
    };
}
