/*
 * Draws and drives the size menu: Rows on a Menu panel inside a MenuBox call-out, modal while
 * shown. openMenu builds the rows from menuSizes, or reuses them when the list is unchanged,
 * enters the modal state and starts a fade-in. closeMenu starts a fade-out and leaves the modal
 * state asynchronously, while destroyMenu tears everything down at once. The fades advance in
 * runMenuSteps on the surface's timer, which runs at 16 ms during a fade and returns to 200 ms
 * when it ends.
 */
#include "SizeMenu.h"

#include "SizeTable.h"

#include "toolkit/widgets/AnimationClock.h"

namespace wexRescale
{

namespace
{
    constexpr double fadeMs = 250.0;
    constexpr int fadeTimerMs = 16;
    constexpr int idleTimerMs = 200;

    const juce::Colour menuBackground { 0xFF383838u };
    const juce::Colour markerColour   { 0xFFD366ACu };
    const juce::Colour currentText    { 0xFFF2F0E9u };
    const juce::Colour otherText      { 0xFFA0A0A0u };

    // The name is both the row's text and its identity when openMenu decides whether to reuse the
    // rows.
    juce::String rowName (int percent)   { return juce::String (percent) + "%"; }
}

//==============================================================================
Surface::Row::Row (int size, const juce::Font& f)
    : juce::Button (rowName (size)), percent (size), font (f)
{
    setButtonText (rowName (size));
    setWantsKeyboardFocus (false);
}

Surface::Row::~Row()
{
    stopTimer();
}

void Surface::Row::startHover (float target)
{
    hoverFrom = hover;
    hoverTarget = target;
    hoverStart = wexLAB::ui::AnimationClock::nowMs();
    startTimer (fadeTimerMs);
}

void Surface::Row::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    startHover (1.0f);
}

void Surface::Row::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    startHover (0.0f);
}

void Surface::Row::timerCallback()
{
    const auto elapsed = (juce::uint32) (wexLAB::ui::AnimationClock::nowMs() - hoverStart);
    // For example, 125 ms into a fade gives t 0.5; the value is clamped so it never overshoots.
    const float t = juce::jmin ((float) elapsed / (float) fadeMs, 1.0f);

    hover = hoverFrom + (hoverTarget - hoverFrom) * t;
    repaint();

    if (t >= 1.0f)
        stopTimer();
}

void Surface::Row::paintButton (juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();

    if (hover > 0.0f)
    {
        const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (hover * 255.0f));
        juce::Path fill;
        // Only the top corners of the first row and the bottom corners of the last are rounded,
        // matching the panel's 12-pixel corners.
        fill.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 12.0f, 12.0f,
                                  isFirst, isFirst, isLast, isLast);
        g.setColour (juce::Colour ((juce::uint8) 0x4C, (juce::uint8) 0x4C, (juce::uint8) 0x4C, alpha));
        g.fillPath (fill);
    }

    if (isCurrent)
    {
        g.setColour (markerColour);
        // A 2x16 bar at x 10, centred by integer division; a 32-high row puts it at y 8.
        g.fillRoundedRectangle (10.0f, (float) ((h - 16) / 2), 2.0f, 16.0f, 1.0f);
    }

    g.setColour (isCurrent ? currentText : otherText);
    g.setFont (font);
    g.drawText (getName(), 0, 0, w, h, juce::Justification::centred, false);
}

//==============================================================================
void Surface::Menu::paint (juce::Graphics& g)
{
    g.setColour (menuBackground);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);
}

//==============================================================================
Surface::MenuBox::MenuBox (juce::Component& menuToShow, juce::Rectangle<int> areaToPointTo, juce::Component* parent)
    : juce::CallOutBox (menuToShow, areaToPointTo, parent)
{
    // Entering the modal state gives the box itself the keyboard focus, so
    // that Escape reaches it.
    setWantsKeyboardFocus (true);
}

bool Surface::MenuBox::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    if (owner != nullptr)
        owner->closeMenu();

    // Escape is consumed so that it does not reach the host.
    return true;
}

void Surface::MenuBox::inputAttemptWhenModal()
{
    // Replaces the call-out box's immediate dismissal, so an outside click closes with the fade.
    if (owner != nullptr)
        owner->closeMenu();
}

