#pragma once
// Document parameters and their keyframes as the compositor's animated values: values read as
// numbers, clamped to their definition and mapped into layer units; keys in exact time order,
// each ease speed the document's factor times the average speed of its segment, influences
// limited to 0..1, and the document's interpolation codes (hold 0, linear 1, bezier 2) turned
// into the compositor's (2, 0, 1). A parameter whose keyframes cannot be used falls back to its
// mapped default; nothing here fails.

#include <array>
#include <expected>
#include <functional>
#include <span>
#include <string_view>

#include "compositor/layer_value.hpp"
#include "document/clip.hpp"
#include "document/param_def.hpp"

namespace compositor {

inline constexpr std::string_view wrong_kind_of_value = "a keyframe holds the wrong kind of value";

// From the clamped value of a parameter to its value in layer units.
using ParamMapping = std::function<double(double)>;

// The value, and beside it why the keyframes (or the constant) could not be used: empty when
// they were, else wrong_kind_of_value or the animation builder's message.
struct ConvertedScalar {
    ScalarValue value;
    std::string_view error;
};

// (values[i + 1] - values[i]) / (times[i + 1] - times[i]), signed; 0 when the time difference
// is not positive.
double keyframe_segment_speed_scalar(std::span<const double> values, std::span<const double> times,
                                     std::size_t i);
// The Euclidean distance of the two points over the time difference; 0 when it is not positive.
double keyframe_segment_speed_vector(std::span<const std::array<double, 2>> values,
                                     std::span<const double> times, std::size_t i);

// The key's value as a finite number (a Bool counts 1 or 0), or wrong_kind_of_value.
std::expected<double, std::string_view> keyframe_value_next_number(const document::Keyframe& key);

// The parameter `name` of `params` through `mapping`, its values first clamped to its definition
// in `defs` (the whole double range and default 0 without one): Constant(mapping(default)) when
// absent, Constant for a value without keys, Animated for keys; the fallback
// Constant(mapping(clamped default)) with the error when a value is no number or not finite or
// the keys are refused.
ConvertedScalar param_to_layer_value(std::span<const document::ParamDef> defs,
                                     const document::ParamMap& params, std::string_view name,
                                     const ParamMapping& mapping);

// The stored numbers as they are, without range or mapping; Constant(default) whenever they
// cannot be used.
ScalarValue param_to_layer_value_raw(std::span<const document::ParamDef> defs,
                                     const document::ParamMap& params, std::string_view name);

}  // namespace compositor
