/*
 * Gives the sound's signal code small vector types: Float4, Int4 and Double2, plus Mask4 and Mask2
 * for the results of comparisons. A preprocessor switch picks one of two bodies, SSE2 intrinsics
 * or plain arrays, and both offer the same names and signatures, so calling code compiles
 * unchanged either way. Comparisons give masks, which select, keep, all and none then consume. The
 * conversions and bit casts let callers build float results from integer or double steps.
 * clampBelowThenAbove is written once, after both bodies, using only the shared operations.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/** Values side by side: four floats, two doubles, four 32-bit or two 64-bit
    integers, with the few operations the sound needs. On x86-64 they are
    SSE2 registers; elsewhere, or when the build asks for it
    (PIKFOLD_SCALAR_LANES), plain arrays worked lane by lane. Every
    operation is the same IEEE operation in every lane either way (comparisons
    give masks, min and max return their second argument when either side is
    NaN, conversions round to nearest), so both forms give the same bits. */

#if ! defined (PIKFOLD_SCALAR_LANES)
 #define PIKFOLD_SCALAR_LANES 0
#endif

#if ! PIKFOLD_SCALAR_LANES && (defined (__SSE2__) || defined (_M_X64))
 // Chosen only when scalar lanes are not forced and the compiler targets SSE2, or builds for MSVC
 // x64, where SSE2 is always present.
 #define PIKFOLD_SSE2_LANES 1
 #include <emmintrin.h>
#else
 // Any other target, or a build that sets PIKFOLD_SCALAR_LANES, gets the lane-by-lane arrays
 // below.
 #define PIKFOLD_SSE2_LANES 0
#endif

namespace pikfold::dsp
{

#if PIKFOLD_SSE2_LANES

//==============================================================================
struct Mask4 { __m128 m; };
// In each lane a comparison sets either every bit or no bit, and the bitwise select below relies
// on that.
struct Mask2 { __m128d m; };

struct Float4
{
    __m128 v;

    static Float4 broadcast (float x) noexcept                      { return { _mm_set1_ps (x) }; }
    static Float4 of (float a, float b, float c, float d) noexcept   { return { _mm_setr_ps (a, b, c, d) }; }
    static Float4 zero() noexcept                                   { return { _mm_setzero_ps() }; }

