/*
 * Wraps a cairo image surface and its drawing context as one move-only owner, and turns what was
 * drawn into float coverage. create builds the pair, add_path appends outlines to the context's
 * current path without painting them, and canvas_to_coverage flushes the surface and copies its
 * alpha into a one-channel picture. Both pointers are released together, and a moved-from canvas
 * holds nulls that the destructor skips.
 */
#include "raster/canvas.hpp"

#include <cairo.h>

#include <algorithm>
#include <utility>

#include "raster/row_loop.hpp"

namespace raster {

std::optional<Canvas> Canvas::create(std::uint32_t width, std::uint32_t height, Format format) {
    if (width < 1 || width > Picture::max_side || height < 1 || height > Picture::max_side)
        return std::nullopt;
    cairo_surface_t* surface = cairo_image_surface_create(
        format == Format::Coverage ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32,
        static_cast<int>(width), static_cast<int>(height));
    // Cairo reports failure through an error object rather than a null pointer, so the status is
    // checked, and that object is still destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_t* context = cairo_create(surface);
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        // The context holds its own reference to the surface, so both must be released here.
        cairo_destroy(context);
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_set_fill_rule(context, CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(context, CAIRO_ANTIALIAS_DEFAULT);
    // Curves are flattened to within 0.01 pixel, finer than cairo's default of 0.1.
    cairo_set_tolerance(context, 0.01);
    return Canvas(surface, context, width, height, format);
}

Canvas::Canvas(Canvas&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      context_(std::exchange(other.context_, nullptr)),
      width_(other.width_),
      height_(other.height_),
      format_(other.format_) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    if (this != &other) {
        // Swapping hands the old pair to other, whose destructor releases it; nothing is destroyed
        // here.
        std::swap(surface_, other.surface_);
        std::swap(context_, other.context_);
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
    }
    return *this;
}

Canvas::~Canvas() {
    if (context_ != nullptr) cairo_destroy(context_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

void Canvas::add_path(const Path& path) {
    for (const PathElement& e : path) {
        const auto& p = e.points;
        switch (e.verb) {
            case PathVerb::Move:
                cairo_move_to(context_, p[0][0], p[0][1]);
                break;
            case PathVerb::Line:
                cairo_line_to(context_, p[0][0], p[0][1]);
                break;
            case PathVerb::Quad: {
                // Cairo has only cubics, so the quadratic is raised in degree, each control lying
                // two thirds of the way from an end to p[0]. From (0,0) with control (3,3) and end
                // (6,0), the controls become (2,2) and (4,2). Without a current point the curve
                // starts at p[0] itself.
                double x = p[0][0], y = p[0][1];
                if (cairo_has_current_point(context_)) cairo_get_current_point(context_, &x, &y);
                cairo_curve_to(context_, x + 2.0 / 3 * (p[0][0] - x), y + 2.0 / 3 * (p[0][1] - y),
                               p[1][0] + 2.0 / 3 * (p[0][0] - p[1][0]),
                               p[1][1] + 2.0 / 3 * (p[0][1] - p[1][1]), p[1][0], p[1][1]);
                break;
            }
            case PathVerb::Cubic:
                cairo_curve_to(context_, p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1]);
                break;
            case PathVerb::Close:
                cairo_close_path(context_);
                break;
        }
    }
}

const std::uint8_t* Canvas::pixels() {
    // Pending drawing must reach the memory before it is read directly.
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

std::size_t Canvas::stride() const {
    // Bytes per row, which can exceed the pixel bytes because cairo pads rows: an A8 row 5 wide
    // takes 8.
    return static_cast<std::size_t>(cairo_image_surface_get_stride(surface_));
}

PictureHandle zero_coverage(std::uint64_t width, std::uint64_t height) {
    return std::make_shared<PictureData>(
        PictureData{std::vector<float>(width * height, 0.0f), width, height, 1});
}

PictureHandle canvas_to_coverage(Canvas& canvas, std::uint32_t width, std::uint32_t height) {
    PictureHandle result = zero_coverage(width, height);
    PictureData& out = Picture::make_mut(result);
    const std::uint8_t* pixels = canvas.pixels();
    const std::size_t stride = canvas.stride();
    const std::size_t step = canvas.format() == Canvas::Format::Coverage ? 1 : 4;
    // ARGB32 is a native-endian 32-bit word with alpha on top, so on little-endian machines alpha
    // is byte 3.
    const std::size_t alpha = canvas.format() == Canvas::Format::Coverage ? 0 : 3;
    // Only the overlap is copied: a width of 100 over a canvas of 80 leaves columns 80 to 99 at
    // zero.
    const std::uint32_t cols = std::min(width, canvas.width());
    for_each_row(std::min(height, canvas.height()), [&](std::size_t y) {
        const std::uint8_t* row = pixels + y * stride;
        float* dst = out.samples.data() + y * width;
        for (std::uint32_t x = 0; x < cols; ++x)
            dst[x] = static_cast<float>(row[x * step + alpha]) / 255.0f;
    });
    return result;
}

}  // namespace raster
