#pragma once

#include "ShortcutPreference.h"

#include <functional>
#include <vector>

namespace wexUiShortcuts
{

/** One open editor's entry in the process-wide shortcut registry. Turning
    shortcuts on or off in one editor (broadcastEnabled) sets the flags of
    every other subscribed editor of the same product and wrapper type and
    calls its onChanged.

    Message thread only. */
class Subscription
{
public:
    Subscription() = default;
    ~Subscription();

    /** Registers this entry. Under the Standalone wrapper type nothing is
        registered. Subscribing again replaces the stored details; the entry
        is listed once. flags and callback must not be empty. */
    void subscribe (ShortcutFlags* flags, const juce::String& productName,
                    int wrapperType, std::function<void()> callback);

    /** Leaves the registry; the flags pointer is dropped and the callback cleared. */
    void unsubscribe();

    bool isSubscribed() const noexcept  { return stateFlags != nullptr; }

    ShortcutFlags* stateFlags = nullptr;
    juce::String productName;
    int wrapperType = 0;
    std::function<void()> onChanged;

private:
    JUCE_DECLARE_NON_COPYABLE (Subscription)
};

/** The process-wide list of subscribed entries, in registration order.

    JUCE 7's ListenerList walks its entries from the last added to the first,
    so the registry keeps its own list: walks run in registration order, and an
    entry removed during a walk (even the one being called) is skipped safely.
    Entries added during a walk are not visited by it. */
class Registry
{
public:
    void add (Subscription*);
    void remove (Subscription*);
    bool contains (const Subscription*) const;
    int size() const noexcept  { return (int) entries.size(); }

    /** Calls fn for every entry present when the walk began and still present
        when its turn comes, in registration order. fn may add or remove entries. */
    void forEach (const std::function<void (Subscription&)>& fn);

private:
    struct Walk
    {
        size_t next;
        size_t end;
    };

    std::vector<Subscription*> entries;
    std::vector<Walk*> walks;
};

/** The module's one registry: created on first use, destroyed with the module's statics. */
Registry& getRegistry();

/** For every subscribed entry other than the caller's (by flags pointer) whose
    product name matches exactly and whose wrapper type matches: stores
    flagsFor (enabled) into its flags and calls its onChanged, in registration order. */
void broadcastEnabled (ShortcutFlags* callerFlags, const juce::String& productName,
                       int wrapperType, bool enabled);

} // namespace wexUiShortcuts