    /** From 16-byte aligned memory, or from any. */
    static Float4 load (const float* p) noexcept          { return { _mm_load_ps (p) }; }
    // load needs a 16-byte-aligned address or the SSE instruction faults; loadUnaligned accepts
    // any address.
    static Float4 loadUnaligned (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    void store (float* p) const noexcept                  { _mm_store_ps (p, v); }
    void storeUnaligned (float* p) const noexcept         { _mm_storeu_ps (p, v); }

    /** p[0] and p[1] in lanes 0 and 1, zeros above; and back. */
    static Float4 loadLow (const float* p) noexcept { return { _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p))) }; }
    // A 64-bit integer store writes exactly p[0] and p[1] and leaves the memory after them
    // untouched.
    void storeLow (float* p) const noexcept         { _mm_storel_epi64 (reinterpret_cast<__m128i*> (p), _mm_castps_si128 (v)); }

    /** p[0], p[0], p[1], p[1]. */
    static Float4 loadLowEachTwice (const float* p) noexcept
    {
        // Lanes 2 and 3 are zero here and unpacklo ignores them.
        const auto two = loadLow (p).v;
        // Interleaves the low two lanes of two copies: (p0, p1) with (p0, p1) gives p0 p0 p1 p1.
        return { _mm_unpacklo_ps (two, two) };
    }

    float lane0() const noexcept { return _mm_cvtss_f32 (v); }
    // The shuffle copies lane 1 into every lane, so reading lane 0 yields it.
    float lane1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
    // Flips only the sign bit by XOR with -0.0, so +0 becomes -0, like scalar negation.
    friend Float4 operator- (Float4 a) noexcept            { return { _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)) }; }

    // Ordered comparisons are false in any lane that holds a NaN.
    friend Mask4 operator<  (Float4 a, Float4 b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
    friend Mask4 operator<= (Float4 a, Float4 b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
    friend Mask4 operator>  (Float4 a, Float4 b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    friend Mask4 operator>= (Float4 a, Float4 b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
    friend Mask4 operator== (Float4 a, Float4 b) noexcept { return { _mm_cmpeq_ps (a.v, b.v) }; }
    // Not-equal is the one comparison that is true when either side is NaN.
    friend Mask4 operator!= (Float4 a, Float4 b) noexcept { return { _mm_cmpneq_ps (a.v, b.v) }; }
};

// andnot with -0.0 clears the sign bit alone.
inline Float4 abs (Float4 a) noexcept               { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline Float4 sqrt (Float4 a) noexcept              { return { _mm_sqrt_ps (a.v) }; }
inline Float4 min (Float4 a, Float4 b) noexcept     { return { _mm_min_ps (a.v, b.v) }; } // a < b ? a : b
inline Float4 max (Float4 a, Float4 b) noexcept     { return { _mm_max_ps (a.v, b.v) }; } // a > b ? a : b
// A bitwise blend, (m & a) | (~m & b); it matches a per-lane choice only because every mask lane
// is all ones or all zeros.
inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept { return { _mm_or_ps (_mm_and_ps (m.m, a.v), _mm_andnot_ps (m.m, b.v)) }; }
inline Float4 keep (Mask4 m, Float4 a) noexcept     { return { _mm_and_ps (m.m, a.v) }; } // +0 where not m

/** a0 a1 b0 b1. */
inline Float4 lowHalves (Float4 a, Float4 b) noexcept { return { _mm_movelh_ps (a.v, b.v) }; }
/** a2 a3 a2 a3. */
inline Float4 highHalf (Float4 a) noexcept            { return { _mm_movehl_ps (a.v, a.v) }; }
/** first a0 a1 a2: the lanes moved up by one. */
inline Float4 shiftedUp (Float4 a, float first) noexcept
{
    // The shuffle gives a0 a0 a1 a2, then move_ss puts first into lane 0: a = (1, 2, 3, 4) with
    // first 9 gives (9, 1, 2, 3).
    return { _mm_move_ss (_mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (2, 1, 0, 0)), _mm_set_ss (first)) };
}

/** Rows become columns. */
inline void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept { _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v); }

inline Mask4 operator& (Mask4 a, Mask4 b) noexcept { return { _mm_and_ps (a.m, b.m) }; }
inline Mask4 operator| (Mask4 a, Mask4 b) noexcept { return { _mm_or_ps (a.m, b.m) }; }
// -1 in each lane sets all 32 bits, the same pattern a true comparison gives.
inline Mask4 allLanes() noexcept                   { return { _mm_castsi128_ps (_mm_set1_epi32 (-1)) }; }
/** From four 16-byte aligned integers, each -1 (on) or 0 (off). */
inline Mask4 loadMask (const int32_t* p) noexcept  { return { _mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (p))) }; }
// movemask gathers the four sign bits, so 0xF means every lane is on.
inline bool all (Mask4 m) noexcept                 { return _mm_movemask_ps (m.m) == 0xF; }
inline bool none (Mask4 m) noexcept                { return _mm_movemask_ps (m.m) == 0; }

//==============================================================================
struct Int4
{
    __m128i v;

    static Int4 broadcast (int32_t x) noexcept { return { _mm_set1_epi32 (x) }; }
    static Int4 load (const int32_t* p) noexcept { return { _mm_load_si128 (reinterpret_cast<const __m128i*> (p)) }; }
    void store (int32_t* p) const noexcept       { _mm_store_si128 (reinterpret_cast<__m128i*> (p), v); }

    // Integer add and subtract wrap modulo 2^32 per lane.
    friend Int4 operator+ (Int4 a, Int4 b) noexcept  { return { _mm_add_epi32 (a.v, b.v) }; }
    friend Int4 operator- (Int4 a, Int4 b) noexcept  { return { _mm_sub_epi32 (a.v, b.v) }; }
    friend Int4 operator& (Int4 a, Int4 b) noexcept  { return { _mm_and_si128 (a.v, b.v) }; }
    friend Int4 operator| (Int4 a, Int4 b) noexcept  { return { _mm_or_si128 (a.v, b.v) }; }
    // A signed comparison; Int4 has only < and >, so a <= test has to be written as a shifted <
    // (as in runLength - 1 < left).
    friend Mask4 operator< (Int4 a, Int4 b) noexcept { return { _mm_castsi128_ps (_mm_cmplt_epi32 (a.v, b.v)) }; }
    friend Mask4 operator> (Int4 a, Int4 b) noexcept { return { _mm_castsi128_ps (_mm_cmpgt_epi32 (a.v, b.v)) }; }

