#pragma once

#include <array>

namespace pikfold
{

/** The eighteen parameter ids, in the host's index order. They are also the
    `id` attributes of every stored state and preset: never rename one. */
namespace ParamId
{
    inline constexpr const char* bypassOn            = "bypassOn";
    inline constexpr const char* inputGain           = "inputGain";
    inline constexpr const char* outputGain          = "outputGain";
    inline constexpr const char* headroom            = "headroom";
    inline constexpr const char* trafoOn             = "trafoOn";
    inline constexpr const char* wetPolarity         = "wetPolarity";
    inline constexpr const char* msDelayForPhase     = "msDelayForPhase";
    inline constexpr const char* globalMix           = "globalMix";
    inline constexpr const char* clipMode            = "clipMode";
    inline constexpr const char* bassFrequency       = "bassFrequency";
    inline constexpr const char* bassAmplitude       = "bassAmplitude";
    inline constexpr const char* bassDrive           = "bassDrive";
    inline constexpr const char* bassDriveAmount     = "bassDriveAmount";
    inline constexpr const char* pik                 = "pik";
    inline constexpr const char* mainDriveFrequency  = "mainDriveFrequency";
    inline constexpr const char* mainDriveQ          = "mainDriveQ";
    inline constexpr const char* mainDriveSaturation = "mainDriveSaturation";
    inline constexpr const char* mainDriveAmount     = "mainDriveAmount";
}

inline constexpr int numParameters = 18;
inline constexpr int numTrackedParameters = 17;

/** Index into the layout-ordered arrays (e.g. the processor's raw values). */
enum ParamIndex : int
{
    kBypassOn = 0, kInputGain, kOutputGain, kHeadroom,
    kTrafoOn, kWetPolarity, kMsDelayForPhase, kGlobalMix, kClipMode,
    kBassFrequency, kBassAmplitude, kBassDrive, kBassDriveAmount, kPik,
    kMainDriveFrequency, kMainDriveQ, kMainDriveSaturation, kMainDriveAmount
};

inline constexpr std::array<const char*, numParameters> layoutParameterIds {
    ParamId::bypassOn, ParamId::inputGain, ParamId::outputGain, ParamId::headroom,
    ParamId::trafoOn, ParamId::wetPolarity, ParamId::msDelayForPhase, ParamId::globalMix, ParamId::clipMode,
    ParamId::bassFrequency, ParamId::bassAmplitude, ParamId::bassDrive, ParamId::bassDriveAmount, ParamId::pik,
    ParamId::mainDriveFrequency, ParamId::mainDriveQ, ParamId::mainDriveSaturation, ParamId::mainDriveAmount
};

/** Every parameter but the bypass, in the fixed order of baselines and
    modified masks (bit i of a mask is entry i here). */
inline constexpr std::array<const char*, numTrackedParameters> trackedParameterIdList {
    ParamId::inputGain, ParamId::bassFrequency, ParamId::outputGain, ParamId::headroom,
    ParamId::bassAmplitude, ParamId::bassDrive, ParamId::bassDriveAmount, ParamId::pik,
    ParamId::mainDriveFrequency, ParamId::mainDriveQ, ParamId::mainDriveSaturation, ParamId::mainDriveAmount,
    ParamId::clipMode, ParamId::trafoOn, ParamId::wetPolarity, ParamId::msDelayForPhase, ParamId::globalMix
};

} // namespace pikfold
