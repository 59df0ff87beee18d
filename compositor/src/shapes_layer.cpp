/*
 * Draws shape trees into one 8-bit pixmap and converts it to a linear, premultiplied float
 * picture. The scale is first lowered until the drawing fits the size limits, then the memory is
 * charged, and only then is the drawing context created. The result carries the viewport corner
 * and the scale really used, so the caller can place it.
 */
#include "compositor/shapes_layer.hpp"

#include <cmath>

#include "raster/row_loop.hpp"
#include "render_budget.hpp"
#include "shapes/render_shape_tree.hpp"
#include "shapes/shape_render_context.hpp"

namespace compositor {
namespace {

// The sRGB decoding curve: a straight segment near black, a power above it.
float linear(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

double fit_vector_scale(double w, double h, double s0) {
    double s = s0;
    if (s * w > 16384) s = 16384 / w;
    // Can only lower the scale further, so the width limit met above still holds.
    if (h * s > 16384) s = 16384 / h;
    const double area = (w * s) * (h * s);
    // Area grows with the square of the scale, hence the root: four times too many pixels halves
    // s.
    if (area > max_vector_layer_pixels) s = s * std::sqrt(max_vector_layer_pixels / area);
    return s;
}

std::optional<PlacedPicture> render_shapes_layer(const ShapeTrees& trees,
                                                 const std::array<double, 4>& viewport, double s0) {
    const auto [x0, y0, x1, y1] = viewport;
    const double w = x1 - x0, h = y1 - y0;
    const double s = fit_vector_scale(w, h, s0);
    const double W = std::ceil(w * s), H = std::ceil(h * s);
    // Phrased so that NaN fails too. It must come before the integer casts below, which rely on
    // sides from 1 to 16384.
    if (!(W >= 1 && W <= 16384 && H >= 1 && H <= 16384)) return std::nullopt;
    // the Cairo surface of the drawing, its 8-bit pixels and the picture
    const auto pixels_drawn = static_cast<std::uint64_t>(W) * static_cast<std::uint64_t>(H);
    // At 24 bytes a pixel, 100 x 50 charges 120000 bytes. The charge is held until this function
    // returns.
    const auto drawing = charge_drawing(static_cast<std::uint64_t>(W),
                                        static_cast<std::uint64_t>(H), pixels_drawn * (4 + 4 + 16));
    if (!drawing) return std::nullopt;
    // Moves the viewport corner to pixel (0, 0): with x0 = 10 and s = 2 the shift is -20.
    const raster::Affine transform{s, 0, 0, s, -s * x0, -s * y0};
    static const shapes::ShapeTree no_tree;
    // Creation takes a tree even when the list is empty; the loop below then draws nothing.
    auto context = shapes::ShapeRenderContext::create(trees.empty() ? no_tree : trees.front(),
                                                      static_cast<std::uint16_t>(W),
                                                      static_cast<std::uint16_t>(H), transform);
    if (!context) return std::nullopt;
    for (const shapes::ShapeTree& tree : trees) {
        context->set_tree(tree);
        for (const shapes::NodeHandle& root : tree.roots)
            if (root) shapes::render_shape_tree(*context, *root, transform, 0);
    }
    const shapes::Pixmap pixmap = std::move(*context).finish();
    const std::size_t pixels = std::size_t{pixmap.width} * pixmap.height;
    // The row loop reads four bytes for each pixel unchecked, so a short buffer has to be turned
    // away here.
    if (pixmap.width == 0 || pixmap.height == 0 || pixmap.rgba.size() < pixels * 4)
        return std::nullopt;

    auto data = std::make_shared<raster::PictureData>();
    data->width = pixmap.width;
    data->height = pixmap.height;
    data->channels = 4;
    data->samples.assign(pixels * 4, 0.0f);
    const std::size_t row = std::size_t{pixmap.width} * 4;
    raster::for_each_row(pixmap.height, [&](std::size_t y) {
        const std::uint8_t* src = pixmap.rgba.data() + y * row;
        float* dst = data->samples.data() + y * row;
        for (std::size_t i = 0; i < row; i += 4) {
            const std::uint8_t a = src[i + 3];
            // The samples already start at 0, and skipping avoids dividing by a zero alpha.
            if (a == 0) continue;
            // Colour is divided by alpha, decoded, then multiplied again: bytes 64 with alpha 128
            // give 0.5, about 0.214 decoded, about 0.107 stored. The cap at 1 handles colour bytes
            // larger than their alpha.
            const float alpha = a / 255.0f;
            for (int c = 0; c < 3; ++c)
                dst[i + c] = linear(std::min((src[i + c] / 255.0f) / alpha, 1.0f)) * alpha;
            dst[i + 3] = alpha;
        }
    });
    return PlacedPicture{std::move(data), {x0, y0}, s};
}

}  // namespace compositor