    /** Shifted right by n bits, zeros coming in. */
    template <int n> Int4 shiftedRight() const noexcept { return { _mm_srli_epi32 (v, n) }; }
};

// Reinterprets the float mask as integer bits and blends bitwise, the same way the float select
// does.
inline Int4 select (Mask4 m, Int4 a, Int4 b) noexcept
{
    const auto mask = _mm_castps_si128 (m.m);
    return { _mm_or_si128 (_mm_and_si128 (mask, a.v), _mm_andnot_si128 (mask, b.v)) };
}

// bitsOf and fromBits only reinterpret the 128 bits, with no value conversion.
inline Int4 bitsOf (Float4 a) noexcept     { return { _mm_castps_si128 (a.v) }; }
inline Float4 fromBits (Int4 a) noexcept   { return { _mm_castsi128_ps (a.v) }; }
// Converts values, rounding to nearest under the default rounding mode.
inline Float4 toFloat (Int4 a) noexcept    { return { _mm_cvtepi32_ps (a.v) }; }

//==============================================================================
struct Double2
{
    __m128d v;

    static Double2 broadcast (double x) noexcept         { return { _mm_set1_pd (x) }; }
    /** x in lane 0, 0 in lane 1. */
    static Double2 ofFirst (double x) noexcept           { return { _mm_set_sd (x) }; }
    static Double2 loadUnaligned (const double* p) noexcept { return { _mm_loadu_pd (p) }; }

    double lane0() const noexcept { return _mm_cvtsd_f64 (v); }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
    friend Double2 operator/ (Double2 a, Double2 b) noexcept { return { _mm_div_pd (a.v, b.v) }; }
    // The only double comparison provided.
    friend Mask2 operator> (Double2 a, Double2 b) noexcept   { return { _mm_cmpgt_pd (a.v, b.v) }; }
};

inline Double2 min (Double2 a, Double2 b) noexcept { return { _mm_min_pd (a.v, b.v) }; } // a < b ? a : b
inline Double2 max (Double2 a, Double2 b) noexcept { return { _mm_max_pd (a.v, b.v) }; } // a > b ? a : b
inline Double2 select (Mask2 m, Double2 a, Double2 b) noexcept { return { _mm_or_pd (_mm_and_pd (m.m, a.v), _mm_andnot_pd (m.m, b.v)) }; }

/** Lanes 0 and 1, or 2 and 3, of four floats as doubles (exact). */
inline Double2 lowToDouble (Float4 a) noexcept  { return { _mm_cvtps_pd (a.v) }; }
// movehl brings lanes 2 and 3 down to 0 and 1 before the conversion, which reads only the low two.
inline Double2 highToDouble (Float4 a) noexcept { return { _mm_cvtps_pd (_mm_movehl_ps (a.v, a.v)) }; }

/** Two doubles rounded to floats in lanes 0 and 1, zeros above; four from two pairs. */
inline Float4 toFloat (Double2 a) noexcept             { return { _mm_cvtpd_ps (a.v) }; }
// Each conversion fills lanes 0 and 1 and zeros above; movelh joins the two low halves.
inline Float4 toFloat (Double2 low, Double2 high) noexcept { return { _mm_movelh_ps (_mm_cvtpd_ps (low.v), _mm_cvtpd_ps (high.v)) }; }

/** 2^k for a double that holds the integer k in its low mantissa bits, as
    x + 1.5 * 2^52 does for a small integer x: (k + 1023) << 52 read as a double. */
inline Double2 powerOfTwoFromLowBits (Double2 shifted) noexcept
{
    // Adding 1023 to the whole 64-bit pattern and shifting left 52 keeps only the low 12 bits,
    // which hold k mod 4096 plus 1023. For k = 3 the exponent field is 1026, giving 8; for k = -2
    // it is (4094 + 1023) mod 4096 = 1021, giving 0.25. For k from -1022 to 1023 the sign bit
    // stays clear and the result is a normal 2^k.
    const auto bits = _mm_slli_epi64 (_mm_add_epi64 (_mm_castpd_si128 (shifted.v), _mm_set1_epi64x (1023)), 52);
    return { _mm_castsi128_pd (bits) };
}

