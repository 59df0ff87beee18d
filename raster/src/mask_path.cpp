/*
 * Builds a path from mask vertices, drops it when its mapped bounds are too large or not finite,
 * and renders it with cairo into a coverage picture. A positive expansion adds a stroke along the
 * outline to the fill, and a negative one takes the stroke's coverage away. Paths stay in their
 * own space until rasterize_mask_path applies the transform.
 */
#include "raster/mask_path.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "guard_clip.hpp"
#include "raster/canvas.hpp"

namespace raster {
namespace {

constexpr double validation_limit = 10000000;
constexpr double max_expansion = 4000000;

bool finite_path(const Path& path) {
    for (const PathElement& e : path)
        for (const Point2d& p : e.points)
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
    return true;
}

void stroke(Canvas& canvas, const Path& path, double width) {
    cairo_t* cr = canvas.context();
    cairo_new_path(cr);
    canvas.add_path(path);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_miter_limit(cr, 4);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_stroke(cr);
}

}  // namespace

Path mask_path(std::span<const MaskVertex> vertices, bool closed) {
    Path path;
    if (vertices.empty()) return path;
    path.push_back({PathVerb::Move, {vertices[0].point}});
    const auto segment = [&](const MaskVertex& prev, const MaskVertex& cur) {
        // Tangents are offsets from their own vertex, so two zero ones mean a straight edge. A
        // vertex at 0 with out tangent 10 and one at 30 with in tangent -10 give control points 10
        // and 20.
        if (prev.out_tangent[0] == 0 && prev.out_tangent[1] == 0 && cur.in_tangent[0] == 0 &&
            cur.in_tangent[1] == 0) {
            path.push_back({PathVerb::Line, {cur.point}});
            return;
        }
        path.push_back({PathVerb::Cubic,
                        {Point2d{prev.point[0] + prev.out_tangent[0], prev.point[1] + prev.out_tangent[1]},
                         Point2d{cur.point[0] + cur.in_tangent[0], cur.point[1] + cur.in_tangent[1]},
                         cur.point}});
    };
    for (std::size_t i = 1; i < vertices.size(); ++i) segment(vertices[i - 1], vertices[i]);
    if (closed) {
        // Close alone would add a straight edge and lose the tangents between the last and first
        // vertex.
        segment(vertices.back(), vertices.front());
        path.push_back({PathVerb::Close, {}});
    }
    return path;
}

Path validate_mask_path(const Path& path, const Affine& transform) {
    const auto box = path_bounds(transform_path(path, transform));
    if (!box) return path;
    // Negated so that a NaN bound fails as well and yields the empty path.
    for (const double v : {box->x0, box->y0, box->x1, box->y1})
        if (!(std::abs(v) < validation_limit)) return {};
    return path;
}

PictureHandle rasterize_mask_path(std::uint64_t width, std::uint64_t height, const Path& path,
                                  const Affine& transform, double expansion) {
    const std::uint64_t max = Picture::max_side;
    // An oversized request gets a picture of clamped size, so a caller has to compare sizes.
    if (width < 1 || width > max || height < 1 || height > max)
        return zero_coverage(std::min(width, max), std::min(height, max));
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    const Path pixels = cubics_only(transform_path(path, transform));
    std::optional<Canvas> canvas = Canvas::create(w, h, Canvas::Format::Coverage);
    if (!canvas || !finite_path(pixels)) return zero_coverage(width, height);

    // std::clamp would pass NaN through.
    const double e = std::isnan(expansion) ? 0.0 : std::clamp(expansion, -max_expansion, max_expansion);
    // The stroke reaches |e| past the outline: with e = -5 and a width of 100 the guard spans -7
    // to 107.
    const double margin = std::abs(e) + 2;
    const GuardedPaths guarded =
        guard_paths(pixels, {-margin, -margin, double(w) + margin, double(h) + margin});

    cairo_t* cr = canvas->context();
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    canvas->add_path(guarded.fill);
    cairo_fill(cr);
    // Half of the stroke's width lies on each side of the outline, hence the doubling.
    if (e > 0) stroke(*canvas, guarded.stroke, 2 * e);
    PictureHandle coverage = canvas_to_coverage(*canvas, w, h);
    if (e < 0) {
        std::optional<Canvas> cut = Canvas::create(w, h, Canvas::Format::Coverage);
        if (!cut) return zero_coverage(width, height);
        cairo_set_source_rgba(cut->context(), 1, 1, 1, 1);
        stroke(*cut, guarded.stroke, -2 * e);
        const PictureHandle taken = canvas_to_coverage(*cut, w, h);
        PictureData& out = Picture::make_mut(coverage);
        // Full coverage under a stroke of 0.25 leaves 0.75.
        for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] *= 1.0f - taken->samples[i];
    }
    return coverage;
}

}  // namespace raster
