#pragma once

#include "DisplayQuery.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace wexRescale
{

/** Shows a content component (the product editor) scaled to one of the
    interface sizes, asks its owner for the window size of the chosen
    percentage, watches whether the host really resized, remembers the
    user's choice in the per-user settings file and steps the size down when
    the window no longer fits its display. At the content's bottom-right
    corner sits the interface-size button with its size menu.

    Sizes are negotiated on the timer (every 200 ms): a request counts once
    two ticks in a row see the host's window at the requested size, and is
    given up after 1500 ms. Message thread only. */
class Surface : public juce::Component,
                public juce::Timer,
                public juce::ComponentListener
{
public:
    /** The interface-size button: a two-corner expand icon whose light rises
        over 250 ms while the mouse is over it, it is held down or the menu is
        open. A release whose press it never saw is never a click. */
    class ResizeButton : public juce::Button,
                         public juce::Timer
    {
    public:
        ResizeButton();
        ~ResizeButton() override;

        /** Brings the light up to date and starts moving it towards its target. */
        void updateHover();

        float getHover() const noexcept   { return hover; }
        bool isMenuShown() const noexcept { return menuShown; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void timerCallback() override;

    private:
        friend class Surface;

        void advanceHover (double now);

        juce::Path iconPath;
        bool pressedHere = false;
        bool menuShown = false;
        float hover = 0.0f, hoverFrom = 0.0f, hoverTarget = 0.0f;
        double hoverStart = 0.0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizeButton)
    };

    /** The size menu's call-out box shows only its content: no background,
        no border. */
    class MenuLook : public juce::LookAndFeel_V4
    {
    public:
        void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
        int getCallOutBoxBorderSize (const juce::CallOutBox&) override   { return 0; }
    };

    class Row;       // one size of the menu
    class Menu;      // the rows on their rounded panel
    class MenuBox;   // the modal call-out box holding the menu

    /** Takes the content (it must not be null) and shows it at (0, 0); reads
        the stored percentage of the settings file "Rescale-" + productName.
        `sizeCallback` asks the owner for a new size of this surface (it must
        be set). `displayQuery` answers the screen questions; the real
        screen when null. */
    Surface (std::unique_ptr<juce::Component> content, const juce::String& productName, const juce::Font& menuFont,
             std::function<void (int width, int height)> sizeCallback,
             std::unique_ptr<DisplayQuery> displayQuery = nullptr);
    ~Surface() override;

    /** Asks for the largest table size not above `percent` that fits the
        display (a percentage outside the table counts as 100); `save` writes
        it to the settings file once the host confirms it. */
    void requestSize (int percent, bool save);

    /** Whether the content at `percent` fits the display that holds this
        surface, with any host scale; true while not on screen. */
    bool fitsOnDisplay (int percent) const;

    /** The table size the host's window shows right now; 0 when none. */
    int getPercentFromActualSize() const;

    juce::PropertiesFile::Options getSettingsOptions() const;

    void resized() override;
    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    // The size menu.
    void openMenu();
    void closeMenu();
    void destroyMenu();
    void startMenuFade (float targetAlpha);
    void positionMenu();

    juce::Component* getContent() const noexcept    { return content.get(); }
    ResizeButton& getResizeButton() noexcept         { return button; }
    Menu* getMenu() const noexcept                   { return menu.get(); }
    MenuBox* getMenuBox() const noexcept             { return menuBox.get(); }

    enum MenuState { menuClosed = 0, menuFadingIn = 1, menuOpen = 2, menuFadingOut = 3 };
    int getMenuState() const noexcept                { return menuState; }

    int getStoredPercent() const noexcept            { return storedPercent; }
    int getCurrentPercent() const noexcept           { return currentPercent; }
    int getPendingPercent() const noexcept           { return pendingPercent; }

private:
    void layOut();
    void runMenuSteps();
    void runSizeSteps();

    MenuLook menuLook;
    std::unique_ptr<juce::Component> content;
    juce::String settingsName;
    juce::Font font;
    std::function<void (int, int)> onResize;
    ResizeButton button;

    int menuState = menuClosed;
    float fadeFrom = 0.0f, fadeTo = 0.0f;
    double fadeStart = 0.0;
    std::unique_ptr<Menu> menu;
    std::unique_ptr<MenuBox> menuBox;
    juce::Component::SafePointer<MenuBox> menuBoxRef;

    int storedPercent = 100;
    int currentPercent = 0;
    int pendingPercent = 0;
    int contentWidth = 0, contentHeight = 0;
    bool saveOnConfirm = false;
    bool confirmed = false;
    bool steppedDown = false;
    juce::uint32 requestTime = 0;

    std::unique_ptr<DisplayQuery> display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
};

} // namespace wexRescale