#else

//==============================================================================
// The same operations lane by lane.

struct Mask4 { bool m[4]; };
// Scalar masks hold one bool per lane, and the functions that take masks test them lane by lane.
struct Mask2 { bool m[2]; };

// Aligned to 16 bytes like the register form.
struct alignas (16) Float4
{
    float v[4];

    static Float4 broadcast (float x) noexcept                      { return { { x, x, x, x } }; }
    static Float4 of (float a, float b, float c, float d) noexcept   { return { { a, b, c, d } }; }
    static Float4 zero() noexcept                                   { return broadcast (0.0f); }

    static Float4 load (const float* p) noexcept          { return { { p[0], p[1], p[2], p[3] } }; }
    // Arrays have no alignment requirement, so both loads are the same copy.
    static Float4 loadUnaligned (const float* p) noexcept { return load (p); }
    void store (float* p) const noexcept                  { for (int i = 0; i < 4; ++i) p[i] = v[i]; }
    void storeUnaligned (float* p) const noexcept         { store (p); }

    static Float4 loadLow (const float* p) noexcept          { return { { p[0], p[1], 0.0f, 0.0f } }; }
    void storeLow (float* p) const noexcept                  { p[0] = v[0]; p[1] = v[1]; }
    static Float4 loadLowEachTwice (const float* p) noexcept { return { { p[0], p[0], p[1], p[1] } }; }

    float lane0() const noexcept { return v[0]; }
    float lane1() const noexcept { return v[1]; }

    // Applies op to matching lanes of a and b and gathers the four results.
    template <typename Op>
    static Float4 each (Float4 a, Float4 b, Op op) noexcept { return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } }; }

    template <typename Op>
    static Mask4 test (Float4 a, Float4 b, Op op) noexcept { return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } }; }

    friend Float4 operator+ (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x + y; }); }
    friend Float4 operator- (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x - y; }); }
    friend Float4 operator* (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x * y; }); }
    friend Float4 operator/ (Float4 a, Float4 b) noexcept { return each (a, b, [] (float x, float y) { return x / y; }); }
    // IEEE negation flips the sign, giving -0 for +0, the same as the XOR form.
    friend Float4 operator- (Float4 a) noexcept            { return { { -a.v[0], -a.v[1], -a.v[2], -a.v[3] } }; }

    friend Mask4 operator<  (Float4 a, Float4 b) noexcept { return test (a, b, [] (float x, float y) { return x < y; }); }
    friend Mask4 operator<= (Float4 a, Float4 b) noexcept { return test (a, b, [] (float x, float y) { return x <= y; }); }
    friend Mask4 operator>  (Float4 a, Float4 b) noexcept { return test (a, b, [] (float x, float y) { return x > y; }); }
    friend Mask4 operator>= (Float4 a, Float4 b) noexcept { return test (a, b, [] (float x, float y) { return x >= y; }); }
    friend Mask4 operator== (Float4 a, Float4 b) noexcept { return test (a, b, [] (float x, float y) { return x == y; }); }
    // True when either side is NaN, as cmpneq is.
    friend Mask4 operator!= (Float4 a, Float4 b) noexcept { return test (a, b, [] (float x, float y) { return x != y; }); }
};

// fabs clears the sign bit, as the andnot form does.
inline Float4 abs (Float4 a) noexcept           { return { { std::fabs (a.v[0]), std::fabs (a.v[1]), std::fabs (a.v[2]), std::fabs (a.v[3]) } }; }
inline Float4 sqrt (Float4 a) noexcept          { return { { std::sqrt (a.v[0]), std::sqrt (a.v[1]), std::sqrt (a.v[2]), std::sqrt (a.v[3]) } }; }
// x < y ? x : y returns y whenever either side is NaN, the same rule as minps; max below mirrors
// maxps the same way.
inline Float4 min (Float4 a, Float4 b) noexcept { return Float4::each (a, b, [] (float x, float y) { return x < y ? x : y; }); }
inline Float4 max (Float4 a, Float4 b) noexcept { return Float4::each (a, b, [] (float x, float y) { return x > y ? x : y; }); }

