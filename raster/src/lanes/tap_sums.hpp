#pragma once
// Inner loops of the window kernels: one output span made from a list of equally long input
// spans (the taps), every output sample from the samples at its own index. Each output sample
// takes its taps in a fixed order with the same single-precision operations on every target,
// so the wide loops give the bits of the one-sample loop.

#include <cstddef>
#include <cstdint>
#include <span>

namespace raster::lanes {

// A symmetric kernel of `count` taps (count odd, weights[k] == weights[count - 1 - k]), each
// mirrored pair added before it is weighted, from the outermost pair in and the centre last:
// out[s] = (taps[0][s] + taps[count - 1][s]) × weights[0], then
// out[s] = fma(taps[k][s] + taps[count - 1 - k][s], weights[k], out[s]) for the next pairs and
// out[s] = fma(taps[count / 2][s], weights[count / 2], out[s]) (one tap: taps[0][s] × weights[0]).
// Every multiply-add rounds once, on every target.
void symmetric_tap_sum(const float* const* taps, const float* weights, std::size_t count,
                       float* out, std::size_t len);

// symmetric_tap_sum for `outputs` windows sliding one row at a time: outs[m] takes the taps
// rows[m] .. rows[m + count - 1], so rows holds count + outputs - 1 pointers. Each row is read
// once for all the windows it falls in; every output sample gets symmetric_tap_sum's bits.
void symmetric_window_sums(const float* const* rows, const float* weights, std::size_t count,
                           float* const* outs, std::size_t outputs, std::size_t len);

// symmetric_tap_sum along four rows of `width` four-channel pixels at once: pixel x of outs[j]
// from the pixels x - count / 2 .. x + count / 2 of rows[j], where pixel -count / 2 .. -1 is
// pixel 0 .. count / 2 - 1 of before[j] and pixel width .. width + count / 2 - 1 is pixel 0 ..
// count / 2 - 1 of after[j]; a null `before` or `after` holds that edge pixel of each row. Each
// sample with symmetric_tap_sum's bits. The `width` pixels of the four rows `ahead`, unless null,
// are asked from memory meanwhile. `scratch` has room for (width + count) × 16 + 16 floats.
// Where the processor lacks AVX2 and FMA, false and nothing done.
bool symmetric_pixel_rows(const float* const* rows, const float* const* before,
                          const float* const* after, const float* const* ahead,
                          std::size_t width, const float* weights, std::size_t count,
                          float* const* outs, float* scratch);

// out[s] = start, then the larger (grow) or smaller of out[s] and taps[k][s] for k in order;
// a NaN tap leaves out[s] alone.
void tap_extreme(const float* const* taps, std::size_t count, bool grow, float start, float* out,
                 std::size_t len);

// One step of running means: out[s] = scale × sum[s], then sum[s] += entering[s] - leaving[s].
void running_mean_step(float* sum, const float* entering, const float* leaving, float scale,
                       float* out, std::size_t len);

}  // namespace raster::lanes
