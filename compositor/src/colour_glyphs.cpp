/*
 * Draws glyphs that have a PNG colour bitmap into a float picture. `place` finds a glyph's extents
 * and decoded picture and records the box it fills in layer units; `bounds` unites those boxes,
 * and `composite` draws them in the order they were placed. Decoded pictures are kept by font and
 * glyph, and placed entries share them through shared pointers. Colours are converted once to
 * premultiplied linear floats, so sampling and compositing are plain weighted sums.
 */
#include "colour_glyphs.hpp"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "raster/srgb.hpp"
#include "shapes/image_node.hpp"

namespace compositor {
namespace {

// Bilinear sample of a picture at (u, v) in its pixels, edges padded.
std::array<float, 4> sample(const LinearPicture& p, double u, double v) {
    // Pixel centres lie at half units: in a picture 4 wide, u = 2.25 gives x = 1.75, a mix of
    // columns 1 and 2 with weight 0.75 on column 2. The picture must be at least 1 x 1, or the
    // clamp bounds would be reversed.
    const double x = std::clamp(u - 0.5, 0.0, p.width - 1.0),
                 y = std::clamp(v - 0.5, 0.0, p.height - 1.0);
    const auto x0 = static_cast<std::uint32_t>(x), y0 = static_cast<std::uint32_t>(y);
    const std::uint32_t x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const float fx = static_cast<float>(x - x0), fy = static_cast<float>(y - y0);
    const float* a = &p.rgba[(std::size_t{y0} * p.width + x0) * 4];
    const float* b = &p.rgba[(std::size_t{y0} * p.width + x1) * 4];
    const float* c = &p.rgba[(std::size_t{y1} * p.width + x0) * 4];
    const float* d = &p.rgba[(std::size_t{y1} * p.width + x1) * 4];
    std::array<float, 4> out;
    for (int i = 0; i < 4; ++i)
        out[i] = (a[i] * (1 - fx) + b[i] * fx) * (1 - fy) + (c[i] * (1 - fx) + d[i] * fx) * fy;
    return out;
}

// Premultiplied sRGB bytes as premultiplied linear floats.
LinearPicture linear_picture(const shapes::Pixmap& p) {
    LinearPicture out{std::vector<float>(p.rgba.size()), p.width, p.height};
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        // The sRGB curve is not linear, so colour is divided by alpha before decoding and
        // multiplied back after. A byte of 64 under alpha 128 decodes 0.5 to about 0.214 and
        // stores about 0.107. The limit of 1 covers a colour byte above its alpha; zero alpha
        // keeps the zeros the vector started with.
        const float alpha = p.rgba[i + 3] / 255.0f;
        out.rgba[i + 3] = alpha;
        if (alpha > 0)
            for (int c = 0; c < 3; ++c)
                out.rgba[i + c] =
                    raster::srgb_decode(std::min(p.rgba[i + c] / 255.0f / alpha, 1.0f)) * alpha;
    }
    return out;
}

std::shared_ptr<const LinearPicture> decoded_picture(hb_font_t* font, std::uint32_t glyph) {
    hb_blob_t* blob = hb_ot_color_glyph_reference_png(font, glyph);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    std::shared_ptr<const LinearPicture> out;
    if (length > 0)
        if (const auto picture = shapes::decode_image_data(
                std::span(reinterpret_cast<const std::uint8_t*>(data), length)))
            out = std::make_shared<const LinearPicture>(linear_picture(*picture));
    // The encoded bytes belong to the blob, so it is released after decoding. The reference must
    // be given back even when the blob is empty.
    hb_blob_destroy(blob);
    return out;
}

// The pixels from `lo` to `hi` (pixel units) of a side of `size` pixels: whole pixels, clamped.
std::pair<std::uint64_t, std::uint64_t> pixel_span(double lo, double hi, std::uint64_t size) {
    const auto clamp = [&](double v) {
        // Clamping comes before the cast because converting a negative double to an unsigned
        // integer is undefined. A span of 2.3 to 5.2 becomes pixels 2 up to, not including, 6.
        return static_cast<std::uint64_t>(std::clamp(v, 0.0, static_cast<double>(size)));
    };
    return {clamp(std::floor(lo)), clamp(std::ceil(hi))};
}

}  // namespace

