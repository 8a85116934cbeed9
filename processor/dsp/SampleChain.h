#pragma once

#include "CoefficientSets.h"
#include "FastMath.h"
#include "FiniteOrZero.h"
#include "StereoPair.h"

#include <array>
#include <cmath>

/** The per-sample sound: headroom pre-gain, trafo, the LOW Grit branch in
    parallel, the LOW section (resonance and LOW drive in either order), the
    HI drive section and the post-gain with the output trim. Both channels run
    the same path side by side, each lane with its own filter states. */
namespace pikfold::dsp
{

/** A section counts as on above this amount; while off, its filters do not run. */
inline constexpr float sectionOnThreshold = 0.000001f;

inline const float driveInputScale = std::pow (10.0f, -0.3f);   // -6.02 dB into both drive sections
inline const float driveOutputScale = std::pow (10.0f, 0.3f);   // make-up after them
inline const float trafoDrive = std::pow (10.0f, 0.115f);       // +2.3 dB into the trafo shaper, its output divided by it
inline const float outputTrim = std::pow (10.0f, -0.0975f);     // -1.95 dB at the end of the chain

/** The stages of a drive section, in their order. */
enum DriveStage : size_t { inputHighPassStage = 0, dcHighPassStage, bandPassStage, topLowPassStage, numDriveStages };

/** The four stages of a drive section, each one filter per channel. */
struct DriveFilters
{
    StereoBiquad inputHighPass, dcHighPass, bandPass, topLowPass;

    StereoBiquad& operator[] (DriveStage stage) noexcept
    {
        StereoBiquad* const stages[numDriveStages] { &inputHighPass, &dcHighPass, &bandPass, &topLowPass };
        return *stages[stage];
    }
};

/** The two resonance filters of the LOW section. */
struct ResoFilters
{
    StereoBiquad highPass, peak;
};

/** The four stages of the LOW Grit branch. */
struct GritFilters
{
    StereoBiquad bandPass, dcHighPass, highPass, lowPass;
};

/** The filters of the chain: 14 stages, each one filter per channel. */
struct FilterBank
{
    DriveFilters lowDrive, hiDrive;
    ResoFilters reso;
    GritFilters grit;

    FilterBank() noexcept
    {
        for (int set = 0; set < numMovingSets; ++set)
            userOf ((MovingSet) set).movingSet = set;
    }

    /** The filter that runs on a moving set. */
    StereoBiquad& userOf (MovingSet set) noexcept
    {
        StereoBiquad* const users[numMovingSets] { &lowDrive.bandPass, &hiDrive.bandPass, &reso.highPass, &reso.peak,
                                                   &grit.bandPass, &grit.highPass, &grit.lowPass };
        return *users[set];
    }

    /** Every filter, in the order of the stages: LOW drive, HI drive, resonance, grit. */
    template <typename Function>
    void forEach (Function&& f)
    {
        for (auto* d : { &lowDrive, &hiDrive })
            for (auto* s : { &d->inputHighPass, &d->dcHighPass, &d->bandPass, &d->topLowPass })
                f (*s);

        f (reso.highPass);
        f (reso.peak);

        for (auto* s : { &grit.bandPass, &grit.dcHighPass, &grit.highPass, &grit.lowPass })
            f (*s);
    }

    void reset() noexcept            { forEach ([] (StereoBiquad& s) { s.reset(); }); }
    void loadCoefficients() noexcept { forEach ([] (StereoBiquad& s) { s.loadCoefficients(); }); }

    using RightStates = std::array<std::array<float, 2>, 14>;

    RightStates rightStates()
    {
        RightStates states;
        size_t i = 0;
        forEach ([&] (StereoBiquad& s) { states[i++] = s.rightState(); });
        return states;
    }