//==============================================================================
void Surface::openMenu()
{
    // No menu while a size request is waiting for the host.
    if (pendingPercent != 0)
        return;

    // Another modal component, not this menu, blocks opening.
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal != menuBox.get())
        return;

    if (menuState == menuFadingIn || menuState == menuOpen)
        return;

    const auto fits = [this] (int size) { return fitsOnDisplay (size); };
    const auto sizes = menuSizes (fits);

    // The rows are reused only when there are as many as before and they carry the same names in
    // the same order.
    bool reuse = menuBox != nullptr && menu != nullptr && menu->rows.size() == sizes.size();

    for (size_t i = 0; reuse && i < sizes.size(); ++i)
        reuse = menu->rows[i]->getName() == rowName (sizes[i]);

    if (! reuse)
    {
        destroyMenu();

        const int n = (int) sizes.size();
        auto newMenu = std::make_unique<Menu>();
        // For example, four rows give 4 * 32 + 2 * 4 = 136.
        newMenu->setSize (menugeometry::width, menugeometry::heightFor (n));

        for (int i = 0; i < n; ++i)
        {
            const int size = sizes[(size_t) i];
            auto row = std::make_unique<Row> (size, font);
            row->isCurrent = size == currentPercent;
            row->isFirst = i == 0;
            row->isLast = i == n - 1;
            // Row i sits at y = 4 + 32 * i, under the top padding.
            row->setBounds (0, menugeometry::padding + menugeometry::rowHeight * i,
                            menugeometry::width, menugeometry::rowHeight);
            // A size that does not fit stays listed but disabled.
            row->setEnabled (fits (size));
            // The click closes the menu first, then requests the size only if it still fits. save
            // is true, so the choice is written once confirmed.
            row->onClick = [safeThis = juce::Component::SafePointer<Surface> (this), size]
            {
                if (safeThis != nullptr && (safeThis->menuState == menuFadingIn || safeThis->menuState == menuOpen))
                    safeThis->closeMenu();

                if (safeThis != nullptr && safeThis->fitsOnDisplay (size))
                    safeThis->requestSize (size, true);
            };
            newMenu->addAndMakeVisible (*row);
            newMenu->rows.push_back (std::move (row));
        }

        menu = std::move (newMenu);
        // With the content as parent the box is placed in content units and scales with the
        // content's transform.
        menuBox = std::make_unique<MenuBox> (*menu, button.getBounds(), content.get());
        menuBox->owner = this;
        menuBoxRef = menuBox.get();

        if (&menuBox->getLookAndFeel() != &menuLook)
            menuBox->setLookAndFeel (&menuLook);

        menuBox->setArrowSize (0.0f);
        // The listener lets positionMenu undo any move the call-out box makes on its own.
        menuBox->addComponentListener (this);
        positionMenu();
        // The box starts invisible; the fade below raises it.
        menuBox->setAlpha (0.0f);
    }

    // Refreshes the marker and enabled state on every opening, for reused rows as well.
    for (auto& row : menu->rows)
    {
        row->isCurrent = row->getPercent() == currentPercent;
        row->repaint();
        row->setEnabled (fits (row->getPercent()));
    }

    menuBox->setInterceptsMouseClicks (true, true);
    menuBox->setVisible (true);

    // deleteWhenDismissed is false because menuBox owns the box.
    if (! menuBox->isCurrentlyModal (false))
        menuBox->enterModalState (true, nullptr, false);

    menuState = menuFadingIn;
    button.menuShown = true;
    button.updateHover();
    button.repaint();
    startMenuFade (1.0f);
}

void Surface::closeMenu()
{
    if (menuBox == nullptr || menuState == menuClosed || menuState == menuFadingOut)
        return;

    menuState = menuFadingOut;
    // During the fade-out the box no longer takes clicks.
    menuBox->setInterceptsMouseClicks (false, false);
    button.menuShown = false;
    button.updateHover();
    button.repaint();
    startMenuFade (0.0f);

    // The modal state is left later, and only if the menu is still fading out, so reopening in
    // between keeps it modal.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<Surface> (this)]
    {
        if (safeThis != nullptr && safeThis->menuState == menuFadingOut && safeThis->menuBox != nullptr)
            safeThis->menuBox->exitModalState (0);
    });
}

void Surface::startMenuFade (float targetAlpha)
{
    if (menuBox == nullptr)
        return;

    // The fade starts from the present alpha, so reversing mid-fade does not jump.
    fadeFrom = menuBox->getAlpha();
    fadeTo = targetAlpha;
    fadeStart = wexLAB::ui::AnimationClock::nowHiResMs();
    startTimer (fadeTimerMs);
}

void Surface::destroyMenu()
{
    if (menuBox != nullptr)
    {
        menuBox->removeComponentListener (this);
        // Detaches menuLook before the box is deleted.
        menuBox->setLookAndFeel (nullptr);
        menuBox->exitModalState (0);
        menuBox->setVisible (false);
    }

    menuBoxRef = nullptr;
    menuBox.reset();
    menu.reset();

    menuState = menuClosed;
    button.menuShown = false;
    button.updateHover();
    button.repaint();
}

void Surface::positionMenu()
{
    if (menuBox == nullptr)
        return;

    const int height = menuBox->getHeight();
    // The box's right edge sits 4 left of the button and its bottom 8 above the content's bottom.
    // With a 400-wide content the button is at x 364, so the box is at x 280.
    const juce::Rectangle<int> wanted (button.getX() - menugeometry::gapToButton - menugeometry::width,
                                       content->getHeight() - height - menugeometry::gapAboveBottom,
                                       menugeometry::width, height);

    // setBounds only on change, because it calls back into componentMovedOrResized and so into
    // this method again.
    if (menuBox->getX() != wanted.getX() || menuBox->getY() != wanted.getY() || menuBox->getWidth() != wanted.getWidth())
        menuBox->setBounds (wanted);
}

void Surface::runMenuSteps()
{
    // Off screen the menu is dropped at once, without a fade, and the timer returns to the idle
    // rate.
    if (menuBox != nullptr && ! display->isOnScreen (*this))
    {
        destroyMenu();
        startTimer (idleTimerMs);
    }

    if (menuBox != nullptr && (menuState == menuFadingIn || menuState == menuFadingOut))
    {
        // For example, fading from 0 to 1 with 125 ms elapsed sets alpha 0.5.
        const double t = juce::jlimit (0.0, 1.0, (wexLAB::ui::AnimationClock::nowHiResMs() - fadeStart) / fadeMs);
        menuBox->setAlpha (fadeFrom + (fadeTo - fadeFrom) * (float) t);

        if (t >= 1.0)
        {
            if (menuState == menuFadingOut)
                destroyMenu();
            else
                menuState = menuOpen;

            startTimer (idleTimerMs);
        }
    }

    // The box left its modal state some other way, so the menu closes with the usual fade.
    if (menuBox != nullptr && menuState == menuOpen && ! menuBox->isCurrentlyModal (false))
        closeMenu();
}

} // namespace wexRescale
