#include "MillisecondDeadline.h"
#include "PikFOLDAudioProcessor.h"
#include "SlotBlock.h"

#include <cmath>

// Which tracked parameters of the live slot differ from the slot's baseline.
//
// parameterChanged may run on any thread, the audio thread included: it only
// uses atomics (no lock, no allocation) and always asks the message thread for
// a full recomputation, which corrects whatever the immediate update missed.

namespace
{
    /** The index of an id in trackedParameterIds, or -1. The tree passes the
        parameter's own id, whose text our copy shares: the text's address
        finds it without comparing characters. Any other string with the same
        characters is found by comparing them. */
    int trackedIndexOf (const PikFOLDAudioProcessor& p, const juce::String& parameterID) noexcept
    {
        const auto* text = parameterID.getCharPointer().getAddress();
        const auto& ids = p.trackedParameterIds;

        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i].getCharPointer().getAddress() == text)
                return (int) i;

        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == parameterID)
                return (int) i;

        return -1;
    }

    /** A value in the parameter's own units, rounded to the quantum. */
    double quantise (pikfold::CompareQuantum quantum, double x) noexcept
    {
        if (std::isnan (x))
            return x;

        switch (quantum)
        {
            case pikfold::CompareQuantum::percentHundredths: return std::nearbyint (x * 100.0 * 100.0) / 100.0;
            case pikfold::CompareQuantum::wholePercent:      return (double) juce::roundToInt (x * 100.0);
            case pikfold::CompareQuantum::whole:             return (double) juce::roundToInt (x);
            case pikfold::CompareQuantum::hundredths:        break;
        }

        return std::nearbyint (x * 100.0) / 100.0;
    }

    /** Two normalised values of a parameter at its quantum (a parameter that
        does not exist compares within a millionth). */
    bool quantisedValuesMatch (const juce::RangedAudioParameter* parameter, pikfold::CompareQuantum quantum,
                               float value, float baselineValue) noexcept
    {
        if (parameter == nullptr)
            return std::abs (value - baselineValue) <= 0.000001f;

        if (std::isnan (value) || std::isnan (baselineValue))
            return false;

        const auto& range = parameter->getNormalisableRange();
        const auto a = quantise (quantum, (double) range.convertFrom0to1 (value));
        const auto b = quantise (quantum, (double) range.convertFrom0to1 (baselineValue));
        return ! std::isnan (a) && a == b;
    }

    /** The same for entry j of the tracked list. */
    bool matchesBaselineAt (const PikFOLDAudioProcessor& p, size_t j, float value, float baselineValue) noexcept
    {
        return quantisedValuesMatch (p.trackedParameters[j], pikfold::trackedCompareQuanta[j],
                                     value, baselineValue);
    }
}

void PikFOLDAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    if (! isDirtyTrackingSuppressed())
    {
        if (const auto index = trackedIndexOf (*this, parameterID); index >= 0)
        {
            const auto i = (size_t) index;
            const auto* parameter = trackedParameters[i];
            const auto slot = (size_t) getLiveSlotIndex();

            if (parameter != nullptr && slotHasBaseline[slot].load())
            {
                const auto value = juce::jlimit (0.0f, 1.0f, parameter->getValue());
                const auto bit = (int32_t) (1u << i);
                const auto matches = matchesBaselineAt (*this, i, value, slotBaselines[slot][i].load (std::memory_order_relaxed));

                const auto mask = matches ? (slotDirtyMask[slot].fetch_and (~bit) & ~bit)
                                          : (slotDirtyMask[slot].fetch_or (bit) | bit);

                const auto dirty = mask != 0;

                if (slotDirty[slot].exchange (dirty) != dirty)
                    postStateNotification();
            }
        }
    }

    needsDirtyRecompute.store (true);
    messagePoller.raise();
}

void PikFOLDAudioProcessor::handleAsyncUpdate()
{
    if (needsDirtyRecompute.exchange (false))
    {
        const juce::ScopedLock sl (stateLock);
        recomputeDirty (getLiveSlotIndex());
    }

    // JUCE 7's ChangeBroadcaster cannot say whether anyone listens; a change
    // message without listeners is simply dropped by the framework.
    if (notifyPending.exchange (false))
        sendChangeMessage();
}

void PikFOLDAudioProcessor::recomputeDirty (int slot)
{
    const juce::ScopedLock sl (stateLock);
    const auto i = pikfold::slotIndex (slot);

    if (! slotHasBaseline[i].load())
    {
        slotDirty[i].store (false);
        slotDirtyMask[i].store (0);
        return;
    }

    int32_t bits = 0;

    for (size_t j = 0; j < trackedParameters.size(); ++j)
        if (auto* parameter = trackedParameters[j])
            if (! matchesBaselineAt (*this, j, juce::jlimit (0.0f, 1.0f, parameter->getValue()),
                                     slotBaselines[i][j].load (std::memory_order_relaxed)))
                bits |= (int32_t) (1u << j);

    slotDirtyMask[i].store (bits);

    const auto dirty = bits != 0;

    if (slotDirty[i].load() == dirty)
        return;

    slotDirty[i].store (dirty);
    postStateNotification();
}

void PikFOLDAudioProcessor::postStateNotification() noexcept
{
    if (! notifyPending.exchange (true))
        messagePoller.raise();
}

uint32_t PikFOLDAudioProcessor::suppressDirtyTracking() noexcept
{
    return pikfold::extendDeadline (suppressUntilMs, nowMs(), dirtyTrackingPauseMs);
}

bool PikFOLDAudioProcessor::isDirtyTrackingSuppressed() const noexcept
{
    return pikfold::deadlineIsAhead (suppressUntilMs.load(), nowMs());
}

bool PikFOLDAudioProcessor::matchesBaseline (const juce::String& parameterID, float value, float baselineValue) const
{
    return quantisedValuesMatch (valueTreeState.getParameter (parameterID), pikfold::compareQuantumOf (parameterID.toRawUTF8()),
                                 value, baselineValue);
}

double PikFOLDAudioProcessor::quantiseForCompare (const juce::String& parameterID, double x) noexcept
{
    return quantise (pikfold::compareQuantumOf (parameterID.toRawUTF8()), x);
}
