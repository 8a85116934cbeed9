#include "WebLinks.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>

 extern char** environ;
#endif

namespace WebLinks
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
    /** The shell command that tries xdg-open and then a few browsers in turn,
        as the framework's launcher does, with the address as $1. */
    juce::String browserCommand()
    {
        juce::StringArray tries;

        for (auto* browser : { "xdg-open", "/etc/alternatives/x-www-browser", "firefox", "mozilla",
                               "google-chrome", "chromium-browser", "opera", "konqueror" })
            tries.add (juce::String (browser) + " \"$1\"");

        return tries.joinIntoString (" || ");
    }
}

bool launchInDefaultBrowser (const juce::URL& url)
{
    // The framework's launcher forks the shell and never waits for it, so each
    // page opened would leave a zombie in the host's process until the host
    // exits. Here the child only forks the shell and ends at once: this
    // process waits for that one child (never for any other of the host's, and
    // SIGCHLD is left alone), and the shell, left without its parent, is
    // adopted and reaped by the system. A missing browser only makes the shell
    // fail; nothing here waits for it.
    //
    // Everything the children use is made before the fork: in a process with
    // other threads they may only make async-signal-safe calls.
    const auto command = browserCommand();
    const auto address = url.toString (true);
    const char* const argv[] = { "/bin/sh", "-c", command.toRawUTF8(), "sh", address.toRawUTF8(), nullptr };

    const auto child = fork();

    if (child == 0)
    {
        const auto shell = fork();

        if (shell == 0)
        {
            setsid();
            execve (argv[0], const_cast<char* const*> (argv), environ);
            _exit (127);
        }

        _exit (shell > 0 ? 0 : 1);
    }

    if (child < 0)
        return false;

    int status = 0;

    while (waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return true;   // the host reaps its children itself or ignores them: the child is gone either way

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
#else
bool launchInDefaultBrowser (const juce::URL& url)
{
    return url.launchInDefaultBrowser();
}
#endif

bool openWebPage (const juce::String& address)
{
    const auto open = opener.load();
    return open != nullptr && open (juce::URL (address));
}

} // namespace WebLinks
