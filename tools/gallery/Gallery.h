#pragma once

// The component gallery: renders every interface component in its states at
// 100 % and 200 % into PNG files for review.
//
// To add a component: write a function that appends one Entry per component
// (see GalleryToolkitBase.cpp), declare it below and call it in
// GalleryMain.cpp's list of sections.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace gallery
{
    /** One look of a component: `apply` puts the freshly made component into
        it (it is already on the stage, sized and, with a display, showing). */
    struct State
    {
        juce::String name;
        std::function<void (juce::Component&)> apply = [] (juce::Component&) {};
    };

    struct Entry
    {
        juce::String name;                                   // file-name friendly: letters, digits, '-'
        int width = 100, height = 40;                        // size at 100 %
        juce::Colour background { 0xFF2D2D2Du };             // behind the component
        std::function<std::unique_ptr<juce::Component>()> create;
        std::vector<State> states;
    };

    /** Runs the message loop for a while (timers, async updates, focus). */
    void pump (int milliseconds);

    /** A mouse event at a point of the component (for driving presses). */
    juce::MouseEvent mouseAt (juce::Component&, juce::Point<float>, juce::ModifierKeys, int clicks = 1);

    /** The toolkit's animation clock, frozen for the whole gallery run and
        moved on only by advanceClock. */
    void advanceClock (double milliseconds);

    // Sections
    void addToolkitBaseEntries (std::vector<Entry>&);
    void addWidgetEntries (std::vector<Entry>&);
    void addDialogEntries (std::vector<Entry>&);
    void addRescaleEntries (std::vector<Entry>&);
    void addEditorEntries (std::vector<Entry>&);
}
