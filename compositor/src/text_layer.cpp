#include "compositor/text_layer.hpp"

#include <cairo.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "compositor/shapes_layer.hpp"
#include "raster/canvas.hpp"
#include "raster/mask_path.hpp"
#include "raster/path.hpp"
#include "shapes/image_node.hpp"
#include "text/text_layer_input.hpp"
#include "text/text_layout.hpp"

namespace compositor {
namespace {

using raster::Path;
using raster::PathVerb;
using raster::Point2d;

// Maps font units (y up) into layer units (y down) for one glyph.
struct GlyphMap {
    double k, h, t, gx, gy;
    Point2d operator()(double X, double Y) const {
        return {k * h * X - k * t * Y + gx, -k * Y + gy};
    }
};

struct DrawTarget {
    Path* path;
    GlyphMap map;
};

void on_move(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    auto* d = static_cast<DrawTarget*>(data);
    d->path->push_back({PathVerb::Move, {d->map(x, y)}});
}
void on_line(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    auto* d = static_cast<DrawTarget*>(data);
    d->path->push_back({PathVerb::Line, {d->map(x, y)}});
}
void on_quad(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y,
             void*) {
    auto* d = static_cast<DrawTarget*>(data);
    d->path->push_back({PathVerb::Quad, {d->map(cx, cy), d->map(x, y)}});
}
void on_cubic(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x,
              float c2y, float x, float y, void*) {
    auto* d = static_cast<DrawTarget*>(data);
    d->path->push_back({PathVerb::Cubic, {d->map(c1x, c1y), d->map(c2x, c2y), d->map(x, y)}});
}
void on_close(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
    static_cast<DrawTarget*>(data)->path->push_back({PathVerb::Close, {}});
}

hb_draw_funcs_t* draw_funcs() {
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, on_move, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, on_line, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, on_quad, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, on_cubic, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, on_close, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

// A colour glyph's picture over its box in layer units.
struct ColourGlyph {
    shapes::SharedPixmap picture;
    double x0, y0, x1, y1;
};

std::size_t char_count(std::string_view s) {
    return static_cast<std::size_t>(std::ranges::count_if(
        s, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The characters of the paragraph before the character holding byte `cluster`.
std::size_t chars_before(std::string_view paragraph, std::uint64_t cluster) {
    std::size_t at = std::min<std::uint64_t>(cluster, paragraph.size());
    while (at > 0 && at < paragraph.size() &&
           (static_cast<unsigned char>(paragraph[at]) & 0xC0) == 0x80)
        --at;
    return char_count(paragraph.substr(0, at));
}

std::optional<ColourGlyph> colour_glyph(const text::FontFace& face, std::uint32_t glyph,
                                        const GlyphMap& map) {
    hb_font_t* font = face.font.get();
    hb_blob_t* blob = hb_ot_color_glyph_reference_png(font, glyph);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    std::optional<ColourGlyph> out;
    hb_glyph_extents_t e{};
    if (length > 0 && hb_font_get_glyph_extents(font, glyph, &e)) {
        auto picture = shapes::decode_image_data(
            std::span(reinterpret_cast<const std::uint8_t*>(data), length));
        if (picture) {
            const Point2d a = map(e.x_bearing, e.y_bearing);
            const Point2d b = map(e.x_bearing + e.width, e.y_bearing + e.height);
            out = ColourGlyph{std::make_shared<const shapes::Pixmap>(std::move(*picture)),
                              std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]),
                              std::max(a[1], b[1])};
        }
    }
    hb_blob_destroy(blob);
    return out;
}

float linear(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// src over pixel, src = coverage times the colour.
void over(float* px, float coverage, const raster::Rgba& colour) {
    if (!(coverage > 0)) return;
    const float a = coverage * colour[3];
    for (int c = 0; c < 4; ++c) px[c] = coverage * colour[c] + (1 - a) * px[c];
}

// Bilinear premultiplied sample of a picture at (u, v) in its pixels, edges padded.
std::array<float, 4> sample(const shapes::Pixmap& p, double u, double v) {
    const double x = std::clamp(u - 0.5, 0.0, p.width - 1.0),
                 y = std::clamp(v - 0.5, 0.0, p.height - 1.0);
    const auto x0 = static_cast<std::uint32_t>(x), y0 = static_cast<std::uint32_t>(y);
    const std::uint32_t x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const double fx = x - x0, fy = y - y0;
    std::array<float, 4> out{};
    for (int c = 0; c < 4; ++c) {
        const auto at = [&](std::uint32_t xx, std::uint32_t yy) {
            return p.rgba[(std::size_t{yy} * p.width + xx) * 4 + c] / 255.0;
        };
        out[c] = static_cast<float>((at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
                                    (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy);
    }
    // premultiplied sRGB to premultiplied linear
    if (out[3] > 0)
        for (int c = 0; c < 3; ++c) out[c] = linear(std::min(out[c] / out[3], 1.0f)) * out[3];
    return out;
}

}  // namespace

std::unique_ptr<raster::LayerText> clone_text_run(const raster::LayerText& text) {
    return std::make_unique<raster::LayerText>(text);
}

std::optional<PlacedPicture> render_text_layer(std::unique_ptr<raster::LayerText> layer,
                                               text::TextContext& context, double s0) {
    if (!layer) return std::nullopt;
    const raster::LayerText& t = *layer;
    // 1-3: one paragraph per line feed, one span each
    std::vector<std::string> texts;
    for (std::size_t start = 0;;) {
        const std::size_t end = t.text.find('\n', start);
        texts.push_back(
            t.text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::vector<text::TextParagraph> paragraphs;
    std::vector<std::size_t> first_char;
    std::size_t chars = 0;
    for (const std::string& p : texts) {
        text::RunStyle style;
        style.family = t.family;
        style.weight = t.weight;
        style.width = 100;
        style.style = t.italic ? text::italic_style : text::upright_style;
        style.size = t.size;
        style.tracking = t.tracking;
        paragraphs.push_back(text::text_layer_paragraph(
            {p, style, t.leading, static_cast<std::uint8_t>(t.align), t.box_width.has_value()}));
        first_char.push_back(chars);
        chars += char_count(p);
    }
    const text::TextLayout layout = text::layout_text_block(
        paragraphs, text::text_layer_area(t.box_width), context, text::LayoutSettings{});

    // 4-6: the visible glyphs' outlines in layer units
    Path path;
    std::vector<ColourGlyph> colour_glyphs;
    for (const text::TextLine& line : layout.lines) {
        if (line.paragraph >= texts.size()) continue;
        double offset = 0;
        if (!t.box_width) {
            double lo = INFINITY, hi = -INFINITY;
            for (const text::GlyphRun& run : line.glyph_runs)
                for (const text::PositionedGlyph& g : run.glyphs) {
                    lo = std::min<double>(lo, g.x);
                    hi = std::max<double>(hi, g.x + g.advance);
                }
            const double width = hi - lo > 0 ? hi - lo : 0;
            offset = t.align == raster::TextAlign::Right    ? -width
                     : t.align == raster::TextAlign::Center ? -width / 2
                                                            : 0;
        }
        const std::string_view paragraph = texts[line.paragraph];
        for (const text::GlyphRun& run : line.glyph_runs) {
            if (!run.face) continue;
            const text::FontFace& face = *run.face;
            const double k = run.size / face.units_per_em;
            const double slant =
                face.has_skew ? std::tan(face.skew_angle * 0.017453292519943295) : 0.0;
            for (const text::PositionedGlyph& g : run.glyphs) {
                if (g.glyph == text::blank_glyph_id) continue;
                if (first_char[line.paragraph] + chars_before(paragraph, g.cluster) >=
                    t.visible_chars)
                    continue;
                const GlyphMap map{k, run.horizontal_scale, slant, g.x + offset, g.y};
                const std::size_t before = path.size();
                DrawTarget target{&path, map};
                hb_font_get_glyph_shape(face.font.get(), g.glyph, draw_funcs(), &target);
                if (path.size() == before && face.colour_glyphs)
                    if (auto c = colour_glyph(face, g.glyph, map))
                        colour_glyphs.push_back(std::move(*c));
            }
        }
    }
    // 7-8: bounds in whole layer units
    auto box = raster::path_bounds(path);
    for (const ColourGlyph& c : colour_glyphs)
        box = box ? raster::PathBounds{std::min(box->x0, c.x0), std::min(box->y0, c.y0),
                                       std::max(box->x1, c.x1), std::max(box->y1, c.y1)}
                  : raster::PathBounds{c.x0, c.y0, c.x1, c.y1};
    if (!box) return std::nullopt;
    double grow = 0;
    if (t.outline && t.outline->width > 0) grow += t.outline->width / 2.0;
    if (t.background) grow += t.background->margin;
    const double minx = std::floor(box->x0 - grow), miny = std::floor(box->y0 - grow);
    const double sx = std::ceil(box->x1 + grow) + 1 - minx,
                 sy = std::ceil(box->y1 + grow) + 1 - miny;
    // 9-10: the scale and the pixel path
    const double s = fit_vector_scale(sx, sy, s0);
    const double Wd = std::ceil(sx * s), Hd = std::ceil(sy * s);
    if (!(Wd >= 1 && Hd >= 1 && Wd <= 16384 && Hd <= 16384)) return std::nullopt;
    const auto W = static_cast<std::uint32_t>(Wd), H = static_cast<std::uint32_t>(Hd);
    const raster::Affine to_pixels{s, 0, 0, s, -s * minx, -s * miny};
    const Path pixel_path = raster::transform_path(path, to_pixels);

    // 11: background, outline, fill
    auto data = std::make_shared<raster::PictureData>();
    data->width = W;
    data->height = H;
    data->channels = 4;
    data->samples.assign(std::size_t{W} * H * 4, 0.0f);
    float* px = data->samples.data();
    const std::size_t pixels = std::size_t{W} * H;
    if (t.background)
        for (std::size_t i = 0; i < pixels; ++i) over(px + 4 * i, 1, t.background->color);
    if (t.outline && t.outline->width > 0)
        if (auto canvas = raster::Canvas::create(W, H, raster::Canvas::Format::Coverage)) {
            cairo_t* cr = canvas->context();
            cairo_set_line_width(cr, t.outline->width * s);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_miter_limit(cr, 4);
            canvas->add_path(pixel_path);
            cairo_stroke(cr);
            const raster::PictureHandle cov = raster::canvas_to_coverage(*canvas, W, H);
            for (std::size_t i = 0; i < pixels; ++i)
                over(px + 4 * i, cov->samples[i], t.outline->color);
        }
    if (!pixel_path.empty()) {
        const raster::PictureHandle cov =
            raster::rasterize_mask_path(W, H, pixel_path, raster::identity_affine, 0);
        for (std::size_t i = 0; i < pixels && i < cov->samples.size(); ++i)
            over(px + 4 * i, cov->samples[i], t.fill);
    }
    for (const ColourGlyph& c : colour_glyphs) {
        const double X0 = (c.x0 - minx) * s, Y0 = (c.y0 - miny) * s;
        const double X1 = (c.x1 - minx) * s, Y1 = (c.y1 - miny) * s;
        for (std::uint32_t y = 0; y < H; ++y)
            for (std::uint32_t x = 0; x < W; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                if (cx < X0 || cx >= X1 || cy < Y0 || cy >= Y1) continue;
                const auto src = sample(*c.picture, (cx - X0) / (X1 - X0) * c.picture->width,
                                        (cy - Y0) / (Y1 - Y0) * c.picture->height);
                float* p = px + (std::size_t{y} * W + x) * 4;
                const float a = src[3] * t.fill[3];
                for (int ch = 0; ch < 4; ++ch) p[ch] = src[ch] * t.fill[3] + (1 - a) * p[ch];
            }
    }
    return PlacedPicture{std::move(data), {minx, miny}, s};
}

}  // namespace compositor
