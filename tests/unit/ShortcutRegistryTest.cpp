/*
 * Tests the global shortcut registry. Each editor subscribes its processor's flags word, a product
 * name, a wrapper type and a refresh callback. broadcastEnabled walks the registry and changes the
 * flags of matching subscribers, calling their callbacks in registration order. It skips the
 * caller, other products (compared case-sensitively), other wrappers and standalone. The registry
 * is shared by all tests, so each test has to leave it empty for later size checks to hold.
 */
#include "toolkit/shortcuts/ShortcutSubscription.h"
#include "processor/PikFOLDAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace wexUiShortcuts;

namespace
{
    // The wrapper kinds as plain ints, the form subscribe and broadcastEnabled take them in. The
    // tests mix VST3 with AAX and standalone to exercise the wrapper filter.
    constexpr int vst3 = (int) juce::AudioProcessor::wrapperType_VST3;
    constexpr int aax = (int) juce::AudioProcessor::wrapperType_AAX;
    constexpr int standalone = (int) juce::AudioProcessor::wrapperType_Standalone;

    /** One open editor as the registry sees it: its processor's flags word,
        its subscription and a record of its refreshes. */
    struct FakeEditor
    {
        // log is captured by reference in the refresh callback, so it must outlive the editor. id
        // is what the callback appends, which lets each test read back the notification order.
        FakeEditor (std::vector<int>& log, int id, const juce::String& product, int wrapper, int32_t initialFlags = 1)
            : flags (initialFlags)
        {
            subscription.subscribe (&flags, product, wrapper, [&log, id] { log.push_back (id); });
        }

        // Declared before subscription, so it is destroyed after it: the subscription leaves the
        // registry while the flags word it points at is still alive.
        ShortcutFlags flags;
        Subscription subscription;
    };
}

TEST (ShortcutRegistry, BroadcastReachesOnlyOtherEditorsOfTheSameProductAndWrapper)
{
    std::vector<int> log;
    FakeEditor caller       (log, 0, "pikFOLD", vst3);
    FakeEditor sameKind     (log, 1, "pikFOLD", vst3);
    FakeEditor otherWrapper (log, 2, "pikFOLD", aax);
    FakeEditor otherProduct (log, 3, "otherProduct", vst3);
    FakeEditor otherCase    (log, 4, "PIKFOLD", vst3);
    FakeEditor closed       (log, 5, "pikFOLD", vst3);
    FakeEditor standaloneEd (log, 6, "pikFOLD", standalone);
    closed.subscription.unsubscribe();

    EXPECT_FALSE (closed.subscription.isSubscribed());
    // A standalone wrapper is never registered, and its callback is not even kept.
    EXPECT_FALSE (standaloneEd.subscription.isSubscribed());
    EXPECT_EQ (standaloneEd.subscription.onChanged, nullptr);

    // The caller passes its own word, so the broadcast skips it even though it matches.
    broadcastEnabled (&caller.flags, "pikFOLD", vst3, false);

    // Only editor 1 is refreshed. The product match is case-sensitive, so "PIKFOLD" is passed over
    // too.
    EXPECT_EQ (log, std::vector<int> { 1 });
    EXPECT_EQ (caller.flags.load(), 1);        // the caller refreshes itself
    // Starting from 1, disabling leaves 2 and the later enable leaves 3: bit 0 follows the enabled
    // state while bit 1 stays set.
    EXPECT_EQ (sameKind.flags.load(), 2);
    EXPECT_EQ (otherWrapper.flags.load(), 1);
    EXPECT_EQ (otherProduct.flags.load(), 1);
    EXPECT_EQ (otherCase.flags.load(), 1);
    EXPECT_EQ (closed.flags.load(), 1);        // a closed editor's processor keeps its flag
    EXPECT_EQ (standaloneEd.flags.load(), 1);

    broadcastEnabled (&caller.flags, "pikFOLD", vst3, true);
    EXPECT_EQ (sameKind.flags.load(), 3);
}

