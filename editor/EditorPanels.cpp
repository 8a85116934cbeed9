// The advanced, tuning and links panels: contents, opening and closing with
// their fades, the hit area and click-away layer of the links panel, the
// tuning knobs, and the stacking order of everything that floats.

#include "PikFOLDAudioProcessorEditor.h"

#include "processor/PikFOLDAudioProcessor.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/lookandfeel/UiColours.h"

#include <cmath>

namespace
{
    // Builds the three floating panels and their contents once, places every child at fixed pixel
    // bounds, and opens or closes the panels through fades on panelAnimator, reporting each fade
    // to tellFadeStarted. The advanced and tuning panels share one spot on the right, both with
    // their top-left corner at (648, 72), so opening either makes the other fade out quickly. The
    // links panel sits on the left over a click-away layer that closes it when the user clicks
    // elsewhere. Every toggle ends in bringOverlaysToFront, which restacks everything in one fixed
    // order, so whatever a fade just raised goes back under callouts and dialogs.
    const juce::Colour white { 0xFFFFFFFFu };
    const juce::Colour black { 0xFF000000u };

    // Used both to open and to close the panel the user asked for.
    constexpr int openFadeMs = 250;
    constexpr int swapFadeMs = 100;         // the other of the two right-hand panels making way
    constexpr int clickAwayLingerMs = 220;  // the click-away layer outlives a closed links panel
}

// Only a CallOutBox that is on screen counts; a null pointer fails the dynamic_cast, so isShowing
// is never called on null.
bool PikFOLDAudioProcessorEditor::isShowingCallOut (juce::Component* component)
{
    return dynamic_cast<juce::CallOutBox*> (component) != nullptr && component->isShowing();
}

//==============================================================================
// Construction steps

void PikFOLDAudioProcessorEditor::buildAdvancedKnobs()
{
    // Each knob is set up, formatted, bound to its parameter by id and captioned; layoutPanels
    // places all three in one row inside the advanced panel.
    auto& state = audioProcessor.valueTreeState;

    setupKnob (inputKnob, "legacyWhite", 16.0f, KnobPlace::advancedPanel);
    inputGainAttachment = attachSlider (state, "inputGain", inputKnob);
    knobLabel (inputLabel, "in", KnobPlace::advancedPanel);

    setupKnob (globalMixKnob, "legacyWhite", 16.0f, KnobPlace::advancedPanel);
    setPercentFormat (globalMixKnob);
    globalMixAttachment = attachSlider (state, "globalMix", globalMixKnob);
    knobLabel (globalMixLabel, "mix", KnobPlace::advancedPanel);

    setupKnob (headroomKnob, "legacyWhite", 16.0f, KnobPlace::advancedPanel);
    setPercentFormat (headroomKnob);
    headroomAttachment = attachSlider (state, "headroom", headroomKnob);
    knobLabel (headroomLabel, "headroom", KnobPlace::advancedPanel);
}

void PikFOLDAudioProcessorEditor::buildPanels()
{
    // The panels are added hidden and non-opaque, so the editor still paints behind their
    // transparent parts; only a fade makes one visible.
    for (auto* panel : { &advancedPanel, &tuningPanel, &linksPanel })
    {
        addChildComponent (*panel);
        panel->setOpaque (false);
        panel->setVisible (false);
    }

    // Shown only while the links panel is open and for clickAwayLingerMs after it closes.
    addChildComponent (linksPanelClickAway);
    linksPanelClickAway.onClick = [this]
    {
        // A click is ignored while the editor closes, while a dialog is open, or once the panel is
        // already hidden (the linger), because toggleLinksPanel would otherwise reopen the panel.
        if (closing || dialogCount > 0 || ! linksPanel.isVisible())
            return;

        toggleLinksPanel();
    };

    // The toggle is an invisible hit area: no text, four transparent colours and a hitbox
    // look-and-feel; the unique_ptr owns that look-and-feel, and the button only keeps a raw
    // pointer to it.
    hitboxLookAndFeel = std::make_unique<WexLABHitboxLNF>();
    addAndMakeVisible (linksPanelToggle);
    linksPanelToggle.setButtonText ({});

    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        linksPanelToggle.setColour (id, juce::Colours::transparentBlack);

    // Clicking the hit area leaves keyboard focus where it was.
    linksPanelToggle.setWantsKeyboardFocus (false);
    linksPanelToggle.setMouseClickGrabsKeyboardFocus (false);
    linksPanelToggle.setLookAndFeel (hitboxLookAndFeel.get());
    linksPanelToggle.onClick = [this] { toggleLinksPanel(); };
}

