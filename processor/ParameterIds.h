/*
 * Gives each of the eighteen parameters a named constant holding the id from its row of the
 * parameter table, read at compile time through parameterAt with the matching ParamIndex
 * enumerator. A name here therefore always equals the id the layout registers and every stored
 * PARAM carries, and reordering the table cannot make the two disagree.
 */
#pragma once

#include "ParameterTable.h"

namespace pikfold
{

/** The parameter ids by name, for code that names one parameter. */
namespace ParamId
{
    inline constexpr const char* bypassOn            = parameterAt (kBypassOn).id;
    inline constexpr const char* inputGain           = parameterAt (kInputGain).id;
    inline constexpr const char* outputGain          = parameterAt (kOutputGain).id;
    inline constexpr const char* headroom            = parameterAt (kHeadroom).id;
    inline constexpr const char* trafoOn             = parameterAt (kTrafoOn).id;
    inline constexpr const char* wetPolarity         = parameterAt (kWetPolarity).id;
    inline constexpr const char* msDelayForPhase     = parameterAt (kMsDelayForPhase).id;
    inline constexpr const char* globalMix           = parameterAt (kGlobalMix).id;
    // clipMode is the only choice parameter; this is the same row that makeLimiterModeParameter
    // takes its id and name from.
    inline constexpr const char* clipMode            = parameterAt (kClipMode).id;
    inline constexpr const char* bassFrequency       = parameterAt (kBassFrequency).id;
    inline constexpr const char* bassAmplitude       = parameterAt (kBassAmplitude).id;
    inline constexpr const char* bassDrive           = parameterAt (kBassDrive).id;
    inline constexpr const char* bassDriveAmount     = parameterAt (kBassDriveAmount).id;
    inline constexpr const char* pik                 = parameterAt (kPik).id;
    inline constexpr const char* mainDriveFrequency  = parameterAt (kMainDriveFrequency).id;
    inline constexpr const char* mainDriveQ          = parameterAt (kMainDriveQ).id;
    inline constexpr const char* mainDriveSaturation = parameterAt (kMainDriveSaturation).id;
    inline constexpr const char* mainDriveAmount     = parameterAt (kMainDriveAmount).id;
}

} // namespace pikfold
