#pragma once
// The shape tree: the program's own record of a vector drawing (groups, paths, primitive
// figures, images, clip groups, symbol instances, masks and paint layers). Nodes are shared and
// immutable; one node may appear in several places of a tree, which is read-only while drawn.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "raster/affine.hpp"
#include "raster/path.hpp"
#include "raster/vectors.hpp"
#include "shapes/primitive_shape.hpp"

namespace shapes {

using raster::Affine;
using raster::Path;
using raster::Rgba;

enum class FillRule : std::uint8_t { NonZero = 0, EvenOdd = 1 };

// The W3C compositing model's separable and non-separable modes, always with source-over.
enum class ShapeBlend : std::uint8_t {
    Normal = 0,
    Darken = 1,
    Multiply = 2,
    ColorBurn = 3,
    Lighten = 4,
    Screen = 5,
    ColorDodge = 6,
    Overlay = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
};

// Colours are sRGB-encoded, alpha not premultiplied.
struct GradientStop {
    Rgba colour{0, 0, 0, 1};
    float offset = 0;
    // The fraction of the way to the next stop where the colour is the even mix of the two.
    float midpoint = 0.5f;
};

enum class ExtendMode : std::uint8_t { Pad, Repeat, Reflect };

struct SolidPaint {
    Rgba colour{0, 0, 0, 1};
};

struct GradientPaint {
    std::vector<GradientStop> stops;
    Point2d start{};
    Point2d end{};
    std::optional<Point2d> focal;
    bool radial = false;
    Affine transform = raster::identity_affine;
    ExtendMode extend = ExtendMode::Pad;
};

struct ColorPoint {
    Point2d position{};
    Rgba colour{0, 0, 0, 1};
    // Used clamped to 0..4.
    double spread = 0;
};

struct FreeformGradientPaint {
    std::vector<ColorPoint> points;
};

struct PatternPaint {
    std::uint64_t pattern_id = 0;
    // Pattern space into the node's coordinate system.
    Affine transform = raster::identity_affine;
};

using Paint = std::variant<SolidPaint, GradientPaint, FreeformGradientPaint, PatternPaint>;

enum class LineCap : std::uint8_t { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : std::uint8_t { Miter = 0, Round = 1, Bevel = 2 };
enum class StrokeAlignment : std::uint8_t { Center, Inside, Outside };
enum class MarkerKind : std::uint8_t {
    Triangle = 0,
    OpenArrow = 1,
    Circle = 2,
    Square = 3,
    Bar = 4,
    Diamond = 5,
};

struct StrokeMarker {
    MarkerKind kind = MarkerKind::Triangle;
    double scale = 1;
};

// Position 0 is the start and 1 the end of each subpath.
struct WidthStop {
    double position = 0;
    double factor = 1;
};

struct FillLayer {
    Paint paint;
    float opacity = 1;
    bool enabled = true;
    ShapeBlend blend = ShapeBlend::Normal;
};

struct StrokeLayer {
    Paint paint;
    float opacity = 1;
    bool enabled = true;
    ShapeBlend blend = ShapeBlend::Normal;
    double width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miter_limit = 4;
    std::vector<double> dash_pattern;
    double dash_offset = 0;
    StrokeAlignment alignment = StrokeAlignment::Center;
    std::optional<std::vector<WidthStop>> width_profile;
    std::optional<StrokeMarker> start_marker;
    std::optional<StrokeMarker> end_marker;
};

using PaintLayer = std::variant<FillLayer, StrokeLayer>;

struct ShapeNode;
using NodeHandle = std::shared_ptr<const ShapeNode>;
using NodeList = std::vector<NodeHandle>;

using ImageBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct NamedImage {
    std::string key;
};

struct EmbeddedImage {
    ImageBytes bytes;
    std::optional<std::string> key;
};

struct GroupContent {
    NodeList children;
    bool dimmed = false;
};

struct BlendGroupContent {
    NodeList children;
    bool isolate = false;
    bool knockout = false;
};

struct PathContent {
    Path elements;
    FillRule fill_rule = FillRule::NonZero;
    std::vector<PaintLayer> paints;
};

struct PrimitiveContent {
    PrimitiveShape shape;
    std::vector<PaintLayer> paints;
};

// Text draws nothing in the shape renderer; titles go through the text layer.
struct TextContent {
    std::string text;
    std::vector<PaintLayer> paints;
};

// (x0, y0) receives the picture's top-left corner, (x1, y1) its bottom-right one.
struct ImageContent {
    std::variant<NamedImage, EmbeddedImage> source;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

struct ClipGroupContent {
    NodeHandle clip;
    NodeList children;
};

struct SymbolInstanceContent {
    std::uint64_t symbol_id = 0;
};

// Alternatives in tag order 0..7.
using ShapeContent =
    std::variant<GroupContent, BlendGroupContent, PathContent, PrimitiveContent, TextContent,
                 ImageContent, ClipGroupContent, SymbolInstanceContent>;

enum class ShapeKind : std::uint8_t {
    Group = 0,
    BlendGroup = 1,
    Path = 2,
    Primitive = 3,
    Text = 4,
    Image = 5,
    ClipGroup = 6,
    SymbolInstance = 7,
};

enum class MaskBackdrop : std::uint8_t { White, Clear };

struct ShapeMask {
    NodeHandle node;
    bool invert = false;
    MaskBackdrop backdrop = MaskBackdrop::Clear;
};

struct ShapeNode {
    ShapeContent content;
    // Maps the content into the parent's coordinate system.
    Affine transform = raster::identity_affine;
    float opacity = 1;
    bool visible = true;
    ShapeBlend blend = ShapeBlend::Normal;
    std::optional<ShapeMask> mask;

    ShapeKind kind() const { return static_cast<ShapeKind>(content.index()); }

    // A visible, opaque, untransformed node of this content.
    static ShapeNode of(ShapeContent content) {
        ShapeNode node;
        node.content = std::move(content);
        return node;
    }
};

struct SymbolDef {
    std::uint64_t id = 0;
    NodeList children;
};

// The tile rectangle may be given in any corner order.
struct PatternDef {
    std::uint64_t id = 0;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    NodeList children;
};

struct ShapeTree {
    // Drawn in order; later roots paint over earlier ones.
    NodeList roots;
    std::vector<std::shared_ptr<const SymbolDef>> symbols;
    std::vector<std::shared_ptr<const PatternDef>> patterns;
    // Keys compare byte-wise.
    std::map<std::string, ImageBytes> images;
};

}  // namespace shapes
