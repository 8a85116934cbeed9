/*
 * Tests a host that fades its content and a dimming backdrop in and out over 250 ms with a
 * smoothstep curve, driven by a manual clock. The Stack helper opens hosts over one parent,
 * advances the clock, and runs the timer of each host whose timer is running. It also reports
 * which hosts own the backdrop. Only one owner may draw the backdrop: a new host takes it over,
 * and a closing owner hands it back to a lower host at full strength without a jump. The host also
 * blocks clicks to everything behind it.
 */
#include "toolkit/dialogs/ModalTransitionHost.h"
#include "toolkit/widgets/AnimationClock.h"

#include <gtest/gtest.h>

#include <cmath>

using wexLAB::ui::ModalTransitionHost;
using wexLAB::ui::ScopedManualClock;

namespace
{
    // The curve is 3t² − 2t³, so t = 0.5 gives 0.5 and the ends stay at 0 and 1.
    float smoothstep (float t)  { return t * t * (3.0f - 2.0f * t); }
    // Component alpha comes back in steps of 1/255, so expected values are rounded the same way.
    float quantised (float a)   { return (float) juce::roundToInt (a * 255.0f) / 255.0f; }

    struct Stack
    {
        Stack()  { parent.setSize (400, 300); }

        // Content is placed at (100, 100, 200, 100) while the host covers the whole parent; each
        // later host is added above the earlier ones.
        ModalTransitionHost& open (bool show = true)
        {
            auto content = std::make_unique<juce::Component>();
            content->setBounds (100, 100, 200, 100);
            hosts.push_back (std::make_unique<ModalTransitionHost> (std::move (content)));
            auto& host = *hosts.back();
            host.setBounds (parent.getLocalBounds());
            parent.addAndMakeVisible (host);

            if (show)
                host.beginShow();

            return host;
        }

        /** One 16 ms step of every running host's timer. */
        void tick (double ms = 16.0)
        {
            // The clock moves first because the hosts read elapsed time from it, not from the
            // number of ticks.
            clock.advance (ms);

            // Indexing plus the null check lets a completion callback reset its own host while the
            // loop is running.
            for (size_t i = 0; i < hosts.size(); ++i)
                if (hosts[i] != nullptr && hosts[i]->isTimerRunning())
                    hosts[i]->timerCallback();
        }

        /** Backdrop alpha byte as drawn (0 when no host draws one), and how many draw. */
        std::pair<int, int> backdrop() const
        {
            // When more than one host owns the backdrop, only the last one's alpha is kept, which
            // is why the owner count is returned too.
            int alpha = 0, owners = 0;

            for (auto& h : hosts)
                if (h != nullptr && h->ownsTheBackdrop())
                {
                    ++owners;
                    alpha = ModalTransitionHost::backdropAlphaFor (h->getDim());
                }

            return { alpha, owners };
        }

        ScopedManualClock clock;
        juce::Component parent;
        std::vector<std::unique_ptr<ModalTransitionHost>> hosts;
    };
}

TEST (ModalTransitionHost, FadesContentAndBackdropInAndOutWithSmoothstep)
{
    Stack stack;
    // The show is not started yet, so the state before beginShow() can be checked.
    auto& host = stack.open (false);
    auto* content = host.getContent();

    EXPECT_EQ (content->getAlpha(), 0.0f);
    EXPECT_TRUE (content->isVisible());
    EXPECT_FALSE (host.isOpaque());
    EXPECT_TRUE (host.getWantsKeyboardFocus());

    host.beginShow();

    // (elapsed ms, expected smoothstep)
    for (const double ms : { 50.0, 125.0, 200.0, 250.0 })
    {
        SCOPED_TRACE (ms);
        // The show counts from 100000 on the manual clock, so setting 100000 + ms gives ms
        // elapsed; 125 ms, for example, gives t = 0.5 and smoothstep 0.5.
        stack.clock.set (100000.0 + ms);
        host.timerCallback();
        const auto s = smoothstep ((float) (ms / 250.0));
        EXPECT_FLOAT_EQ (content->getAlpha(), quantised (s));
        EXPECT_NEAR (host.getDim(), s, 1e-6);
    }

    EXPECT_FALSE (host.isTimerRunning());
    // Full dim draws the backdrop at alpha 140.
    EXPECT_EQ (ModalTransitionHost::backdropAlphaFor (host.getDim()), 140);

    int completions = 0;
    host.beginHide ([&] { ++completions; });
    // The content stops taking input as soon as hiding begins.
    EXPECT_FALSE (content->isEnabled());

    stack.clock.advance (125.0);
    host.timerCallback();
    // At 125 ms of a 250 ms hide, the symmetric curve leaves exactly half.
    EXPECT_FLOAT_EQ (content->getAlpha(), quantised (0.5f));
    EXPECT_NEAR (host.getDim(), 0.5f, 1e-6);
    EXPECT_EQ (completions, 0);

    stack.clock.advance (125.0);
    host.timerCallback();
    EXPECT_EQ (content->getAlpha(), 0.0f);
    EXPECT_EQ (host.getDim(), 0.0f);
    EXPECT_EQ (completions, 1);
    EXPECT_FALSE (host.isTimerRunning());
}

