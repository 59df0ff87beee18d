#pragma once
// The static description of one frame: its size, background and layers from the bottom up,
// every value evaluated at the frame's time. Both renderers draw it, and its text keys every
// render cache.
//
// The records are plain values: copying one copies everything deeply except three things shared
// by reference count, a pixels source's picture samples, a shapes source's trees and a lut
// effect's table.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "compositor/boxed.hpp"
#include "raster/blend_mode.hpp"
#include "raster/frame_mask.hpp"
#include "raster/layer_effect.hpp"
#include "raster/layer_text.hpp"
#include "raster/picture.hpp"
#include "raster/transition.hpp"
#include "raster/vectors.hpp"

namespace shapes {
struct ShapeTree;
}

namespace compositor {

using Transition = raster::Transition;
using ShapeTrees = std::vector<shapes::ShapeTree>;
// Names content that the description does not carry (shape trees); equal ids mean equal
// content to every cache.
using ContentId = std::array<std::uint8_t, 32>;
// Layer units to frame pixels: x' = a x + c y + e, y' = b x + d y + f, as (a, b, c, d, e, f).
using Matrix = std::array<double, 6>;

struct FrameDescription;
struct Matte;

// Renders as a transparent frame.
struct NoneSource {};

// A width by height picture of one colour; layer units are its pixels.
struct SolidSource {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Linear light, premultiplied.
    raster::Rgba color{};
};

// A picture placed over width by height layer units; its key is its id.
struct PixelsSource {
    raster::Picture picture;
    double width = 0;
    double height = 0;
};

// Shape trees rasterised over the viewport (left, top, right, bottom of shape space) at a scale
// in pixels per shape unit.
struct ShapesSource {
    ContentId id{};
    std::array<double, 4> viewport{};
    double scale = 1;
    std::shared_ptr<const ShapeTrees> trees;
};

struct TextSource {
    Boxed<raster::LayerText> text;
    // Raster pixels per layout unit.
    double scale = 1;
};

// A nested composition, rendered at its own size.
struct CompSource {
    Boxed<FrameDescription> comp;
};

// Two nested compositions combined by a transition at a progress from 0 to 1.
struct TransitionSource {
    Transition transition;
    float progress = 0;
    Boxed<FrameDescription> from;
    Boxed<FrameDescription> to;
};

// The alternative's index is the kind number.
using LayerSource = std::variant<NoneSource, SolidSource, PixelsSource, ShapesSource, TextSource,
                                 CompSource, TransitionSource>;

// The layer evaluated at one time.
struct LayerSample {
    LayerSource source;
    Matrix matrix{1, 0, 0, 1, 0, 0};
    // Multiplies the placed content, 0 to 1.
    float opacity = 1;
    // Applied to the content before the effects, in order.
    std::vector<raster::FrameMask> masks;
    std::vector<raster::LayerEffect> effects;
};

struct FrameLayer {
    raster::BlendMode blend = raster::BlendMode::Normal;
    // Applies its first sample's effects to what lies below instead of drawing a picture.
    bool adjustment = false;
    // One per sub-frame time, averaged with equal weights; none draws nothing.
    std::vector<LayerSample> samples;
    // A track matte that multiplies the layer's picture.
    std::optional<Boxed<Matte>> matte;
};

struct Matte {
    raster::MatteMode mode = raster::MatteMode::Alpha;
    FrameLayer layer;
};

struct FrameDescription {
    // 1 to 16384 in every description that a resolution returns.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Linear light, premultiplied; none is transparent black.
    std::optional<raster::Rgba> background;
    // Bottom first.
    std::vector<FrameLayer> layers;
};

}  // namespace compositor
