#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "MessageThreadPoller.h"
#include "ParameterIds.h"
#include "SlotBlock.h"
#include "dsp/BlockRun.h"
#include "dsp/CoefficientSets.h"
#include "dsp/DryWetMix.h"
#include "dsp/FiniteParameters.h"
#include "dsp/LinearSmoother.h"
#include "dsp/MappingCaches.h"
#include "dsp/MovingCoefficients.h"
#include "dsp/OutputStage.h"
#include "dsp/PeakHold.h"
#include "dsp/PhaseDelayLine.h"
#include "dsp/SampleChain.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class PresetManager;

/** The plug-in's audio processor: one per plug-in instance.

    Threads: processBlock runs on the host's audio thread and takes no lock of
    ours; parameterChanged may run on any thread (the audio thread included)
    and only touches atomics; construction, destruction, prepareToPlay and the
    state-chunk pair run on host threads under stateLock; everything else runs
    on the message thread. Work for the message thread goes through
    messagePoller, never a posted message.

    Lock order: the A/B clipboard lock, then stateLock, then presetNameLock or
    the parameter state's own lock.
*/
class PikFOLDAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster,
                              public juce::AsyncUpdater,
                              public juce::AudioProcessorValueTreeState::Listener
{
public:
    PikFOLDAudioProcessor();
    ~PikFOLDAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override            { return false; }
    bool producesMidi() const override           { return false; }
    bool supportsMPE() const override            { return false; }
    bool isMidiEffect() const override           { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override              { return true; }

    int getNumPrograms() override                { return 1; }
    int getCurrentProgram() override             { return 0; }
    void setCurrentProgram (int) override        {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleAsyncUpdate() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // Meters (any thread, atomic loads).
    float getOutputLevelDb (int channel) const noexcept { return outputLevelDb[(size_t) juce::jlimit (0, 1, channel)].load (std::memory_order_relaxed); }
    int getProcessedBlockCount() const noexcept         { return processedBlockCount.load (std::memory_order_relaxed); }

    /** The highest output level in dB stored since the last call (-100 when
        none), and starts over: the LED meter's peak hold, so that one loud
        block between two of its 16 ms reads still lights it. */
    float takeOutputPeakDb (int channel) noexcept       { return outputPeakHold[(size_t) juce::jlimit (0, 1, channel)].take(); }

    //==============================================================================
    // Tuning values and toggles of the LOW Grit stage: not parameters, not in
    // presets or A/B slots. Setters ignore non-finite values and clamp.
    float getTuningDrive() const noexcept    { return tuningDrive.load (std::memory_order_relaxed); }
    float getTuningMix() const noexcept      { return tuningMix.load (std::memory_order_relaxed); }
    float getTuningLimit() const noexcept    { return tuningLimit.load (std::memory_order_relaxed); }
    float getTuningHpRatio() const noexcept  { return tuningHpRatio.load (std::memory_order_relaxed); }
    float getTuningLpRatio() const noexcept  { return tuningLpRatio.load (std::memory_order_relaxed); }
    float getTuningBias() const noexcept     { return tuningBias.load (std::memory_order_relaxed); }
    bool isBassResoPostDrive() const noexcept { return bassResoPostDrive.load (std::memory_order_relaxed); }
    bool isDriftEnabled() const noexcept     { return driftEnabled.load (std::memory_order_relaxed); }

    void setTuningDrive (float);
    void setTuningMix (float);
    void setTuningLimit (float);
    void setTuningHpRatio (float);
    void setTuningLpRatio (float);
    void setTuningBias (float);
    void setBassResoPostDrive (bool);
    void setDriftEnabled (bool);

    //==============================================================================
    // A/B slots: slot 0 is A, slot 1 is B; every index is clamped into 0..1.
    // All of these take stateLock (re-entrant) and run on the message thread
    // or on a host thread (state chunk, playback preparation).

    /** 0 while slot A is live, 1 while slot B is. */
    int getLiveSlotIndex() const noexcept { return isStateA.load() ? 0 : 1; }

    /** Makes the slot live: the live state goes into the live slot's block and
        the other block is applied (the bypass keeps its live value). A slot
        that holds no stored state takes the live values as they are. */
    void selectSlotA();
    void selectSlotB();

    /** The live state as a slot block (no bypass, no isStateA). */
    void storeSlotState (juce::MemoryBlock& block);

    /** A slot block into the live state, the live bypass kept. An empty block
        or one that fails the document check changes nothing. */
    void applySlotState (const juce::MemoryBlock& block);

    /** The slot's state as a block (the live values for the live slot); true
        when the result is a compatible block. */
    bool readSlotState (int slot, juce::MemoryBlock& block);

    /** Checks and completes the block like any incoming document and stores it
        in the slot (applied at once when the slot is live). The slot's preset
        id, baseline and flags are left alone. False, nothing changed, for an
        empty, undecodable, foreign or invalid block. */
    bool writeSlotState (int slot, const juce::MemoryBlock& block);

    /** Non-empty, decodes, and its root is the parameter state's type. */
    bool isCompatibleSlotState (const juce::MemoryBlock& block) const;

    /** Copies state and record (preset id, baseline, flags) of one slot onto
        another; copying a slot onto itself does nothing and succeeds. */
    bool copySlot (int source, int destination);

    /** Every parameter's default into the slot, with preset id
        "Factory/Default", a baseline at the defaults and no modification. */
    bool resetSlotToDefaults (int slot);

    /** Sets the slot record; an empty preset id becomes "Factory/Default". */
    void setSlotInfo (int slot, const juce::String& presetId, bool dirty, bool hasBaseline,
                      const std::vector<float>& baseline);
    void getSlotBaseline (int slot, std::vector<float>& out) const;
    juce::String getSlotPresetName (int slot);
    void setSlotPresetName (int slot, const juce::String& presetId);

    /** The live values become the slot's baseline; the slot is unmodified and
        the immediate per-parameter tracking pauses for 200 ms. */
    void captureBaseline (int slot);
    void ensureBaseline (int slot);

    //==============================================================================
    // Modified tracking.

    /** Message thread, under stateLock: compares every tracked parameter with
        the slot's baseline. */
    void recomputeDirty (int slot);

    /** Any thread, lock-free: the listening editor hears about a state change
        on the next poller tick (one change message per burst). */
    void postStateNotification() noexcept;

    /** Any thread: pauses the immediate update for 200 ms (never shortens a
        running pause); returns the deadline it found. */
    uint32_t suppressDirtyTracking() noexcept;
    bool isDirtyTrackingSuppressed() const noexcept;

    /** Whether two normalised values of a parameter count as equal, at the
        resolution its display shows. */
    bool matchesBaseline (const juce::String& parameterID, float value, float baselineValue) const;

    /** A value of a parameter in its own units, rounded to the resolution of
        that comparison (a NaN stays NaN). */
    static double quantiseForCompare (const juce::String& parameterID, double x) noexcept;

    static constexpr uint32_t dirtyTrackingPauseMs = 200;

    //==============================================================================
    // The sound (audio thread and prepareToPlay).

    /** Remakes the moving coefficient sets whose design changed, once an input
        moved past its threshold, and gives every filter that runs on them the
        new values. With ExactMath the sets are exactly the framework makers';
        processing runs it with FastMath (see makeMovingSetsNormalised). */
    template <typename Math = pikfold::dsp::ExactMath>
    void updateFilterCoefficients (float sampleRate, float lowFrequency, float lowDriveDb, float resoQ,
                                   float resoPeakDb, float hiFrequency, float hiQ, float tuningLimit,
                                   float tuningHpRatio, float tuningLpRatio) noexcept;

    //==============================================================================
    // Members, in construction order. Public: the product editor reads several
    // of them directly on the message thread.

    juce::AudioProcessorValueTreeState valueTreeState;

    std::array<std::atomic<int32_t>, 2> slotDirtyMask {};
    std::atomic<bool> needsDirtyRecompute { false };

    wexLAB::rt::MessageThreadPoller messagePoller;

    std::array<std::atomic<float>*, pikfold::numParameters> rawParameterValues {};

    std::array<juce::MemoryBlock, 2> slotState;
    juce::CriticalSection stateLock;
    std::atomic<bool> isStateA { true };
    std::atomic<int32_t> uiShortcutsFlags { 1 };
    bool slotsInitialised = false;

    std::unique_ptr<PresetManager> presetManager;   // preset storage

    std::array<juce::String, 2> slotPresetNames { pikfold::defaultSlotPresetId, pikfold::defaultSlotPresetId };
    std::array<std::atomic<bool>, 2> slotDirty {};
    std::array<std::atomic<bool>, 2> slotHasBaseline {};
    std::array<std::array<std::atomic<float>, pikfold::numTrackedParameters>, 2> slotBaselines {};
    std::array<juce::String, pikfold::numTrackedParameters> trackedParameterIds;
    std::array<juce::RangedAudioParameter*, pikfold::numTrackedParameters> trackedParameters {};
    std::atomic<uint32_t> suppressUntilMs { 0 };
    std::atomic<bool> notifyPending { false };
    juce::CriticalSection presetNameLock;

    // DSP state, first part: filters, coefficient sets and their caches, limiter state.

    pikfold::dsp::FilterBank filterBank; // the 14 stages of the chain, each for both channels

    using CoefficientSet = juce::dsp::IIR::Coefficients<float>::Ptr;
    CoefficientSet driveInputHighPass, driveDcHighPass, driveTopLowPass, gritDcHighPass;
    CoefficientSet lowBandPass, hiBandPass, resoHighPass, resoPeak, gritBandPass, gritHighPass, gritLowPass;

    pikfold::dsp::MovingSetDesigns coefficientDesignCache {};
    bool coefficientCacheValid = false;
    pikfold::dsp::CoefficientInputs coefficientInputsLast = pikfold::dsp::unsetCoefficientInputs();

    std::array<float, 2> limiterGain { 1.0f, 1.0f };
    float limiterReleaseCoef = 0.0f;
    int32_t lastLimiterMode = -1;
    float lastLimiterSampleRate = 0.0f;

    std::array<std::atomic<float>, 2> outputLevelDb {};
    std::atomic<int32_t> processedBlockCount { 0 };
    std::atomic<bool> driftEnabled { false };

    // DSP state, second part: drift phases, block-size maximum, dry/wet mixer,
    // smoothers, phase delay line.

    std::array<uint32_t, 2> driftPhase { pikfold::dsp::driftInitialPhase[0], pikfold::dsp::driftInitialPhase[1] }; // never reset
    int32_t maxBlockSize = 0; // 0 until prepared: processBlock then leaves the audio alone
    pikfold::dsp::DryWetMix globalMixer; // mixes as juce::dsp::DryWetMixer<float> (linear rule, no wet latency)

    using Smoother = pikfold::dsp::LinearSmoother; // juce::SmoothedValue<float, Linear> as JUCE 8 has it
    Smoother globalMixSmoother, resoQSmoother, resoPeakDbSmoother, resoTrimDbSmoother,
             lowDriveDbSmoother, lowTrimDbSmoother, lowMixSmoother, gritSmoother,
             tuningDriveSmoother, tuningMixSmoother, tuningLimitSmoother,
             tuningHpRatioSmoother, tuningLpRatioSmoother, tuningBiasSmoother,
             hiFrequencySmoother, hiQSmoother, hiDriveDbSmoother, hiTrimDbSmoother, hiMixSmoother,
             inputGainSmoother, outputGainSmoother, preGainDbSmoother, postGainDbSmoother,
             lowFrequencySmoother, trafoSmoother, polaritySmoother { 1.0f }, delaySamplesSmoother;

    pikfold::dsp::PhaseDelayLine phaseDelayLine; // stores and reads as juce::dsp::DelayLine<float, Linear>
    int32_t maxDelaySamples = 0;
    Smoother limiterAmountSmoother, limiterReleaseSmoother;

    std::atomic<float> tuningDrive { 100.0f };
    std::atomic<float> tuningMix { 100.0f };
    std::atomic<float> tuningLimit { 180.0f };
    std::atomic<float> tuningHpRatio { 1.25f };
    std::atomic<float> tuningLpRatio { 6.5f };
    std::atomic<float> tuningBias { 0.18f };
    std::atomic<bool> bassResoPostDrive { true };

    // DSP state, third part: the thirteen mapping caches.

    pikfold::dsp::MappingCaches mappingCaches;

private:
    // What processing keeps besides the state above: the last finite value of
    // each parameter, the moving sets' coefficients as last remade, and the
    // highest output level per channel since the meter last took it.
    pikfold::dsp::FiniteParameters finiteParameters;
    pikfold::dsp::MovingCoefficients movingCoefficients;
    std::array<pikfold::dsp::PeakHold, 2> outputPeakHold {};

    /** The clock of suppressUntilMs: juce::Time::getMillisecondCounter. */
    std::atomic<juce::uint32 (*)() noexcept> millisecondClock { &juce::Time::getMillisecondCounter };
    uint32_t nowMs() const noexcept { return millisecondClock.load (std::memory_order_relaxed)(); }

    template <typename> friend class pikfold::dsp::BlockRun;     // the stages of processBlock
    friend struct ProcessorTestAccess;                           // the tests' one way in

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PikFOLDAudioProcessor)
};
