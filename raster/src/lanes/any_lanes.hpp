#pragma once
// Helpers of code written once for any arithmetic type: float, or a vector of eight or sixteen
// floats with GCC's vector operators, the same operations so the same bits. Each changes its
// arguments in place: a function taking or giving a vector by value would change the ABI between
// functions of different targets.

#include <bit>
#include <cstdint>
#include <type_traits>

#include "lanes/avx512.hpp"

namespace raster {

// The 32-bit integers of the lanes of V.
template <class V>
struct LaneInts;
template <>
struct LaneInts<float> {
    using ints = std::int32_t;
    using uints = std::uint32_t;
};
template <>
struct LaneInts<lanes::Floats8> {
    using ints = lanes::Ints8;
    using uints = unsigned __attribute__((vector_size(32)));
};
template <>
struct LaneInts<lanes::Floats16> {
    using ints = lanes::Ints16;
    using uints = unsigned __attribute__((vector_size(64)));
};
template <class V>
using LaneUintsOf = typename LaneInts<std::remove_cvref_t<V>>::uints;

// v with every lane s.
template <class V>
inline void fill_lanes(V& v, float s) {
    v = V{} + s;
}

// The values of non-negative lanes below 2^31, truncated, as integers.
template <class V>
inline void truncate_to_uints(const V& v, LaneUintsOf<V>& out) {
    using Ints = typename LaneInts<V>::ints;
    if constexpr (std::is_same_v<V, float>)
        out = static_cast<std::uint32_t>(static_cast<Ints>(v));
    else
        out = reinterpret_cast<LaneUintsOf<V>>(__builtin_convertvector(v, Ints));
}

// Integers below 2^31 as floats.
template <class V>
inline void uints_to_floats(const LaneUintsOf<V>& u, V& out) {
    using Ints = typename LaneInts<V>::ints;
    if constexpr (std::is_same_v<V, float>)
        out = static_cast<float>(static_cast<Ints>(u));
    else
        out = __builtin_convertvector(reinterpret_cast<Ints>(u), V);
}

// The bit patterns of the lanes of v, and back.
template <class V>
inline void bits_of(const V& v, LaneUintsOf<V>& out) {
    if constexpr (std::is_same_v<V, float>)
        out = std::bit_cast<std::uint32_t>(v);
    else
        out = reinterpret_cast<LaneUintsOf<V>>(v);
}
template <class V>
inline void from_bits(const LaneUintsOf<V>& u, V& out) {
    if constexpr (std::is_same_v<V, float>)
        out = std::bit_cast<float>(u);
    else
        out = reinterpret_cast<V>(u);
}

// v within 0 .. 1, NaN giving 0, as clamp_unit.
template <class V>
inline void clamp_unit_lanes(V& v) {
    V zero{}, one;
    fill_lanes(one, 1.0f);
    v = v > zero ? (v < one ? v : one) : zero;
}

// v rounded to the nearest integer, halves away from zero, as std::round, for v in 0 .. 2^22.
template <class V>
inline void round_lanes(V& v) {
    const V t = (v + 0x1p23f) - 0x1p23f;  // to nearest, halves to even
    v = v - t >= 0.5f ? t + 1.0f : t;
}

// v = its square root for v >= 0 (NaN stays NaN): Newton's steps from a guess halving the
// exponent, within a unit in the last place of std::sqrt.
template <class V>
inline void sqrt_lanes(V& v) {
    LaneUintsOf<V> bits;
    bits_of(v, bits);
    V y;
    from_bits((bits >> 1) + 0x1fbd1df5u, y);
    for (int k = 0; k < 3; ++k) y = 0.5f * (y + v / y);
    v = v > 0.0f ? y : v;
}

// a = the larger (as std::max) or the smaller (as std::min) of a and b.
template <class V>
inline void keep_larger(V& a, const V& b) {
    a = a < b ? b : a;
}
template <class V>
inline void keep_smaller(V& a, const V& b) {
    a = b < a ? b : a;
}

}  // namespace raster