inline Float4 select (Mask4 m, Float4 a, Float4 b) noexcept
{
    return { { m.m[0] ? a.v[0] : b.v[0], m.m[1] ? a.v[1] : b.v[1], m.m[2] ? a.v[2] : b.v[2], m.m[3] ? a.v[3] : b.v[3] } };
}

// Zero where the mask is off; the register form ANDs the bits, which gives the same +0.
inline Float4 keep (Mask4 m, Float4 a) noexcept { return select (m, a, Float4::zero()); }

inline Float4 lowHalves (Float4 a, Float4 b) noexcept        { return { { a.v[0], a.v[1], b.v[0], b.v[1] } }; }
inline Float4 highHalf (Float4 a) noexcept                   { return { { a.v[2], a.v[3], a.v[2], a.v[3] } }; }
inline Float4 shiftedUp (Float4 a, float first) noexcept     { return { { first, a.v[0], a.v[1], a.v[2] } }; }

// Copies the sixteen floats into t with indices swapped, then reloads the rows. For example a =
// (1,2,3,4) and b = (5,6,7,8) put 1 and 5 into the new a's first two lanes.
inline void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
{
    Float4* rows[4] { &a, &b, &c, &d };
    float t[4][4];

    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            t[k][r] = rows[r]->v[k];

    for (int r = 0; r < 4; ++r)
        *rows[r] = Float4::load (t[r]);
}

inline Mask4 operator& (Mask4 a, Mask4 b) noexcept { return { { a.m[0] && b.m[0], a.m[1] && b.m[1], a.m[2] && b.m[2], a.m[3] && b.m[3] } }; }
inline Mask4 operator| (Mask4 a, Mask4 b) noexcept { return { { a.m[0] || b.m[0], a.m[1] || b.m[1], a.m[2] || b.m[2], a.m[3] || b.m[3] } }; }
inline Mask4 allLanes() noexcept                   { return { { true, true, true, true } }; }
// Any nonzero integer counts as on, whereas the register form uses the bits as they are; only -1
// and 0 give the same result in both.
inline Mask4 loadMask (const int32_t* p) noexcept  { return { { p[0] != 0, p[1] != 0, p[2] != 0, p[3] != 0 } }; }
inline bool all (Mask4 m) noexcept                 { return m.m[0] && m.m[1] && m.m[2] && m.m[3]; }
inline bool none (Mask4 m) noexcept                { return ! (m.m[0] || m.m[1] || m.m[2] || m.m[3]); }

//==============================================================================
struct alignas (16) Int4
{
    int32_t v[4];

    static Int4 broadcast (int32_t x) noexcept  { return { { x, x, x, x } }; }
    static Int4 load (const int32_t* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    void store (int32_t* p) const noexcept       { for (int i = 0; i < 4; ++i) p[i] = v[i]; }

    // Works through unsigned values because signed overflow is undefined in C++ and the registers
    // wrap.
    template <typename Op>
    static Int4 each (Int4 a, Int4 b, Op op) noexcept
    {
        Int4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = (int32_t) op ((uint32_t) a.v[i], (uint32_t) b.v[i]); // wrapping, as the registers do
        return r;
    }

    friend Int4 operator+ (Int4 a, Int4 b) noexcept  { return each (a, b, [] (uint32_t x, uint32_t y) { return x + y; }); }
    friend Int4 operator- (Int4 a, Int4 b) noexcept  { return each (a, b, [] (uint32_t x, uint32_t y) { return x - y; }); }
    friend Int4 operator& (Int4 a, Int4 b) noexcept  { return each (a, b, [] (uint32_t x, uint32_t y) { return x & y; }); }
    friend Int4 operator| (Int4 a, Int4 b) noexcept  { return each (a, b, [] (uint32_t x, uint32_t y) { return x | y; }); }
    friend Mask4 operator< (Int4 a, Int4 b) noexcept { return { { a.v[0] < b.v[0], a.v[1] < b.v[1], a.v[2] < b.v[2], a.v[3] < b.v[3] } }; }
    // Defined as the swapped <, so both comparisons share one body.
    friend Mask4 operator> (Int4 a, Int4 b) noexcept { return b < a; }

    // The unsigned cast makes the shift logical, so zeros fill in from the top as with srli rather
    // than copies of the sign bit.
    template <int n> Int4 shiftedRight() const noexcept
    {
        Int4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = (int32_t) ((uint32_t) v[i] >> n);
        return r;
    }
};

inline Int4 select (Mask4 m, Int4 a, Int4 b) noexcept
{
    return { { m.m[0] ? a.v[0] : b.v[0], m.m[1] ? a.v[1] : b.v[1], m.m[2] ? a.v[2] : b.v[2], m.m[3] ? a.v[3] : b.v[3] } };
}

// memcpy copies the bit pattern without breaking the aliasing rules, matching the register casts.
inline Int4 bitsOf (Float4 a) noexcept   { Int4 r; std::memcpy (r.v, a.v, sizeof (r.v)); return r; }
inline Float4 fromBits (Int4 a) noexcept { Float4 r; std::memcpy (r.v, a.v, sizeof (r.v)); return r; }
// A per-lane int-to-float conversion, rounding to nearest as cvtepi32_ps does by default.
inline Float4 toFloat (Int4 a) noexcept  { return { { (float) a.v[0], (float) a.v[1], (float) a.v[2], (float) a.v[3] } }; }

//==============================================================================
struct alignas (16) Double2
{
    double v[2];