// A failed decode is stored as a null pointer, so it is not tried again. The key holds the font's
// bare address, so fonts must outlive their entries here. The returned reference stays valid as
// the map grows, since map nodes do not move.
const std::shared_ptr<const LinearPicture>& ColourGlyphs::picture_of(const text::FontFace& face,
                                                                     std::uint32_t glyph) {
    hb_font_t* font = face.font.get();
    const auto key = std::pair<const void*, std::uint32_t>{font, glyph};
    if (const auto hit = pictures_.find(key); hit != pictures_.end()) return hit->second;
    return pictures_.emplace(key, decoded_picture(font, glyph)).first->second;
}

bool ColourGlyphs::place(const text::FontFace& face, std::uint32_t glyph,
                         const raster::Affine& to_layer) {
    hb_glyph_extents_t e{};
    if (!hb_font_get_glyph_extents(face.font.get(), glyph, &e)) return false;
    const auto& picture = picture_of(face, glyph);
    if (!picture) return false;
    const raster::Point2d a =
        raster::apply_affine(to_layer, {double(e.x_bearing), double(e.y_bearing)});
    const raster::Point2d b = raster::apply_affine(
        to_layer, {double(e.x_bearing + e.width), double(e.y_bearing + e.height)});
    // The mapped corners can arrive in either order, for instance when the transform flips y, so
    // the minimum and maximum are taken on each axis.
    placed_.push_back(
        {picture,
         {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])}});
    return true;
}

std::optional<raster::PathBounds> ColourGlyphs::bounds() const {
    std::optional<raster::PathBounds> box;
    for (const Placed& p : placed_)
        box = box ? raster::PathBounds{std::min(box->x0, p.box.x0), std::min(box->y0, p.box.y0),
                                       std::max(box->x1, p.box.x1), std::max(box->y1, p.box.y1)}
                  : p.box;
    return box;
}

void ColourGlyphs::composite(raster::PictureData& picture, double s, double min_x, double min_y,
                             float alpha) const {
    const std::uint64_t W = picture.width, H = picture.height;
    float* px = picture.samples.data();
    for (const Placed& placed : placed_) {
        const LinearPicture& glyph = *placed.picture;
        const double X0 = (placed.box.x0 - min_x) * s, Y0 = (placed.box.y0 - min_y) * s;
        const double X1 = (placed.box.x1 - min_x) * s, Y1 = (placed.box.y1 - min_y) * s;
        const auto [xs, xe] = pixel_span(X0, X1, W);
        const auto [ys, ye] = pixel_span(Y0, Y1, H);
        for (std::uint64_t y = ys; y < ye; ++y)
            for (std::uint64_t x = xs; x < xe; ++x) {
                const double cx = double(x) + 0.5, cy = double(y) + 0.5;
                // A pixel is drawn when its centre lies in the half-open box, so two boxes sharing
                // an edge never both claim it. Passing this test also proves X1 > X0 and Y1 > Y0,
                // which keeps the divisions below from dividing by zero.
                if (cx < X0 || cx >= X1 || cy < Y0 || cy >= Y1) continue;
                const auto src = sample(glyph, (cx - X0) / (X1 - X0) * glyph.width,
                                        (cy - Y0) / (Y1 - Y0) * glyph.height);
                float* p = px + (y * W + x) * 4;
                const float a = src[3] * alpha;
                // Source over with premultiplied colour: a sample alpha of 0.5 with `alpha` 0.5
                // gives a = 0.25, so 0.75 of the old pixel remains.
                for (int ch = 0; ch < 4; ++ch) p[ch] = src[ch] * alpha + (1 - a) * p[ch];
            }
    }
}

}  // namespace compositor