TEST (ShortcutRegistry, EditorsAreNotifiedInRegistrationOrder)
{
    std::vector<int> log;
    auto first  = std::make_unique<FakeEditor> (log, 1, "pikFOLD", vst3);
    auto second = std::make_unique<FakeEditor> (log, 2, "pikFOLD", vst3);
    auto third  = std::make_unique<FakeEditor> (log, 3, "pikFOLD", vst3);

    ShortcutFlags callerFlags { 1 };
    // callerFlags is not registered, so every subscriber is a target.
    broadcastEnabled (&callerFlags, "pikFOLD", vst3, true);
    EXPECT_EQ (log, (std::vector<int> { 1, 2, 3 }));

    // Subscribing again does not list an entry twice or move it.
    first->subscription.subscribe (&first->flags, "pikFOLD", vst3, [&log] { log.push_back (10); });
    // first has just re-subscribed with the callback that logs 10 and kept its place. Destroying
    // second must leave only first and third.
    second.reset();
    log.clear();
    broadcastEnabled (&callerFlags, "pikFOLD", vst3, true);
    EXPECT_EQ (log, (std::vector<int> { 10, 3 }));
    EXPECT_EQ (getRegistry().size(), 2);
}

TEST (ShortcutRegistry, EntriesMayLeaveOrJoinDuringABroadcast)
{
    std::vector<int> log;
    std::unique_ptr<FakeEditor> a, b, c, d, late;

    a = std::make_unique<FakeEditor> (log, 1, "pikFOLD", vst3);
    b = std::make_unique<FakeEditor> (log, 2, "pikFOLD", vst3);
    c = std::make_unique<FakeEditor> (log, 3, "pikFOLD", vst3);
    d = std::make_unique<FakeEditor> (log, 4, "pikFOLD", vst3);

    // b's refresh closes b itself and c (not yet visited), and opens another editor.
    b->subscription.onChanged = [&]
    {
        log.push_back (2);
        // c is destroyed before the walk reaches it and must be skipped. late joins mid-walk and
        // must not be visited. b destroys itself while its own callback is running.
        c.reset();
        late = std::make_unique<FakeEditor> (log, 5, "pikFOLD", vst3);
        b.reset();
    };

    ShortcutFlags callerFlags { 1 };
    broadcastEnabled (&callerFlags, "pikFOLD", vst3, false);

    EXPECT_EQ (log, (std::vector<int> { 1, 2, 4 }));
    EXPECT_EQ (d->flags.load(), 2);
    EXPECT_EQ (late->flags.load(), 1);  // joined after the walk began
    // a, d and late remain.
    EXPECT_EQ (getRegistry().size(), 3);

    log.clear();
    broadcastEnabled (&callerFlags, "pikFOLD", vst3, true);
    // late now takes its place at the end of the order.
    EXPECT_EQ (log, (std::vector<int> { 1, 4, 5 }));
}

TEST (ShortcutRegistry, DestroyedSubscriptionLeavesTheRegistry)
{
    std::vector<int> log;
    {
        FakeEditor gone (log, 1, "pikFOLD", vst3);
        EXPECT_EQ (getRegistry().size(), 1);
    }
    // The destructor alone unregisters.
    EXPECT_EQ (getRegistry().size(), 0);

    ShortcutFlags callerFlags { 1 };
    broadcastEnabled (&callerFlags, "pikFOLD", vst3, false);
    EXPECT_TRUE (log.empty());
}

TEST (ShortcutRegistry, ToggleWithAnUncreatableFolderStillReachesEveryEditor)
{
    // What the SHORTCUTS button does, with the preference folder blocked.
    const auto folder = getPreferenceFile ("pikFOLD").getParentDirectory();
    // A plain file is written where the preference folder belongs, so the folder cannot be
    // created.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("blocked"));

    PikFOLDAudioProcessor first, second;
    std::vector<int> log;
    Subscription firstSub, secondSub;
    firstSub.subscribe (&first.uiShortcutsFlags, "pikFOLD", vst3, [&log] { log.push_back (1); });
    secondSub.subscribe (&second.uiShortcutsFlags, "pikFOLD", vst3, [&log] { log.push_back (2); });

    // The SHORTCUTS toggle. Bit 0 set means enabled now, so with flags 1 this asks to disable.
    const bool enabled = (first.uiShortcutsFlags.load() & 1) == 0;
    EXPECT_FALSE (writePreference (&first.uiShortcutsFlags, getPreferenceFile ("pikFOLD"), enabled));
    broadcastEnabled (&first.uiShortcutsFlags, "pikFOLD", vst3, enabled);

    // broadcastEnabled leaves the caller's word alone (first test), so first reaching 2 comes from
    // writePreference despite its false result. The failed write does not stop the broadcast from
    // reaching second.
    EXPECT_EQ (first.uiShortcutsFlags.load(), 2);
    EXPECT_EQ (second.uiShortcutsFlags.load(), 2);
    EXPECT_EQ (log, std::vector<int> { 2 });
    // The blocking file is left as it was.
    EXPECT_EQ (folder.loadFileAsString(), "blocked");
}
