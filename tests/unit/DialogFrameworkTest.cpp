/*
 * Checks showEmbeddedDialog and EmbeddedDialogHost through a plain content. It covers when nothing
 * is shown, how the host covers its parent and centres the content, how keys map to results, and
 * that only the first close delivers a result. It also covers how the fade-out, the parent's
 * lifetime and a chained dialog behave. Tests that follow fades run under a manual clock and drive
 * the host's timer with finishFades, so timing is set by the test. A TrackingParent records the
 * register and unregister calls made by hosts.
 */
#include "toolkit/dialogs/EmbeddedDialog.h"

#include "support/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using WexDialog::EmbeddedDialogHost;
using testsupport::PlainContent;
using testsupport::TrackingParent;

namespace
{
    // Marks that no result was delivered.
    constexpr int none = -1;

    /** One dialog opened over a parent, with everything a test wants to reach. */
    struct Opened
    {
        // These SafePointers become null once the host or content is deleted, which is how the
        // tests see the dialog go.
        juce::Component::SafePointer<EmbeddedDialogHost> host;
        juce::Component::SafePointer<PlainContent> content;
        std::function<void (int)> close;
        // Shared so the result callback can keep appending after the Opened it came from has been
        // copied out of open.
        std::shared_ptr<std::vector<int>> results = std::make_shared<std::vector<int>>();
    };

    // Opens a PlainContent of the given size. The wire callback writes into the local o, so it
    // must run inside showEmbeddedDialog for the returned copy to hold the host, content and close
    // function.
    Opened open (juce::Component& parent, int w = 300, int h = 200, bool acceptsReturn = true,
                 std::function<void (int)> extraOnResult = nullptr)
    {
        Opened o;
        WexDialog::showEmbeddedDialog<PlainContent> (
            &parent,
            [=] { return new PlainContent (w, h, acceptsReturn); },
            [&o] (PlainContent* content, juce::Component* host, std::function<void (int)> close)
            {
                o.content = content;
                o.host = dynamic_cast<EmbeddedDialogHost*> (host);
                o.close = close;
            },
            [results = o.results, extraOnResult] (PlainContent*, int result)
            {
                results->push_back (result);
                if (extraOnResult != nullptr)
                    extraOnResult (result);
            });
        return o;
    }

    // A key press with modifiers and no text character.
    juce::KeyPress key (int code, int mods = 0)  { return juce::KeyPress (code, juce::ModifierKeys (mods), 0); }
}

TEST (DialogFramework, NothingIsShownOrCalledWithoutParentOrContent)
{
    juce::Component parent;
    parent.setSize (400, 300);
    int factoryCalls = 0, wireCalls = 0, results = 0;

    const auto wire = [&] (PlainContent*, juce::Component*, std::function<void (int)>) { ++wireCalls; };
    const auto onResult = [&] (PlainContent*, int) { ++results; };

    // A null parent, a null factory and a factory returning null each show nothing. The factory
    // runs only in the third call, and neither wire nor onResult runs at all.
    WexDialog::showEmbeddedDialog<PlainContent> (nullptr, [&] { ++factoryCalls; return new PlainContent(); }, wire, onResult);
    WexDialog::showEmbeddedDialog<PlainContent> (&parent, nullptr, wire, onResult);
    WexDialog::showEmbeddedDialog<PlainContent> (&parent, [&] { ++factoryCalls; return (PlainContent*) nullptr; }, wire, onResult);

    EXPECT_EQ (factoryCalls, 1);   // only the parent-less call skipped the factory
    EXPECT_EQ (wireCalls, 0);
    EXPECT_EQ (results, 0);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (DialogFramework, HostCoversTheParentAndCentresTheContent)
{
    struct Case { int w, h; juce::Rectangle<int> expected; };
    // Content is centred by integer halving: (800 - 300) / 2 = 250 and (800 - 301) / 2 = 249. A
    // zero size becomes 640 by 384, and content wider than the parent gets a negative x.
    const Case cases[] = {
        { 300, 200, { 250, 150, 300, 200 } },
        { 0, 0, { 80, 58, 640, 384 } },        // no size: 640 by 384
        { 301, 0, { 249, 58, 301, 384 } },     // odd width, integer halving
        { 900, 100, { -50, 200, 900, 100 } },  // wider than the parent
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected.toString());
        juce::Component parent;
        parent.setSize (800, 500);
        auto o = open (parent, c.w, c.h);

        ASSERT_NE (o.host, nullptr);
        EXPECT_EQ (o.host->getBounds(), parent.getLocalBounds());
        EXPECT_EQ (o.content->getBounds(), c.expected);
        // The host is the parent's last child, so it lies above the others.
        EXPECT_EQ (parent.getChildComponent (parent.getNumChildComponents() - 1), o.host.getComponent());
        EXPECT_TRUE (o.host->isVisible());
        EXPECT_TRUE (o.host->isTimerRunning());   // fading in
        // No fade finishes in this test, so the host is deleted by hand.
        delete o.host.getComponent();
    }
}

