#pragma once

#include <array>
#include <string_view>

/** Everything about the eighteen parameters, in one table: the layout, the
    tracked-id list, the text formats, the compare quanta, the defaults that
    processing falls back on and the smoothing ramps all come from here. */
namespace pikfold
{

inline constexpr int numParameters = 18;
inline constexpr int numTrackedParameters = 17;

/** Index into the layout-ordered arrays (the table, the processor's raw values). */
enum ParamIndex : int
{
    kBypassOn = 0, kInputGain, kOutputGain, kHeadroom,
    kTrafoOn, kWetPolarity, kMsDelayForPhase, kGlobalMix, kClipMode,
    kBassFrequency, kBassAmplitude, kBassDrive, kBassDriveAmount, kPik,
    kMainDriveFrequency, kMainDriveQ, kMainDriveSaturation, kMainDriveAmount
};

enum class ParameterGroup { general, advanced, character };

struct GroupDescriptor
{
    ParameterGroup group;
    const char* id;
    const char* name;
};

/** The host's groups, in order. */
inline constexpr GroupDescriptor parameterGroups[] {
    { ParameterGroup::general, "general", "General" },
    { ParameterGroup::advanced, "advanced", "Advanced" },
    { ParameterGroup::character, "character", "Character" },
};

enum class ParameterKind { toggle, number, choice };

/** How a value shows as text and how typed text reads back (ParameterText.h). */
enum class TextFormat
{
    onOff,           // "On" / "Off"
    polarity,        // "On" / "Off"; "flip", "180" ... read as on
    decibels,        // two decimals, " dB"
    milliseconds,    // two decimals, " ms"
    percent,         // whole percent of a 0 .. 100 value
    fractionPercent, // whole percent of a 0 .. 1 value
    hertz,           // whole hertz
    choiceName       // the framework's: the choice's name
};

/** The resolution at which a tracked parameter differs from its baseline,
    in its own units (see PikFOLDAudioProcessor::quantiseForCompare). */
enum class CompareQuantum
{
    percentHundredths, // 0.0001 % of a 0 .. 100 value
    wholePercent,      // 0.01 of the unit
    whole,             // 1 (Hz, a choice, a switch)
    hundredths         // 0.01 dB, 0.01 ms, ...
};

struct ParameterDescriptor
{
    ParamIndex index;
    const char* id;          // also the `id` of every stored PARAM: never rename one
    const char* name;
    ParameterGroup group;
    ParameterKind kind;
    float start, end;        // the range in the parameter's own units
    float interval, skew;    // of a linear range
    float centre;            // above 0: a centred-log range (linear below the centre, logarithmic above)
    float defaultValue;      // own units; a toggle 0 or 1, a choice its index
    const char* label;
    TextFormat text;
    CompareQuantum quantum;
    int trackedIndex;        // bit of the modified masks and entry of the baselines; -1 not tracked
    float rampSeconds;       // glide of the smoothers it drives
};

inline constexpr const char* limiterModeChoices[] { "OFF", "SAFE", "AGGRO" };

namespace detail
{
    using G = ParameterGroup;
    using K = ParameterKind;
    using T = TextFormat;
    using Q = CompareQuantum;
}

inline constexpr std::array<ParameterDescriptor, numParameters> parameterTable { {
    //  index                id                     name             group                   kind         start   end      step   skew  centre  default  label  text                 quantum                 tracked  ramp
    { kBypassOn,           "bypassOn",            "Bypass",        detail::G::general,   detail::K::toggle, 0.0f, 1.0f,     1.0f, 1.0f, 0.0f,    0.0f,    "",   detail::T::onOff,           detail::Q::hundredths,         -1, 0.023f },
    { kInputGain,          "inputGain",           "Input",         detail::G::general,   detail::K::number, -24.0f, 24.0f,  0.0f, 1.0f, 0.0f,    0.0f,    "dB", detail::T::decibels,        detail::Q::hundredths,          0, 0.023f },
    { kOutputGain,         "outputGain",          "Output",        detail::G::general,   detail::K::number, -36.0f, 36.0f,  0.0f, 1.0f, 0.0f,    0.0f,    "dB", detail::T::decibels,        detail::Q::hundredths,          2, 0.023f },
    { kHeadroom,           "headroom",            "Headroom",      detail::G::general,   detail::K::number, 0.0f, 1.0f,     0.0f, 1.0f, 0.0f,    0.5f,    "%",  detail::T::fractionPercent, detail::Q::wholePercent,        3, 0.023f },
    { kTrafoOn,            "trafoOn",             "Trafo",         detail::G::advanced,  detail::K::toggle, 0.0f, 1.0f,     1.0f, 1.0f, 0.0f,    1.0f,    "",   detail::T::onOff,           detail::Q::whole,              13, 0.01f },
    { kWetPolarity,        "wetPolarity",         "Phase Flip",    detail::G::advanced,  detail::K::toggle, 0.0f, 1.0f,     1.0f, 1.0f, 0.0f,    0.0f,    "",   detail::T::polarity,        detail::Q::hundredths,         14, 0.05f },
    { kMsDelayForPhase,    "msDelayForPhase",     "Delay (ms)",    detail::G::advanced,  detail::K::number, 0.0f, 6.0f,     0.01f, 1.0f, 0.0f,   0.0f,    "ms", detail::T::milliseconds,    detail::Q::hundredths,         15, 0.023f },
    { kGlobalMix,          "globalMix",           "Global Mix",    detail::G::advanced,  detail::K::number, 0.0f, 100.0f,   0.0f, 1.0f, 0.0f,    100.0f,  "%",  detail::T::percent,         detail::Q::wholePercent,       16, 0.023f },
    { kClipMode,           "clipMode",            "Limiter Mode",  detail::G::advanced,  detail::K::choice, 0.0f, 2.0f,     1.0f, 1.0f, 0.0f,    0.0f,    "",   detail::T::choiceName,      detail::Q::whole,              12, 0.023f },
    { kBassFrequency,      "bassFrequency",       "LOW Frequency", detail::G::character, detail::K::number, 10.0f, 240.0f,  0.0f, 1.0f, 50.0f,   50.0f,   "Hz", detail::T::hertz,           detail::Q::whole,               1, 0.023f },
    { kBassAmplitude,      "bassAmplitude",       "LOW Reso",      detail::G::character, detail::K::number, 0.0f, 100.0f,   0.0f, 1.0f, 0.0f,    0.0f,    "%",  detail::T::percent,         detail::Q::percentHundredths,   4, 0.023f },
    { kBassDrive,          "bassDrive",           "LOW Drive",     detail::G::character, detail::K::number, 0.0f, 100.0f,   0.0f, 1.0f, 0.0f,    0.0f,    "%",  detail::T::percent,         detail::Q::percentHundredths,   5, 0.023f },
    { kBassDriveAmount,    "bassDriveAmount",     "LOW Mix",       detail::G::character, detail::K::number, 0.0f, 1.0f,     0.0f, 1.0f, 0.0f,    1.0f,    "%",  detail::T::fractionPercent, detail::Q::wholePercent,        6, 0.023f },
    { kPik,                "pik",                 "LOW Grit",      detail::G::character, detail::K::number, 0.0f, 100.0f,   0.0f, 1.0f, 0.0f,    0.0f,    "%",  detail::T::percent,         detail::Q::wholePercent,        7, 0.023f },
    { kMainDriveFrequency, "mainDriveFrequency",  "HI Frequency",  detail::G::character, detail::K::number, 20.0f, 20000.0f, 0.0f, 1.0f, 2000.0f, 2000.0f, "Hz", detail::T::hertz,           detail::Q::whole,               8, 0.023f },
    { kMainDriveQ,         "mainDriveQ",          "HI Width",      detail::G::character, detail::K::number, 0.0f, 100.0f,   0.0f, 1.0f, 0.0f,    50.0f,   "%",  detail::T::percent,         detail::Q::hundredths,          9, 0.023f },
    { kMainDriveSaturation, "mainDriveSaturation", "HI Drive",     detail::G::character, detail::K::number, 0.0f, 100.0f,   0.0f, 1.0f, 0.0f,    0.0f,    "%",  detail::T::percent,         detail::Q::percentHundredths,  10, 0.023f },
    { kMainDriveAmount,    "mainDriveAmount",     "HI Mix",        detail::G::character, detail::K::number, 0.0f, 1.0f,     0.0f, 1.0f, 0.0f,    1.0f,    "%",  detail::T::fractionPercent, detail::Q::wholePercent,       11, 0.023f },
} };

//==============================================================================
// Derived from the table.

constexpr const ParameterDescriptor& parameterAt (int index) noexcept { return parameterTable[(size_t) index]; }

/** The ids in the host's index order. */
inline constexpr auto layoutParameterIds = []
{
    std::array<const char*, numParameters> ids {};
    for (const auto& d : parameterTable)
        ids[(size_t) d.index] = d.id;
    return ids;
}();

/** Every parameter but the bypass, in the fixed order of baselines and
    modified masks (bit i of a mask is entry i here). */
inline constexpr auto trackedParameterIdList = []
{
    std::array<const char*, numTrackedParameters> ids {};
    for (const auto& d : parameterTable)
        if (d.trackedIndex >= 0)
            ids[(size_t) d.trackedIndex] = d.id;
    return ids;
}();

/** The compare quanta in the order of trackedParameterIdList. */
inline constexpr auto trackedCompareQuanta = []
{
    std::array<CompareQuantum, numTrackedParameters> quanta {};
    for (const auto& d : parameterTable)
        if (d.trackedIndex >= 0)
            quanta[(size_t) d.trackedIndex] = d.quantum;
    return quanta;
}();

/** Each parameter's default in its own units, in layout order. */
inline constexpr auto parameterDefaults = []
{
    std::array<float, numParameters> values {};
    for (const auto& d : parameterTable)
        values[(size_t) d.index] = d.defaultValue;
    return values;
}();

/** The layout index of an id, or -1. */
constexpr int parameterIndexOf (std::string_view id) noexcept
{
    for (const auto& d : parameterTable)
        if (id == d.id)
            return (int) d.index;

    return -1;
}

/** The compare quantum of an id; ids that are not parameters compare at hundredths. */
constexpr CompareQuantum compareQuantumOf (std::string_view id) noexcept
{
    const auto index = parameterIndexOf (id);
    return index >= 0 ? parameterAt (index).quantum : CompareQuantum::hundredths;
}

namespace detail
{
    constexpr bool tableIsConsistent()
    {
        int tracked = 0;
        unsigned trackedBits = 0;

        for (int i = 0; i < numParameters; ++i)
        {
            const auto& d = parameterAt (i);

            if (d.index != i)
                return false; // rows in layout order

            for (int j = 0; j < i; ++j)
                if (std::string_view (d.id) == parameterAt (j).id)
                    return false; // ids unique

            if (d.trackedIndex >= 0)
            {
                if (d.trackedIndex >= numTrackedParameters || (trackedBits & (1u << d.trackedIndex)) != 0)
                    return false; // each tracked index once
                trackedBits |= 1u << d.trackedIndex;
                ++tracked;
            }

            if (! (d.start <= d.defaultValue && d.defaultValue <= d.end))
                return false;
        }

        return tracked == numTrackedParameters && parameterAt (kBypassOn).trackedIndex < 0;
    }

    static_assert (tableIsConsistent());
}

} // namespace pikfold
