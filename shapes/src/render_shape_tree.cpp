#include "shapes/render_shape_tree.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "shapes/image_node.hpp"
#include "shapes/paint.hpp"
#include "shapes/primitive_path.hpp"

namespace shapes {
namespace {

struct Box {
    double x0, y0, x1, y1;
};

// The box of every point of the path, control points included; the empty box at the origin
// for a path without points.
Box point_box(const Path& path) {
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    bool any = false;
    for (const raster::PathElement& e : path) {
        const int n = e.verb == raster::PathVerb::Close   ? 0
                      : e.verb == raster::PathVerb::Quad  ? 2
                      : e.verb == raster::PathVerb::Cubic ? 3
                                                          : 1;
        for (int i = 0; i < n; ++i) {
            const Point2d p = e.points[i];
            b = {std::fmin(b.x0, p[0]), std::fmin(b.y0, p[1]), std::fmax(b.x1, p[0]),
                 std::fmax(b.y1, p[1])};
            if (std::isnan(p[0]) || std::isnan(p[1])) b = {NAN, NAN, NAN, NAN};
            any = true;
        }
    }
    return any ? b : Box{0, 0, 0, 0};
}

// Four times the widest reach of the enabled strokes beyond the path.
double stroke_margin(const std::vector<PaintLayer>& layers) {
    double extent = 0;
    for (const PaintLayer& layer : layers) {
        const auto* s = std::get_if<StrokeLayer>(&layer);
        if (!s || !s->enabled) continue;
        double w = s->width > 0 ? s->width : 0;
        if (s->width_profile) {
            double largest = 1.0;
            for (const WidthStop& stop : *s->width_profile)
                largest = std::fmax(largest, stop.factor);
            w *= largest;
        }
        const double e1 = s->alignment == StrokeAlignment::Center   ? w / 2
                          : s->alignment == StrokeAlignment::Inside ? 0
                                                                    : w;
        const double e2 = s->start_marker || s->end_marker ? 4 * w : 0;
        extent = std::max({extent, e1, e2});
    }
    return 4 * extent;
}

// Whether the node's device box misses the viewport, is degenerate or absurdly large.
bool culled(const ShapeRenderContext& context, Box local, double margin, const Affine& transform) {
    local = {local.x0 - margin, local.y0 - margin, local.x1 + margin, local.y1 + margin};
    Box d{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Point2d corner : {Point2d{local.x0, local.y0}, Point2d{local.x1, local.y0},
                                 Point2d{local.x1, local.y1}, Point2d{local.x0, local.y1}}) {
        const Point2d p = raster::apply_affine(transform, corner);
        d = {std::min(d.x0, p[0]), std::min(d.y0, p[1]), std::max(d.x1, p[0]),
             std::max(d.y1, p[1])};
        if (std::isnan(p[0]) || std::isnan(p[1])) return true;
    }
    // the size test comes before the pixel of growth, which would otherwise always pass it
    if (d.x1 - d.x0 < 0.25 && d.y1 - d.y0 < 0.25) return true;
    d = {d.x0 - 1, d.y0 - 1, d.x1 + 1, d.y1 + 1};
    const double iw = std::min(d.x1, static_cast<double>(context.width())) - std::max(d.x0, 0.0);
    const double ih = std::min(d.y1, static_cast<double>(context.height())) - std::max(d.y0, 0.0);
    if (std::isnan(iw) || std::isnan(ih)) return true;
    return d.x1 - d.x0 > 1e8 || d.y1 - d.y0 > 1e8;
}

std::uint8_t luminance(const std::uint8_t* px) {
    const float v = 0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2];
    return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
}

// Pops the compositing layer with its blend, opacity and mask.
void pop_layer(ShapeRenderContext& context, ShapeBlend blend, double opacity,
               const std::shared_ptr<const std::vector<std::uint8_t>>& mask) {
    cairo_t* cr = context.cairo();
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, static_cast<cairo_operator_t>(cairo_operator_of(blend)));
    cairo_identity_matrix(cr);
    if (!mask) {
        cairo_paint_with_alpha(cr, opacity);
    } else {
        const int w = context.width(), h = context.height();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_surface_flush(surface);
        std::uint8_t* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        if (data)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    data[y * stride + x] = static_cast<std::uint8_t>(
                        std::round((*mask)[std::size_t(y) * w + x] * opacity));
        cairo_surface_mark_dirty(surface);
        cairo_mask_surface(cr, surface, 0, 0);
        cairo_surface_destroy(surface);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void render_children(ShapeRenderContext& context, const NodeList& children, const Affine& transform,
                     std::uint32_t depth) {
    for (const NodeHandle& child : children)
        if (child) render_shape_tree(context, *child, transform, depth + 1);
}

void draw_content(ShapeRenderContext& context, const ShapeNode& node, const Affine& transform,
                  std::uint32_t depth) {
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, GroupContent> || std::is_same_v<C, BlendGroupContent>) {
                render_children(context, c.children, transform, depth);
            } else if constexpr (std::is_same_v<C, PathContent>) {
                draw_geometry(context, c.elements, c.fill_rule, c.paints, transform);
            } else if constexpr (std::is_same_v<C, PrimitiveContent>) {
                draw_geometry(context, primitive_path(c.shape), FillRule::NonZero, c.paints,
                              transform);
            } else if constexpr (std::is_same_v<C, ImageContent>) {
                draw_image_node(context, c, transform);
            } else if constexpr (std::is_same_v<C, ClipGroupContent>) {
                const auto outline = c.clip ? node_outline(*c.clip) : std::nullopt;
                if (!outline) {
                    render_children(context, c.children, transform, depth);
                    return;
                }
                cairo_t* cr = context.cairo();
                cairo_save(cr);
                set_geometry_transform(context, compose_transform(transform, c.clip->transform));
                cairo_set_fill_rule(cr, outline->second == FillRule::EvenOdd
                                            ? CAIRO_FILL_RULE_EVEN_ODD
                                            : CAIRO_FILL_RULE_WINDING);
                cairo_new_path(cr);
                context.canvas().add_path(outline->first);
                cairo_clip(cr);
                render_children(context, c.children, transform, depth);
                cairo_restore(cr);
            } else if constexpr (std::is_same_v<C, SymbolInstanceContent>) {
                const auto& symbols = context.tree().symbols;
                const auto def = std::ranges::find_if(
                    symbols, [&](const auto& s) { return s && s->id == c.symbol_id; });
                if (def == symbols.end()) return;
                if (add_saturating(context.budgets().instances, (*def)->children.size()) >
                    max_shape_instances)
                    return;
                render_children(context, (*def)->children, transform, depth);
            }
        },
        node.content);
}

}  // namespace

