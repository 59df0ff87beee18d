#pragma once
// Pixel x of several rows of four-channel pixels in one register: four rows in sixteen lanes, two
// in eight. Plain vector code, so that it inlines into helpers of any target.

#include <cstddef>

#include "lanes/avx512.hpp"

namespace raster::lanes {

// The rows whose pixel x fills one register of V.
template <class V>
inline constexpr std::size_t rows_per_register = sizeof(V) / sizeof(float) / 4;

// R registers of R pixels each (pixels x .. x + R - 1 of R rows, register j of row j) become
// pixel x of the R rows, pixel x + 1, and so on; twice is the identity.
[[gnu::always_inline]] inline void swap_pixels(Floats16 (&v)[4]) {
    swap_quads(v);
}
[[gnu::always_inline]] inline void swap_pixels(Floats8 (&v)[2]) {
    const Floats8 first = __builtin_shufflevector(v[0], v[1], 0, 1, 2, 3, 8, 9, 10, 11);
    v[1] = __builtin_shufflevector(v[0], v[1], 4, 5, 6, 7, 12, 13, 14, 15);
    v[0] = first;
}

}  // namespace raster::lanes
