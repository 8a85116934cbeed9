#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "InfoKeyListener.h"
#include "LinksPanelClickAwayOverlay.h"
#include "LinksPanelToggleButton.h"
#include "PresetList.h"
#include "ToggleColours.h"
#include "TransparentCalloutLaf_Global.h"
#include "WexLABHitboxLNF.h"

#include "processor/MessageThreadPoller.h"
#include "toolkit/automation/AaxAutomationEditor.h"
#include "toolkit/dialogs/ModalDialogRegistrar.h"
#include "toolkit/lookandfeel/KestLookAndFeel.h"
#include "toolkit/shortcuts/ShortcutSubscription.h"
#include "toolkit/widgets/BarButton.h"
#include "toolkit/widgets/EphemeralOverlay.h"
#include "toolkit/widgets/InfoPanel.h"
#include "toolkit/widgets/InteractiveSlider.h"
#include "toolkit/widgets/JoinedUnderlay.h"
#include "toolkit/widgets/LEDBar.h"
#include "toolkit/widgets/MsDelayForPhaseControl.h"
#include "toolkit/widgets/ValueLabelFader.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class PikFOLDAudioProcessor;
class PresetManager;

/** The product's editor window, 896 by 528 at its base size (the
    interface-size wrapper scales it as a whole).

    The constructor builds and wires everything in a fixed order; the
    destructor takes it apart in a fixed order (see the .cpp). The work is
    spread over files by concern:
    - PikFOLDAudioProcessorEditor.cpp  construction, teardown, dialog hooks
    - EditorLayout.cpp                 controls, their look and places, paint
    - EditorPanels.cpp                 advanced, tuning and links panels
    - EditorUpdatePath.cpp             listeners and the refreshes they run
    - EditorCallouts.cpp               closing the two call-out boxes
    - EditorPresetList.cpp             the list of preset files and its groups
    - EditorPresetFlows.cpp            the preset menu, loading, saving, deleting
    - EditorCommands.cpp               button clicks, keyboard commands, the press flash
    - EditorAbFlows.cpp                the A/B slot flows and the state clipboard

    Threads: parameterChanged may run on the audio thread and touches only
    atomics and the poller's flag; everything else runs on the message thread.

    Members are public, like the processor's: the editor's flows, the gallery
    and the tests reach the controls by name. */
