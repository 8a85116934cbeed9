/*
 * Keeps a process-wide list of open editors' subscriptions so one editor can push its shortcut
 * choice to the others. subscribe adds an entry to the Registry and the destructor removes it;
 * broadcastEnabled walks the registry with forEach, which records each walk's cursor so that
 * remove can shift it when entries vanish mid-walk.
 */
#include "ShortcutSubscription.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace wexUiShortcuts
{

//==============================================================================
void Registry::add (Subscription* s)
{
    // Ignoring duplicates keeps a resubscribed entry listed once while its fields are replaced.
    if (s != nullptr && ! contains (s))
        entries.push_back (s);
}

void Registry::remove (Subscription* s)
{
    const auto it = std::find (entries.begin(), entries.end(), s);

    if (it == entries.end())
        return;

    const auto index = (size_t) std::distance (entries.begin(), it);
    entries.erase (it);

    // Each running walk is shifted past the erased slot: with A, B, C and a walk about to read
    // index 2, removing B at index 1 moves next to 1, which now holds C, and end drops so entries
    // appended later stay outside the walk.
    for (auto* walk : walks)
    {
        if (index < walk->next)
            --walk->next;

        if (index < walk->end)
            --walk->end;
    }
}

bool Registry::contains (const Subscription* s) const
{
    return std::find (entries.begin(), entries.end(), s) != entries.end();
}

void Registry::forEach (const std::function<void (Subscription&)>& fn)
{
    Walk walk { 0, entries.size() };
    walks.push_back (&walk);

    struct Unregister
    {
        std::vector<Walk*>& list;
        Walk* w;
        // Runs even when fn throws, so no pointer to this stack Walk outlives it.
        ~Unregister() { list.erase (std::find (list.begin(), list.end(), w)); }
    } unregister { walks, &walk };

    // The size check also stops next from reaching past a list that has shrunk.
    while (walk.next < walk.end && walk.next < entries.size())
        fn (*entries[walk.next++]);
}

Registry& getRegistry()
{
    static Registry registry;
    return registry;
}

//==============================================================================
Subscription::~Subscription()
{
    unsubscribe();
}

void Subscription::subscribe (ShortcutFlags* flags, const juce::String& name,
                              int type, std::function<void()> callback)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (type == (int) juce::AudioProcessor::wrapperType_Standalone)
    {
        // Releases whatever the callback captured; nothing is registered for the Standalone
        // wrapper type.
        callback = nullptr;
        return;
    }

    // A subscribed entry must have both: without them it could neither be
    // updated nor refresh its editor.
    jassert (flags != nullptr && callback != nullptr);

    if (flags == nullptr || callback == nullptr)
        return;

    productName = name;
    wrapperType = type;
    onChanged = std::move (callback);
    stateFlags = flags;
    getRegistry().add (this);
}

void Subscription::unsubscribe()
{
    if (! isSubscribed())
        return;

    getRegistry().remove (this);
    stateFlags = nullptr;
    onChanged = nullptr;
}

//==============================================================================
void broadcastEnabled (ShortcutFlags* callerFlags, const juce::String& productName,
                       int wrapperType, bool enabled)
{
    JUCE_ASSERT_MESSAGE_THREAD

    getRegistry().forEach ([&] (Subscription& s)
    {
        if (s.stateFlags == nullptr || s.stateFlags == callerFlags
            || s.productName != productName || s.wrapperType != wrapperType)
            return;

        s.stateFlags->store (flagsFor (enabled));

        // The callback may unsubscribe or delete this entry's editor.
        if (auto callback = s.onChanged)
            callback();
    });
}

} // namespace wexUiShortcuts
