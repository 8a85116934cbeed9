#include "WebLinks.h"

namespace WebLinks
{

bool launchInDefaultBrowser (const juce::URL& url)
{
    return url.launchInDefaultBrowser();
}

bool openWebPage (const juce::String& address)
{
    const auto open = opener.load();
    return open != nullptr && open (juce::URL (address));
}

} // namespace WebLinks
