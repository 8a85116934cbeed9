#pragma once

#include "CoefficientSets.h"
#include "FastMath.h"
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

/** The filters of the chain: 14 stages, each one filter per channel. */
struct FilterBank
{
    std::array<StereoBiquad, 4> lowDrive; // input high-pass, DC high-pass, LOW band-pass, top low-pass
    std::array<StereoBiquad, 4> hiDrive;  // input high-pass, DC high-pass, HI band-pass, top low-pass
    std::array<StereoBiquad, 2> reso;     // resonant high-pass, peak
    std::array<StereoBiquad, 4> grit;     // grit band-pass, DC high-pass, grit high-pass, grit low-pass

    FilterBank() noexcept
    {
        lowDrive[2].movingSet = kLowBandPass;
        hiDrive[2].movingSet = kHiBandPass;
        reso[0].movingSet = kResoHighPass;
        reso[1].movingSet = kResoPeak;
        grit[0].movingSet = kGritBandPass;
        grit[2].movingSet = kGritHighPass;
        grit[3].movingSet = kGritLowPass;
    }

    /** The filter that runs on a moving set. */
    StereoBiquad& userOf (MovingSet set) noexcept
    {
        StereoBiquad* const users[numMovingSets] { &lowDrive[2], &hiDrive[2], &reso[0], &reso[1], &grit[0], &grit[2], &grit[3] };
        return *users[set];
    }

    template <typename Function>
    void forEach (Function&& f)
    {
        for (auto& s : lowDrive) f (s);
        for (auto& s : hiDrive)  f (s);
        for (auto& s : reso)     f (s);
        for (auto& s : grit)     f (s);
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

/** The trafo soft saturation at amount t (0 .. 1). */
template <typename Math = ExactMath>
inline float trafoShape (float x, float t) noexcept
{
    return x + t * (Math::tanh (x * trafoDrive) / trafoDrive - x);
}

/** A sample that is not a finite number enters the chain as 0. */
inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

/** One frame of both channels (after the input gain) through the chain, as
    the sound is defined: stage after stage for this one sample. */
template <typename Math>
inline Pair processChainSample (Pair x, FilterBank& f, const ChainValues& v) noexcept
{
    x = Pair::of (finiteOrZero (x.left()), finiteOrZero (x.right()));
    x = x * Pair::both (v.preGain);

    if (v.trafo > sectionOnThreshold)
        x = x + Pair::both (v.trafo) * (tanhPair<Math> (x * Pair::both (trafoDrive)) / Pair::both (trafoDrive) - x);

    auto y = x;

    if (v.gritLevel > sectionOnThreshold)
    {
        const auto d = Pair::both (v.gritDrive) * f.grit[0].process (x);
        const auto s = tanhPair<Math> (d + Pair::both (v.bias) * d * d); // asymmetric shaper tanh(d + k d^2)
        y = x + Pair::both (v.gritLevel) * f.grit[3].process (f.grit[2].process (f.grit[1].process (s)));
    }

    const auto lowDrive = [&] (Pair in) noexcept
    {
        if (! (v.lowMix > sectionOnThreshold))
            return in;

        auto s = f.lowDrive[0].process (in * Pair::both (driveInputScale));
        s = f.lowDrive[1].process (Pair::both (v.lowDrive) * s);
        s = f.lowDrive[3].process (f.lowDrive[2].process (s));
        return in + ((tanhPair<Math> (s) * Pair::both (driveOutputScale)) * Pair::both (v.lowTrim)) * Pair::both (v.lowMix);
    };

    const auto reso = [&] (Pair in) noexcept
    {
        return f.reso[1].process (f.reso[0].process (in));
    };

    if (v.resoPostDrive)
        y = Pair::both (v.resoTrim) * reso (lowDrive (y));
    else
        y = lowDrive (Pair::both (v.resoTrim) * reso (y));

    if (v.hiMix > sectionOnThreshold)
    {
        auto s = f.hiDrive[0].process (y * Pair::both (driveInputScale));
        s = f.hiDrive[1].process (Pair::both (v.hiDrive) * s);
        s = f.hiDrive[3].process (f.hiDrive[2].process (s));
        y = y + ((tanhPair<Math> (s) * Pair::both (driveOutputScale)) * Pair::both (v.hiTrim)) * Pair::both (v.hiMix);
    }

    return Pair::both (v.outputGain) * y;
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

/** The same chain over a run of frames, one stage at a time: each filter
    sees the same inputs in the same order and every operation is the same,
    so the result equals processChainSample frame by frame, but the long
    latencies of the shapers no longer line up behind each other, and the
    shapers take two frames at a time.

    `frames` holds m interleaved frames (left, right) that are finite, 16-byte
    aligned; `values` is either one ChainValues for every frame or, for a run
    of up to maxRunFrames frames, a ChainRunValues (or a part of one) with
    the values of each frame. `scratch` holds 2 m floats, 16-byte aligned.
    With a `schedule` the moving filters change their coefficients part by
    part through the run (see CoefficientSchedule). */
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

    const auto trafoShapeOf = [] (Pair x, Pair t, auto&& tanh) noexcept
    {
        return x + t * (tanh (x * Pair::both (trafoDrive)) / Pair::both (trafoDrive) - x);
    };

    const auto driveMakeUp = [] (Pair in, Pair shaped, Pair trim, Pair mix) noexcept
    {
        return in + ((shaped * Pair::both (driveOutputScale)) * trim) * mix;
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
                    x = trafoShapeOf (x, both (i, chain::trafo), tanhQuad<Math>);

                x.store2 (frame (frames, k));
            }
        }

        for (; k < m; ++k)
        {
            auto x = Pair::load (frame (frames, k)) * Pair::both (value (chain::preGain, k));

            if (isOn (chain::trafo, k))
                x = trafoShapeOf (x, Pair::both (value (chain::trafo, k)), tanhPair<Math>);

            x.store (frame (frames, k));
        }
    }

