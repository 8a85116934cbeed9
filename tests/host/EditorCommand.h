#pragma once

#include <juce_core/juce_core.h>

/** pikfold-host editor [--scale 75|100|150|200] [--keys LETTERS] [--screenshot FILE.png] [--seconds N]:
    opens the plug-in's own editor in a real window with the demo signal
    playing, optionally types keyboard shortcuts into it, writes a screenshot
    of it, and closes after N seconds (or, without --seconds and
    --screenshot, when the window is closed). */
namespace pikfoldhost
{

struct EditorCommandOptions
{
    int percent = 0;              // 0: leave the stored interface size alone
    juce::File screenshot;        // none when it does not exist as a path
    double seconds = -1.0;        // below 0: until the window is closed (or the screenshot is taken)
    juce::String keys;            // letters typed into the window once it is open
};

/** Checks the option values as typed (any may be empty: not given). */
juce::Result readEditorOptions (const juce::String& scale, const juce::String& screenshot,
                                const juce::String& seconds, const juce::String& keys, EditorCommandOptions& out);

/** Runs the command on the bundle; the exit status (0 done, 1 failed). */
int runEditorCommand (const juce::File& bundle, const EditorCommandOptions& options);

} // namespace pikfoldhost