    void setRightStates (const RightStates& states)
    {
        size_t i = 0;
        forEach ([&] (StereoBiquad& s) { s.setRightState (states[i++]); });
    }
};

/** Everything a sample of the chain needs besides its filters, as linear gains. */
struct ChainValues
{
    float preGain = 1.0f;
    float outputGain = 1.0f; // post-gain times outputTrim
    float trafo = 0.0f;
    float gritDrive = 1.0f, gritLevel = 0.0f, bias = 0.0f;
    float resoTrim = 1.0f;
    float lowDrive = 1.0f, lowTrim = 1.0f, lowMix = 0.0f;
    float hiDrive = 1.0f, hiTrim = 1.0f, hiMix = 0.0f;
    bool resoPostDrive = true;
};

/** The trafo soft saturation at amount t (0 .. 1), for one value or the lanes
    of a pair, with the given tanh. */
template <typename T, typename Tanh>
inline T trafoShapeWith (T x, T t, Tanh&& tanh) noexcept
{
    const auto drive = constantOf<T> (trafoDrive);
    return x + t * (tanh (x * drive) / drive - x);
}

template <typename Math = ExactMath>
inline float trafoShape (float x, float t) noexcept
{
    return trafoShapeWith (x, t, [] (float v) noexcept { return Math::tanh (v); });
}

/** A drive section's make-up: the shaped band added to the section's input,
    formed as ((shaped * driveOutputScale) * trim) * mix. */
inline Pair driveMakeUp (Pair in, Pair shaped, Pair trim, Pair mix) noexcept
{
    return in + ((shaped * Pair::both (driveOutputScale)) * trim) * mix;
}

/** A drive section's band before its shaper: the input scaled down, the
    input high-pass, the drive gain, the DC high-pass, the band-pass and the
    top low-pass. `stages` are the section's filters (or their running
    cores), indexed by DriveStage. */
template <typename Stages>
inline Pair driveBand (Pair in, Stages& stages, float drive) noexcept
{
    auto s = stages[inputHighPassStage].process (in * Pair::both (driveInputScale));
    s = stages[dcHighPassStage].process (Pair::both (drive) * s);
    return stages[topLowPassStage].process (stages[bandPassStage].process (s));
}

/** The chain values by name, for the per-frame arrays of ChainRunValues. */
namespace chain
{
    enum Value : int
    {
        preGain, outputGain, trafo, gritDrive, gritLevel, bias, resoTrim,
        lowDrive, lowTrim, lowMix, hiDrive, hiTrim, hiMix,
        numValues
    };
}

using ChainValue = chain::Value;
inline constexpr int numChainValues = chain::numValues;

inline constexpr float ChainValues::* chainValueMembers[numChainValues] {
    &ChainValues::preGain, &ChainValues::outputGain, &ChainValues::trafo, &ChainValues::gritDrive,
    &ChainValues::gritLevel, &ChainValues::bias, &ChainValues::resoTrim, &ChainValues::lowDrive,
    &ChainValues::lowTrim, &ChainValues::lowMix, &ChainValues::hiDrive, &ChainValues::hiTrim, &ChainValues::hiMix
};

/** The longest run of frames with values of their own. */
inline constexpr int maxRunFrames = 64;

/** The chain values of each frame of a run, one array per value (frame k at
    index k), so that a gliding value is written as a whole run at once and
    the chain reads the values of two frames with one load. */
struct ChainRunValues
{
    alignas (16) float values[numChainValues][maxRunFrames];
    bool resoPostDrive = true;

    float* operator[] (ChainValue v) noexcept             { return values[v]; }
    const float* operator[] (ChainValue v) const noexcept { return values[v]; }

    void setFrame (int k, const ChainValues& v) noexcept
    {
        for (int i = 0; i < numChainValues; ++i)
            values[i][k] = v.*chainValueMembers[i];
    }

    /** Every frame of the run with the same values. */
    void fill (const ChainValues& v) noexcept
    {
        for (int k = 0; k < maxRunFrames; ++k)
            setFrame (k, v);

        resoPostDrive = v.resoPostDrive;
    }
};

/** The coefficients the moving filters take part by part through a run of
    frames: part p starts at frame p * partFrames and runs on sets[p] (each
    set's normalised coefficients), as if the run were cut there and the
    filters' coefficients reloaded in between. */
struct CoefficientSchedule
{
    static constexpr int partFrames = 16;
    static constexpr int maxParts = maxRunFrames / partFrames;

    int numParts = 0;
    NormalisedSets sets[maxParts];
};

/** Runs f (cores, begin, end) on local copies of some filters' cores, so that
    its loop over frames [begin, end) keeps their states and coefficients in
    registers, and writes them back. Without a schedule f runs once over all
    m frames on the filters' coefficients; with one, once per part, the
    moving filters taking that part's coefficients first (and keeping the
    last part's). */
template <size_t N, typename Function>
inline void withCores (std::array<StereoBiquad*, N> filters, const CoefficientSchedule* schedule, int m, Function&& f) noexcept
{
    std::array<BiquadCore, N> cores;
    for (size_t i = 0; i < N; ++i)
        cores[i] = filters[i]->core;

    if (schedule == nullptr)
    {
        f (cores, 0, m);

        for (size_t i = 0; i < N; ++i) // the coefficients are unchanged
        {
            filters[i]->core.s0 = cores[i].s0;
            filters[i]->core.s1 = cores[i].s1;
        }

        return;
    }

    for (int part = 0, begin = 0; part < schedule->numParts && begin < m; ++part, begin += CoefficientSchedule::partFrames)
    {
        for (size_t i = 0; i < N; ++i)
        {
            if (const auto set = filters[i]->movingSet; set >= 0)
            {
                const auto& c = schedule->sets[part][(size_t) set];
                cores[i].b0 = Pair::both (c[0]);
                cores[i].b1 = Pair::both (c[1]);
                cores[i].b2 = Pair::both (c[2]);
                cores[i].a1 = Pair::both (c[3]);
                cores[i].a2 = Pair::both (c[4]);
            }
        }

        f (cores, begin, std::min (m, begin + CoefficientSchedule::partFrames));
    }

    for (size_t i = 0; i < N; ++i)
        filters[i]->core = cores[i];
}

namespace detail
{
    // A chain value of frame k, and of frames 2i and 2i + 1 lane by lane
    // (left and right of frame 2i, then of frame 2i + 1): from one set of
    // values for every frame, or from the run's arrays.
    inline float valueOf (const ChainValues& v, ChainValue f, int) noexcept      { return v.*chainValueMembers[f]; }
    inline float valueOf (const ChainRunValues& v, ChainValue f, int k) noexcept { return v.values[f][k]; }
    inline Pair pairOf (const ChainValues& v, ChainValue f, int) noexcept        { return Pair::both (v.*chainValueMembers[f]); }