void PikFOLDAudioProcessorEditor::buildPanelContents()
{
    auto& state = audioProcessor.valueTreeState;

    // Advanced panel: limiter mode, trafo, phase flip and its delay.
    advancedPanel.addAndMakeVisible (limiterModeButton);
    // No attachment: this button's text and colours are set from the clipMode parameter by
    // updateLimiterModeButton.
    limiterModeButton.addListener (this);

    advancedPanel.addAndMakeVisible (trafoButton);
    // Click toggles the state, and the attachment carries that state to the "trafoOn" parameter.
    trafoButton.setClickingTogglesState (true);
    trafoAttachment = attachButton (state, "trafoOn", trafoButton);

    advancedPanel.addAndMakeVisible (phaseButton);
    phaseButton.setClickingTogglesState (true);
    phaseAttachment = attachButton (state, "wetPolarity", phaseButton);

    advancedPanel.addAndMakeVisible (delayControl);
    setDelayControlCallbacks();

    // Links panel.
    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton })
    {
        linksPanel.addAndMakeVisible (*button);
        button->addListener (this);
    }

    // Tuning panel: six knobs that write the processor's tuning values, two toggles.
    setupTuningKnob (tuningDriveKnob, tuningDriveLabel, "DRIVE", "knobPurpleSmall", 0.0, 400.0, 0.01,
                     &PikFOLDAudioProcessor::getTuningDrive, &PikFOLDAudioProcessor::setTuningDrive);
    // Tuning knobs take their range from the arguments, e.g. DRIVE and MIX from 0 to 400 in steps
    // of 0.01.
    setPercentFormat (tuningDriveKnob);

    setupTuningKnob (tuningMixKnob, tuningMixLabel, "MIX", "knobPurpleSmall", 0.0, 400.0, 0.01,
                     &PikFOLDAudioProcessor::getTuningMix, &PikFOLDAudioProcessor::setTuningMix);
    setPercentFormat (tuningMixKnob);

    setupTuningKnob (tuningLimitKnob, tuningLimitLabel, "LIMIT", "legacyWhite", 10.0, 500.0, 0.01,
                     &PikFOLDAudioProcessor::getTuningLimit, &PikFOLDAudioProcessor::setTuningLimit);
    setHertzFormat (tuningLimitKnob);
    tuningLimitKnob.setColour (juce::Slider::textBoxTextColourId, black);

    setupTuningKnob (tuningHpKnob, tuningHpLabel, "HP X", "knobPurpleSmall", 0.5, 2.0, 0.001,
                     &PikFOLDAudioProcessor::getTuningHpRatio, &PikFOLDAudioProcessor::setTuningHpRatio);
    setSuffixFormat (tuningHpKnob, "x");

    setupTuningKnob (tuningLpKnob, tuningLpLabel, "LP X", "knobPurpleSmall", 3.0, 10.0, 0.001,
                     &PikFOLDAudioProcessor::getTuningLpRatio, &PikFOLDAudioProcessor::setTuningLpRatio);
    setSuffixFormat (tuningLpKnob, "x");

    setupTuningKnob (tuningBiasKnob, tuningBiasLabel, "BIAS", "legacyWhite", 0.0, 0.5, 0.001,
                     &PikFOLDAudioProcessor::getTuningBias, &PikFOLDAudioProcessor::setTuningBias);
    // An empty suffix shows the bias as a bare number.
    setSuffixFormat (tuningBiasKnob, {});
    tuningBiasKnob.setColour (juce::Slider::textBoxTextColourId, black);

    for (auto* button : { &resoOrderButton, &driftButton })
    {
        // No attachments: updateTuningToggles sets these buttons' text and colours from the
        // processor.
        tuningPanel.addAndMakeVisible (*button);
        button->addListener (this);
    }

    // The version, at the foot of the advanced panel.
    advancedPanel.addAndMakeVisible (versionLabel);
    versionLabel.setFont (EmbeddedFonts::montserratBoldStrict (16.0f));
    versionLabel.setColour (juce::Label::textColourId, UiColours::purple);
    versionLabel.setJustificationType (juce::Justification::centred);
    // The label lets clicks through to the panel under it.
    versionLabel.setInterceptsMouseClicks (false, false);
    versionLabel.setText (versionText(), juce::dontSendNotification);
}

