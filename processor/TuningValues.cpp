/*
 * Setters for the tuning values and two switches. Each stores into an atomic with relaxed order.
 * The tuning setters clamp into fixed ranges and ignore non-finite input. The switches also post a
 * state notification.
 */
#include "PikFOLDAudioProcessor.h"

#include <cmath>

namespace
{
    // NaN or infinity keeps the previous value. Otherwise the value is clamped, so setTuningLimit
    // (600) stores 500 and setTuningLimit (5) stores 10.
    void storeClamped (std::atomic<float>& target, float value, float low, float high) noexcept
    {
        if (std::isfinite (value))
            target.store (juce::jlimit (low, high, value), std::memory_order_relaxed);
    }
}

void PikFOLDAudioProcessor::setTuningDrive (float v)   { storeClamped (tuningDrive, v, 0.0f, 400.0f); }
void PikFOLDAudioProcessor::setTuningMix (float v)     { storeClamped (tuningMix, v, 0.0f, 400.0f); }
void PikFOLDAudioProcessor::setTuningLimit (float v)   { storeClamped (tuningLimit, v, 10.0f, 500.0f); }
void PikFOLDAudioProcessor::setTuningHpRatio (float v) { storeClamped (tuningHpRatio, v, 0.5f, 2.0f); }
void PikFOLDAudioProcessor::setTuningLpRatio (float v) { storeClamped (tuningLpRatio, v, 3.0f, 10.0f); }
void PikFOLDAudioProcessor::setTuningBias (float v)    { storeClamped (tuningBias, v, 0.0f, 0.5f); }

void PikFOLDAudioProcessor::setBassResoPostDrive (bool on)
{
    bassResoPostDrive.store (on, std::memory_order_relaxed);
    postStateNotification();
}

void PikFOLDAudioProcessor::setDriftEnabled (bool on)
{
    driftEnabled.store (on, std::memory_order_relaxed);
    postStateNotification();
}
