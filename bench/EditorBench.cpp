// pikfold_editor_bench: what the editor window costs, reported, never judged.
//
//   1. Opening: the time to create the editor (as the host asks the processor
//      for it) and paint it once, at 100 % and at 200 % (the window painted at
//      twice its pixels, as the interface-size wrapper draws it); the fastest
//      and the median of 25 openings each.
//   2. Idle: paints per second of an open window (a real window: run it with
//      a display, e.g. under xvfb-run) once its fades have settled, with
//      silence, with steady audio and with audio of a changing level running
//      through the processor on a thread of its own, per component. The goal
//      is none with silence or steady audio (the meter stands still) and only
//      the LED meter when the level changes.
//
// Every paint is counted where the framework paints a component into its
// parent (a counting cached image on each component of the window); repaint
// requests are counted too, at the component that asked for them. A repaint
// of a component that is not opaque also paints what lies behind it (the
// editor's background, the seam layer that covers the window) in its area.

#include "processor/PikFOLDAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace
{
    constexpr int openings = 25;
    constexpr int idleSeconds = 5;
    constexpr int settleMs = 1500;

    //==========================================================================
    double medianOf (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }

    void measureOpening (PikFOLDAudioProcessor& processor, float scale)
    {
        std::vector<double> openMs, paintMs, totalMs;

        for (int i = 0; i < openings + 1; ++i)   // the first warms caches (images, fonts) and is left out
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            const auto opened = juce::Time::getMillisecondCounterHiRes();
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
            const auto painted = juce::Time::getMillisecondCounterHiRes();

            if (! image.isValid())
                std::printf ("  (no image painted)\n");

            editor.reset();

            if (i > 0)
            {
                openMs.push_back (opened - start);
                paintMs.push_back (painted - opened);
                totalMs.push_back (painted - start);
            }
        }

        std::printf ("  %3d %%: open %6.2f ms (median %6.2f), paint %6.2f ms (median %6.2f), both %6.2f ms (median %6.2f)\n",
                     juce::roundToInt (scale * 100.0f),
                     *std::min_element (openMs.begin(), openMs.end()), medianOf (openMs),
                     *std::min_element (paintMs.begin(), paintMs.end()), medianOf (paintMs),
                     *std::min_element (totalMs.begin(), totalMs.end()), medianOf (totalMs));
    }

    //==========================================================================
    /** Counts the paints and repaint requests of one component. */
    struct CountingImage : juce::CachedComponentImage
    {
        explicit CountingImage (juce::Component& c) : owner (c) {}

        void paint (juce::Graphics& g) override
        {
            ++paints;
            owner.paintEntireComponent (g, false);
        }

        bool invalidateAll() override                     { ++requests; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++requests; return true; }
        void releaseResources() override                  {}

        juce::Component& owner;
        int paints = 0;
        int requests = 0;
    };

    juce::String describe (juce::Component& c)
    {
        juce::String name = c.getName();

        if (name.isEmpty())
        {
            name = typeid (c).name();

            if (auto* button = dynamic_cast<juce::Button*> (&c); button != nullptr && button->getButtonText().isNotEmpty())
                name << " \"" << button->getButtonText().trim() << "\"";
            else if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr)
                name << " \"" << label->getText() << "\"";
        }

        return name;
    }

    /** Counting images on every component below the root (the root is painted by its window). */
    struct PaintCounter
    {
        explicit PaintCounter (juce::Component& root)  { attach (root, true); }

        ~PaintCounter()
        {
            for (auto& [component, image] : images)
                if (component != nullptr)
                    component->setCachedComponentImage (nullptr);
        }

        void attach (juce::Component& c, bool isRoot)
        {
            if (! isRoot)
            {
                auto* image = new CountingImage (c);
                c.setCachedComponentImage (image);   // the component owns it
                images.emplace_back (&c, image);
            }

            for (auto* child : c.getChildren())
                attach (*child, false);
        }

        void reset()
        {
            for (auto& [component, image] : images)
                image->paints = image->requests = 0;
        }

        /** A repaint request climbs from the component that asked to each of
            its parents: what a component asked for itself is its count less
            its children's. */
        int ownRequests (const CountingImage& image) const
        {
            int fromChildren = 0;

            for (auto& [component, other] : images)
                if (component != nullptr && component->getParentComponent() == &image.owner)
                    fromChildren += other->requests;

            return image.requests - fromChildren;
        }

        void report (double seconds) const
        {
            int paints = 0, requests = 0;

            for (auto& [component, image] : images)
            {
                paints += image->paints;
                requests += ownRequests (*image);
            }

            std::printf ("    %.1f paints/s, %.1f repaint requests/s\n", paints / seconds, requests / seconds);

            for (auto& [component, image] : images)
                if (component != nullptr && (image->paints > 0 || ownRequests (*image) > 0))
                    std::printf ("      %-48s %7.1f paints/s %7.1f requests/s\n", describe (*component).toRawUTF8(),
                                 image->paints / seconds, ownRequests (*image) / seconds);
        }

        std::vector<std::pair<juce::Component::SafePointer<juce::Component>, CountingImage*>> images;
    };

    /** The level of the bench's audio: a fixed one, or one that swings
        between two levels (in dB) and back twice a second. */
    struct Level
    {
        float lowDb = -100.0f, highDb = -100.0f;

        float gainAt (double seconds) const
        {
            const auto middle = 0.5 * (lowDb + highDb), half = 0.5 * (highDb - lowDb);
            const auto db = middle + half * std::sin (juce::MathConstants<double>::twoPi * 2.0 * seconds);
            return db <= -100.0 ? 0.0f : (float) std::pow (10.0, db / 20.0);
        }
    };

    /** The host's audio thread: a 60 Hz sine in 64-sample blocks at 48 kHz in real time. */
    struct AudioRunner
    {
        AudioRunner (PikFOLDAudioProcessor& p, Level l) : processor (p), level (l)
        {
            processor.setRateAndBufferSizeDetails (48000.0, 64);
            processor.prepareToPlay (48000.0, 64);
            thread = std::thread ([this] { run(); });
        }

        ~AudioRunner()
        {
            stop.store (true);
            thread.join();
        }

        void run()
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            double phase = 0.0;
            int64_t sample = 0;
            auto next = juce::Time::getMillisecondCounterHiRes();

            while (! stop.load())
            {
                for (int i = 0; i < 64; ++i, ++sample)
                {
                    const auto s = level.gainAt ((double) sample / 48000.0) * (float) std::sin (phase);
                    phase += juce::MathConstants<double>::twoPi * 60.0 / 48000.0;
                    buffer.setSample (0, i, s);
                    buffer.setSample (1, i, s);
                }

                processor.processBlock (buffer, midi);
                next += 64.0 * 1000.0 / 48000.0;
                const auto wait = next - juce::Time::getMillisecondCounterHiRes();

                if (wait > 0.0)
                    std::this_thread::sleep_for (std::chrono::microseconds ((int) (wait * 1000.0)));
            }
        }

        PikFOLDAudioProcessor& processor;
        const Level level;
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    struct Window : juce::Component
    {
        explicit Window (juce::Component& content)
        {
            setOpaque (true);
            addAndMakeVisible (content);
            setBounds (content.getBounds().withPosition (40, 40));
            addToDesktop (0);
            setVisible (true);
        }

        ~Window() override  { removeFromDesktop(); }
        void paint (juce::Graphics& g) override  { g.fillAll (juce::Colours::black); }
    };

    void measureIdle (PikFOLDAudioProcessor& processor, const char* what, Level level)
    {
        std::printf ("  %s:\n", what);
        AudioRunner audio (processor, level);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        Window window (*editor);
        testsupport::pumpUntil ([&] { return editor->isShowing(); }, 3000);

        PaintCounter counter (*editor);
        testsupport::pumpMessages (settleMs);   // opening fades and the meter's first fall
        counter.reset();

        const auto start = juce::Time::getMillisecondCounterHiRes();
        testsupport::pumpMessages (idleSeconds * 1000);
        counter.report ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);

        window.removeChildComponent (editor.get());
    }

    void ignoreXErrors()
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
            if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
    }
}

int main()
{
    // The processor installs presets and reads preferences: never in the real home.
    testsupport::TemporaryHome home ("pikfold-editor-bench");
    juce::ScopedJuceInitialiser_GUI juceInit;

    PikFOLDAudioProcessor processor;

    std::printf ("Opening the editor and painting it once (fastest and median of %d):\n", openings);
    measureOpening (processor, 1.0f);
    measureOpening (processor, 2.0f);

    const char* display = std::getenv ("DISPLAY");

    if (display == nullptr || *display == 0)
    {
        std::printf ("Idle paints: skipped (no display; run under xvfb-run)\n");
        return 0;
    }

    ignoreXErrors();
    std::printf ("Idle window, %d s after %d ms of settling:\n", idleSeconds, settleMs);
    measureIdle (processor, "silence (goal: no paints)", {});
    measureIdle (processor, "steady audio, 60 Hz sine at -6 dB (goal: no paints: the meter stands still)", { -6.0f, -6.0f });
    measureIdle (processor, "changing audio, 60 Hz sine swinging between -30 and -6 dB twice a second (goal: only the meter)",
                 { -30.0f, -6.0f });

    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    return 0;
}
