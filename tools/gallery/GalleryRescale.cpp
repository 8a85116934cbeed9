// Gallery entries of the interface-size wrapper: the size button at the
// bottom-right corner of a stand-in content, its light, and the size menu
// open above it (with a hovered row, fading out, on a display where only two
// sizes fit, and where none does).
//
// The wrapper is told of a fixed display, so the menu's rows do not depend on
// the screen the gallery runs on. Its animations read the gallery's frozen
// clock; the surface's timer is stepped by hand and stopped before a snapshot.

#include "Gallery.h"

#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/UiColours.h"
#include "toolkit/rescale/RescaleSurface.h"
#include "toolkit/rescale/SizeMenu.h"

namespace gallery
{
namespace
{
    using wexRescale::Surface;

    constexpr int contentWidth = 300, contentHeight = 200;

    /** A display of a fixed size, always counted as on screen. */
    struct FixedDisplay : public wexRescale::DisplayQuery
    {
        FixedDisplay (int w, int h) : width (w), height (h) {}

        bool isOnScreen (const juce::Component&) const override   { return true; }

        std::optional<wexRescale::DisplayPlacement> placementOf (const juce::Component&) const override
        {
            return wexRescale::DisplayPlacement { width, height, 1.0 };
        }

        int width, height;
    };

    struct ContentStandIn : public juce::Component
    {
        ContentStandIn()   { setSize (contentWidth, contentHeight); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (UiColours::darkGrey);
            g.setColour (juce::Colour (0xFF3A3A3Au));

            for (int x = 20; x < getWidth(); x += 20)
                g.drawVerticalLine (x, 0.0f, (float) getHeight());
            for (int y = 20; y < getHeight(); y += 20)
                g.drawHorizontalLine (y, 0.0f, (float) getWidth());
        }
    };

    /** The wrapper's surface inside an editor stand-in inside a host
        stand-in, so that it measures its window at 100 %; or, where nothing
        fits (and the watchdog would step down at once), straight inside this
        view, where it measures no size at all. */
    struct RescaleView : public juce::Component
    {
        RescaleView (int displayWidth, int displayHeight, bool measured)
            : surface (std::make_unique<ContentStandIn>(), "gallery", EmbeddedFonts::montserratMediumStrict (18.0f),
                       [this] (int w, int h) { editorStandIn.setSize (w, h); },
                       std::make_unique<FixedDisplay> (displayWidth, displayHeight))
        {
            addAndMakeVisible (editorStandIn);
            (measured ? editorStandIn : *this).addAndMakeVisible (surface);
        }

        void resized() override
        {
            editorStandIn.setBounds (getLocalBounds());
            surface.setBounds (getLocalBounds());
        }

        juce::Component editorStandIn;
        Surface surface;
    };

    Surface& surfaceOf (juce::Component& c)   { return dynamic_cast<RescaleView&> (c).surface; }

    /** Moves the pointer to a point of the component's window: the X
        server's pointer (the framework asks it whether the mouse is over a
        component) and a move event through the window. */
    void movePointer (juce::Component& c, juce::Point<float> inWindow)
    {
        auto* top = c.getTopLevelComponent();
        juce::Desktop::setMousePosition (top->localPointToGlobal (inWindow).roundToInt());
        c.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, juce::ModifierKeys(),
                                       juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    }

    /** The size button's light fully up, as under the mouse. */
    void hoverButton (juce::Component& c)
    {
        auto& button = surfaceOf (c).getResizeButton();

        if (c.getPeer() == nullptr)
        {
            button.setState (juce::Button::buttonDown);   // no window: held down lights it alike
            button.updateHover();
            advanceClock (250);
            return;
        }

        movePointer (c, c.getTopLevelComponent()->getLocalPoint (&button, button.getLocalBounds().getCentre().toFloat()));
        advanceClock (250);
        button.updateHover();

        // The pointer leaves again, so that no later entry finds it; on the
        // frozen clock the light has not moved yet when the snapshot is taken.
        movePointer (c, { 1.0f, 1.0f });
    }

    /** Measures the window (confirming 100 %), opens the menu and ends its fade-in. */
    void openMenu (juce::Component& c)
    {
        auto& surface = surfaceOf (c);
        surface.timerCallback();
        surface.openMenu();
        advanceClock (250);
        surface.timerCallback();
        surface.stopTimer();
    }

    void hoverRow (juce::Component& c, size_t index)
    {
        auto& row = *surfaceOf (c).getMenu()->rows.at (index);
        row.mouseEnter (mouseAt (row, { 40.0f, 16.0f }, {}));
        advanceClock (250);
        row.timerCallback();
    }

    Entry rescaleEntry (const juce::String& name, int displayWidth, int displayHeight, std::vector<State> states)
    {
        const bool measured = wexRescale::fitsPlacement (100, contentWidth, contentHeight, { displayWidth, displayHeight, 1.0 });

        return { name, contentWidth, contentHeight, juce::Colour (0xFF151515u),
                 [displayWidth, displayHeight, measured] { return std::make_unique<RescaleView> (displayWidth, displayHeight, measured); },
                 std::move (states) };
    }
}

void addRescaleEntries (std::vector<Entry>& entries)
{
    entries.push_back (rescaleEntry ("rescale", 1920, 1200, {
        { "idle" },
        { "button-hover", [] (juce::Component& c) { hoverButton (c); } },
        { "menu-open", [] (juce::Component& c) { openMenu (c); } },
        { "menu-row-hover", [] (juce::Component& c) { openMenu (c); hoverRow (c, 2); } },
        { "menu-fading-out", [] (juce::Component& c)
          {
              openMenu (c);
              auto& surface = surfaceOf (c);
              surface.closeMenu();
              advanceClock (125);
              surface.timerCallback();
              surface.stopTimer();
          } },
    }));

    // 75 % and 100 % of the 300 x 200 content fit a 420 x 330 display, 150 % does not.
    entries.push_back (rescaleEntry ("rescale-two-sizes", 420, 330, {
        { "menu-open", [] (juce::Component& c) { openMenu (c); } },
        { "menu-bottom-row-hover", [] (juce::Component& c) { openMenu (c); hoverRow (c, 1); } },
    }));

    // Not even 75 % fits: one disabled row.
    entries.push_back (rescaleEntry ("rescale-nothing-fits", 200, 100, {
        { "menu-open", [] (juce::Component& c) { openMenu (c); } },
    }));
}

} // namespace gallery
