/*
 * Turns stored effect parameters into layer values, constant or keyframed, and computes the speed
 * between neighbouring keys. A parameter's definition supplies its range and fallback. The mapped
 * conversion clamps each stored number, then maps it, and reports why it fell back; the raw one
 * neither clamps nor maps and falls back silently.
 */
#include "compositor/param_layer_value.hpp"

#include <cmath>
#include <limits>

#include "keyframe_keys.hpp"

namespace compositor {
namespace {

// The defaults serve a name without a definition: any finite number passes unchanged, and the
// fallback is 0.
struct Range {
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
    double fallback = 0;
};

// The first definition with the name wins.
Range range_of(std::span<const document::ParamDef> defs, std::string_view name) {
    for (const document::ParamDef& def : defs)
        if (def.name == name) return {def.min, def.max, def.default_value};
    return {};
}

// The larger of min and v, then the smaller of max and that.
double clamp_to(const Range& r, double v) {
    // Unlike std::clamp this is defined for a reversed range, where max wins: min 5, max 3 and v 4
    // give 5, then 3.
    const double low = r.min > v ? r.min : v;
    return r.max < low ? r.max : low;
}

}  // namespace

// Change per unit of time from key i to key i + 1, which must exist in both spans.
double keyframe_segment_speed_scalar(std::span<const double> values, std::span<const double> times,
                                     std::size_t i) {
    const double dt = times[i + 1] - times[i];
    // Written as a negation so that a NaN step gives 0 as well as a zero or backward one.
    if (!(dt > 0)) return 0;
    return (values[i + 1] - values[i]) / dt;
}

// Straight-line distance over time, so never negative: (0, 0) to (3, 4) in 2 units gives 2.5.
double keyframe_segment_speed_vector(std::span<const std::array<double, 2>> values,
                                     std::span<const double> times, std::size_t i) {
    const double dt = times[i + 1] - times[i];
    if (!(dt > 0)) return 0;
    const double dx = values[i + 1][0] - values[i][0];
    const double dy = values[i + 1][1] - values[i][1];
    return std::sqrt(dx * dx + dy * dy) / dt;
}

std::expected<double, std::string_view> keyframe_value_next_number(const document::Keyframe& key) {
    if (const auto v = detail::stored_number(key.value)) return *v;
    return std::unexpected(wrong_kind_of_value);
}

ConvertedScalar param_to_layer_value(std::span<const document::ParamDef> defs,
                                     const document::ParamMap& params, std::string_view name,
                                     const ParamMapping& mapping) {
    const Range range = range_of(defs, name);
    const auto found = params.find(std::string(name));
    // An absent parameter is normal: the fallback is mapped as defined, without clamping or an
    // error.
    if (found == params.end()) return {mapping(range.fallback), {}};
    const auto fallback = [&](std::string_view error) {
        return ConvertedScalar{mapping(clamp_to(range, range.fallback)), error};
    };
    const document::Param& param = found->second;
    if (param.keys.empty()) {
        const auto v = detail::stored_number(param.value);
        if (!v) return fallback(wrong_kind_of_value);
        // Clamping comes before mapping because the range is in stored units: 150 in a range of 0
        // to 100 reaches the mapping as 100.
        return {mapping(clamp_to(range, *v)), {}};
    }
    auto animated = detail::keyed_layer_value<ScalarKind>(
        param.keys, [&](const document::Value& value) -> std::optional<double> {
            const auto v = detail::stored_number(value);
            if (!v) return std::nullopt;
            return mapping(clamp_to(range, *v));
        });
    // One failure gives up all the keys: the result is the constant fallback together with the
    // error.
    if (!animated) return fallback(animated.error());
    return {std::move(*animated), {}};
}

ScalarValue param_to_layer_value_raw(std::span<const document::ParamDef> defs,
                                     const document::ParamMap& params, std::string_view name) {
    const double fallback = range_of(defs, name).fallback;
    const auto found = params.find(std::string(name));
    if (found == params.end()) return fallback;
    const document::Param& param = found->second;
    if (param.keys.empty()) return detail::stored_number(param.value).value_or(fallback);
    auto animated = detail::keyed_layer_value<ScalarKind>(param.keys, detail::stored_number);
    return animated ? std::move(*animated) : ScalarValue(fallback);
}

}  // namespace compositor