    // LOW Grit, added in parallel.
    if (const auto grit = span (chain::gritLevel); grit != Span::none)
    {
        const auto runs = [&] (int k) noexcept { return grit == Span::all || isOn (chain::gritLevel, k); };

        withCores<1> ({ &f.grit[0] }, schedule, m, [&] (auto& c, int begin, int end)
        {
            for (int k = begin; k < end; ++k)
                if (runs (k))
                    (Pair::both (value (chain::gritDrive, k)) * c[0].process (Pair::load (frame (frames, k)))).store (frame (scratch, k));
        });

        int k = 0;

        if (grit == Span::all)
        {
            for (int i = 0; i < pairs; ++i, k += 2)
            {
                const auto d = Pair::load2 (frame (scratch, k));
                tanhQuad<Math> (d + both (i, chain::bias) * d * d).store2 (frame (scratch, k));
            }
        }

        for (; k < m; ++k)
        {
            if (runs (k))
            {
                const auto d = Pair::load (frame (scratch, k));
                tanhPair<Math> (d + Pair::both (value (chain::bias, k)) * d * d).store (frame (scratch, k));
            }
        }

        withCores<3> ({ &f.grit[1], &f.grit[2], &f.grit[3] }, schedule, m, [&] (auto& c, int begin, int end)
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

    const auto lowDrive = [&]
    {
        const auto low = span (chain::lowMix);
        if (low == Span::none)
            return;

        const auto runs = [&] (int k) noexcept { return low == Span::all || isOn (chain::lowMix, k); };

        withCores<4> ({ &f.lowDrive[0], &f.lowDrive[1], &f.lowDrive[2], &f.lowDrive[3] }, schedule, m, [&] (auto& c, int begin, int end)
        {
            for (int k = begin; k < end; ++k)
            {
                if (runs (k))
                {
                    auto s = c[0].process (Pair::load (frame (frames, k)) * Pair::both (driveInputScale));
                    s = c[1].process (Pair::both (value (chain::lowDrive, k)) * s);
                    c[3].process (c[2].process (s)).store (frame (scratch, k));
                }
            }
        });

        int k = 0;

        if (low == Span::all)
        {
            for (int i = 0; i < pairs; ++i, k += 2)
                driveMakeUp (Pair::load2 (frame (frames, k)), tanhQuad<Math> (Pair::load2 (frame (scratch, k))),
                             both (i, chain::lowTrim), both (i, chain::lowMix)).store2 (frame (frames, k));
        }

        for (; k < m; ++k)
        {
            if (runs (k))
                driveMakeUp (Pair::load (frame (frames, k)), tanhPair<Math> (Pair::load (frame (scratch, k))),
                             Pair::both (value (chain::lowTrim, k)), Pair::both (value (chain::lowMix, k))).store (frame (frames, k));
        }
    };

    const auto reso = [&]
    {
        withCores<2> ({ &f.reso[0], &f.reso[1] }, schedule, m, [&] (auto& c, int begin, int end)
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
        lowDrive();
        reso();
    }
    else
    {
        reso();
        lowDrive();
    }

    // HI drive section, then the post-gain with the output trim.
    const auto hi = span (chain::hiMix);

    if (hi != Span::none)
    {
        const auto runs = [&] (int k) noexcept { return hi == Span::all || isOn (chain::hiMix, k); };

        withCores<4> ({ &f.hiDrive[0], &f.hiDrive[1], &f.hiDrive[2], &f.hiDrive[3] }, schedule, m, [&] (auto& c, int begin, int end)
        {
            for (int k = begin; k < end; ++k)
            {
                if (runs (k))
                {
                    auto s = c[0].process (Pair::load (frame (frames, k)) * Pair::both (driveInputScale));
                    s = c[1].process (Pair::both (value (chain::hiDrive, k)) * s);
                    c[3].process (c[2].process (s)).store (frame (scratch, k));
                }
            }
        });
    }

    int k = 0;

    if (hi != Span::some)
    {
        for (int i = 0; i < pairs; ++i, k += 2)
        {
            auto y = Pair::load2 (frame (frames, k));

            if (hi == Span::all)
                y = driveMakeUp (y, tanhQuad<Math> (Pair::load2 (frame (scratch, k))), both (i, chain::hiTrim), both (i, chain::hiMix));

            (both (i, chain::outputGain) * y).store2 (frame (frames, k));
        }
    }

    for (; k < m; ++k)
    {
        auto y = Pair::load (frame (frames, k));

        if (isOn (chain::hiMix, k))
            y = driveMakeUp (y, tanhPair<Math> (Pair::load (frame (scratch, k))), Pair::both (value (chain::hiTrim, k)),
                             Pair::both (value (chain::hiMix, k)));

        (Pair::both (value (chain::outputGain, k)) * y).store (frame (frames, k));
    }
}

} // namespace pikfold::dsp
