/*
 * Reads values that are constant, keyframed or split into separate parts, and turns each into a
 * fixed count of doubles at time t. The samplers differ only in how many numbers they ask of one
 * shared visitor; split values recurse, since each part is itself a scalar value. The
 * validate_animation overloads work the other way: they build a value from keys and hand back a
 * RasterError when Animation refuses them.
 */
#include "compositor/layer_value.hpp"

#include "base/overload.hpp"

namespace compositor {
namespace {

// Numbers 0 .. N-1 of a value of a fixed-size kind.
template <std::size_t N, class Kind>
std::array<double, N> sample_fixed(const LayerValue<Kind>& value, double t) {
    return std::visit(base::Overload{
                          [](const typename Kind::Value& constant) {
                              std::array<double, N> out{};
                              std::size_t i = 0;
                              // Numbers past N are dropped and missing ones stay 0, so a kind with
                              // another part count cannot write outside the array.
                              Kind::for_each_part(constant, [&](double x) {
                                  if (i < N) out[i++] = x;
                              });
                              return out;
                          },
                          [t](const std::shared_ptr<const Animation<Kind>>& animation) {
                              const NumberList numbers = animation->sample(t);
                              std::array<double, N> out{};
                              for (std::size_t i = 0; i < N; ++i) out[i] = numbers.at_or_zero(i);
                              return out;
                          },
                          [t](const typename LayerValue<Kind>::Parts& parts) {
                              std::array<double, N> out{};
                              // Asking four numbers of three parts leaves the last at 0, which for
                              // a colour means alpha 0.
                              for (std::size_t i = 0; i < N && i < parts.size(); ++i)
                                  out[i] = sample_scalar(parts[i], t);
                              return out;
                          },
                      },
                      value.form);
}

template <class Kind>
std::expected<LayerValue<Kind>, raster::RasterError> animated(
    std::vector<AnimationKey<Kind>> keys) {
    auto built = Animation<Kind>::from_keys(std::move(keys));
    if (!built) return std::unexpected(raster::RasterError{built.error()});
    return LayerValue<Kind>(std::make_shared<const Animation<Kind>>(std::move(*built)));
}

}  // namespace

double sample_scalar(const ScalarValue& value, double t) {
    return sample_fixed<1>(value, t)[0];
}

std::array<double, 2> sample_point(const PointValue& value, double t) {
    return sample_fixed<2>(value, t);
}

std::array<double, 4> sample_color(const ColourValue& value, double t) {
    return sample_fixed<4>(value, t);
}

std::expected<ScalarValue, raster::RasterError> validate_animation(
    std::vector<AnimationKey<ScalarKind>> keys) {
    // An empty key list is not an error here: it gives the constant 1.
    if (keys.empty()) return ScalarValue(1.0);
    return animated(std::move(keys));
}

std::expected<PointValue, raster::RasterError> validate_animation(
    std::vector<AnimationKey<PointKind>> keys, double default_x, double default_y) {
    // Without keys the caller's defaults become a constant point, so from_keys is not reached with
    // an empty list.
    if (keys.empty()) return PointValue(PointKind::Value{default_x, default_y});
    return animated(std::move(keys));
}

}  // namespace compositor
