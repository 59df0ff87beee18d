/*
 * Computes the derived parts of a curve cache: tangents, arc-length tables, segment distances,
 * roving key times and automatic speeds. The steps feed one another through the cache, so their
 * order matters. Tangents must be in place before curves are measured, distances before roving
 * keys are moved, and final times before speeds are taken.
 */
#include "curve_cache.hpp"

#include <algorithm>
#include <cmath>

#include "curve_eval.hpp"

namespace compositor {
namespace {

// Keys that share a time make the speed divisions give infinity or NaN, which become a speed of 0.
double finite_or_zero(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// a + b over the shorter list.
void add_parts(std::span<const double> a, std::span<const double> b, NumberList& out) {
    out.resize(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] + b[i];
}

}  // namespace

double euclidean_distance(std::span<const double> a, std::span<const double> b) {
    double sum = 0;
    for (std::size_t i = 0, n = std::min(a.size(), b.size()); i < n; ++i) {
        const double d = b[i] - a[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

void add_automatic_tangents(CurveCache& c) {
    for (std::size_t k = 1; k + 1 < c.key_count(); ++k) {
        const auto prev = c.value(k - 1), here = c.value(k), next = c.value(k + 1);
        const double d1 = euclidean_distance(prev, here);
        const double d2 = euclidean_distance(here, next);
        const double v = d1 + d2;
        // When all three keys coincide, v is 0 and the tangents stay as they were.
        if (!(v > 0)) continue;
        for (std::size_t i = 0; i < here.size(); ++i) {
            const double chord = next[i] - prev[i];
            // The nearer neighbour gets the shorter handle. For values 0, 1, 4 the in tangent is
            // -4 * 1 / 12 = -1/3 and the out tangent is 4 * 3 / 12 = 1.
            c.in_tangents[c.starts[k] + i] = -chord * d1 / (3 * v);
            c.out_tangents[c.starts[k] + i] = chord * d2 / (3 * v);
        }
    }
}

void measure_curved_segments(CurveCache& c) {
    c.tables.assign(c.segments.size() * CurveCache::table_entries, 0.0);
    NumberList p1, p2, previous, point;
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
        const auto p0 = c.value(i), p3 = c.value(i + 1);
        add_parts(p0, c.out_tangent(i), p1);
        add_parts(p3, c.in_tangent(i + 1), p2);
        double* table = c.tables.data() + i * CurveCache::table_entries;
        bezier_at(p0, p1.span(), p2.span(), p3, 0.0, previous);
        for (std::size_t j = 1; j < CurveCache::table_entries; ++j) {
            // 0.03125 is 1/32, so the last entry is taken at s = 1 and holds the whole length.
            bezier_at(p0, p1.span(), p2.span(), p3, static_cast<double>(j) * 0.03125, point);
            table[j] = table[j - 1] + euclidean_distance(previous.span(), point.span());
            std::swap(previous, point);
        }
        c.segments[i] = {table[CurveCache::table_entries - 1], true};
    }
}

void place_roving_keys(CurveCache& c, std::span<const std::uint8_t> roving) {
    const std::size_t n = c.key_count();
    std::size_t a = 0;
    for (std::size_t b = 1; b < n; ++b) {
        // The last key is an anchor whatever its flag says, as is key 0, where the walk starts.
        if (b + 1 < n && roving[b]) continue;
        if (b - a >= 2) {
            double total = 0;
            for (std::size_t i = a; i < b; ++i) total += std::abs(c.segments[i].distance);
            const double ta = c.times[a], span = c.times[b] - ta;
            const double keys = static_cast<double>(b - a);
            double covered = 0;
            for (std::size_t j = a + 1; j < b; ++j) {
                covered += std::abs(c.segments[j - 1].distance);
                const double steps = static_cast<double>(j - a);
                // The 2% share by key count keeps keys apart even where no distance lies between
                // them. With anchors at 0 and 10 and distances 1 and 3, the middle key lands at 10
                // * (0.01 + 0.245) = 2.55.
                c.times[j] = total == 0
                                 ? ta + span * steps / keys
                                 : ta + span * (0.02 * steps / keys + 0.98 * covered / total);
            }
        }
        a = b;
    }
}

double automatic_speed(const CurveCache& c, std::size_t k, bool roving) {
    const std::size_t n = c.key_count();
    const auto& t = c.times;
    if (k == 0) return n < 2 ? 0.0 : finite_or_zero(c.segments[0].distance / (t[1] - t[0]));
    if (k + 1 == n) return finite_or_zero(c.segments[k - 1].distance / (t[k] - t[k - 1]));
    const double previous = c.segments[k - 1].distance, next = c.segments[k].distance;
    const double span = t[k + 1] - t[k - 1];
    if (c.scalar) {
        // A scalar peak, valley or flat neighbour gets speed 0, so the curve levels off at the
        // key; roving keys keep their pace through it.
        if (!roving && previous * next <= 0) return 0.0;
        return finite_or_zero((previous + next) / span);
    }
    return finite_or_zero((std::abs(previous) + std::abs(next)) / span);
}

}  // namespace compositor
