#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** The maker's web pages that the links panel opens, and the one place
    through which the editor opens a web page. */
namespace WebLinks
{
    inline constexpr const char* manualPage  = "https://wexlab.com/pikfold/manual";
    inline constexpr const char* productPage = "https://wexlab.com/pikfold";

    using Opener = bool (*) (const juce::URL&);

    /** Hands the address to the desktop's default browser and returns at
        once. On Linux it starts a shell that tries xdg-open and a few
        browsers in turn, in a process that is not a child of this one: a
        machine without any of them gets a failed shell, never a hang, and no
        page opened leaves a zombie process behind. Elsewhere it is the
        framework's launcher. Returns whether the shell was started. */
    bool launchInDefaultBrowser (const juce::URL&);

    /** What openWebPage calls: launchInDefaultBrowser unless a test put a
        recorder here. */
    inline std::atomic<Opener> opener { &launchInDefaultBrowser };

    /** Opens the address through the opener; the result is only reported. */
    bool openWebPage (const juce::String& address);
}