    inline Pair pairOf (const ChainRunValues& v, ChainValue f, int i) noexcept
    {
        return { Float4::loadLowEachTwice (v.values[f] + 2 * i) };
    }

    /** How many of the first m frames have the value above the threshold. */
    inline int countAbove (const ChainValues& v, ChainValue f, int m, float threshold) noexcept
    {
        return v.*chainValueMembers[f] > threshold ? m : 0;
    }

    inline int countAbove (const float* values, int m, float threshold) noexcept
    {
        int on = 0;
        for (int k = 0; k < m; ++k)
            on += values[k] > threshold ? 1 : 0;
        return on;
    }

    inline int countAbove (const ChainRunValues& v, ChainValue f, int m, float threshold) noexcept
    {
        return countAbove (v.values[f], m, threshold);
    }
}

/** The chain over a run of frames, one stage at a time: each filter sees
    the same inputs in the same order and every operation is the one the
    sound defines for a sample, so the result equals the chain run sample by
    sample, but the long latencies of the shapers no longer line up behind
    each other, and the shapers take two frames at a time.

    `frames` holds m interleaved frames (left, right), already finite (the
    chain's first step), 16-byte aligned; `values` is either one ChainValues
    for every frame or, for a run of up to maxRunFrames frames, a
    ChainRunValues (or a part of one) with the values of each frame.
    `scratch` holds 2 m floats, 16-byte aligned. With a `schedule` the moving
    filters change their coefficients part by part through the run (see
    CoefficientSchedule). */
template <typename Math, typename Values>
inline void processChainFrames (float* frames, int m, FilterBank& f, const Values& values, float* scratch,
                                const CoefficientSchedule* schedule = nullptr) noexcept
{
    using detail::valueOf;
    using detail::pairOf;

    const auto frame = [] (float* base, int k) noexcept { return base + 2 * k; };
    const auto value = [&values] (ChainValue v, int k) noexcept { return valueOf (values, v, k); };
    const auto both = [&values] (int i, ChainValue v) noexcept { return pairOf (values, v, i); };
    const int pairs = m / 2; // frames 2i and 2i + 1 go through the shapers together

    // Which frames a section runs on (amount above the threshold): none, all, or some (then frame by frame).
    enum class Span { none, all, some };
    const auto span = [&] (ChainValue amount) noexcept
    {
        const auto on = detail::countAbove (values, amount, m, sectionOnThreshold);
        return on == 0 ? Span::none : (on == m ? Span::all : Span::some);
    };

    const auto isOn = [&] (ChainValue amount, int k) noexcept { return value (amount, k) > sectionOnThreshold; };

    // y = shape (scratch) combined with the frame, for every frame a section
    // runs on: two frames at a time where it runs on all of them.
    const auto shapeScratch = [&] (Span s, ChainValue amount, auto&& combineTwo, auto&& combineOne) noexcept
    {
        int k = 0;

        if (s == Span::all)
            for (int i = 0; i < pairs; ++i, k += 2)
                combineTwo (i, k);

        for (; k < m; ++k)
            if (s == Span::all || isOn (amount, k))
                combineOne (k);
    };

    // Pre-gain and trafo.
    {
        const auto trafo = span (chain::trafo);
        int k = 0;

        if (trafo != Span::some)
        {
            for (int i = 0; i < pairs; ++i, k += 2)
            {
                auto x = Pair::load2 (frame (frames, k)) * both (i, chain::preGain);

                if (trafo == Span::all)
                    x = trafoShapeWith (x, both (i, chain::trafo), tanhQuad<Math>);

                x.store2 (frame (frames, k));
            }
        }

        for (; k < m; ++k)
        {
            auto x = Pair::load (frame (frames, k)) * Pair::both (value (chain::preGain, k));

            if (isOn (chain::trafo, k))
                x = trafoShapeWith (x, Pair::both (value (chain::trafo, k)), tanhPair<Math>);

            x.store (frame (frames, k));
        }
    }

    // LOW Grit, added in parallel.
    if (const auto grit = span (chain::gritLevel); grit != Span::none)
    {
        const auto runs = [&] (int k) noexcept { return grit == Span::all || isOn (chain::gritLevel, k); };

        withCores<1> ({ &f.grit.bandPass }, schedule, m, [&] (auto& c, int begin, int end)
        {
            for (int k = begin; k < end; ++k)
                if (runs (k))
                    (Pair::both (value (chain::gritDrive, k)) * c[0].process (Pair::load (frame (frames, k)))).store (frame (scratch, k));
        });

        // The asymmetric shaper tanh(d + k d^2).
        shapeScratch (grit, chain::gritLevel,
            [&] (int i, int k) noexcept
            {
                const auto d = Pair::load2 (frame (scratch, k));
                tanhQuad<Math> (d + both (i, chain::bias) * d * d).store2 (frame (scratch, k));
            },
            [&] (int k) noexcept
            {
                const auto d = Pair::load (frame (scratch, k));
                tanhPair<Math> (d + Pair::both (value (chain::bias, k)) * d * d).store (frame (scratch, k));
            });

        withCores<3> ({ &f.grit.dcHighPass, &f.grit.highPass, &f.grit.lowPass }, schedule, m, [&] (auto& c, int begin, int end)
        {
            for (int j = begin; j < end; ++j)
            {
                if (runs (j))
                {
                    const auto s = Pair::load (frame (scratch, j));
                    const auto g = Pair::both (value (chain::gritLevel, j)) * c[2].process (c[1].process (c[0].process (s)));
                    (Pair::load (frame (frames, j)) + g).store (frame (frames, j));
                }
            }
        });
    }

    // A drive section, added in parallel to the frames it runs on.
    const auto driveSection = [&] (DriveFilters& d, ChainValue drive, ChainValue trim, ChainValue mix)
    {
        const auto section = span (mix);
        if (section == Span::none)
            return;

        const auto runs = [&] (int k) noexcept { return section == Span::all || isOn (mix, k); };

        withCores<numDriveStages> ({ &d[inputHighPassStage], &d[dcHighPassStage], &d[bandPassStage], &d[topLowPassStage] },
                                   schedule, m, [&] (auto& c, int begin, int end)
        {
            for (int k = begin; k < end; ++k)
                if (runs (k))
                    driveBand (Pair::load (frame (frames, k)), c, value (drive, k)).store (frame (scratch, k));
        });

        shapeScratch (section, mix,
            [&] (int i, int k) noexcept
            {
                driveMakeUp (Pair::load2 (frame (frames, k)), tanhQuad<Math> (Pair::load2 (frame (scratch, k))),
                             both (i, trim), both (i, mix)).store2 (frame (frames, k));
            },
            [&] (int k) noexcept
            {
                driveMakeUp (Pair::load (frame (frames, k)), tanhPair<Math> (Pair::load (frame (scratch, k))),
                             Pair::both (value (trim, k)), Pair::both (value (mix, k))).store (frame (frames, k));
            });
    };

    const auto reso = [&]
    {
        withCores<2> ({ &f.reso.highPass, &f.reso.peak }, schedule, m, [&] (auto& c, int begin, int end)
        {
            for (int k = begin; k < end; ++k)
            {
                const auto r = c[1].process (c[0].process (Pair::load (frame (frames, k))));
                (Pair::both (value (chain::resoTrim, k)) * r).store (frame (frames, k));
            }
        });
    };

    // The LOW section: resonance after or before the LOW drive (a block-wide choice).
    if (values.resoPostDrive)
    {
        driveSection (f.lowDrive, chain::lowDrive, chain::lowTrim, chain::lowMix);
        reso();
    }
    else
    {
        reso();
        driveSection (f.lowDrive, chain::lowDrive, chain::lowTrim, chain::lowMix);
    }

    driveSection (f.hiDrive, chain::hiDrive, chain::hiTrim, chain::hiMix);

    // The post-gain with the output trim.
    int k = 0;

    for (int i = 0; i < pairs; ++i, k += 2)
        (both (i, chain::outputGain) * Pair::load2 (frame (frames, k))).store2 (frame (frames, k));

    for (; k < m; ++k)
        (Pair::both (value (chain::outputGain, k)) * Pair::load (frame (frames, k))).store (frame (frames, k));
}

} // namespace pikfold::dsp
