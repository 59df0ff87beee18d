#include "shapes/paint.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "cairo_line_style.hpp"
#include "shapes/dense_path.hpp"
#include "shapes/gradient_stops.hpp"
#include "shapes/render_shape_tree.hpp"
#include "shapes/stroke_outline.hpp"
#include "shapes/stroke_settings.hpp"

namespace shapes {
namespace {

cairo_matrix_t to_cairo(const Affine& m) {
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

// The pattern matrix (user space to pattern space) of a paint transform; nothing when it cannot
// be inverted.
std::optional<cairo_matrix_t> pattern_matrix(const Affine& paint_transform) {
    const double det = raster::affine_determinant(paint_transform);
    if (!(det != 0) || !std::isfinite(det) || !raster::affine_is_finite(paint_transform))
        return std::nullopt;
    return to_cairo(raster::invert_affine(paint_transform, det));
}

// A transparent surface of the size; nothing when the rasteriser cannot make it.
SharedSurface blank_surface(std::uint32_t width, std::uint32_t height) {
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    return SharedSurface(surface, cairo_surface_destroy);
}

double layer_alpha(float opacity) {
    return opacity <= 1 ? opacity : 1.0;
}

double area_scale(const Affine& m) {
    return std::sqrt(std::abs(raster::affine_determinant(m)));
}

std::optional<PreparedPaint> gradient_paint(const GradientPaint& g, float opacity) {
    const auto matrix = pattern_matrix(g.transform);
    if (!matrix) return std::nullopt;
    cairo_pattern_t* pattern;
    if (g.radial) {
        const Point2d focal = g.focal.value_or(g.start);
        const double r = std::hypot(g.end[0] - g.start[0], g.end[1] - g.start[1]);
        pattern = cairo_pattern_create_radial(focal[0], focal[1], 0, g.start[0], g.start[1], r);
    } else {
        pattern = cairo_pattern_create_linear(g.start[0], g.start[1], g.end[0], g.end[1]);
    }
    for (const RasterStop& s : expand_gradient_stops(g.stops, opacity))
        cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.colour[0], s.colour[1], s.colour[2],
                                          s.colour[3]);
    cairo_pattern_set_extend(pattern, g.extend == ExtendMode::Pad      ? CAIRO_EXTEND_PAD
                                      : g.extend == ExtendMode::Repeat ? CAIRO_EXTEND_REPEAT
                                                                       : CAIRO_EXTEND_REFLECT);
    cairo_pattern_set_matrix(pattern, &*matrix);
    return PreparedPaint(pattern, 1.0);
}

// 0 for a component that is not above 0, NaN included.
std::uint8_t to_byte(float c) {
    if (!(c > 0)) return 0;
    return static_cast<std::uint8_t>(std::min(std::round(static_cast<double>(c) * 255), 255.0));
}

std::optional<PreparedPaint> freeform_paint(const FreeformGradientPaint& f, const Path& path,
                                            const Affine& transform, float opacity) {
    if (f.points.empty() || path.empty()) return std::nullopt;
    const auto bounds = raster::path_bounds(path);
    if (!bounds) return std::nullopt;
    const double bw = bounds->x1 - bounds->x0, bh = bounds->y1 - bounds->y0;
    if (!(bw > 0) || !(bh > 0) || !std::isfinite(bw) || !std::isfinite(bh)) return std::nullopt;
    const double s = area_scale(transform);
    const auto side = [](double v) {
        return static_cast<std::uint32_t>(std::isnan(v) ? 2 : std::clamp(std::ceil(v), 2.0, 512.0));
    };
    const std::uint32_t W = side(bw * s), H = side(bh * s);
    const SharedSurface surface = blank_surface(W, H);
    if (!surface) return std::nullopt;
    std::uint8_t* data = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) {
            const Point2d p{bounds->x0 + (x + 0.5) / W * bw, bounds->y0 + (y + 0.5) / H * bh};
            std::array<double, 4> sum{};
            double weights = 0;
            const Rgba* exact = nullptr;
            for (const ColorPoint& c : f.points) {
                const double dx = p[0] - c.position[0], dy = p[1] - c.position[1];
                const double d2 = dx * dx + dy * dy;
                if (d2 < 1e-12) {
                    exact = &c.colour;
                    break;
                }
                const double spread = std::isnan(c.spread) ? 0 : std::clamp(c.spread, 0.0, 4.0);
                const double w = (spread + 0.25) / d2;
                for (int i = 0; i < 4; ++i) sum[i] += w * c.colour[i];
                weights += w;
            }
            Rgba colour{0, 0, 0, 0};
            if (exact)
                colour = *exact;
            else if (weights > 0)
                for (int i = 0; i < 4; ++i) colour[i] = static_cast<float>(sum[i] / weights);
            // straight bytes premultiplied, stored B, G, R, A
            std::uint8_t* px = data + y * stride + std::size_t{x} * 4;
            const std::uint8_t a = to_byte(colour[3]);
            for (int i = 0; i < 3; ++i)
                px[2 - i] = static_cast<std::uint8_t>((to_byte(colour[i]) * a + 127) / 255);
            px[3] = a;
        }
    cairo_surface_mark_dirty(surface.get());
    return picture_paint(surface, {bw / W, 0, 0, bh / H, bounds->x0, bounds->y0}, false,
                         layer_alpha(opacity));
}

std::optional<PreparedPaint> pattern_paint(ShapeRenderContext& context, const PatternPaint& p,
                                           const Affine& transform, float opacity) {
    const auto& patterns = context.tree().patterns;
    const auto def =
        std::ranges::find_if(patterns, [&](const auto& d) { return d && d->id == p.pattern_id; });
    if (def == patterns.end()) return std::nullopt;
    const PatternDef& d = **def;
    const double tx0 = std::min(d.x0, d.x1), ty0 = std::min(d.y0, d.y1);
    const double tw = std::max(d.x0, d.x1) - tx0, th = std::max(d.y0, d.y1) - ty0;
    if (!(tw > 1e-9) || !(th > 1e-9) || !std::isfinite(tw) || !std::isfinite(th))
        return std::nullopt;
    const double s = area_scale(compose_transform(transform, p.transform));
    const auto side = [](double v) {
        return static_cast<std::uint16_t>(std::isnan(v) ? 1
                                                        : std::clamp(std::ceil(v), 1.0, 2048.0));
    };
    const std::uint16_t W = side(tw * s), H = side(th * s);
    const Affine tile{W / tw, 0, 0, H / th, -tx0 * W / tw, -ty0 * H / th};
    const Affine back = compose_transform(p.transform, {tw / W, 0, 0, th / H, tx0, ty0});

    ShapeBudgets& budgets = context.budgets();
    const auto key = std::tuple{p.pattern_id, W, H};
    SharedSurface tile_surface;
    if (const auto hit = budgets.patterns.find(key); hit != budgets.patterns.end()) {
        tile_surface = hit->second;
    } else {
        if (add_saturating(budgets.instances, d.children.size()) > max_shape_instances)
            return std::nullopt;
        if (add_saturating(budgets.pattern_pixels, std::uint64_t{W} * H) > max_pattern_pixels)
            return std::nullopt;
        auto sub = context.nested_context(W, H, tile);
        if (!sub) return std::nullopt;
        for (const NodeHandle& child : d.children)
            if (child) render_shape_tree(*sub, *child, tile, 1);
        // tiles may nest: the cache is looked at again only now, replacing any entry stored
        // while this tile was drawn
        tile_surface = std::move(*sub).finish_surface();
        budgets.patterns[key] = tile_surface;
    }
    return picture_paint(tile_surface, back, true, layer_alpha(opacity));
}

// Fills or strokes the current path with the paint: directly at full alpha, else through a
// group painted with that alpha, always with the current operator.
void draw_with(ShapeRenderContext& context, const PreparedPaint& paint, bool stroke) {
    cairo_t* cr = context.cairo();
    if (paint.alpha() >= 1) {
        cairo_set_source(cr, paint.pattern());
        stroke ? cairo_stroke(cr) : cairo_fill(cr);
        return;
    }
    const cairo_operator_t op = cairo_get_operator(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source(cr, paint.pattern());
    stroke ? cairo_stroke(cr) : cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, op);
    cairo_identity_matrix(cr);
    cairo_paint_with_alpha(cr, paint.alpha());
    cairo_set_matrix(cr, &m);
}

void fill_path(ShapeRenderContext& context, const Path& path, FillRule rule, const Paint& paint,
               float opacity, const Affine& transform) {
    cairo_t* cr = context.cairo();
    set_geometry_transform(context, transform);
    const auto prepared = apply_paint(context, paint, path, transform, opacity);
    if (!prepared) return;
    // a pattern tile drawn meanwhile may have moved the transform
    set_geometry_transform(context, transform);
    cairo_set_fill_rule(
        cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    context.canvas().add_path(path);
    draw_with(context, *prepared, false);
}

}  // namespace

PreparedPaint::PreparedPaint(PreparedPaint&& other) noexcept
    : pattern_(std::exchange(other.pattern_, nullptr)), alpha_(other.alpha_) {}

PreparedPaint::~PreparedPaint() {
    if (pattern_) cairo_pattern_destroy(pattern_);
}

int cairo_operator_of(ShapeBlend blend) {
    static constexpr cairo_operator_t ops[16] = {
        CAIRO_OPERATOR_OVER,          CAIRO_OPERATOR_DARKEN,         CAIRO_OPERATOR_MULTIPLY,
        CAIRO_OPERATOR_COLOR_BURN,    CAIRO_OPERATOR_LIGHTEN,        CAIRO_OPERATOR_SCREEN,
        CAIRO_OPERATOR_COLOR_DODGE,   CAIRO_OPERATOR_OVERLAY,        CAIRO_OPERATOR_SOFT_LIGHT,
        CAIRO_OPERATOR_HARD_LIGHT,    CAIRO_OPERATOR_DIFFERENCE,     CAIRO_OPERATOR_EXCLUSION,
        CAIRO_OPERATOR_HSL_HUE,       CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR,
        CAIRO_OPERATOR_HSL_LUMINOSITY};
    const auto i = static_cast<std::size_t>(blend);
    return i < 16 ? ops[i] : CAIRO_OPERATOR_OVER;
}

void set_geometry_transform(ShapeRenderContext& context, const Affine& transform) {
    const cairo_matrix_t m = to_cairo(transform);
    cairo_set_matrix(context.cairo(), &m);
}

SharedSurface picture_surface(const Pixmap& picture) {
    SharedSurface surface = blank_surface(picture.width, picture.height);
    if (!surface) return nullptr;
    std::uint8_t* data = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* s = &picture.rgba[(std::size_t{y} * picture.width + x) * 4];
            std::uint8_t* d = data + y * stride + std::size_t{x} * 4;
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

PreparedPaint picture_paint(const SharedSurface& surface, const Affine& placement, bool repeat,
                            double alpha) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
    cairo_pattern_set_extend(pattern, repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    if (const auto m = pattern_matrix(placement))
        cairo_pattern_set_matrix(pattern, &*m);
    else
        alpha = 0;
    return PreparedPaint(pattern, alpha);
}

std::optional<PreparedPaint> apply_paint(ShapeRenderContext& context, const Paint& paint,
                                         const Path& path, const Affine& transform, float opacity) {
    if (!(opacity > 0)) return std::nullopt;
    if (const auto* s = std::get_if<SolidPaint>(&paint)) {
        const double a = std::clamp(static_cast<double>(s->colour[3]) * opacity, 0.0, 1.0);
        return PreparedPaint(cairo_pattern_create_rgba(s->colour[0], s->colour[1], s->colour[2],
                                                       std::isnan(a) ? 0 : a),
                             1.0);
    }
    if (const auto* g = std::get_if<GradientPaint>(&paint)) return gradient_paint(*g, opacity);
    if (const auto* f = std::get_if<FreeformGradientPaint>(&paint))
        return freeform_paint(*f, path, transform, opacity);
    return pattern_paint(context, std::get<PatternPaint>(paint), transform, opacity);
}

void draw_geometry(ShapeRenderContext& context, const Path& elements, FillRule rule,
                   const std::vector<PaintLayer>& layers, const Affine& transform) {
    cairo_t* cr = context.cairo();
    // fills and simple strokes draw the flattened form of a small dense path
    const std::optional<Path> flattened = flatten_small_dense_path(elements, transform);
    const Path& drawn = flattened ? *flattened : elements;
    for (const PaintLayer& layer : layers) {
        if (const auto* fill = std::get_if<FillLayer>(&layer)) {
            if (!fill->enabled) continue;
            cairo_set_operator(cr, static_cast<cairo_operator_t>(cairo_operator_of(fill->blend)));
            fill_path(context, drawn, rule, fill->paint, fill->opacity, transform);
            continue;
        }
        const StrokeLayer& stroke = std::get<StrokeLayer>(layer);
        if (!stroke.enabled || !(stroke.width > 0)) continue;
        cairo_set_operator(cr, static_cast<cairo_operator_t>(cairo_operator_of(stroke.blend)));
        if (stroke_needs_outline(stroke)) {
            const Path outline = stroke_outline(elements, rule, stroke);
            if (!outline.empty())
                fill_path(context, outline, FillRule::NonZero, stroke.paint, stroke.opacity,
                          transform);
            continue;
        }
        set_geometry_transform(context, transform);
        const auto prepared = apply_paint(context, stroke.paint, drawn, transform, stroke.opacity);
        if (!prepared) continue;
        set_geometry_transform(context, transform);
        const RasterStroke s = stroke_settings(stroke, drawn);
        set_cairo_stroke(cr, s);
        cairo_new_path(cr);
        context.canvas().add_path(drawn);
        draw_with(context, *prepared, true);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_dash(cr, nullptr, 0, 0);
}

}  // namespace shapes