    static Double2 broadcast (double x) noexcept            { return { { x, x } }; }
    // Lane 1 is zero, as _mm_set_sd gives.
    static Double2 ofFirst (double x) noexcept              { return { { x, 0.0 } }; }
    static Double2 loadUnaligned (const double* p) noexcept { return { { p[0], p[1] } }; }

    double lane0() const noexcept { return v[0]; }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }
    friend Double2 operator/ (Double2 a, Double2 b) noexcept { return { { a.v[0] / b.v[0], a.v[1] / b.v[1] } }; }
    friend Mask2 operator> (Double2 a, Double2 b) noexcept   { return { { a.v[0] > b.v[0], a.v[1] > b.v[1] } }; }
};

// Returns the second argument on NaN, like minpd; max follows maxpd.
inline Double2 min (Double2 a, Double2 b) noexcept { return { { a.v[0] < b.v[0] ? a.v[0] : b.v[0], a.v[1] < b.v[1] ? a.v[1] : b.v[1] } }; }
inline Double2 max (Double2 a, Double2 b) noexcept { return { { a.v[0] > b.v[0] ? a.v[0] : b.v[0], a.v[1] > b.v[1] ? a.v[1] : b.v[1] } }; }
inline Double2 select (Mask2 m, Double2 a, Double2 b) noexcept { return { { m.m[0] ? a.v[0] : b.v[0], m.m[1] ? a.v[1] : b.v[1] } }; }

inline Double2 lowToDouble (Float4 a) noexcept  { return { { (double) a.v[0], (double) a.v[1] } }; }
inline Double2 highToDouble (Float4 a) noexcept { return { { (double) a.v[2], (double) a.v[3] } }; }

// Each (float) cast rounds the double to nearest, matching cvtpd_ps under the default mode, and
// the upper lanes are zero.
inline Float4 toFloat (Double2 a) noexcept                 { return { { (float) a.v[0], (float) a.v[1], 0.0f, 0.0f } }; }
inline Float4 toFloat (Double2 low, Double2 high) noexcept { return { { (float) low.v[0], (float) low.v[1], (float) high.v[0], (float) high.v[1] } }; }

inline Double2 powerOfTwoFromLowBits (Double2 shifted) noexcept
{
    Double2 r;

    for (int i = 0; i < 2; ++i)
    {
        uint64_t bits;
        std::memcpy (&bits, &shifted.v[i], sizeof (bits));
        // Unsigned arithmetic wraps, and the shift drops every bit above the low 12, exactly as
        // the 64-bit lane operations do.
        bits = (bits + 1023u) << 52;
        std::memcpy (&r.v[i], &bits, sizeof (bits));
    }

    return r;
}

#endif

//==============================================================================
// Shared by both forms.

inline Float4 clampBelowThenAbove (Float4 x, Float4 lo, Float4 hi) noexcept // x < lo ? lo : (hi < x ? hi : x)
{
    // The inner select clamps above and the outer one clamps below, so when lo > hi the result is
    // lo. A NaN x fails both tests and passes through. For example x = 5 with lo = 0 and hi = 4
    // gives 4.
    return select (x < lo, lo, select (hi < x, hi, x));
}

} // namespace pikfold::dsp
