/*
 * Samples a built curve cache at a time, extends it beyond its keys by repetition, and generates
 * smooth noise. A sample finds its segment, turns elapsed time into an offset along that segment
 * through the easing curve, then turns the offset into numbers: directly for scalars, by straight
 * interpolation without a table, or along the spatial curve through its arc-length table.
 * Repetition maps the time back into the keyed range and samples there. Nothing here modifies the
 * cache, and noise does not use it.
 */
#include "curve_eval.hpp"

#include <algorithm>
#include <cmath>

#include "numeric.hpp"

namespace compositor {
namespace {

// The easing curve of one segment, with time and value as separate cubics of the same parameter s.
// To read a value at a time, solve_time finds s first and value_at then uses it.
struct BezierSegment {
    // Control points P1 and P2 in the (time, value) plane; P0 = (0, 0), P3 = (dt, distance).
    double p1_time, p1_value, p2_time, p2_value, dt, distance;

    double time_at(double s) const {
        const double u = 1 - s;
        return 3 * u * u * s * p1_time + 3 * u * s * s * p2_time + s * s * s * dt;
    }
    double value_at(double s) const {
        const double u = 1 - s;
        return 3 * u * u * s * p1_value + 3 * u * s * s * p2_value + s * s * s * distance;
    }
    double time_slope_at(double s) const {
        const double u = 1 - s;
        return 3 * u * u * p1_time + 6 * u * s * (p2_time - p1_time) + 3 * s * s * (dt - p2_time);
    }

