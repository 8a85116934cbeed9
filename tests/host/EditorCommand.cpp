/*
 * Implements the editor command in two stages. readEditorOptions checks the four typed option
 * values and fills an EditorCommandOptions. runEditorCommand then stores the interface size, loads
 * the plug-in and opens its editor in an EditorWindowSession. It can type keys, runs the message
 * loop for a set time or until the window is closed, and can save a screenshot. Every failure is
 * printed to standard error and becomes exit status 1.
 */
#include "EditorCommand.h"

#include "EditorWindow.h"
#include "HostCore.h"
#include "XDisplay.h"

#include <iostream>

namespace pikfoldhost
{

namespace
{
    constexpr int screenshotDelayMs = 1500;   // size negotiation done, meter lit
    constexpr double longestRunSeconds = 24.0 * 3600.0;
    // Most letters --keys accepts; a run of 33 letters is rejected.
    constexpr int maxKeys = 32;

    // Prints the message with the program's prefix to standard error and returns 1, so a caller
    // can return its result directly as the exit status.
    int failWith (const juce::String& message)
    {
        std::cerr << "pikfold-host: " << message << std::endl;
        return 1;
    }
}

juce::Result readEditorOptions (const juce::String& scale, const juce::String& screenshot,
                                const juce::String& seconds, const juce::String& keys, EditorCommandOptions& out)
{
    // Reset first, so each option not given keeps its default: percent 0, no screenshot file,
    // seconds -1 and no keys.
    out = {};

    if (scale.isNotEmpty())
    {
        // Spaces go first, then trailing percent signs: " 150% " becomes "150" and passes, while
        // "150 %" becomes "150 " and fails the digit check below.
        const auto text = scale.trim().trimCharactersAtEnd ("%");

        if (! text.containsOnly ("0123456789") || text.isEmpty()
            || ! juce::StringArray { "75", "100", "150", "200" }.contains (text))
            return juce::Result::fail ("--scale takes 75, 100, 150 or 200, not \"" + scale + "\"");

        out.percent = text.getIntValue();
    }

    if (screenshot.isNotEmpty())
    {
        // A relative name resolves against the working directory; the extension check ignores
        // case, so "shot.PNG" passes.
        out.screenshot = juce::File::getCurrentWorkingDirectory().getChildFile (screenshot);

        if (! out.screenshot.hasFileExtension ("png"))
            return juce::Result::fail ("--screenshot writes a PNG file: give it a name ending in .png");

        if (out.screenshot.isDirectory())
            return juce::Result::fail ("--screenshot names a folder: " + out.screenshot.getFullPathName());

        // The folder is not created here, so a name under a missing folder fails before anything
        // opens.
        if (! out.screenshot.getParentDirectory().isDirectory())
            return juce::Result::fail ("--screenshot: there is no folder " + out.screenshot.getParentDirectory().getFullPathName());
    }

    if (seconds.isNotEmpty())
    {
        const auto text = seconds.trim();
        const auto value = text.getDoubleValue();

        // Only digits and at most one dot pass, since the first and last dot index match only for
        // zero or one dot; "1.2.3", "-3" and "nan" fail. "0" parses to 0 and fails the above-zero
        // test, and "100000" is over a day.
        if (! text.containsOnly ("0123456789.") || text.isEmpty() || text.indexOfChar ('.') != text.lastIndexOfChar ('.')
            || ! (value > 0.0) || value > longestRunSeconds)
            return juce::Result::fail ("--seconds takes a number of seconds above 0 (at most a day), not \"" + seconds + "\"");

        out.seconds = value;
    }

    if (keys.isNotEmpty())
    {
        // Only ASCII letters pass, so spaces, digits and accented letters fail.
        if (! keys.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") || keys.length() > maxKeys)
            return juce::Result::fail ("--keys takes up to " + juce::String (maxKeys)
                                       + " letters to type into the window, such as \"i\" for the advanced panel, not \"" + keys + "\"");

        out.keys = keys;
    }

    return juce::Result::ok();
}

int runEditorCommand (const juce::File& bundle, const EditorCommandOptions& options)
{
    // Before anything is written or any window made: without a display the
    // framework's window embedding ends the process.
    if (! xdisplay::canOpenDisplay())
        return failWith ("cannot open the display \"" + juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})
                         + "\": the editor needs an X display (set DISPLAY, or run it under xvfb-run)");

