#pragma once
// Fractal value noise over the lattice of hash01: smooth noise between lattice values, blended
// between seed slices by an evolution coordinate, summed over octaves. All hashing wraps in
// 32 bits; coordinates become lattice indices by saturating conversion (NaN gives 0).

#include <cstddef>
#include <cstdint>

namespace raster {

// The value noise at (x, y): the hashes of the four surrounding lattice points blended with the
// smoothstep t²(3 − 2t) of the fractions. Lattice neighbours of the last index wrap.
float vnoise(float x, float y, std::uint32_t seed);

// vnoise of the seed slices floor(z) and floor(z) + 1 (each 7919 seeds apart), blended by the
// smoothstep of z's fraction.
float evolving(float x, float y, std::uint32_t seed, float z);

// The normalised sum of 1 .. 10 octaves (0 counts as 1, more than 10 as 10) of evolving noise,
// each at twice the frequency, half the amplitude and 131 seeds on from the last: [0, 1).
float fractal(std::uint32_t seed, std::uint32_t octaves, float x, float y, float z);

// out[i] = fractal(seed, octaves, xs[i], ys[i], z) for i = 0 .. n - 1, sixteen at a time where
// the processor has AVX-512, with fractal's bits.
void fractal_row(std::uint32_t seed, std::uint32_t octaves, const float* xs, const float* ys,
                 float z, float* out, std::size_t n);

}  // namespace raster
