/*
 * Hosts the product editor scaled by one factor and negotiates the window size with the host.
 * requestSize picks a size, marks it pending and asks the owner through onResize. The 200 ms timer
 * then reads the size the host really shows: it confirms the pending size after two matching
 * ticks, falls back after the timeout, and steps down when the current size no longer fits. A
 * change in the content's own size restarts the request. The stored percentage is read once in the
 * constructor and written only when a saving request is confirmed.
 */
#include "RescaleSurface.h"

#include "SizeMenu.h"
#include "SizeSettings.h"
#include "SizeTable.h"

#include "toolkit/widgets/AnimationClock.h"

namespace wexRescale
{

namespace
{
    constexpr int idleTimerMs = 200;
    // Measured from requestTime; a pending request older than this is given up in runSizeSteps.
    constexpr juce::uint32 requestTimeoutMs = 1500;

    // The button at the content's bottom-right corner, in the content's own coordinates.
    juce::Rectangle<int> buttonBoundsFor (int cw, int ch)   { return { cw - 36, ch - 34, 28, 28 }; }
}

Surface::Surface (std::unique_ptr<juce::Component> contentToOwn, const juce::String& productName, const juce::Font& menuFont,
                  std::function<void (int, int)> sizeCallback, std::unique_ptr<DisplayQuery> displayQuery)
    : content (std::move (contentToOwn)),
      settingsName ("Rescale-" + productName),
      font (menuFont),
      onResize (std::move (sizeCallback)),
      display (displayQuery != nullptr ? std::move (displayQuery) : std::make_unique<DesktopDisplayQuery>())
{
    // Both are used unchecked later: content in every layout and size request, onResize in every
    // request.
    jassert (content != nullptr && onResize != nullptr);

    content->setTopLeftPosition (0, 0);
    addAndMakeVisible (*content);
    // The cached base size lets componentMovedOrResized tell a real content resize from a move.
    contentWidth = content->getWidth();
    contentHeight = content->getHeight();
    content->addComponentListener (this);

    addAndMakeVisible (button);
    // Clicking the button must not take focus from the product editor or from the menu box, which
    // needs it for Escape.
    button.setWantsKeyboardFocus (false);
    button.setMouseClickGrabsKeyboardFocus (false);
    button.setTooltip ("Interface size");
    button.onClick = [this]
    {
        // A click during the fade-out reopens the menu; openMenu accepts that state and reverses
        // the fade.
        if (menuState == menuFadingIn || menuState == menuOpen)
            closeMenu();
        else
            openMenu();
    };

    storedPercent = readStoredPercent (settingsFileFor (getSettingsOptions()));

    startTimer (idleTimerMs);
}

Surface::~Surface()
{
    stopTimer();
    destroyMenu();
    content->removeComponentListener (this);
    menuBox.reset();
    menu.reset();
    button.onClick = nullptr;
}

juce::PropertiesFile::Options Surface::getSettingsOptions() const
{
    return settingsOptions (settingsName);
}

//==============================================================================
void Surface::resized()
{
    layOut();
}

void Surface::layOut()
{
    // The content's own size, unchanged by the transform set below.
    const int cw = content->getWidth(), ch = content->getHeight();

    if (cw <= 0 || ch <= 0)
        return;

    // The smaller ratio keeps all of the content visible. For example, a 400x300 content in a
    // 600x500 surface gives min(500/300, 600/400) = 1.5.
    const float s = juce::jmin ((float) getHeight() / (float) ch, (float) getWidth() / (float) cw);
    const auto scale = juce::AffineTransform::scale (s);

    content->setTransform (scale);
    button.setTransform (scale);
    // The button is a child of the surface, not the content. Its bounds are given in content units
    // so the shared scale puts it on the scaled content's corner.
    button.setBounds (buttonBoundsFor (cw, ch));
}

//==============================================================================
bool Surface::fitsOnDisplay (int percent) const
{
    const auto placement = display->placementOf (*this);

    // Off screen every size counts as fitting, so requests made before the window opens are never
    // shrunk.
    if (! placement.has_value())
        return true;

    return fitsPlacement (percent, content->getWidth(), content->getHeight(), *placement);
}

void Surface::requestSize (int percent, bool save)
{
    const int chosen = chooseSize (percent, [this] (int size) { return fitsOnDisplay (size); });

    pendingPercent = chosen;
    saveOnConfirm = save;
    // A new request needs two fresh matching ticks, even when the previous one was half confirmed.
    confirmed = false;
    requestTime = wexLAB::ui::AnimationClock::nowMs();

    onResize (scaledLength (chosen, content->getWidth()), scaledLength (chosen, content->getHeight()));
}

int Surface::getPercentFromActualSize() const
{
    auto* editor = getParentComponent();
    auto* container = editor != nullptr ? editor->getParentComponent() : nullptr;

    // 0 means unknown until the editor has a container and the surface is on screen.
    if (container == nullptr || ! display->isOnScreen (*this))
        return 0;

    // In the editor's coordinates: a scale the host put on the editor drops out.
    const auto shown = editor->getLocalArea (container, container->getLocalBounds().toFloat());

    return matchShownSize (content->getWidth(), content->getHeight(),
                           (double) shown.getWidth(), (double) shown.getHeight(),
                           editor->getWidth(), editor->getHeight());
}

//==============================================================================
void Surface::timerCallback()
{
    // Menu steps run even off screen, so a menu left open there is torn down.
    runMenuSteps();

    if (display->isOnScreen (*this))
        runSizeSteps();
}

void Surface::runSizeSteps()
{
    const int shown = getPercentFromActualSize();

    if (pendingPercent != 0 && shown == pendingPercent)
    {
        if (! confirmed)
        {
            confirmed = true;   // the first tick that sees it; the next one confirms
            return;
        }

        // storedPercent follows every confirmed size, even one not saved, because it is the last
        // fallback in componentMovedOrResized.
        currentPercent = storedPercent = shown;
        pendingPercent = 0;

        if (saveOnConfirm)
            writeStoredPercent (settingsFileFor (getSettingsOptions()), currentPercent);   // a failure stays unreported

        saveOnConfirm = false;
    }
    else if (pendingPercent != 0)
    {
        // A mismatch clears the first sighting, so the two matching ticks must be consecutive.
        confirmed = false;

        if ((juce::uint32) (wexLAB::ui::AnimationClock::nowMs() - requestTime) < requestTimeoutMs)
            return;

        // The host did not follow: ask once more for the last confirmed size.
        pendingPercent = 0;
        saveOnConfirm = false;

        // Adopts the shown size when known; otherwise the last current size is asked for again.
        if (shown != 0)
            currentPercent = shown;

        // This goes straight to onResize and leaves nothing pending, so later ticks only follow
        // what the host shows.
        if (currentPercent != 0)
            onResize (scaledLength (currentPercent, content->getWidth()),
                      scaledLength (currentPercent, content->getHeight()));
    }
    else if (shown != 0)
    {
        currentPercent = shown;
    }

    // An unknown size (0) never counts as fitting.
    const bool currentFits = currentPercent != 0 && fitsOnDisplay (currentPercent);

    if (shouldStepDown (currentPercent, currentFits, steppedDown))
    {
        steppedDown = true;
        closeMenu();
        // The request is made with save false, so a size stepped down for the display is not
        // written to the settings file.
        requestSize (currentPercent, false);
        return;
    }

    // steppedDown stays set until the current size fits again.
    if (currentFits)
        steppedDown = false;
}

//==============================================================================
void Surface::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // The call-out box may move itself; it is always put back at the button.
    if (menuBox != nullptr && &component == menuBox.get())
    {
        positionMenu();
        return;
    }

    if (&component != content.get() || ! wasResized
         || (content->getWidth() == contentWidth && content->getHeight() == contentHeight))
        return;

    contentWidth = content->getWidth();
    contentHeight = content->getHeight();

    // The old menu was built for the old geometry. The timer returns to the idle rate in case a
    // fade had sped it up.
    destroyMenu();
    startTimer (idleTimerMs);

    // A pending size wins, then the current one, then the stored one; a pending save is kept.
    const int percent = pendingPercent != 0 ? pendingPercent
                      : currentPercent != 0 ? currentPercent
                                            : storedPercent;
    requestSize (percent, saveOnConfirm);

    // The surface's own size may not change until the host responds, so the layout is redone now.
    layOut();
}

} // namespace wexRescale