    // Stored before the plug-in is loaded, so the editor opens at that size; 0 leaves the stored
    // size as it is.
    if (options.percent != 0)
    {
        juce::String error;

        if (! storeInterfaceSize (options.percent, error))
            return failWith (error);
    }

    auto loaded = loadPlugin (bundle, 48000.0, 512);

    if (loaded.plugin == nullptr)
        return failWith ("cannot load the plug-in: " + loaded.error);

    // Stays 0 unless the screenshot fails; the inner block ends the session (audio stopped, window
    // and editor gone) before the status is returned.
    int status = 0;
    {
        EditorWindowSession session (*loaded.plugin);
        juce::String error;

        if (! session.open (error))
            return failWith ("cannot open the editor: " + error);

        const bool timed = options.seconds > 0.0;
        const bool wantsShot = options.screenshot != juce::File();
        // With --seconds the run lasts the seconds rounded up to whole milliseconds, so 2.5 gives
        // 2500 ms and 0.0004 gives 1 ms. Otherwise it lasts 1500 ms, which only ends the loop when
        // a screenshot is wanted.
        const auto runMs = timed ? (int) std::ceil (options.seconds * 1000.0) : screenshotDelayMs;

        // The size it opened at: the editor steps down to a smaller size
        // when the one it asked for does not fit the screen.
        session.waitUntilSettled();
        const auto area = session.getEditorScreenArea();

        std::cout << "Editor of " << loaded.description.name << " " << loaded.description.version << " open at "
                  << area.getWidth() << " x " << area.getHeight() << " (" << area.toString() << ")"
                  << (timed ? " for " + juce::String (options.seconds) + " s" : wantsShot ? juce::String() : " until its window is closed")
                  << std::endl;

        if (options.keys.isNotEmpty())
        {
            // Settles again before clicking, since the click point is derived from the editor's
            // current area.
            session.waitUntilSettled();

            if (! session.clickBackground() || ! EditorWindowSession::typeLetters (options.keys))
                return failWith ("cannot type into the editor's window");

            std::cout << "Typed: " << options.keys << std::endl;
        }

        const auto end = juce::Time::getMillisecondCounterHiRes() + runMs;

        // Pumps in 20 ms steps; the close button always ends the loop, the deadline only when the
        // run is timed or a screenshot is wanted.
        while (! session.isCloseRequested())
        {
            EditorWindowSession::pump (20);

            if ((timed || wantsShot) && juce::Time::getMillisecondCounterHiRes() >= end)
                break;
        }

        // No screenshot once the window has been closed. The editor's area must lie inside a
        // screen-sized rectangle at the origin; with screen sizes of 0, nothing fits and the run
        // fails with both sizes reported.
        if (wantsShot && ! session.isCloseRequested())
        {
            session.waitUntilSettled (300, 3000);
            const auto shown = session.getEditorScreenArea();
            int screenWidth = 0, screenHeight = 0;
            xdisplay::getScreenSize (screenWidth, screenHeight);
            const bool fits = juce::Rectangle<int> (screenWidth, screenHeight).contains (shown);
            const auto image = fits ? session.grabEditor() : juce::Image();

            if (! fits)
                status = failWith ("no screenshot: the editor's window (" + juce::String (shown.getWidth()) + " x "
                                   + juce::String (shown.getHeight()) + ") does not fit on the screen ("
                                   + juce::String (screenWidth) + " x " + juce::String (screenHeight) + ")");
            else if (! writePng (image, options.screenshot))
                status = failWith ("cannot write the screenshot " + options.screenshot.getFullPathName());
            else
                std::cout << "Screenshot: " << options.screenshot.getFullPathName() << " ("
                          << image.getWidth() << " x " << image.getHeight() << ")" << std::endl;
        }

        std::cout << "Audio blocks processed: " << session.getProcessedBlocks() << std::endl;
    }

    return status;
}

} // namespace pikfoldhost