void PikFOLDAudioProcessorEditor::setupTuningKnob (InteractiveSlider& knob, juce::Label& label, const juce::String& caption,
                                                   const juce::String& knobType, double minimum, double maximum, double interval,
                                                   float (PikFOLDAudioProcessor::*getter)() const noexcept,
                                                   void (PikFOLDAudioProcessor::*setter)(float))
{
    // Writes the processor directly instead of going through a parameter attachment; the knob
    // shows the processor's value as it is when this runs.
    setupKnob (knob, knobType, 18.0f, KnobPlace::tuningPanel);
    knobLabel (label, caption, KnobPlace::tuningPanel);

    // The range is set before the value because setValue clamps to the current range; with the
    // default range, a LIMIT of 400 Hz would be cut down before it was shown.
    knob.setRange (minimum, maximum, interval);
    // dontSendNotification keeps this first value from running onValueChange and writing the value
    // back.
    knob.setValue ((audioProcessor.*getter)(), juce::dontSendNotification);

    // Straight into the processor, which the sound reads on its next block:
    // no host notification, no change to the A/B modified state.
    knob.onValueChange = [&knob, &processor = audioProcessor, setter, minimum, maximum]
    {
        // A non-finite value never reaches the setter. A finite one is clamped to the knob's
        // range, so 600 typed into LIMIT is stored as 500.
        const auto value = (float) knob.getValue();

        if (std::isfinite (value))
            (processor.*setter) (juce::jlimit ((float) minimum, (float) maximum, value));
    };
}

void PikFOLDAudioProcessorEditor::setDelayControlCallbacks()
{
    // The callbacks reach only the parameter, never this editor: the control
    // ends an open gesture from its destructor, after editor members are gone.
    delayControl.setCallbacks (MsDelayForPhaseControl::parameterCallbacks (
        audioProcessor.valueTreeState.getParameter ("msDelayForPhase")));
}

void PikFOLDAudioProcessorEditor::stylePanelButtons()
{
    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton, &limiterModeButton, &trafoButton,
                          &phaseButton, &resoOrderButton, &driftButton })
    {
        // All eight panel buttons share one look: filled, no outline, every corner rounded by 12
        // px.
        button->setFilledStyle();
        button->setDrawOutline (false);
        button->setCornerRadius (12.0f);
        button->setRoundedCorners (true, true, true, true);
    }

    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton })
    {
        // The three links buttons keep a fixed dark grey fill, white text and pink hover; the
        // others get their colours later from applyToggleColours. The hover colour is stored as an
        // int property holding the ARGB bits.
        button->setCustomColours (UiColours::darkGrey.getARGB(), 0xFFFFFFFFu);
        button->getProperties().set ("hoverARGB", (int) UiColours::pink.getARGB());
    }
}

void PikFOLDAudioProcessorEditor::layoutPanels()
{
    // Panels are placed in editor coordinates and their children in panel coordinates; e.g. the
    // manual button sits 56 px from the links panel's left edge.
    linksPanelToggle.setBounds (32, 0, 128, 64);

    linksPanel.setBounds (8, 72, 240, 288);
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    // Same top-left corner as the tuning panel; toggleAdvancedPanel and toggleTuningPanel see to
    // it that only one is visible.
    advancedPanel.setBounds (648, 72, 240, 280);
    limiterModeButton.setBounds (56, 24, 128, 32);
    trafoButton.setBounds (56, 64, 128, 32);
    // Phase and delay split one 128 px row: 56 to 116, an 8 px gap, then 124 to 184.
    phaseButton.setBounds (56, 104, 60, 32);
    delayControl.setBounds (124, 104, 60, 32);
    inputKnob.setBounds (16, 152, 64, 64);
    headroomKnob.setBounds (88, 152, 64, 64);
    globalMixKnob.setBounds (160, 152, 64, 64);
    inputLabel.setBounds (16, 224, 64, 16);
    // Wider than the others so the longer caption fits; it is centred on the knob, since 72 + 96 /
    // 2 = 120 = 88 + 64 / 2.
    headroomLabel.setBounds (72, 224, 96, 16);
    globalMixLabel.setBounds (160, 224, 64, 16);
    versionLabel.setBounds (16, 248, 208, 16);

    tuningPanel.setBounds (648, 72, 240, 320);
    resoOrderButton.setBounds (32, 24, 176, 32);
    driftButton.setBounds (32, 64, 176, 32);

    const std::pair<InteractiveSlider*, juce::Label*> tuningKnobs[] {
        { &tuningDriveKnob, &tuningDriveLabel }, { &tuningMixKnob, &tuningMixLabel }, { &tuningLimitKnob, &tuningLimitLabel },
        { &tuningHpKnob, &tuningHpLabel },       { &tuningLpKnob, &tuningLpLabel },   { &tuningBiasKnob, &tuningBiasLabel } };

    // Three columns by two rows: x is 16, 88 or 160 and y is 144 or 224, with each label 72 px
    // below its knob. For i = 4 (LP X), x = 88 and y = 224, so the label ends at 312, inside the
    // panel's 320 px height.
    for (int i = 0; i < 6; ++i)
    {
        const int x = 16 + 72 * (i % 3);
        const int y = 144 + 80 * (i / 3);
        tuningKnobs[i].first->setBounds (x, y, 64, 64);
        tuningKnobs[i].second->setBounds (x, y + 72, 64, 16);
    }
}

