#pragma once

#include "FastMath.h"

#include <juce_dsp/juce_dsp.h>

#include "Lanes.h"

#include <algorithm>
#include <cmath>

/** Two channels processed side by side: one sample of the left and one of the
    right channel in lanes 0 and 1 of four (or two frames in all four). Every
    operation is the same IEEE single-precision operation per lane as the
    scalar code would do, so results are bit for bit those of processing each
    channel alone. */
namespace pikfold::dsp
{

struct Pair
{
    Float4 v;

    static Pair of (float left, float right) noexcept { return { Float4::of (left, right, 0.0f, 0.0f) }; }
    static Pair both (float value) noexcept          { return { Float4::broadcast (value) }; }

    /** Two frames at once (all four lanes): the frames at p and p + 2, p 16-byte aligned. */
    static Pair load2 (const float* p) noexcept   { return { Float4::load (p) }; }
    void store2 (float* p) const noexcept         { v.store (p); }
    static Pair frames (float a, float b) noexcept { return { Float4::of (a, a, b, b) }; }

    /** The frame at p (left, right) and back. */
    static Pair load (const float* p) noexcept { return { Float4::loadLow (p) }; }
    void store (float* p) const noexcept        { v.storeLow (p); }

    float left() const noexcept  { return v.lane0(); }
    float right() const noexcept { return v.lane1(); }

    friend Pair operator+ (Pair a, Pair b) noexcept { return { a.v + b.v }; }
    friend Pair operator- (Pair a, Pair b) noexcept { return { a.v - b.v }; }
    friend Pair operator* (Pair a, Pair b) noexcept { return { a.v * b.v }; }
    friend Pair operator/ (Pair a, Pair b) noexcept { return { a.v / b.v }; }

    /** Lane-wise std::max (a, b), NaN and signed zeros included (a when unordered). */
    static Pair max (Pair a, Pair b) noexcept { return { pikfold::dsp::max (b.v, a.v) }; }
};

/** A constant as a value of T: the float itself, or both lanes of a pair. */
template <typename T> inline T constantOf (float c) noexcept;
template <> inline float constantOf<float> (float c) noexcept { return c; }
template <> inline Pair constantOf<Pair> (float c) noexcept   { return Pair::both (c); }

/** std::max, lane by lane for a pair. */
inline float larger (float a, float b) noexcept { return std::max (a, b); }
inline Pair larger (Pair a, Pair b) noexcept    { return Pair::max (a, b); }

/** tanh of both lanes with the chosen math. */
template <typename Math>
inline Pair tanhPair (Pair x) noexcept
{
    return Pair::of (Math::tanh (x.left()), Math::tanh (x.right()));
}

template <>
inline Pair tanhPair<FastMath> (Pair x) noexcept
{
    Double2 d[1] { lowToDouble (x.v) };
    FastMath::tanh<1> (d);
    return { toFloat (d[0]) };
}

/** tanh of all four lanes (two frames). */
template <typename Math>
inline Pair tanhQuad (Pair x) noexcept
{
    alignas (16) float lanes[4];
    x.v.store (lanes);
    return { Float4::of (Math::tanh (lanes[0]), Math::tanh (lanes[1]), Math::tanh (lanes[2]), Math::tanh (lanes[3])) };
}

template <>
inline Pair tanhQuad<FastMath> (Pair x) noexcept
{
    Double2 d[2] { lowToDouble (x.v), highToDouble (x.v) };
    FastMath::tanh<2> (d);
    return { toFloat (d[0], d[1]) };
}

/** The running part of a stereo second-order filter: both channels' state
    and the coefficients, in registers while a run of frames goes through it.
    Transposed direct form II in exactly the arithmetic of
    juce::dsp::IIR::Filter<float>::processSample. */
struct BiquadCore
{
    Pair s0 = Pair::both (0.0f), s1 = Pair::both (0.0f);
    Pair b0 = Pair::both (1.0f), b1 = Pair::both (0.0f), b2 = Pair::both (0.0f),
         a1 = Pair::both (0.0f), a2 = Pair::both (0.0f);

    Pair process (Pair x) noexcept
    {
        const auto out = b0 * x + s0;
        s0 = (b1 * x - a1 * out) + s1;
        s1 = b2 * x - a2 * out;
        return out;
    }
};

/** A second-order IIR filter for both channels with the coefficients of a
    shared coefficient set, read into registers by loadCoefficients (call it
    whenever the set may have changed). */
class StereoBiquad
{
public:
    juce::dsp::IIR::Coefficients<float>::Ptr coefficients;
    BiquadCore core;
    int movingSet = -1; // which of the sets that follow the controls it runs on, if any

    void reset() noexcept
    {
        core.s0 = core.s1 = Pair::both (0.0f);
    }

    void loadCoefficients() noexcept
    {
        if (coefficients == nullptr || coefficients->coefficients.size() != 5)
        {
            core.b0 = Pair::both (1.0f);
            core.b1 = core.b2 = core.a1 = core.a2 = Pair::both (0.0f);
            return;
        }

        const auto* c = coefficients->getRawCoefficients();
        core.b0 = Pair::both (c[0]);
        core.b1 = Pair::both (c[1]);
        core.b2 = Pair::both (c[2]);
        core.a1 = Pair::both (c[3]);
        core.a2 = Pair::both (c[4]);
    }

    Pair process (Pair x) noexcept { return core.process (x); }

    /** The right channel's two state values (kept aside while processing mono). */
    std::array<float, 2> rightState() const noexcept    { return { core.s0.right(), core.s1.right() }; }
    void setRightState (std::array<float, 2> s) noexcept
    {
        core.s0 = Pair::of (core.s0.left(), s[0]);
        core.s1 = Pair::of (core.s1.left(), s[1]);
    }
};

} // namespace pikfold::dsp
