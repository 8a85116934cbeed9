#include "PikFOLDAudioProcessor.h"

#include "ParameterLayout.h"
#include "SlotBlock.h"
#include "presets/PresetManager.h"
#include "editor/PikFOLDAudioProcessorEditor.h"
#include "toolkit/lookandfeel/EmbeddedFonts.h"
#include "toolkit/rescale/RescaleEditor.h"

PikFOLDAudioProcessor::PikFOLDAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "pikFOLDParams", pikfold::createParameterLayout()),
      messagePoller ([this] { handleAsyncUpdate(); })
{
    // Preset folders, the default preset and the factory presets; then the
    // default preset's values, when its file is there (a missing or broken one
    // leaves the layout defaults).
    presetManager = std::make_unique<PresetManager> (valueTreeState, "pikFOLD");

    const auto defaultPreset = presetManager->resolvePresetFile (pikfold::defaultSlotPresetId);

    if (defaultPreset != juce::File() && defaultPreset.existsAsFile())
        presetManager->loadPresetFile (defaultPreset);

    {
        const juce::ScopedLock sl (stateLock);

        for (auto& name : slotPresetNames)
        {
            const juce::ScopedLock nameLock (presetNameLock);
            name = pikfold::defaultSlotPresetId;
        }
    }

    for (int slot = 0; slot < 2; ++slot)
    {
        slotHasBaseline[(size_t) slot].store (false);
        slotDirty[(size_t) slot].store (false);
        slotDirtyMask[(size_t) slot].store (0);

        for (auto& value : slotBaselines[(size_t) slot])
            value.store (0.0f, std::memory_order_relaxed);
    }

    for (size_t i = 0; i < rawParameterValues.size(); ++i)
        rawParameterValues[i] = valueTreeState.getRawParameterValue (pikfold::layoutParameterIds[i]);

    for (size_t i = 0; i < trackedParameterIds.size(); ++i)
    {
        trackedParameters[i] = valueTreeState.getParameter (pikfold::trackedParameterIdList[i]);

        // The parameter's own id string: the tree passes it to parameterChanged,
        // so the two share their text (see trackedIndexOf).
        trackedParameterIds[i] = trackedParameters[i] != nullptr ? trackedParameters[i]->paramID
                                                                 : juce::String (pikfold::trackedParameterIdList[i]);

        if (trackedParameters[i] != nullptr)
            valueTreeState.addParameterListener (trackedParameterIds[i], this);
    }

    for (auto& level : outputLevelDb)
        level.store (-100.0f);

    messagePoller.startTimer (16);
}

PikFOLDAudioProcessor::~PikFOLDAudioProcessor()
{
    messagePoller.stopAndWait();
    cancelPendingUpdate();
    notifyPending.store (false);

    for (auto& id : trackedParameterIds)
        if (id.isNotEmpty())
            valueTreeState.removeParameterListener (id, this);
}

//==============================================================================
const juce::String PikFOLDAudioProcessor::getName() const
{
    return "pikFOLD";
}

void PikFOLDAudioProcessor::releaseResources()
{
    cancelPendingUpdate();
    notifyPending.store (false);
}

bool PikFOLDAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const auto channels = output.size();

    return (channels == 1 || channels == 2) && layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorEditor* PikFOLDAudioProcessor::createEditor()
{
    // The host sees the wrapper, which shows the product editor at the user's
    // interface size; closing the window deletes both.
    const auto font = std::make_shared<juce::Font> (EmbeddedFonts::montserratMediumStrict (18.0f));
    auto content = std::make_unique<PikFOLDAudioProcessorEditor> (*this);

    return new wexRescale::Editor (*this, std::move (content), "pikFOLD", *font);
}

// getStateInformation and setStateInformation: StateChunk.cpp.
// parameterChanged, handleAsyncUpdate and postStateNotification: ModifiedTracking.cpp.
// The A/B slot operations: AbSlots.cpp. Tuning values: TuningValues.cpp.

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PikFOLDAudioProcessor();
}