    // The parameter whose time is x: Newton steps kept inside a shrinking bracket, bisection
    // where a step would leave it.
    double solve_time(double x) const {
        // This guess is already exact when the handles sit at thirds of dt, because time is then
        // linear in s.
        double s = std::clamp(x / dt, 0.0, 1.0);
        double low = 0, high = 1;
        const double tolerance = std::max(dt, 1.0) * 1e-10;
        for (int i = 0; i < 48; ++i) {
            const double f = time_at(s) - x;
            if (std::abs(f) < tolerance) break;
            // A positive f means the time at s is too late, so the root lies below s. This relies
            // on time rising with s, which holds while both handle times lie within 0 to dt.
            if (f > 0)
                high = s;
            else
                low = s;
            const double slope = time_slope_at(s);
            // A nearly flat slope would throw the Newton step far away, so the bracket is halved
            // instead.
            if (std::abs(slope) > 1e-12) {
                const double candidate = s - f / slope;
                if (low < candidate && candidate < high) {
                    s = candidate;
                    continue;
                }
            }
            s = (low + high) / 2;
        }
        return s;
    }
};

// Offset along segment i at x seconds into it.
double segment_offset(const CurveCache& c, std::size_t i, double x, double dt) {
    const double d = c.segments[i].distance;
    const bool eased_out = c.interpolation[i] == KeyInterpolation::Bezier;
    const bool eased_in = c.eased_in[i + 1] != 0;
    if (!eased_out && !eased_in) return x * d / dt;
    // Handles at thirds of the straight line reproduce linear motion, so a side without easing
    // keeps its default handle while the other side bends the curve.
    BezierSegment bezier{dt / 3, d / 3, dt - dt / 3, d - d / 3, dt, d};
    if (eased_out) {
        const double w = c.out_influences[i];
        bezier.p1_time = w * dt;
        // Influence sets how far the handle reaches as a share of dt, and speed sets its slope.
        // With dt = 2, influence 0.5 and speed 3, P1 is (1, 3).
        bezier.p1_value = c.out_speeds[i] * w * dt;
    }
    if (eased_in) {
        const double w = c.in_influences[i + 1];
        bezier.p2_time = dt - w * dt;
        bezier.p2_value = d - c.in_speeds[i + 1] * w * dt;
    }
    return bezier.value_at(bezier.solve_time(x));
}

// The numbers of `list` shifted by `shift` times the change from key f to key l.
void add_cycles(const CurveCache& c, std::size_t f, std::size_t l, double cycles,
                NumberList& list) {
    const auto first = c.value(f), last = c.value(l);
    // Lists of differing lengths have no matching change per cycle, so the list is left unshifted.
    if (list.empty() || first.size() != list.size() || last.size() != list.size()) return;
    for (std::size_t i = 0; i < list.size(); ++i) list[i] += (last[i] - first[i]) * cycles;
}

}  // namespace

void bezier_at(std::span<const double> p0, std::span<const double> p1, std::span<const double> p2,
               std::span<const double> p3, double s, NumberList& out) {
    const double u = 1 - s;
    const double w0 = u * u * u, w1 = 3 * u * u * s, w2 = 3 * u * s * s, w3 = s * s * s;
    // The output takes its length from p0; numbers lacking in the other points count as 0.
    out.resize(p0.size());
    const auto at = [](std::span<const double> p, std::size_t i) {
        return i < p.size() ? p[i] : 0.0;
    };
    for (std::size_t i = 0; i < p0.size(); ++i)
        out[i] = w0 * p0[i] + w1 * at(p1, i) + w2 * at(p2, i) + w3 * at(p3, i);
}

double arc_fraction_to_param(std::span<const double> table, double u) {
    // An eased fraction can overshoot 0 to 1. It is passed through unchanged, so the curve is
    // extrapolated there instead of stopping at its end.
    if (table.empty() || !(u >= 0 && u <= 1) || !(table.back() > 0)) return u;
    const double target = u * table.back();
    const std::size_t m = table.size();
    std::size_t k = static_cast<std::size_t>(std::lower_bound(table.begin(), table.end(), target) -
                                             table.begin());
    // A target of 0 finds entry 0, which has no entry before it, hence the lower bound of 1. For a
    // table 0, 1, 4 and u = 0.5, the target 2 gives k = 2, frac = 1/3 and parameter (1 + 1/3) / 2
    // = 2/3.
    k = std::clamp<std::size_t>(k, 1, m - 1);
    const double a = table[k - 1], b = table[k];
    const double frac = b > a ? (target - a) / (b - a) : 0.0;
    return (static_cast<double>(k - 1) + frac) / static_cast<double>(m - 1);
}

// Expects at least one key and ascending times. Outside the keyed range the nearest end key's
// value is held.
NumberList evaluate_curve(const CurveCache& c, double t) {
    const std::size_t n = c.key_count();
    const auto& times = c.times;
    if (n == 1 || t <= times.front()) return NumberList(c.value(0));
    if (t >= times.back()) return NumberList(c.value(n - 1));
    // Finds the last key at or before t; among keys sharing a time, the later one wins.
    std::size_t i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) -
                                             times.begin() - 1);
    i = std::min(i, n - 2);
    if (c.interpolation[i] == KeyInterpolation::Hold || !c.segments[i].interpolable)
        return NumberList(c.value(i));
    const double dt = times[i + 1] - times[i];
    if (dt <= 0) return NumberList(c.value(i + 1));
    const double x = std::clamp(t - times[i], 0.0, dt);
    const double offset = segment_offset(c, i, x, dt);
    const auto from = c.value(i), to = c.value(i + 1);
    NumberList result(from);
    if (c.scalar) {
        if (!result.empty()) result[0] += offset;
        return result;
    }
    const double d = c.segments[i].distance;
    // A segment without length has no usable fraction, and dividing by d would blow up, so the
    // earlier key's value stands.
    if (std::abs(d) < 1e-12) return result;
    const double u = offset / d;
    const auto table = c.table(i);
    if (table.empty()) {
        for (std::size_t k = 0; k < result.size() && k < to.size(); ++k)
            result[k] = from[k] + (to[k] - from[k]) * u;
        return result;
    }
    NumberList p1, p2;
    // These control points must match the ones measure_curved_segments used, or the table would
    // describe a different curve.
    p1.resize(std::min(from.size(), c.out_tangent(i).size()));
    for (std::size_t k = 0; k < p1.size(); ++k) p1[k] = from[k] + c.out_tangent(i)[k];
    p2.resize(std::min(to.size(), c.in_tangent(i + 1).size()));
    for (std::size_t k = 0; k < p2.size(); ++k) p2[k] = to[k] + c.in_tangent(i + 1)[k];
    bezier_at(from, p1.span(), p2.span(), to, arc_fraction_to_param(table, u), result);
    return result;
}

