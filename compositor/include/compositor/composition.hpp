#pragma once
// The time-based form of a frame's content: a frame size, an optional background, motion-blur
// settings and composition layers, each with a time range, content, animated transform,
// effects and masks, a parent and a track matte. Immutable once built and shared between the
// threads that resolve it; resolving it at one time gives the static frame description.

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "compositor/animated_effect.hpp"
#include "compositor/frame_description.hpp"
#include "compositor/layer_value.hpp"
#include "compositor/masks.hpp"
#include "raster/raster_error.hpp"

namespace compositor {

class Composition;

// Pictures by time, as the application's media give them; called on the resolving thread.
class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // The nominal width and height of the pictures.
    virtual std::array<std::uint32_t, 2> size() const = 0;
    // The length in seconds, when known.
    virtual std::optional<double> duration() const = 0;
    // The picture at source time `t` (its key names its content), or nothing to show.
    virtual std::optional<raster::Picture> frame_at(double t) const = 0;
};

struct CompositionNone {};

struct CompositionSolid {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // sRGB-encoded, straight alpha.
    ColourValue color{};
};

struct CompositionPicture {
    raster::Picture picture;
};

struct CompositionFrames {
    std::shared_ptr<const FrameSource> source;
};

struct CompositionShapes {
    std::shared_ptr<const ShapeTrees> trees;
    ContentId key{};
    // The corners (x0, y0) and (x1, y1) of the area drawn.
    std::array<double, 4> viewport{};
};

struct CompositionText {
    // Line feeds separate lines.
    std::string text;
    std::string family;
    std::uint16_t weight = 400;
    bool italic = false;
    // 0 left, 1 center, any other byte right.
    std::uint8_t align = 0;
    ScalarValue size{};
    ScalarValue tracking{};
    std::optional<double> leading;
    bool box_enabled = false;
    double box_width = 0;
    // sRGB-encoded, straight alpha.
    ColourValue fill{};
    std::optional<ColourValue> outline_color;
    ScalarValue outline_width{};
    std::optional<ColourValue> background_color;
    double background_margin = 0;
    // The share of the characters shown, 0 to 1.
    ScalarValue reveal = 1.0;
};

struct CompositionNested {
    std::shared_ptr<const Composition> composition;
};

struct CompositionTransition {
    ScalarValue progress{};
    Transition style;
    std::shared_ptr<const Composition> from;
    std::shared_ptr<const Composition> to;
};

// What a composition layer shows; the alternative's index is the kind number.
using CompositionSource =
    std::variant<CompositionNone, CompositionSolid, CompositionPicture, CompositionFrames,
                 CompositionShapes, CompositionText, CompositionNested, CompositionTransition>;

struct CompositionLayer {
    std::string name;
    // Parents and mattes name layers by id; the first layer with an id is the one named.
    std::uint64_t id = 0;
    // The layer whose transform applies after this one's.
    std::optional<std::uint64_t> parent;
    // Active while start <= t < end, in seconds of the composition's clock.
    double start = 0;
    double end = 0;
    // The layer's own animations run on t - offset.
    double offset = 0;
    bool enabled = true;
    bool adjustment = false;
    bool motion_blur = false;
    raster::BlendMode blend = raster::BlendMode::Normal;
    std::uint64_t matte_layer = 0;
    // A matte mode number 0 to 3; every other byte (255 by convention) means no matte.
    std::uint8_t matte_mode = 255;
    PointValue anchor = PointKind::Value{0, 0};
    PointValue position = PointKind::Value{0, 0};
    PointValue scale = PointKind::Value{1, 1};
    // Degrees, from the x axis towards the y axis.
    ScalarValue rotation = 0.0;
    ScalarValue opacity = 1.0;
    // At most 64 of each.
    std::vector<AnimatedMask> masks;
    std::vector<AnimatedLayerEffect> effects;
    CompositionSource source;
    // Source time = local time / speed (reverse runs it backwards), unless time_remap maps
    // local time to source time.
    double speed = 1;
    bool reverse = false;
    std::optional<ScalarValue> time_remap;
};

struct CompositionSettings {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // sRGB-encoded, straight alpha, expected in 0..1.
    std::optional<std::array<double, 4>> background;
    // Frames per second; with the shutter settings it spreads motion-blurred layers' samples.
    double frame_rate = 0;
    // Degrees of one frame's duration that a motion-blurred layer spans.
    double shutter_angle = 0;
    // Degrees by which the shutter opens after the frame's time.
    double shutter_phase = 0;
    std::uint32_t motion_blur_samples = 0;
    // Seconds; a reversed layer showing this composition runs from its end.
    double duration = 0;
};

class Composition {
  public:
    static constexpr std::uint32_t max_depth = 16;
    static constexpr std::uint32_t max_side = 16384;
    static constexpr std::size_t max_layers = 10000;

    Composition(CompositionSettings settings, std::vector<CompositionLayer> layers);

    const CompositionSettings& settings() const { return settings_; }
    std::span<const CompositionLayer> layers() const { return layers_; }
    // The first layer in list order with this id, or none.
    const CompositionLayer* first_layer_with_id(std::uint64_t id) const;

    // The composition at `t` seconds: every enabled layer whose range holds t, evaluated into
    // the description in list order, and the background decoded to linear light and
    // premultiplied. `depth` is 0 for a frame's top composition; `counter` counts the layer
    // samples of the whole frame and starts at 0. Fails, first failure first, with
    // NestedTooDeeply beyond depth 16, PictureTooLarge for a side outside 1..16384,
    // InvalidComposition "the composition has too many layers" beyond 10000 layers (disabled
    // ones count), or the first layer's failure; nothing is kept of a failed resolution.
    static std::expected<FrameDescription, raster::RasterError> resolve_at(
        const Composition& composition, double t, std::uint32_t depth, std::uint64_t& counter);

  private:
    CompositionSettings settings_;
    std::vector<CompositionLayer> layers_;
    // (id, index of the first layer with it), sorted by id.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> first_by_id_;
};

}  // namespace compositor
