#pragma once
// Inner loops of the window kernels: one output span made from a list of equally long input
// spans (the taps), every output sample from the samples at its own index. Each output sample
// takes its taps in list order with the same single-precision operations on every target, so
// the wide loops give the bits of the one-sample loop.

#include <cstddef>

namespace raster::lanes {

// out[s] = +0, then out[s] = taps[k][s] × weights[k] + out[s] for k = 0 .. count - 1.
void weighted_tap_sum(const float* const* taps, const float* weights, std::size_t count, float* out,
                      std::size_t len);

// weighted_tap_sum for `outputs` windows sliding one row at a time: outs[m] takes the taps
// rows[m] .. rows[m + count - 1], so rows holds count + outputs - 1 pointers. Each row is read
// once for all the windows it falls in; every output sample gets weighted_tap_sum's bits.
void weighted_window_sums(const float* const* rows, const float* weights, std::size_t count,
                          float* const* outs, std::size_t outputs, std::size_t len);

// out[s] = start, then the larger (grow) or smaller of out[s] and taps[k][s] for k in order;
// a NaN tap leaves out[s] alone.
void tap_extreme(const float* const* taps, std::size_t count, bool grow, float start, float* out,
                 std::size_t len);

// One step of running means: out[s] = scale × sum[s], then sum[s] += entering[s] - leaving[s].
void running_mean_step(float* sum, const float* entering, const float* leaving, float scale,
                       float* out, std::size_t len);

}  // namespace raster::lanes
