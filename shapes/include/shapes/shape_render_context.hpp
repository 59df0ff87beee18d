#pragma once
// One render of a shape tree on the 2D vector rasteriser: the canvas and its state, the tree in
// scope, the base transform, the nesting level, and the budgets that the top context shares
// with every sub-context made for a mask or a pattern tile. A context and its sub-contexts
// belong to one thread; separate renders use separate contexts.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "raster/canvas.hpp"
#include "shapes/shape_tree.hpp"

namespace shapes {

// Premultiplied sRGB bytes R, G, B, A per pixel, rows from the top.
struct Pixmap {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

using SharedPixmap = std::shared_ptr<const Pixmap>;

// A picture as the rasteriser's image surface (premultiplied B, G, R, A in a little-endian
// 32-bit word), made once in a render and shared by every paint that draws it.
using SharedSurface = std::shared_ptr<cairo_surface_t>;

inline constexpr std::uint64_t max_shape_instances = 100'000;
inline constexpr std::uint64_t max_pattern_pixels = 67'108'864;
inline constexpr std::uint64_t max_mask_pixels = 268'435'456;
inline constexpr std::uint32_t max_shape_depth = 64;
// Sub-contexts may nest this deep below the top context.
inline constexpr std::uint32_t max_nesting_level = 4;

// Rendered pattern tiles by pattern id and tile size.
using PatternCache =
    std::map<std::tuple<std::uint64_t, std::uint16_t, std::uint16_t>, SharedSurface>;

// Saturating counters that only grow during a render, and the caches of one render: pattern
// tiles, and every image key decoded once (failures too, as nothing), each as one surface.
struct ShapeBudgets {
    std::uint64_t instances = 0;
    std::uint64_t pattern_pixels = 0;
    std::uint64_t mask_pixels = 0;
    PatternCache patterns;
    std::map<std::string, SharedSurface> images;
};

// Adds to a saturating counter and gives the new value.
std::uint64_t add_saturating(std::uint64_t& counter, std::uint64_t amount);

class ShapeRenderContext {
  public:
    // A transparent width by height canvas (each side 1..16384, else nothing) at level 0 with
    // fresh budgets.
    static std::optional<ShapeRenderContext> create(const ShapeTree& tree, std::uint16_t width,
                                                    std::uint16_t height, const Affine& base);

    // A sub-context sharing this one's tree and budgets one level deeper; nothing when this one
    // is at level 4 already or the canvas cannot be made.
    std::optional<ShapeRenderContext> nested_context(std::uint16_t width, std::uint16_t height,
                                                     const Affine& base) const;

    // Everything drawn, as premultiplied R, G, B, A bytes.
    Pixmap finish() &&;
    // Everything drawn, as the canvas's own surface (no copy).
    SharedSurface finish_surface() &&;

    const ShapeTree& tree() const { return *tree_; }
    // The symbols, patterns and images of the tree drawn next (a shapes layer draws several
    // trees into one context).
    void set_tree(const ShapeTree& tree) { tree_ = &tree; }
    cairo_t* cairo() const { return canvas_.context(); }
    raster::Canvas& canvas() { return canvas_; }
    std::uint16_t width() const { return width_; }
    std::uint16_t height() const { return height_; }
    const Affine& base_transform() const { return base_; }
    std::uint32_t level() const { return level_; }
    ShapeBudgets& budgets() const { return *budgets_; }

  private:
    ShapeRenderContext(raster::Canvas canvas, const ShapeTree& tree, std::uint16_t width,
                       std::uint16_t height, const Affine& base, std::uint32_t level,
                       std::shared_ptr<ShapeBudgets> budgets)
        : canvas_(std::move(canvas)),
          tree_(&tree),
          width_(width),
          height_(height),
          base_(base),
          level_(level),
          budgets_(std::move(budgets)) {}

    raster::Canvas canvas_;
    const ShapeTree* tree_;
    std::uint16_t width_;
    std::uint16_t height_;
    Affine base_;
    std::uint32_t level_;
    std::shared_ptr<ShapeBudgets> budgets_;
};

// A followed by B: B applied first.
Affine compose_transform(const Affine& a, const Affine& b);

}  // namespace shapes