class PikFOLDAudioProcessorEditor : public wexAaxAutomation::Editor,
                                    public juce::Button::Listener,
                                    public juce::ChangeListener,
                                    public juce::ComponentListener,
                                    public juce::AudioProcessorValueTreeState::Listener,
                                    public juce::AsyncUpdater,
                                    public WexDialog::ModalDialogRegistrar
{
public:
    explicit PikFOLDAudioProcessorEditor (PikFOLDAudioProcessor&);
    ~PikFOLDAudioProcessorEditor() override;

    //==============================================================================
    // juce::Component
    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;

    // juce::Button::Listener
    void buttonClicked (juce::Button*) override;

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // juce::ComponentListener (the two call-out boxes)
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    // juce::AudioProcessorValueTreeState::Listener: any thread
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // juce::AsyncUpdater: run by uiPoller, never triggered as an updater
    void handleAsyncUpdate() override;

    //==============================================================================
    // Dialog hooks: the dialog framework calls them when a host it added to
    // this editor opens and when it is about to go.
    void registerModalDialog (juce::Component* host) override;
    void unregisterModalDialog (juce::Component* host) override;

    /** Brings the BYP button and the bypass overlay in line with bypassState
        and restores the stacking order. */
    void syncBypassView();

    //==============================================================================
    // Layout helpers.
    enum class KnobPlace { main, advancedPanel, tuningPanel };

    void setupKnob (InteractiveSlider& knob, const juce::String& knobType, float valueFontHeight, KnobPlace place = KnobPlace::main);
    static void setPercentFormat (juce::Slider&);
    static void setHertzFormat (juce::Slider&);
    static void setSuffixFormat (juce::Slider&, const juce::String& suffix);
    void knobLabel (juce::Label& label, const juce::String& text, KnobPlace place = KnobPlace::main);
    void setupLinearDriveSlider (juce::Slider& slider, const juce::String& thumbImage);
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
        attachSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider);
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
        attachButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button);
    void addBarButton (BarButton& button, bool clicksToggle);
    static void placeLabelUnder (int gap, const juce::Component& knob, juce::Label& label);

    //==============================================================================
    // Panels.
    void toggleAdvancedPanel();
    void toggleTuningPanel();
    void toggleLinksPanel();
    void bringOverlaysToFront();

    void fadeInPanel (juce::Component& panel, int milliseconds);
    void fadeOutPanel (juce::Component& panel, int milliseconds);

    //==============================================================================
    // Update path.
    void updatePresetDisplay();
    void syncSlotFromProcessor (int slot);
    void refreshSlotAfterChange (int slot);
    /** Both slots' preset ids, baselines and flags, the A/B buttons and the
        display, as the processor has them now (run on every change message). */
    void refreshSlotsFromProcessor();
    void ignoreParameterChangesFor (int milliseconds);
    bool areParameterChangesIgnored() const noexcept;
    void updateTrafoAndPhaseButtons();
    void updateLimiterModeButton();
    void updateTuningToggles();
    void updateShortcutsButton();
    void applyToggleColours (BarButton& button, ToggleColours colours);
    static int getChoiceIndex (juce::AudioProcessorValueTreeState& state, const juce::String& id);
    static juce::String getDefaultPresetId (const std::vector<PresetListEntry>& list);
    void resetMenuHoverLocks();

    /** 0 while slot A is live, 1 while slot B is (read from the processor each time). */
    int getActiveSlot() const noexcept;

    //==============================================================================
    // Preset list.
    void refreshPresetList();
    GroupedPresetList groupPresetList() const;

    //==============================================================================
    // Call-outs (any thread: off the message thread they hop to it).
    void closePresetMenu();
    void dismissStateMenu();

    /** The right-click action of "A" and "B": the copy, paste and reset menu of that slot. */
    void openStateMenu (int slot, juce::Component& anchorButton);

    /** True for a call-out box that is on screen. */
    static bool isShowingCallOut (juce::Component* component);

    //==============================================================================
    // Preset menu and the load, save and delete flows (message thread).
    void openPresetMenu();
    void stepPreset (int direction);

    /** Loads a preset into the active slot; false (after the failure dialog)
        when it could not be loaded. */
    bool loadPreset (const juce::String& presetId);

    void openSavePresetDialog();
    void handleSavePresetName (int result, const juce::String& typedText);
    void savePresetAs (const juce::String& cleanName);
    void confirmDeleteCurrentPreset();

    /** Deletes the preset that the confirmation named (not whatever the
        active slot holds by the time it is answered). */
    void deleteCurrentPreset (int result, const juce::String& presetId);

    //==============================================================================
    // Buttons, commands and keys.

    /** A short white flash over a component (a pressed button), in front of
        everything but an open dialog. */
    void flashComponent (juce::Component& target, float strength);

    /** The preset display's click and the P key: closes an open preset menu
        (and keeps it from reopening for 220 ms), or opens it. */
    void togglePresetMenu();
    void blockPresetMenuReopen();
    bool isPresetMenuReopenBlocked() const noexcept;

    /** True while a text field (or anything inside one) has the keyboard focus. */
    static bool isTextEditingActive();

    void toggleBypass();
    void cycleLimiterMode();
    void switchShortcuts();

    //==============================================================================
    // A/B flows.

    /** The "A" / "B" click: makes the slot live and closes the state menu. */
    void selectSlotByClick (int slot);

    /** The A key: makes the other slot live. */
    void switchAbSlot();

    /** The C key: copies the live slot into the other one. */
    void copySlotToOther();

    bool copySlotToClipboard (int slot);
    bool pasteSlotFromClipboard (int slot);
    void flashSlotButton (int slot);

    //==============================================================================
    // Members, in construction order (destroyed in reverse; a member that
    // refers to another is declared after it).

    wexLAB::rt::MessageThreadPoller uiPoller;

    std::array<juce::String, 2> slotPresetIds;

    /** The editor's copy of one slot's modified flag, baseline values (in the
        order of trackedIds) and has-baseline flag. The two flags are read on
        any thread. */
    struct SlotBaselineCache
    {
        std::atomic<bool> dirty { false };
        std::array<float, 17> baselines {};
        std::atomic<bool> hasBaseline { false };
    };

    std::array<SlotBaselineCache, 2> slotBaselineCache;

    std::vector<juce::String> trackedIds;
    std::unordered_map<juce::String, int> trackedIdIndex;
    std::atomic<juce::uint32> ignoreChangesUntilMs { 0 };

    /** The clock of the ignore windows and of the preset menu's reopen block:
        the framework's millisecond counter (tests put in one they move by hand). */
    std::atomic<juce::uint32 (*)() noexcept> millisecondClock { &juce::Time::getMillisecondCounter };
    juce::uint32 nowMs() const noexcept { return millisecondClock.load (std::memory_order_relaxed)(); }

    PikFOLDAudioProcessor& audioProcessor;
    KestLookAndFeel kestLookAndFeel;
    juce::Image backgroundImage;
    PresetManager* presetManager = nullptr;

    std::vector<PresetListEntry> presetList;
    bool presetListLoaded = false;
    std::map<juce::String, bool> presetFolderExpanded;

    std::atomic<bool> displayDirty { false }, bypassDirty { false }, trafoDirty { false }, clipDirty { false };
    std::atomic<bool> bypassState { false };

    int dialogCount = 0;
    juce::Component::SafePointer<juce::Component> topDialogHost;
    std::vector<juce::Component::SafePointer<juce::Component>> dialogHosts;

    InteractiveSlider lowResoKnob, lowMixKnob, lowGritKnob, outputKnob, inputKnob,
                      lowFreqKnob, headroomKnob, hiWidthKnob, hiFreqKnob, hiMixKnob;
    juce::Slider lowDriveSlider, hiDriveSlider;
    InteractiveSlider tuningDriveKnob, tuningMixKnob, tuningLimitKnob, tuningHpKnob,
                      tuningLpKnob, tuningBiasKnob, globalMixKnob;

    juce::Component::SafePointer<juce::Component> presetCallout, stateMenuCallout;
    juce::uint32 presetMenuReopenBlockedUntil = 0;

    std::unique_ptr<InfoKeyListener> keyListener;
    std::unique_ptr<TransparentCalloutLaf_Global> calloutLookAndFeel;
    std::unique_ptr<WexLABHitboxLNF> hitboxLookAndFeel;
    /** Set early in the destructor, never cleared. Atomic: the two call-out
        closers may read it on any thread. */
    std::atomic<bool> closing { false };

    BarButton presetDisplay, prevPresetButton, nextPresetButton, slotButtonA, slotButtonB,
              advancedButton, bypassButton;

    InfoPanel linksPanel;
    LinksPanelToggleButton linksPanelToggle;
    LinksPanelClickAwayOverlay linksPanelClickAway;
    InfoPanel advancedPanel, tuningPanel;

    BarButton manualButton, websiteButton, shortcutsButton, limiterModeButton, trafoButton, phaseButton;
    MsDelayForPhaseControl delayControl;
    BarButton resoOrderButton, driftButton;

    wexUiShortcuts::Subscription shortcutSubscription;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    std::unique_ptr<SliderAttachment> inputGainAttachment, bassFrequencyAttachment, headroomAttachment,
                                      bassAmplitudeAttachment, bassDriveAmountAttachment, bassDriveAttachment,
                                      pikAttachment, outputGainAttachment, mainDriveQAttachment,
                                      mainDriveFrequencyAttachment, mainDriveAmountAttachment,
                                      mainDriveSaturationAttachment, globalMixAttachment;

    juce::Label lowResoLabel, lowGritLabel, lowMixLabel, lowFreqLabel, outputLabel,
                hiFreqLabel, hiWidthLabel, hiMixLabel,
                lowDriveLabel, hiDriveLabel,
                inputLabel, globalMixLabel, headroomLabel,
                tuningDriveLabel, tuningMixLabel, tuningLimitLabel, tuningHpLabel, tuningLpLabel, tuningBiasLabel;

    std::unique_ptr<ButtonAttachment> bypassAttachment, trafoAttachment, phaseAttachment;

    std::unique_ptr<ValueLabelFader> lowDriveFader, hiDriveFader;

    EphemeralOverlay bypassOverlay, presetLoadedFlash, pressFlash;
    bool bypassShown = false;

    LEDBar ledMeter;
    juce::Label versionLabel;
    juce::ComponentAnimator panelAnimator;

    /** Told of each fade the editor starts on a panel or the state menu: the
        component, its length in milliseconds and whether it fades in. Unset
        except where a test watches. */
    std::function<void (juce::Component&, int milliseconds, bool fadingIn)> onFadeStarted;
    void tellFadeStarted (juce::Component& c, int milliseconds, bool fadingIn) const
    {
        if (onFadeStarted != nullptr)
            onFadeStarted (c, milliseconds, fadingIn);
    }
    wexRescale::JoinedUnderlay topBarUnderlay;

    //==============================================================================
    static constexpr int baseWidth = 896;
    static constexpr int baseHeight = 528;
    static constexpr float bypassOverlayAlpha = 0.8f;

    /** "pikFOLD v" and the plug-in's version. */
    static juce::String versionText();