TEST (DialogFramework, KeysMapToResults)
{
    struct Case { const char* name; juce::KeyPress key; bool acceptsReturn; bool consumed; int result; };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    // Escape, with or without Shift or Ctrl, closes with 0. Return closes with 1 if the content
    // accepts Return or Ctrl is held. Other keys pass through unconsumed, and each closing key
    // starts hiding.
    const Case cases[] = {
        { "Escape",                 key (juce::KeyPress::escapeKey),        true,  true,  0 },
        { "Shift+Escape",           key (juce::KeyPress::escapeKey, shift), true,  true,  0 },
        { "Ctrl+Escape",            key (juce::KeyPress::escapeKey, ctrl),  false, true,  0 },
        { "Return",                 key (juce::KeyPress::returnKey),        true,  true,  1 },
        { "Return, not accepted",   key (juce::KeyPress::returnKey),        false, false, none },
        { "Ctrl+Return",            key (juce::KeyPress::returnKey, ctrl),  false, true,  1 },
        { "Shift+Return, not acc.", key (juce::KeyPress::returnKey, shift), false, false, none },
        { "b",                      juce::KeyPress ('b', {}, 'b'),          true,  false, none },
        { "space",                  key (juce::KeyPress::spaceKey),         true,  false, none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        parent.setSize (400, 300);
        auto o = open (parent, 200, 100, c.acceptsReturn);

        EXPECT_EQ (o.host->keyPressed (c.key), c.consumed);
        EXPECT_EQ (o.results->empty() ? none : o.results->front(), c.result);
        EXPECT_LE (o.results->size(), 1u);
        EXPECT_EQ (o.host->isHiding(), c.result != none);
        delete o.host.getComponent();
    }
}

TEST (DialogFramework, OnlyTheFirstCloseCountsAndTheFadeOutSwallowsKeys)
{
    struct Step { enum { close, key } what; int value; };
    struct Case { const char* name; std::vector<Step> steps; int result; };
    // Each case closes or presses a key twice. Only the first result counts, whichever way the
    // second one comes.
    const Case cases[] = {
        { "two clicks on one button",  { { Step::close, 1 }, { Step::close, 1 } }, 1 },
        { "two buttons quickly",       { { Step::close, 0 }, { Step::close, 1 } }, 0 },
        { "click, then Escape",        { { Step::close, 1 }, { Step::key, juce::KeyPress::escapeKey } }, 1 },
        { "Escape, then Return",       { { Step::key, juce::KeyPress::escapeKey }, { Step::key, juce::KeyPress::returnKey } }, 0 },
        { "Return, then a click",      { { Step::key, juce::KeyPress::returnKey }, { Step::close, 0 } }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Time moves only when the test advances it, so the fade-out stays open until finishFades.
        wexLAB::ui::ScopedManualClock clock;
        juce::Component parent;
        parent.setSize (400, 300);
        auto o = open (parent);

        for (const auto& s : c.steps)
        {
            if (s.what == Step::close)
                o.close (s.value);
            else
                EXPECT_TRUE (o.host->keyPressed (key (s.value)));
        }

        ASSERT_EQ (o.results->size(), 1u);
        EXPECT_EQ (o.results->front(), c.result);

        // While it fades out, every key is swallowed and nothing more happens.
        EXPECT_TRUE (o.host->keyPressed (juce::KeyPress ('b', {}, 'b')));
        EXPECT_TRUE (o.host->keyPressed (key (juce::KeyPress::returnKey)));
        EXPECT_EQ (o.results->size(), 1u);

        testsupport::finishFades (parent, clock);
        // After the fade the host is gone, and a late close call delivers nothing.
        EXPECT_EQ (o.host, nullptr);
        o.close (1);
        EXPECT_EQ (o.results->size(), 1u);
    }
}

TEST (DialogFramework, ResultComesWhenTheFadeOutStartsAndTheHostGoesWhenItEnds)
{
    wexLAB::ui::ScopedManualClock clock;
    TrackingParent parent;
    parent.setSize (400, 300);
    auto o = open (parent);

    // Opening registers the host with the tracking parent once.
    EXPECT_EQ (parent.calls, juce::StringArray ({ "register (child)" }));
    testsupport::finishFades (parent, clock);   // fully shown
    ASSERT_NE (o.host, nullptr);
    o.host->setLookAndFeel (&o.content->getDialogLookAndFeel());

    o.close (1);
    // The result comes as soon as the close starts, not when the fade ends. The content is
    // disabled but still alive to be read.
    ASSERT_EQ (*o.results, std::vector<int> ({ 1 }));
    EXPECT_TRUE (o.host->isHiding());
    EXPECT_FALSE (o.content->isEnabled());
    EXPECT_NE (o.content, nullptr);              // still there, readable
    EXPECT_EQ (parent.calls.size(), 1);

    // 200 ms into the fade-out the host still exists.
    clock.advance (200.0);
    o.host->timerCallback();
    EXPECT_NE (o.host, nullptr);                 // fade-out not over yet

    testsupport::finishFades (parent, clock);
    EXPECT_EQ (o.host, nullptr);
    EXPECT_EQ (o.content, nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    // Unregistering happens when the host is removed at the end of the fade.
    EXPECT_EQ (parent.calls, juce::StringArray ({ "register (child)", "unregister (child)" }));
    EXPECT_TRUE (parent.hosts.empty());
}

TEST (DialogFramework, PlainParentWorksTheSameWithoutTheHooks)
{
    // The plain parent sits in a tracking one: only the dialog's own parent is told.
    wexLAB::ui::ScopedManualClock clock;
    TrackingParent outer;
    juce::Component parent;
    outer.setSize (400, 300);
    outer.addAndMakeVisible (parent);
    parent.setSize (400, 300);
    auto o = open (parent);
    ASSERT_NE (o.host, nullptr);
    EXPECT_EQ (o.host->getParentComponent(), &parent);

    EXPECT_TRUE (o.host->keyPressed (key (juce::KeyPress::escapeKey)));
    EXPECT_EQ (*o.results, std::vector<int> ({ 0 }));
    testsupport::finishFades (parent, clock);
    EXPECT_EQ (o.host, nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    // The outer tracking parent gets no calls, since only the direct parent is told.
    EXPECT_TRUE (outer.calls.isEmpty());
    EXPECT_TRUE (outer.hosts.empty());
}

TEST (DialogFramework, ADialogWhoseParentIsGoneNeverCallsBack)
{
    // (parent tracks its hosts, closed before the parent goes)
    const std::pair<bool, bool> cases[] = { { false, false }, { true, false }, { false, true }, { true, true } };

    for (const auto& [tracking, closedFirst] : cases)
    {
        SCOPED_TRACE (juce::String (tracking ? "tracking parent" : "plain parent") + (closedFirst ? ", closing" : ", open"));
        wexLAB::ui::ScopedManualClock clock;
        auto parent = tracking ? std::unique_ptr<juce::Component> (std::make_unique<TrackingParent>())
                               : std::make_unique<juce::Component>();
        parent->setSize (400, 300);
        auto o = open (*parent);
        const auto expected = closedFirst ? std::vector<int> { 1 } : std::vector<int> {};

        if (closedFirst)
            o.close (1);

        // The parent is deleted without advancing the clock, so an open dialog is still fading in
        // and a closed one is still fading out.
        parent.reset();

        // The host and its content went with the parent, without a result.
        EXPECT_EQ (o.host, nullptr);
        EXPECT_EQ (o.content, nullptr);
        EXPECT_EQ (*o.results, expected);

        // Later close calls and passing time must not produce a result.
        o.close (0);
        o.close (1);
        clock.advance (1000.0);
        EXPECT_EQ (*o.results, expected);
    }
}

TEST (DialogFramework, OnResultMayOpenTheNextDialogOnTheSameParent)
{
    wexLAB::ui::ScopedManualClock clock;
    TrackingParent parent;
    parent.setSize (400, 300);
    Opened second;

    // The first dialog's onResult opens the second, from within the close of the first.
    auto first = open (parent, 300, 200, true, [&] (int) { second = open (parent, 200, 100); });
    testsupport::finishFades (parent, clock);

    first.close (1);
    ASSERT_NE (second.host, nullptr);
    // The new dialog is on top and owns the backdrop while the first fades out beneath it.
    EXPECT_EQ (testsupport::topHost (parent), second.host.getComponent());
    EXPECT_TRUE (first.host->isHiding());
    EXPECT_FALSE (second.host->isHiding());
    EXPECT_TRUE (second.host->ownsTheBackdrop());
    EXPECT_FALSE (first.host->ownsTheBackdrop());

    testsupport::finishFades (parent, clock);
    EXPECT_EQ (first.host, nullptr);
    EXPECT_NE (second.host, nullptr);
    EXPECT_EQ (testsupport::hostCount (parent), 1);
    // Two registrations and only the first host's unregistration. The second host stays, with its
    // dim fully at 1.
    EXPECT_EQ (parent.calls, juce::StringArray ({ "register (child)", "register (child)", "unregister (child)" }));
    EXPECT_EQ (second.host->getDim(), 1.0f);
}
