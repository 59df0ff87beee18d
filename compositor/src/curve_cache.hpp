#pragma once
// The evaluation cache of an animation: its keys' numbers, times and eases in flat per-key
// arrays, built once, so that a sample is a binary search and at most one curve solve.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "compositor/animation.hpp"

namespace compositor {

struct CurveSegment {
    // Scalar: later value minus earlier value; other kinds: the length of the path, 0 when the
    // segment cannot be interpolated.
    double distance = 0;
    bool interpolable = true;
};

struct CurveCache {
    // Cumulative lengths of a curved segment at 32 even steps of its curve parameter.
    static constexpr std::size_t table_entries = 33;

    std::vector<double> times;
    // Every key's numbers, key k at [starts[k], starts[k + 1]).
    std::vector<double> values;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint8_t> eased_in;
    std::vector<KeyInterpolation> interpolation;
    std::vector<double> in_speeds;
    std::vector<double> out_speeds;
    std::vector<double> in_influences;
    std::vector<double> out_influences;
    // Laid out like `values`; empty unless the animation is spatial.
    std::vector<double> in_tangents;
    std::vector<double> out_tangents;
    std::vector<CurveSegment> segments;
    // table_entries per segment of a spatial animation, none otherwise.
    std::vector<double> tables;
    bool scalar = false;

    std::size_t key_count() const { return times.size(); }
    std::span<const double> value(std::size_t k) const { return slice(values, k); }
    std::span<const double> in_tangent(std::size_t k) const { return slice(in_tangents, k); }
    std::span<const double> out_tangent(std::size_t k) const { return slice(out_tangents, k); }
    std::span<const double> table(std::size_t segment) const {
        if (tables.empty()) return {};
        return {tables.data() + segment * table_entries, table_entries};
    }

  private:
    std::span<const double> slice(const std::vector<double>& flat, std::size_t k) const {
        if (flat.empty()) return {};
        return {flat.data() + starts[k], starts[k + 1] - starts[k]};
    }
};

// The straight distance between two lists of numbers, over the shorter one.
double euclidean_distance(std::span<const double> a, std::span<const double> b);

// The automatic tangents of a spatial cache whose values are set: each key between two others
// gets tangents along the chord of its neighbours, the first and last keys none.
void add_automatic_tangents(CurveCache& cache);

// The arc-length tables and distances of a spatial cache whose values and tangents are set.
void measure_curved_segments(CurveCache& cache);

// Moves the roving keys (flags per key) between the anchors around them so that the value
// changes at an even rate.
void place_roving_keys(CurveCache& cache, std::span<const std::uint8_t> roving);

// The speed an automatically eased key gets from its neighbours (times and distances set).
double automatic_speed(const CurveCache& cache, std::size_t k, bool roving);

template <class Kind>
CurveCache build_curve_cache(std::span<const AnimationKey<Kind>> keys, bool spatial_setting) {
    CurveCache c;
    const std::size_t n = keys.size();
    const bool spatial = Kind::may_be_spatial && spatial_setting;
    c.scalar = Kind::scalar;

    c.times.reserve(n);
    c.starts.reserve(n + 1);
    c.starts.push_back(0);
    for (const auto& key : keys) {
        c.times.push_back(key.time);
        Kind::for_each_part(key.value, [&](double x) { c.values.push_back(x); });
        c.starts.push_back(static_cast<std::uint32_t>(c.values.size()));
    }

    c.segments.resize(n == 0 ? 0 : n - 1);
    if (spatial) {
        c.in_tangents.assign(c.values.size(), 0.0);
        c.out_tangents.assign(c.values.size(), 0.0);
        add_automatic_tangents(c);
        for (std::size_t k = 0; k < n; ++k) {
            const auto replace = [&](const auto& tangent, std::vector<double>& flat) {
                if (!tangent) return;
                std::size_t i = c.starts[k];
                Kind::for_each_part(*tangent, [&](double x) {
                    if (i < c.starts[k + 1]) flat[i++] = x;
                });
            };
            replace(keys[k].in_tangent, c.in_tangents);
            replace(keys[k].out_tangent, c.out_tangents);
        }
        measure_curved_segments(c);
    } else {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            CurveSegment& s = c.segments[i];
            s.interpolable = Kind::interpolable(keys[i].value, keys[i + 1].value);
            if (Kind::scalar)
                s.distance = c.values[i + 1] - c.values[i];
            else
                s.distance = s.interpolable ? euclidean_distance(c.value(i), c.value(i + 1)) : 0;
        }
    }

    std::vector<std::uint8_t> roving(n);
    for (std::size_t k = 0; k < n; ++k) roving[k] = keys[k].roving;
    place_roving_keys(c, roving);

    c.eased_in.resize(n);
    c.interpolation.resize(n);
    c.in_speeds.resize(n);
    c.out_speeds.resize(n);
    c.in_influences.resize(n);
    c.out_influences.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const auto& key = keys[k];
        c.eased_in[k] = key.eased_in;
        c.interpolation[k] = key.interpolation;
        const bool is_last = k + 1 == n;
        const bool computed = key.auto_ease || (k > 0 && key.roving && !is_last);
        if (computed) {
            const double speed = automatic_speed(c, k, key.roving);
            c.in_speeds[k] = c.out_speeds[k] = speed;
            c.in_influences[k] = c.out_influences[k] = 1.0 / 3.0;
            if (k > 0 && key.roving && !is_last) {
                c.eased_in[k] = 1;
                if (key.interpolation != KeyInterpolation::Hold)
                    c.interpolation[k] = KeyInterpolation::Bezier;
            }
        } else {
            c.in_speeds[k] = key.ease_in_speed;
            c.out_speeds[k] = key.tie_speeds ? key.ease_in_speed : key.ease_out_speed;
            c.in_influences[k] = key.ease_in_influence;
            c.out_influences[k] = key.ease_out_influence;
        }
    }
    return c;
}

}  // namespace compositor