//==============================================================================
// Opening and closing

void PikFOLDAudioProcessorEditor::fadeInPanel (juce::Component& panel, int milliseconds)
{
    // The fade shows the panel itself: one already visible at full alpha would
    // not fade at all.
    panel.toFront (false);
    panelAnimator.fadeIn (&panel, milliseconds);
    tellFadeStarted (panel, milliseconds, true);
}

void PikFOLDAudioProcessorEditor::fadeOutPanel (juce::Component& panel, int milliseconds)
{
    panelAnimator.fadeOut (&panel, milliseconds);
    tellFadeStarted (panel, milliseconds, false);
}

void PikFOLDAudioProcessorEditor::toggleAdvancedPanel()
{
    // Goes by the button's toggle state, not by the panel's visibility; the text reads "-" while
    // the panel is open.
    const bool open = advancedButton.getToggleState();
    advancedButton.setButtonText (open ? "-" : "+");

    if (open)
    {
        // The tuning panel gives way with the short 100 ms fade while the advanced panel comes in
        // over 250 ms.
        if (tuningPanel.isVisible())
            fadeOutPanel (tuningPanel, swapFadeMs);

        fadeInPanel (advancedPanel, openFadeMs);
    }
    else
    {
        fadeOutPanel (advancedPanel, openFadeMs);
    }

    bringOverlaysToFront();
}

void PikFOLDAudioProcessorEditor::toggleTuningPanel()
{
    // The A/B state menu is closed before any panel changes.
    dismissStateMenu();

    // Unlike the advanced panel, this panel decides by its own visibility, because no toggle
    // button stands behind it.
    if (! tuningPanel.isVisible())
    {
        if (advancedPanel.isVisible())
            fadeOutPanel (advancedPanel, swapFadeMs);   // "+" keeps its state and text

        fadeInPanel (tuningPanel, openFadeMs);
    }
    else
    {
        fadeOutPanel (tuningPanel, openFadeMs);
    }

    bringOverlaysToFront();
}

void PikFOLDAudioProcessorEditor::toggleLinksPanel()
{
    dismissStateMenu();

    if (! linksPanel.isVisible())
    {
        // The layer is shown before the fade starts; bringOverlaysToFront then puts it directly
        // behind the panel.
        linksPanelClickAway.setVisible (true);
        fadeInPanel (linksPanel, openFadeMs);
    }
    else
    {
        fadeOutPanel (linksPanel, openFadeMs);

        // Clicks right after the close still land on the layer and do nothing.
        juce::Timer::callAfterDelay (clickAwayLingerMs, [safeThis = juce::Component::SafePointer<PikFOLDAudioProcessorEditor> (this)]
        {
            if (safeThis != nullptr && ! safeThis->closing && ! safeThis->linksPanel.isVisible())
                safeThis->linksPanelClickAway.setVisible (false);
        });
    }

    bringOverlaysToFront();
}

//==============================================================================
void PikFOLDAudioProcessorEditor::bringOverlaysToFront()
{
    // 1.-2. The bypass dimmer never covers a dialog.
    if (dialogCount > 0)
    {
        // While a dialog is open, the dimmer's timer is stopped and the dimmer is hidden at zero
        // alpha, so nothing of it is left to show over the dialog.
        bypassOverlay.stopTimer();
        bypassOverlay.setAlpha (0.0f);
        bypassOverlay.setVisible (false);
    }

    // Each toFront puts a component above all its siblings, so the later a call comes in this
    // function, the higher its component ends up.
    if (bypassOverlay.isVisible())
        bypassOverlay.toFront (false);

    // 3.-4.
    linksPanelToggle.toFront (false);

    if (advancedPanel.isVisible())
        advancedPanel.toFront (false);

    if (tuningPanel.isVisible())
        tuningPanel.toFront (false);

    // 5.
    if (isShowingCallOut (presetCallout.getComponent()))
        presetCallout->toFront (true);

    if (isShowingCallOut (stateMenuCallout.getComponent()))
        stateMenuCallout->toFront (true);

    // 6. The links panel over its click-away layer, both over everything above.
    if (linksPanelClickAway.isVisible())
        linksPanelClickAway.toFront (false);

    if (linksPanel.isVisible())
    {
        linksPanel.toFront (false);

        // After the panel was raised, toBehind places the layer directly under it, above
        // everything raised earlier.
        if (linksPanelClickAway.isVisible())
            linksPanelClickAway.toBehind (&linksPanel);
    }

    // 7. The newest dialog on top of all.
    if (dialogCount > 0)
        if (auto* top = topDialogHost.getComponent())
            top->toFront (true);
}