void render_shape_tree(ShapeRenderContext& context, const ShapeNode& node, const Affine& parent,
                       std::uint32_t depth) {
    if (depth > max_shape_depth || !node.visible) return;
    const Affine transform = compose_transform(parent, node.transform);

    if (const auto* p = std::get_if<PathContent>(&node.content)) {
        if (culled(context, point_box(p->elements), stroke_margin(p->paints), transform)) return;
    } else if (const auto* q = std::get_if<PrimitiveContent>(&node.content)) {
        if (culled(context, point_box(primitive_path(q->shape)), stroke_margin(q->paints),
                   transform))
            return;
    } else if (const auto* i = std::get_if<ImageContent>(&node.content)) {
        const Box b{std::fmin(i->x0, i->x1), std::fmin(i->y0, i->y1), std::fmax(i->x0, i->x1),
                    std::fmax(i->y0, i->y1)};
        if (culled(context, b, 0, transform)) return;
    }

    double opacity = node.opacity;
    if (const auto* g = std::get_if<GroupContent>(&node.content); g && g->dimmed) opacity /= 2;

    std::shared_ptr<const std::vector<std::uint8_t>> mask;
    if (node.mask) {
        auto rendered = render_mask(context, *node.mask, transform, depth);
        if (!rendered) return;
        mask = std::move(*rendered);
    }
    const auto* blend_group = std::get_if<BlendGroupContent>(&node.content);
    const bool layer = opacity < 1.0 || mask || node.blend != ShapeBlend::Normal ||
                       (blend_group && (blend_group->isolate || blend_group->knockout));
    if (layer) {
        cairo_identity_matrix(context.cairo());
        cairo_push_group(context.cairo());
    }
    draw_content(context, node, transform, depth);
    if (layer)
        pop_layer(context, node.blend, std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0, 1.0),
                  mask);
}

std::optional<std::shared_ptr<const std::vector<std::uint8_t>>> render_mask(
    ShapeRenderContext& context, const ShapeMask& mask, const Affine& transform,
    std::uint32_t depth) {
    const std::uint64_t pixels = std::uint64_t{context.width()} * context.height();
    if (add_saturating(context.budgets().mask_pixels, std::max<std::uint64_t>(pixels, 16'384)) >
        max_mask_pixels)
        return std::nullopt;
    auto sub = context.nested_context(context.width(), context.height(), context.base_transform());
    if (!sub) return std::nullopt;
    if (mask.backdrop == MaskBackdrop::White) {
        cairo_t* cr = sub->cairo();
        cairo_rectangle(cr, 0, 0, sub->width(), sub->height());
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    }
    if (mask.node) render_shape_tree(*sub, *mask.node, transform, depth + 1);
    const Pixmap picture = std::move(*sub).finish();
    auto out = std::make_shared<std::vector<std::uint8_t>>(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t v = luminance(&picture.rgba[4 * i]);
        (*out)[i] = mask.invert ? static_cast<std::uint8_t>(~v) : v;
    }
    return out;
}

}  // namespace shapes