NumberList repeat_at(const CurveCache& c, std::size_t first, std::size_t last, RepeatMode mode,
                     bool after, double t) {
    const double start = c.times[first], end = c.times[last];
    const double period = end - start;
    if (!(period > 0)) return evaluate_curve(c, t);
    // Rounding down keeps phase at or above 0 before the start too. With start 2 and end 6, t = 13
    // gives cycles 2 and phase 3, while t = 1 gives cycles -1 and phase 3.
    const double cycles = std::floor((t - start) / period);
    const double phase = (t - start) - period * cycles;
    switch (mode) {
        case RepeatMode::Cycle:
            return evaluate_curve(c, start + phase);
        case RepeatMode::PingPong: {
            double r = std::fmod(cycles, 2.0);
            // fmod keeps the sign of cycles, so -1 becomes 1 and the cycle just before the start
            // runs backwards, as odd cycles do.
            if (r < 0) r += 2;
            return evaluate_curve(c, r < 1 ? start + phase : end - phase);
        }
        case RepeatMode::Offset: {
            // Each full cycle adds the change from first to last key, so the end of one cycle
            // meets the start of the next; cycles before the start subtract it.
            NumberList result = evaluate_curve(c, start + phase);
            add_cycles(c, first, last, cycles, result);
            return result;
        }
        case RepeatMode::Continue:
            break;
    }
    const double edge = after ? end : start;
    // The slope at the edge is estimated from a sample just inside the range, at most a quarter
    // period away, and then extended as a straight line.
    const double eps = std::min(0.25 * period, 0.001);
    const NumberList inner = evaluate_curve(c, after ? edge - eps : edge + eps);
    NumberList result = evaluate_curve(c, edge);
    if (inner.empty() || inner.size() != result.size()) return result;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const double e = result[i];
        result[i] =
            after ? e + (e - inner[i]) / eps * (t - edge) : e + (inner[i] - e) / eps * (t - edge);
    }
    return result;
}

double noise_at(const Noise& noise, std::uint32_t seed, double t) {
    double total = 0, sum = 0, weight = 1, frequency = noise.frequency;
    const std::uint32_t octaves = std::max<std::uint32_t>(noise.octaves, 1);
    for (std::uint32_t k = 0; k < octaves; ++k) {
        const double x = t * frequency;
        const double lattice = std::floor(x);
        const auto i = static_cast<std::uint64_t>(saturating_i64(lattice));
        // The position within the lattice cell; at 0 the octave contributes nothing, whatever its
        // gradients are.
        const double w = x - lattice;
        const std::uint64_t h =
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed + 1013u * k)) *
            0xC2B2AE3D27D4EB4FULL;
        const auto gradient = [h](std::uint64_t j) {
            std::uint64_t z = (j * 0x9E3779B97F4A7C15ULL) ^ h;
            z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ULL;
            const std::uint64_t r = (z >> 11) ^ (z >> 40);
            // r has at most 53 bits, so the result lies from -1 up to but not including 1.
            return 2 * static_cast<double>(r) * 0x1p-53 - 1;
        };
        const double fade = w * w * w * (w * (6 * w - 15) + 10);
        const double g0 = gradient(i), g1 = gradient(i + 1);
        // Blends the ramps of both cell ends. Halfway, w and fade are 0.5 and n is (g0 - g1) / 2,
        // so the factor 2 lets n span about -1 to 1.
        const double n = 2 * (g0 * w + fade * (g1 * (w - 1) - g0 * w));
        sum += n * weight;
        total += weight;
        weight *= noise.persistence;
        frequency *= 2;
    }
    // Dividing by the summed weights keeps the amplitude from growing with the number of octaves.
    return total > 0 ? noise.amplitude * sum / total : 0.0;
}

}  // namespace compositor
