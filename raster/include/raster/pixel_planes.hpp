#pragma once
// A row of four-channel pixels taken apart into planes of straight red, green and blue and put
// back, tone tables read over a plane, and tables read at the root of each pixel's straight
// colour: the per-pixel colour work of the looks and tone tables, eight pixels at a time where
// the processor has AVX2, with the bits of the one-pixel loops; or cubics read at that root,
// sixteen pixels at a time where it has AVX-512.

#include <cstddef>

namespace raster {

// How a premultiplied pixel's colour becomes straight: `tone` gives c / A held at 0 from below
// (0 where A is not above 0); `look` gives c / A clamped to 0 .. 1 (0 where A is at most 1e-6).
enum class Straight { tone, look };

// planes[k n + x] for k = 0, 1, 2: the straight red, green and blue of the n pixels at px.
void straight_planes(const float* px, std::size_t n, Straight mode, float* planes);

// px[4 x + k] = planes[k n + x] × px[4 x + 3] for k = 0, 1, 2: the planes' colours multiplied
// by each pixel's own alpha, which stays.
void rejoin_planes(float* px, std::size_t n, const float* planes);

// The way back of a look: each pixel whose alpha A is above 1e-6 becomes (planes' colour × a',
// a') with a' = min(A, 1); the others stay as they are.
void rejoin_look_planes(float* px, std::size_t n, const float* planes);

// v[i] held to 0 .. 1, NaN giving 0.
void clamp_unit_span(float* v, std::size_t n);

// v[i] = the 4097-entry table read at v[i] held to 0 .. 1 (NaN as 0), linear between entries i
// and i + 1 with i at most 4095.
void read_tone_table(const float* table, float* v, std::size_t n);

// In each of the n premultiplied pixels at px, colour k (k = 0, 1, 2) becomes the 4097-entry
// table tables[k] read as read_tone_table reads at the square root of the straight colour
// (Straight::tone), times the pixel's alpha, which stays.
void read_root_tables(float* px, std::size_t n, const float* const tables[3]);

// A change of straight colour s as cubics in its root r = sqrt(s) over 32 segments: r held to
// 0 .. 1 (NaN as 0) gives x = scale[0] r + offset[0] below `split` (segments 0 .. 7), from it
// x = scale[1] r + offset[1] (segments 8 .. 31); segment k = floor(x) gives c[0][k] + u (c[1][k] +
// u (c[2][k] + u c[3][k])) at u = x - k, held to 0 .. 1. A segment whose coefficients are NaN
// gives NaN, which its readers take from a table instead.
struct RootCubics {
    alignas(64) float c[4][32];
    float split;
    float scale[2], offset[2];
};

// The segment k that reads r.
std::size_t root_cubic_segment(const RootCubics& cubics, float r);

// out[i] = the cubics read at the root r[i] (NaN in a NaN segment).
void read_root_cubic_span(const RootCubics& cubics, const float* r, float* out, std::size_t n);

// Whether read_root_cubics reads cubics on this processor (where it has AVX-512): elsewhere
// fitting them is of no use.
bool reads_root_cubics();

// read_root_tables, but where the processor has AVX-512 colour k of each pixel reads cubics[k]
// at the root when it is not null (within the bound of their fit), and the table, with
// read_root_tables' bits, where it is null or the segment is NaN.
void read_root_cubics(float* px, std::size_t n, const RootCubics* const cubics[3],
                      const float* const tables[3]);

}  // namespace raster