private:
    void buildMainKnobs();
    void buildDriveSliders();
    void buildAdvancedKnobs();
    void buildPanels();
    void buildPanelContents();
    void buildTopBar();
    void styleTopBar();
    void stylePanelButtons();
    void buildOverlaysAndMeter();
    void setupTuningKnob (InteractiveSlider& knob, juce::Label& label, const juce::String& caption,
                          const juce::String& knobType, double minimum, double maximum, double interval,
                          float (PikFOLDAudioProcessor::*getter)() const noexcept,
                          void (PikFOLDAudioProcessor::*setter)(float));
    void setDelayControlCallbacks();
    void layoutPanels();
    void bringToFrontWithFocus (juce::Component& component);

    /** After a dialog came or went: the newest open one is on top, covers the
        window and has the focus; the bypass view follows. */
    void followDialogStack();
    std::vector<InteractiveSlider*> allKnobs();
    std::vector<BarButton*> listenedBarButtons();

    void startPressFlash (juce::Component& target, float strength, int repeats);
    BarButton& slotButton (int slot) noexcept;
    void showLiveSlot (int slot);
    bool isPastableSlotState (const juce::MemoryBlock& data);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PikFOLDAudioProcessorEditor)
};

/** The editor behind a weak reference, or null when it is gone or the
    component is not a product editor. */
PikFOLDAudioProcessorEditor* getEditorFromWeakReference (const juce::WeakReference<juce::Component>& reference);
