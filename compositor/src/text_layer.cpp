/*
 * Renders one text layer into a float RGBA picture. The text is cut into paragraphs, laid out, and
 * gathered as one path of glyph outlines plus a separate set of colour glyphs. All geometry stays
 * in layer units until the bounds are known; only then are the scale and pixel size chosen and the
 * path moved to pixels. Painting goes from back to front: background, outline, fill, colour
 * glyphs. The result carries its top left corner in layer units and its scale along with the
 * pixels.
 */
#include "compositor/text_layer.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "colour_glyphs.hpp"
#include "compositor/shapes_layer.hpp"
#include "glyph_outline.hpp"
#include "raster/canvas.hpp"
#include "raster/mask_path.hpp"
#include "raster/path.hpp"
#include "render_budget.hpp"
#include "text/text_layer_input.hpp"
#include "text/text_layout.hpp"

namespace compositor {
namespace {

using raster::Path;

// Counts UTF-8 characters by leaving out continuation bytes (10xxxxxx): a two-byte letter followed
// by "a" is 3 bytes but 2 characters.
std::size_t char_count(std::string_view s) {
    return static_cast<std::size_t>(std::ranges::count_if(
        s, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The characters of the paragraph before the character holding byte `cluster`.
std::size_t chars_before(std::string_view paragraph, std::uint64_t cluster) {
    // A cluster past the end is clamped and so counts the whole paragraph. One that points inside
    // a character steps back to its lead byte, since otherwise that character would be counted as
    // standing before itself.
    std::size_t at = std::min<std::uint64_t>(cluster, paragraph.size());
    while (at > 0 && at < paragraph.size() &&
           (static_cast<unsigned char>(paragraph[at]) & 0xC0) == 0x80)
        --at;
    return char_count(paragraph.substr(0, at));
}

// src over pixel, src = coverage times the colour.
void over(float* px, float coverage, const raster::Rgba& colour) {
    // Negated so that a NaN coverage leaves the pixel alone, as zero does.
    if (!(coverage > 0)) return;
    // All four channels are scaled by the coverage alone, so the colour must come with alpha
    // already multiplied in. Coverage 0.5 of an opaque 0.8 over 0.2 gives 0.4 + 0.5 * 0.2 = 0.5.
    const float a = coverage * colour[3];
    for (int c = 0; c < 4; ++c) px[c] = coverage * colour[c] + (1 - a) * px[c];
}

}  // namespace

std::unique_ptr<raster::LayerText> clone_text_run(const raster::LayerText& text) {
    return std::make_unique<raster::LayerText>(text);
}

// Takes ownership of the layer, and t refers into it until the return. Null, no visible glyph, a
// size out of range or a refused charge give nullopt.
std::optional<PlacedPicture> render_text_layer(std::unique_ptr<raster::LayerText> layer,
                                               text::TextContext& context, double s0) {
    if (!layer) return std::nullopt;
    const raster::LayerText& t = *layer;
    // 1-3: one paragraph per line feed, one span each
    std::vector<std::string> texts;
    // Empty text still gives one empty paragraph, and a trailing line feed gives a last empty one:
    // "a\n" becomes "a" and "".
    for (std::size_t start = 0;;) {
        const std::size_t end = t.text.find('\n', start);
        texts.push_back(
            t.text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::vector<text::TextParagraph> paragraphs;
    // Characters of the text before each paragraph, line feeds left out: "ab\ncd" gives 0 and 2,
    // so line feeds use up none of visible_chars.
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

    // 4-6: the visible glyphs' outlines in layer units, the first line's baseline at y = 0 (the
    // layout puts it one ascent below the area's top)
    const double first_baseline = layout.lines.empty() ? 0.0 : layout.lines.front().baseline;
    Path path;
    ColourGlyphs colour_glyphs;
    for (const text::TextLine& line : layout.lines) {
        // Guards the lookups in texts and first_char below.
        if (line.paragraph >= texts.size()) continue;
        double offset = 0;
        if (!t.box_width) {
            double lo = INFINITY, hi = -INFINITY;
            for (const text::GlyphRun& run : line.glyph_runs)
                for (const text::PositionedGlyph& g : run.glyphs) {
                    lo = std::min<double>(lo, g.x);
                    hi = std::max<double>(hi, g.x + g.advance);
                }
            // A line without glyphs leaves hi - lo at minus infinity, which becomes width 0.
            const double width = hi - lo > 0 ? hi - lo : 0;
            offset = t.align == raster::TextAlign::Right    ? -width
                     : t.align == raster::TextAlign::Center ? -width / 2
                                                            : 0;
        }
        const std::string_view paragraph = texts[line.paragraph];
        for (const text::GlyphRun& run : line.glyph_runs) {
            if (!run.face) continue;
            const text::FontFace& face = *run.face;
            // At size 64 and 2048 units per em, k is 1/32, so 1024 font units become 32 layer
            // units.
            const double k = run.size / face.units_per_em;
            const double slant =
                face.has_skew ? std::tan(face.skew_angle * 0.017453292519943295) : 0.0;
            for (const text::PositionedGlyph& g : run.glyphs) {
                if (g.glyph == text::blank_glyph_id) continue;
                // Counting starts at zero: with visible_chars 3, the character that has three
                // before it is the first one hidden.
                if (first_char[line.paragraph] + chars_before(paragraph, g.cluster) >=
                    t.visible_chars)
                    continue;
                // font units (y up) to layer units (y down)
                const raster::Affine to_layer{
                    k * run.horizontal_scale, 0, -k * slant, -k, g.x + offset,
                    g.y - first_baseline};
                const Path outline = glyph_outline(face, g.glyph);
                // An outline wins; only a glyph without one is tried as a colour glyph, kept apart
                // because it is neither stroked nor filled.
                if (!outline.empty()) {
                    const Path placed = raster::transform_path(outline, to_layer);
                    path.insert(path.end(), placed.begin(), placed.end());
                } else if (face.colour_glyphs) {
                    colour_glyphs.place(face, g.glyph, to_layer);
                }
            }
        }
    }
    // 7-8: bounds in whole layer units
    auto box = raster::path_bounds(path);
    // Colour glyphs are not in the path, so without this union a text made only of them would
    // count as empty.
    if (const auto c = colour_glyphs.bounds())
        box = box ? raster::PathBounds{std::min(box->x0, c->x0), std::min(box->y0, c->y0),
                                       std::max(box->x1, c->x1), std::max(box->y1, c->y1)}
                  : *c;
    if (!box) return std::nullopt;
    // Half of the stroke lies outside the glyph edge: an outline of 4 and a margin of 10 grow each
    // side by 12.
    double grow = 0;
    if (t.outline && t.outline->width > 0) grow += t.outline->width / 2.0;
    if (t.background) grow += t.background->margin;
    const double minx = std::floor(box->x0 - grow), miny = std::floor(box->y0 - grow);
    const double sx = std::ceil(box->x1 + grow) + 1 - minx,
                 sy = std::ceil(box->y1 + grow) + 1 - miny;
    // 9-10: the scale and the pixel path
    const double s = fit_vector_scale(sx, sy, s0);
    const double Wd = std::ceil(sx * s), Hd = std::ceil(sy * s);
    // Tested before the casts, because converting a double that does not fit is undefined; the
    // negated form also turns NaN away.
    if (!(Wd >= 1 && Hd >= 1 && Wd <= 16384 && Hd <= 16384)) return std::nullopt;
    const auto W = static_cast<std::uint32_t>(Wd), H = static_cast<std::uint32_t>(Hd);
    // the picture, and the outline's or the fill's Cairo surface with its coverage
    const auto drawing = charge_drawing(W, H, std::uint64_t{W} * H * (16 + 1 + 4));
    // Charged before the pixels are allocated, at 21 bytes a pixel: 1000 by 500 asks for
    // 10,500,000.
    if (!drawing) return std::nullopt;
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
    // Stroked before the fill, which then covers the inner half of the stroke. If no canvas can be
    // made, the text is drawn without its outline.
    if (t.outline && t.outline->width > 0)
        if (auto canvas = raster::Canvas::create(W, H, raster::Canvas::Format::Coverage)) {
            cairo_t* cr = canvas->context();
            // The path is already in pixels, so the width needs the scale too.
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
    // Comes last, so colour glyphs lie on top; they take only the fill's alpha, not its colour.
    colour_glyphs.composite(*data, s, minx, miny, t.fill[3]);
    return PlacedPicture{std::move(data), {minx, miny}, s};
}

}  // namespace compositor
