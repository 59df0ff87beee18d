/*
 * Builds frame descriptions from the inside out, so a test can write one as a nested expression: a
 * source goes into placed_at, samples into layer_with and layers into frame. Fields that a builder
 * does not set keep their type's defaults.
 */
#pragma once
// Descriptions, pictures and test kernels for the processor walk's tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "compositor/frame_description.hpp"
#include "compositor/frame_renderer.hpp"
#include "raster/picture.hpp"

namespace compositor::test {

inline LayerSample placed_at(LayerSource source, double x, double y, float opacity = 1) {
    LayerSample s;
    s.source = std::move(source);
    // The first four numbers are the identity, so the source keeps its size and is only moved by x
    // and y.
    s.matrix = {1, 0, 0, 1, x, y};
    s.opacity = opacity;
    return s;
}

inline FrameLayer layer_with(std::vector<LayerSample> samples,
                             raster::BlendMode blend = raster::BlendMode::Normal) {
    FrameLayer l;
    l.blend = blend;
    l.samples = std::move(samples);
    return l;
}

inline FrameDescription frame(std::uint32_t w, std::uint32_t h, std::vector<FrameLayer> layers,
                              std::optional<raster::Rgba> background = std::nullopt) {
    FrameDescription d;
    d.width = w;
    d.height = h;
    d.background = background;
    d.layers = std::move(layers);
    return d;
}

inline SolidSource solid(std::uint32_t w, std::uint32_t h, raster::Rgba colour) {
    return {w, h, colour};
}

// A keyed picture of every pixel one colour.
inline raster::Picture uniform_picture(std::uint64_t w, std::uint64_t h, raster::Rgba c) {
    std::vector<float> s(w * h * 4);
    for (std::size_t i = 0; i < s.size(); i += 4) std::copy(c.begin(), c.end(), s.begin() + i);
    return *raster::Picture::from_rgba_f32(std::move(s), w, h, 4);
}

inline raster::Rgba pixel(const raster::PictureData& p, std::uint64_t x, std::uint64_t y) {
    // Rows are packed without padding: in a picture 3 wide, pixel (1, 2) starts at float 4 * (2 *
    // 3 + 1) = 28. The position is not checked and must lie inside.
    const float* px = p.samples.data() + 4 * (y * p.width + x);
    return {px[0], px[1], px[2], px[3]};
}

}  // namespace compositor::test
