#pragma once

#include <limits>

namespace pikfold::dsp
{

/** The output of a mapping for the last input seen (a NaN never matches, so
    the first use always computes). */
struct CachedMapping
{
    float lastInput = std::numeric_limits<float>::quiet_NaN();
    float lastOutput = 0.0f;

    template <typename Mapping>
    float get (float input, Mapping&& mapping) noexcept
    {
        if (! (input == lastInput))
        {
            lastInput = input;
            lastOutput = mapping (input);
        }

        return lastOutput;
    }
};

/** The thirteen mappings that processing looks up once per block: five
    parameter targets, then the decibel-to-gain conversions of the smoothers'
    block-start values. */
struct MappingCaches
{
    CachedMapping inputGain;     // inputGain (dB) to gain
    CachedMapping outputGain;    // outputGain (dB) to gain
    CachedMapping resoQ;         // bassAmplitude to the resonance Q
    CachedMapping lowDrive;      // bassDrive / 100 to the LOW drive in dB
    CachedMapping hiDrive;       // mainDriveSaturation / 100 to the HI drive in dB
    CachedMapping preGain;       // the smoothed dB values to gains
    CachedMapping postGain;
    CachedMapping resoTrim;
    CachedMapping lowDriveGain;
    CachedMapping lowTrim;
    CachedMapping gritDrive;     // gritDriveDb (grit, tuning drive scale) to gain
    CachedMapping hiDriveGain;
    CachedMapping hiTrim;
};

} // namespace pikfold::dsp
