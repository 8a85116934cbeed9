#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

/** The component itself or the first of its descendants (depth first) that
    is a T: what a host finds inside the window a processor hands it. */
template <typename T>
T* findComponentOfType (juce::Component& c)
{
    if (auto* t = dynamic_cast<T*> (&c))
        return t;

    for (auto* child : c.getChildren())
        if (auto* t = findComponentOfType<T> (*child))
            return t;

    return nullptr;
}

} // namespace testsupport
