#pragma once
// The one key builder behind effect parameters and clip transforms: a document parameter's
// keyframes, each value read by the caller into the animation's kind, as a built animation.

#include <algorithm>
#include <cmath>
#include <expected>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

#include "compositor/animation.hpp"
#include "compositor/layer_value.hpp"
#include "compositor/param_layer_value.hpp"
#include "document/param.hpp"

namespace compositor::detail {

// The number of a stored value: a Number as it is, a Bool 1 or 0; nothing for other kinds and
// numbers that are not finite.
inline std::optional<double> stored_number(const document::Value& value) {
    double v;
    if (const auto* d = std::get_if<double>(&value))
        v = *d;
    else if (const auto* b = std::get_if<bool>(&value))
        v = *b ? 1.0 : 0.0;
    else
        return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// A Point with two finite coordinates.
inline std::optional<std::array<double, 2>> stored_point(const document::Value& value) {
    const auto* p = std::get_if<document::Point>(&value);
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) return std::nullopt;
    return std::array<double, 2>{p->x, p->y};
}

// Within 0..1; NaN stays NaN, for the builder to refuse.
inline double influence_limit(double v) {
    const double low = v < 0 ? 0 : v;
    return low > 1 ? 1 : low;
}

inline KeyInterpolation key_interpolation(document::Interpolation interpolation) {
    switch (interpolation) {
        case document::Interpolation::Hold:
            return KeyInterpolation::Hold;
        case document::Interpolation::Bezier:
            return KeyInterpolation::Bezier;
        case document::Interpolation::Linear:
            break;
    }
    return KeyInterpolation::Linear;
}

// The keys in time order by exact rational comparison; equal times keep their stored order.
inline std::vector<const document::Keyframe*> keys_in_time_order(
    const std::vector<document::Keyframe>& keys) {
    std::vector<const document::Keyframe*> sorted(keys.size());
    std::transform(keys.begin(), keys.end(), sorted.begin(),
                   [](const document::Keyframe& k) { return &k; });
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->time < b->time; });
    return sorted;
}

// The animation of `keys` whose values `read` turns into the kind (or nothing, which stops the
// conversion with wrong_kind_of_value); else the builder's message.
template <class Kind, class Read>
std::expected<LayerValue<Kind>, std::string_view> keyed_layer_value(
    const std::vector<document::Keyframe>& keys, Read&& read) {
    using Value = typename Kind::Value;
    const auto sorted = keys_in_time_order(keys);
    const std::size_t n = sorted.size();
    std::vector<Value> values;
    std::vector<double> times;
    values.reserve(n);
    times.reserve(n);
    for (const document::Keyframe* key : sorted) {
        std::optional<Value> value = read(key->value);
        if (!value) return std::unexpected(wrong_kind_of_value);
        values.push_back(*value);
        times.push_back(key->time.seconds());
    }
    const auto segment_speed = [&](std::size_t i) {
        if constexpr (Kind::scalar)
            return keyframe_segment_speed_scalar(values, times, i);
        else
            return keyframe_segment_speed_vector(values, times, i);
    };
    std::vector<AnimationKey<Kind>> built(n);
    for (std::size_t k = 0; k < n; ++k) {
        const document::Keyframe& key = *sorted[k];
        AnimationKey<Kind>& out = built[k];
        out.time = times[k];
        out.value = values[k];
        out.interpolation = key_interpolation(key.interpolation);
        if (k > 0 && sorted[k - 1]->interpolation == document::Interpolation::Bezier) {
            out.eased_in = true;
            out.ease_in_speed = segment_speed(k - 1) * key.ease_in.speed;
            out.ease_in_influence = influence_limit(key.ease_in.influence);
        }
        if (k + 1 < n) {
            out.ease_out_speed = segment_speed(k) * key.ease_out.speed;
            out.ease_out_influence = influence_limit(key.ease_out.influence);
        }
    }
    auto animation = Animation<Kind>::from_keys(std::move(built));
    if (!animation) {
        const auto* invalid =
            std::get_if<raster::AnimationError::Invalid>(&animation.error().value);
        return std::unexpected(invalid ? invalid->message
                                       : std::string_view("the keys were refused"));
    }
    return LayerValue<Kind>(std::make_shared<const Animation<Kind>>(std::move(*animation)));
}

}  // namespace compositor::detail
