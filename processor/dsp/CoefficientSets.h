#pragma once

#include "FastMath.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** The designs of the eleven filter coefficient sets and the rule that says
    when the seven moving ones must be remade. */
namespace pikfold::dsp
{

/** Inputs of the coefficient recompute, in the order of the change test. */
enum CoefficientInput : int
{
    kInputSampleRate = 0,
    kInputLowFrequency,
    kInputLowDriveDb,
    kInputResoQ,
    kInputResoPeakDb,
    kInputHiFrequency,
    kInputHiQ,
    kInputTuningLimit,
    kInputTuningHpRatio,
    kInputTuningLpRatio,
    numCoefficientInputs
};

using CoefficientInputs = std::array<float, numCoefficientInputs>;

/** How far each input must move (strictly more than this) to count as changed. */
inline constexpr CoefficientInputs coefficientInputThresholds {
    0.5f,    // sample rate, Hz
    0.05f,   // LOW frequency, Hz
    0.01f,   // LOW drive, dB
    0.005f,  // resonance Q
    0.01f,   // resonance peak, dB
    0.1f,    // HI frequency, Hz
    0.005f,  // HI Q
    0.1f,    // tuning LIMIT, Hz
    0.0005f, // tuning HP X
    0.0005f  // tuning LP X
};

/** The inputs as they stand before any recompute: sample rate 0, the rest NaN,
    so that the first change test always passes. */
CoefficientInputs unsetCoefficientInputs() noexcept;

/** True when any input is not finite on either side or moved past its threshold. */
bool coefficientInputsChanged (const CoefficientInputs& last, const CoefficientInputs& now) noexcept;

/** The seven sets that follow the smoothed controls, in recompute order. */
enum MovingSet : int
{
    kLowBandPass = 0,
    kHiBandPass,
    kResoHighPass,
    kResoPeak,
    kGritBandPass,
    kGritHighPass,
    kGritLowPass,
    numMovingSets
};

/** What a set was made from; gain is 0 for the sets that have none. Two
    designs are the same only when all four values compare equal. */
struct CoefficientDesign
{
    float sampleRate, frequency, q, gain; // left unset (arrays of designs are filled before use); {} gives zeros

    bool sameAs (const CoefficientDesign& o) const noexcept
    {
        return sampleRate == o.sampleRate && frequency == o.frequency && q == o.q && gain == o.gain;
    }
};

using MovingSetDesigns = std::array<CoefficientDesign, numMovingSets>;

// Derived frequencies (fs is the sample rate).
float lowBandHz (float lowFrequency, float fs) noexcept;
float hiBandHz (float hiFrequency, float fs) noexcept;
float gritBandHz (float lowFrequency, float tuningLimit, float fs) noexcept;
float gritHighPassHz (float tuningHpRatio, float gritHz, float fs) noexcept;
float gritLowPassHz (float tuningLpRatio, float gritHz, float fs) noexcept;
float driveTopLowPassHz (float fs) noexcept;

/** The designs of the seven moving sets for one set of inputs (the peak's
    gain factor from the decibel conversion of the chosen math). */
template <typename Math = ExactMath>
MovingSetDesigns designMovingSets (const CoefficientInputs& inputs) noexcept;

/** The six raw (not yet normalised) coefficients of a moving set, from the
    framework's coefficient makers. */
std::array<float, 6> makeMovingSetCoefficients (MovingSet, const CoefficientDesign&) noexcept;

/** The five coefficients of a second-order set once normalised by a0:
    b0, b1, b2, a1, a2. */
using NormalisedCoefficients = std::array<float, 5>;

/** The normalised coefficients of the seven moving sets, in MovingSet order. */
using NormalisedSets = std::array<NormalisedCoefficients, numMovingSets>;

/** The normalised coefficients of all seven moving sets at once, the sets
    side by side in the lanes of two vectors: lane by lane exactly the
    arithmetic of the framework's makers (makeMovingSetCoefficients) and of
    the normalisation that assigning their result to a set does. With
    ExactMath the tangents, sines and cosines come from the library, so the
    values are exactly the framework's; with FastMath from a rational
    approximation in double precision, within a unit in the last place of
    the exact functions, as the library's are. */
template <typename Math = ExactMath>
NormalisedSets makeMovingSetsNormalised (const MovingSetDesigns&) noexcept;

/** The same for `count` designs at once (result[i] from designs[i]): each
    result exactly as made alone, but several are made side by side. */
template <typename Math = ExactMath>
void makeMovingSetsNormalised (const MovingSetDesigns* designs, NormalisedSets* result, int count) noexcept;

/** Writes normalised coefficients into a second-order set, in place (a set
    of another order is replaced, which allocates; the moving sets are made
    second-order in playback preparation). */
void writeCoefficients (juce::dsp::IIR::Coefficients<float>& set, const NormalisedCoefficients&) noexcept;

// The four sets that depend on the sample rate only.
juce::dsp::IIR::Coefficients<float>::Ptr makeDriveInputHighPass (double sampleRate);
juce::dsp::IIR::Coefficients<float>::Ptr makeDriveDcHighPass (double sampleRate);
juce::dsp::IIR::Coefficients<float>::Ptr makeDriveTopLowPass (double sampleRate);
juce::dsp::IIR::Coefficients<float>::Ptr makeGritDcHighPass (double sampleRate);

} // namespace pikfold::dsp