TEST (ModalTransitionHost, BackdropIsPaintedOnlyByItsOwner)
{
    struct Case { float dim; int alpha; };
    // Dim values map linearly to 140 at full dim. Values below 0 give 0, and 2.0 would give 280,
    // which is capped at 255.
    for (const auto& c : { Case { -0.5f, 0 }, Case { 0.0f, 0 }, Case { 0.5f, 70 }, Case { 1.0f, 140 }, Case { 2.0f, 255 } })
        EXPECT_EQ (ModalTransitionHost::backdropAlphaFor (c.dim), c.alpha) << c.dim;

    Stack stack;
    auto& lower = stack.open();
    // A 250 ms step completes the lower host's show.
    stack.tick (250.0);
    auto& upper = stack.open();

    const auto pixelAlpha = [] (ModalTransitionHost& h)
    {
        juce::Image image (juce::Image::ARGB, 4, 4, true);
        juce::Graphics g (image);
        h.paint (g);
        return (int) image.getPixelAt (1, 1).getAlpha();
    };

    EXPECT_EQ (pixelAlpha (lower), 0);
    // The new host draws a full backdrop at once because it took over the lower host's dim of 1,
    // even though its own show has just begun.
    EXPECT_EQ (pixelAlpha (upper), 140);  // took over at full strength
}

TEST (ModalTransitionHost, StackedDialogsHandTheBackdropOverWithoutAJump)
{
    Stack stack;
    std::vector<std::pair<int, int>> trace;
    // The backdrop state is recorded after every tick, so handovers can be checked for jumps
    // afterwards.
    const auto run = [&] (int ticks) { for (int i = 0; i < ticks; ++i) { stack.tick(); trace.push_back (stack.backdrop()); } };

    auto& first = stack.open();
    // Eight 16 ms ticks make 128 ms of the 250 ms fade, which is about halfway.
    run (8);                                  // halfway in
    const auto firstDim = first.getDim();
    EXPECT_GT (firstDim, 0.3f);
    EXPECT_LT (firstDim, 0.7f);

    auto& second = stack.open();              // takes over mid-fade
    // The new host starts from the current dim, so the backdrop keeps its strength through the
    // handover.
    EXPECT_EQ (second.getDim(), firstDim);
    EXPECT_FALSE (first.ownsTheBackdrop());
    EXPECT_TRUE (second.ownsTheBackdrop());
    run (20);
    EXPECT_EQ (second.getDim(), 1.0f);

    int secondDone = 0;
    second.beginHide ([&] { ++secondDone; });   // hands back to the lower dialog at full
    EXPECT_TRUE (first.ownsTheBackdrop());
    EXPECT_FALSE (second.ownsTheBackdrop());
    EXPECT_EQ (first.getDim(), 1.0f);
    run (20);
    EXPECT_EQ (secondDone, 1);
    // The lower host keeps the full dim it was handed instead of fading up from zero.
    EXPECT_EQ (first.getDim(), 1.0f);          // kept, not faded up again

    int firstDone = 0;
    first.beginHide ([&] { ++firstDone; });    // the only one left fades to 0
    run (20);
    EXPECT_EQ (firstDone, 1);
    EXPECT_EQ (stack.backdrop().first, 0);

    // One backdrop at any time, and no step between ticks larger than one
    // tick of the 250 ms smoothstep can make (max slope 1.5 / 250 per ms).
    const int maxStep = (int) std::ceil (0.55 * 255.0 * 1.5 * 16.0 / 250.0) + 1;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (trace[i].second, 1);
        if (i > 0)
        {
            EXPECT_LE (std::abs (trace[i].first - trace[i - 1].first), maxStep);
        }
    }
}

