#include "shapes/shape_render_context.hpp"

#include <cairo.h>

#include <limits>

namespace shapes {

std::uint64_t add_saturating(std::uint64_t& counter, std::uint64_t amount) {
    counter = amount > std::numeric_limits<std::uint64_t>::max() - counter
                  ? std::numeric_limits<std::uint64_t>::max()
                  : counter + amount;
    return counter;
}

Affine compose_transform(const Affine& a, const Affine& b) {
    return {a[0] * b[0] + a[2] * b[1],        a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3],        a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]};
}

std::optional<ShapeRenderContext> ShapeRenderContext::create(const ShapeTree& tree,
                                                             std::uint16_t width,
                                                             std::uint16_t height,
                                                             const Affine& base) {
    auto canvas = raster::Canvas::create(width, height, raster::Canvas::Format::Colour);
    if (!canvas) return std::nullopt;
    return ShapeRenderContext(std::move(*canvas), tree, width, height, base, 0,
                              std::make_shared<ShapeBudgets>());
}

std::optional<ShapeRenderContext> ShapeRenderContext::nested_context(std::uint16_t width,
                                                                     std::uint16_t height,
                                                                     const Affine& base) const {
    if (level_ >= max_nesting_level) return std::nullopt;
    auto canvas = raster::Canvas::create(width, height, raster::Canvas::Format::Colour);
    if (!canvas) return std::nullopt;
    return ShapeRenderContext(std::move(*canvas), *tree_, width, height, base, level_ + 1,
                              budgets_);
}

Pixmap ShapeRenderContext::finish() && {
    Pixmap out;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(std::size_t{width_} * height_ * 4);
    const std::uint8_t* pixels = canvas_.pixels();
    const std::size_t stride = canvas_.stride();
    for (std::uint32_t y = 0; y < height_; ++y) {
        const std::uint8_t* row = pixels + y * stride;
        std::uint8_t* dst = out.rgba.data() + std::size_t{y} * width_ * 4;
        for (std::uint32_t x = 0; x < width_; ++x) {
            // a little-endian 32-bit word of premultiplied A R G B is stored B, G, R, A
            dst[4 * x + 0] = row[4 * x + 2];
            dst[4 * x + 1] = row[4 * x + 1];
            dst[4 * x + 2] = row[4 * x + 0];
            dst[4 * x + 3] = row[4 * x + 3];
        }
    }
    return out;
}

SharedSurface ShapeRenderContext::finish_surface() && {
    cairo_surface_t* surface = cairo_surface_reference(cairo_get_target(canvas_.context()));
    cairo_surface_flush(surface);
    return SharedSurface(surface, cairo_surface_destroy);
}

}  // namespace shapes
