#pragma once
// Small compositions for the resolution and layer tests.

#include <limits>
#include <memory>

#include "compositor/composition.hpp"

namespace compositor::test {

inline const double forever = std::numeric_limits<double>::infinity();

// A layer showing a solid, active at every time.
inline CompositionLayer solid_layer(std::uint64_t id) {
    CompositionLayer layer;
    layer.id = id;
    layer.start = -forever;
    layer.end = forever;
    layer.source = CompositionSolid{8, 8, ColourKind::Value{1, 1, 1, 1}};
    return layer;
}

inline CompositionSettings settings(std::uint32_t w = 64, std::uint32_t h = 36) {
    CompositionSettings s;
    s.width = w;
    s.height = h;
    s.frame_rate = 25;
    s.shutter_angle = 180;
    s.motion_blur_samples = 16;
    return s;
}

inline std::shared_ptr<const Composition> shared(CompositionSettings s,
                                                 std::vector<CompositionLayer> layers) {
    return std::make_shared<const Composition>(s, std::move(layers));
}

// A layer showing `nested`.
inline CompositionLayer nested_layer(std::uint64_t id, std::shared_ptr<const Composition> nested) {
    CompositionLayer layer = solid_layer(id);
    layer.source = CompositionNested{std::move(nested)};
    return layer;
}

// A point animation from (0, 0) at 0 s to (10, 0) at 10 s: x is the time.
inline PointValue position_is_time() {
    AnimationKey<PointKind> a, b;
    b.time = 10;
    b.value = {10, 0};
    return std::make_shared<const Animation<PointKind>>(*Animation<PointKind>::from_keys({a, b}));
}

inline std::expected<FrameDescription, raster::RasterError> resolve(const Composition& c,
                                                                    double t = 0) {
    std::uint64_t counter = 0;
    return Composition::resolve_at(c, t, 0, counter);
}

}  // namespace compositor::test
