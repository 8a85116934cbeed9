#pragma once

#include <array>

namespace pikfold::dsp
{

inline constexpr int driftTableSize = 2048;

using DriftTable = std::array<float, driftTableSize>;

/** One period each of two slow, smooth, random-like waveforms (channel 0 and
    channel 1): zero mean, largest value exactly 1. Generated offline by
    tools/drift-tables (DriftTables.cpp is its output). */
extern const std::array<DriftTable, 2> driftTables;

} // namespace pikfold::dsp
