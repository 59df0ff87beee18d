#pragma once
// The numbers of a built curve at a time: within the keys, repeated beyond them, and the noise
// that may be added.

#include <cstddef>
#include <cstdint>
#include <span>

#include "compositor/animation.hpp"
#include "compositor/number_list.hpp"
#include "curve_cache.hpp"

namespace compositor {

// The interpolated numbers at `t`, held at the first and last keys beyond them.
NumberList evaluate_curve(const CurveCache& cache, double t);

// The numbers at `t` beyond the keys first .. last (after: beyond the last key; else before the
// first) repeated by `mode`.
NumberList repeat_at(const CurveCache& cache, std::size_t first, std::size_t last, RepeatMode mode,
                     bool after, double t);

// The noise of one number (seed `seed`) at `t`.
double noise_at(const Noise& noise, std::uint32_t seed, double t);

// The curve parameter at which the fraction `u` of a segment's arc length is reached.
double arc_fraction_to_param(std::span<const double> table, double u);

// The cubic Bezier through p0 .. p3 at parameter s, number by number over p0's numbers.
void bezier_at(std::span<const double> p0, std::span<const double> p1, std::span<const double> p2,
               std::span<const double> p3, double s, NumberList& out);

}  // namespace compositor
