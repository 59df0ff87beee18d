#pragma once
// The value of an animatable property: a constant, an animation, or one scalar value per number
// of the value (each a value of its own), and its numbers at a time.

#include <array>
#include <expected>
#include <memory>
#include <variant>
#include <vector>

#include "compositor/animation.hpp"
#include "compositor/value_kinds.hpp"
#include "raster/raster_error.hpp"

namespace compositor {

template <class Kind>
struct LayerValue {
    using Value = typename Kind::Value;
    using Parts = std::vector<LayerValue<ScalarKind>>;

    LayerValue() = default;
    LayerValue(Value constant) : form(std::move(constant)) {}
    LayerValue(std::shared_ptr<const Animation<Kind>> animation) : form(std::move(animation)) {}
    static LayerValue from_parts(Parts parts) {
        LayerValue v;
        v.form = std::move(parts);
        return v;
    }

    std::variant<Value, std::shared_ptr<const Animation<Kind>>, Parts> form;
};

using ScalarValue = LayerValue<ScalarKind>;
using PointValue = LayerValue<PointKind>;
using ColourValue = LayerValue<ColourKind>;
using CurvePointsValue = LayerValue<CurvePointsKind>;
using MaskPathValue = LayerValue<MaskPathKind>;

// The number at `t`: the constant, the animation's first number (0 when it has none), or the
// first part's number (0 without parts). Not limited: may be infinite or NaN.
double sample_scalar(const ScalarValue& value, double t);
// Numbers 0 and 1; a missing number is 0.
std::array<double, 2> sample_point(const PointValue& value, double t);
// Numbers 0 to 3 (red, green, blue, alpha); a missing number is 0.
std::array<double, 4> sample_color(const ColourValue& value, double t);

// The keys as an animated value: Constant 1.0 for no keys, else the built animation, or the
// builder's message as RasterError's animation kind ("the animation is invalid: ...").
std::expected<ScalarValue, raster::RasterError> validate_animation(
    std::vector<AnimationKey<ScalarKind>> keys);
// The same for points, with the given pair when there are no keys.
std::expected<PointValue, raster::RasterError> validate_animation(
    std::vector<AnimationKey<PointKind>> keys, double default_x, double default_y);

}  // namespace compositor