TEST (ModalTransitionHost, ClosingTheLowerDialogKeepsTheUpperBackdrop)
{
    Stack stack;
    auto& lower = stack.open();
    stack.tick (250.0);
    auto& upper = stack.open();
    stack.tick (250.0);

    // The lower host is not the owner, so hiding it leaves the backdrop alone.
    lower.beginHide ([] {});                   // does not own the backdrop: nothing handed over
    EXPECT_TRUE (upper.ownsTheBackdrop());
    EXPECT_FALSE (lower.ownsTheBackdrop());
    stack.tick (250.0);
    EXPECT_EQ (upper.getDim(), 1.0f);

    // A hiding host is never handed the backdrop.
    auto& third = stack.open();
    stack.tick (250.0);
    upper.beginHide ([] {});
    // Neither host below is eligible, since one is closed and the other is hiding, so the top host
    // keeps drawing its own fade-out.
    third.beginHide ([] {});
    EXPECT_TRUE (third.ownsTheBackdrop());
    EXPECT_FALSE (upper.ownsTheBackdrop());
}

TEST (ModalTransitionHost, SecondHideIsIgnoredAndCompletionMayDeleteTheHost)
{
    Stack stack;
    auto& host = stack.open();
    stack.tick (250.0);

    int first = 0, second = 0;
    host.beginHide ([&]
    {
        ++first;
        // The host is destroyed inside its own completion; the Stack's null check skips it from
        // then on.
        stack.hosts[0].reset();                // delete the host from its own completion
    });
    // A hide while one is already running is ignored, and its completion never runs.
    host.beginHide ([&] { ++second; });

    stack.tick (300.0);
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 0);
    EXPECT_EQ (stack.hosts[0], nullptr);
    // Destroying the host also removed it from the parent.
    EXPECT_EQ (stack.parent.getNumChildComponents(), 0);
}

TEST (ModalTransitionHost, HideDuringShowFadesFromTheCurrentAlpha)
{
    Stack stack;
    auto& host = stack.open();
    stack.tick (125.0);
    const auto midAlpha = host.getContent()->getAlpha();
    EXPECT_FLOAT_EQ (midAlpha, quantised (0.5f));

    host.beginHide ([] {});
    stack.tick (125.0);
    // Hiding starts from the current alpha: halfway through the hide gives half of the mid-show
    // alpha, and the dim goes from 0.5 to 0.25.
    EXPECT_FLOAT_EQ (host.getContent()->getAlpha(), quantised (0.5f * midAlpha));
    EXPECT_NEAR (host.getDim(), 0.25f, 1e-6);
}

TEST (ModalTransitionHost, BlocksClicksToEverythingBehindIt)
{
    juce::Component parent, behind;
    parent.setSize (400, 300);
    parent.setVisible (true);
    parent.addAndMakeVisible (behind);
    behind.setBounds (0, 0, 50, 50);

    auto content = std::make_unique<juce::Component>();
    auto* contentPtr = content.get();
    ModalTransitionHost host (std::move (content));
    parent.addAndMakeVisible (host);
    host.setBounds (parent.getLocalBounds());
    contentPtr->setBounds (100, 100, 100, 100);

    // Point (10, 10) is over `behind`, but the host added later is on top and catches the click.
    EXPECT_EQ (parent.getComponentAt (juce::Point<int> (10, 10)), &host);
    EXPECT_EQ (parent.getComponentAt (juce::Point<int> (150, 150)), contentPtr);

    // A host without content still covers its parent.
    ModalTransitionHost empty (nullptr);
    parent.addAndMakeVisible (empty);
    empty.setBounds (parent.getLocalBounds());
    empty.beginShow();
    EXPECT_EQ (empty.getContent(), nullptr);
    // Even where content would be, a host without content still catches the click.
    EXPECT_EQ (parent.getComponentAt (juce::Point<int> (150, 150)), &empty);
}
