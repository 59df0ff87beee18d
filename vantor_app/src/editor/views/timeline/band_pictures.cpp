#include "vantor_app/editor/views/timeline/band_pictures.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/ui/renderer.hpp"
#include "platform/ui/scene.hpp"
#include "vantor_app/editor/views/timeline/paint.hpp"

namespace vantor_app::editor::timeline {
namespace {

namespace pui = platform::ui;

// Device pixels [x0, x1).
struct Columns {
    std::int32_t x0 = 0;
    std::int32_t x1 = 0;
};

// The window's device pixels wholly inside the canvas: columns [x0, x0 + width) and rows
// [y0, y0 + height); grid coordinates count from (x0, y0).
struct Grid {
    pui::Bounds canvas;
    float scale = 1;
    std::int32_t x0 = 0, y0 = 0, width = 0, height = 0;

    Grid(pui::Bounds canvas, float scale) : canvas(canvas), scale(scale) {
        const auto low = [&](float v) { return std::int32_t(std::ceil(v * scale - 1e-3f)); };
        const auto high = [&](float v) { return std::int32_t(std::floor(v * scale + 1e-3f)); };
        x0 = low(canvas.origin.x);
        y0 = low(canvas.origin.y);
        width = std::max(high(canvas.origin.x + canvas.size.width) - x0, 0);
        height = std::max(high(canvas.origin.y + canvas.size.height) - y0, 0);
    }
    double column(float x) const { return (double(canvas.origin.x) + x) * scale - x0; }
    double row(float y) const { return (double(canvas.origin.y) + y) * scale - y0; }
    // The origin that paints canvas coordinates with grid pixel (x, y) at (0, 0).
    pui::Point origin_at(std::int32_t x, std::int32_t y) const {
        return {canvas.origin.x - float(x0 + x) / scale, canvas.origin.y - float(y0 + y) / scale};
    }
};

// The rectangle an operation can touch, in canvas coordinates.
Rect extent(const TimelineDrawOp& op) {
    if (const auto* f = std::get_if<FillRect>(&op)) return f->rect;
    if (const auto* s = std::get_if<StrokeRect>(&op)) return s->rect;
    if (const auto* i = std::get_if<ImageOp>(&op)) {
        const float x0 = std::max(i->picture.x, i->clip.x);
        const float y0 = std::max(i->picture.y, i->clip.y);
        const float x1 = std::min(i->picture.x + i->picture.width, i->clip.x + i->clip.width);
        const float y1 = std::min(i->picture.y + i->picture.height, i->clip.y + i->clip.height);
        return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    const auto& points = std::get<PolygonOp>(op).points;
    if (points.empty()) return {};
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The grid pixels [a, b) that antialiasing can touch from a to b, one more on each side.
std::pair<std::int32_t, std::int32_t> touched(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return {INT32_MIN / 2, INT32_MAX / 2};
    const auto clamp = [](double v) { return std::clamp(v, -1e9, 1e9); };
    return {std::int32_t(std::floor(clamp(a))) - 1, std::int32_t(std::ceil(clamp(b))) + 1};
}

std::pair<std::int32_t, std::int32_t> touched_columns(const Grid& grid, float x, float width) {
    return touched(grid.column(x), grid.column(x + std::max(width, 0.0f)));
}

bool close(float a, float b, float tolerance) { return std::abs(a - b) <= tolerance; }

bool same_rect(const Rect& now, const Rect& before, float dx, float tolerance) {
    return now.y == before.y && now.height == before.height &&
           close(now.x - dx, before.x, tolerance) && close(now.width, before.width, tolerance);
}

// Whether `now` paints what `before` painted, moved right by dx: positions within the
// tolerance, everything else equal.
bool moved_by(const TimelineDrawOp& now, const TimelineDrawOp& before, float dx, float tolerance) {
    if (now.index() != before.index()) return false;
    if (const auto* f = std::get_if<FillRect>(&now)) {
        const auto& g = std::get<FillRect>(before);
        return f->radius == g.radius && f->colour == g.colour &&
               same_rect(f->rect, g.rect, dx, tolerance);
    }
    if (const auto* s = std::get_if<StrokeRect>(&now)) {
        const auto& t = std::get<StrokeRect>(before);
        return s->radius == t.radius && s->colour == t.colour &&
               same_rect(s->rect, t.rect, dx, tolerance);
    }
    if (const auto* i = std::get_if<ImageOp>(&now)) {
        const auto& j = std::get<ImageOp>(before);
        // The clip's sides may stay where they were: changed_columns draws between them.
        return i->image == j.image && i->key == j.key &&
               same_rect(i->picture, j.picture, dx, tolerance) && i->clip.y == j.clip.y &&
               i->clip.height == j.clip.height;
    }
    const auto& p = std::get<PolygonOp>(now);
    const auto& q = std::get<PolygonOp>(before);
    if (p.colour != q.colour || p.points.size() != q.points.size()) return false;
    for (std::size_t k = 0; k < p.points.size(); ++k)
        if (p.points[k].y != q.points[k].y || !close(p.points[k].x - dx, q.points[k].x, tolerance))
            return false;
    return true;
}

// A fill without rounding: the same in every column between its edges.
bool square_fill(const TimelineDrawOp& op) {
    const auto* f = std::get_if<FillRect>(&op);
    return f && (f->radius <= 0 || std::min(f->rect.width, f->rect.height) < 4);
}

// What identifies an operation apart from its position along x: its kind, colour and rows.
std::uint64_t shape_key(const TimelineDrawOp& op) {
    const Rect r = extent(op);
    std::uint64_t key = op.index();
    const auto mix = [&](float v) {
        key = (key ^ std::bit_cast<std::uint32_t>(v)) * 0x100000001b3ull;
    };
    mix(r.y);
    mix(r.height);
    std::visit(
        [&](const auto& o) {
            if constexpr (requires { o.colour; }) {
                mix(o.colour.h);
                mix(o.colour.s);
                mix(o.colour.l);
                mix(o.colour.a);
            }
        },
        op);
    return key;
}

// The key of an operation whose left edge is at x, in quarter device pixels.
std::uint64_t placed_key(std::uint64_t shape, double x, float scale) {
    const auto q = std::int64_t(std::floor(std::clamp(x * scale * 4, -4e12, 4e12)));
    return (shape ^ std::uint64_t(q)) * 0x9e3779b97f4a7c15ull;
}

// The band's operations that touch grid columns `columns` of grid rows [y0, y1), placed with
// grid pixel (x, y0) at (0, 0). Square fills reaching past the region are cut to it: the raster
// engine cuts them to its clip with a rounding that changes with the clip's size, which would
// make strips of a band differ from the band drawn in one piece.
pui::Scene region_scene(const TimelineFrame& frame, const std::vector<std::uint32_t>& ops,
                        const Grid& grid, Columns columns, std::int32_t x, std::int32_t y0,
                        std::int32_t y1) {
    const pui::Point origin = grid.origin_at(x, y0);
    const float top = float(grid.y0 + y0) / grid.scale - grid.canvas.origin.y;
    const float bottom = float(grid.y0 + y1) / grid.scale - grid.canvas.origin.y;
    const float left = float(grid.x0 + columns.x0) / grid.scale - grid.canvas.origin.x;
    const float right = float(grid.x0 + columns.x1) / grid.scale - grid.canvas.origin.x;
    pui::Scene scene;
    for (const std::uint32_t index : ops) {
        const TimelineDrawOp& op = frame.rows_layer->ops[index];
        const Rect r = extent(op);
        const auto [a, b] = touched_columns(grid, r.x, r.width);
        if (b <= columns.x0 || a >= columns.x1) continue;
        std::optional<pui::PrimitiveKind> primitive;
        if (square_fill(op) &&
            (r.y < top || r.y + r.height > bottom || r.x < left || r.x + r.width > right)) {
            FillRect cut = std::get<FillRect>(op);
            cut.rect.y = std::max(r.y, top);
            cut.rect.height = std::min(r.y + r.height, bottom) - cut.rect.y;
            cut.rect.x = std::max(r.x, left);
            cut.rect.width = std::min(r.x + r.width, right) - cut.rect.x;
            if (cut.rect.height <= 0 || cut.rect.width <= 0) continue;
            primitive = timeline_primitive(cut, origin);
        } else {
            primitive = timeline_primitive(op, origin);
        }
        if (primitive) scene.push({std::move(*primitive), std::nullopt, 1});
    }
    return scene;
}

// Draws the band's operations that touch grid columns `columns` of grid rows [y0, y1) as the
// window would, into a picture of that region.
pui::Pixmap draw_region(const TimelineFrame& frame, const std::vector<std::uint32_t>& ops,
                        const Grid& grid, Columns columns, std::int32_t y0, std::int32_t y1) {
    return pui::render_scene(region_scene(frame, ops, grid, columns, columns.x0, y0, y1),
                             {float(columns.x1 - columns.x0) / grid.scale, float(y1 - y0) / grid.scale},
                             grid.scale, pui::transparent_black());
}

constexpr std::int32_t most_strips = 8;

// The columns where a band of `rows` device rows is cut into strips of about `strip_pixels`:
// about equal, none where a picture is resampled across the cut (its pixels there would round
// otherwise than drawn whole), from 0 to the grid's width.
std::vector<std::int32_t> strip_edges(const TimelineFrame& frame,
                                      const std::vector<std::uint32_t>& ops, const Grid& grid,
                                      std::int32_t rows, std::int64_t strip_pixels) {
    const std::int32_t width = grid.width;
    const auto wanted = std::int32_t(std::clamp<std::int64_t>(
        std::int64_t(width) * rows / std::max<std::int64_t>(strip_pixels, 1), 1, most_strips));
    std::vector<std::int32_t> edges{0};
    if (wanted > 1) {
        // across[c] > 0: a picture is drawn on both sides of the cut before column c.
        std::vector<std::int32_t> across(std::size_t(width) + 1, 0);
        for (const std::uint32_t index : ops) {
            const TimelineDrawOp& op = frame.rows_layer->ops[index];
            if (!std::holds_alternative<ImageOp>(op)) continue;
            const Rect r = extent(op);
            const auto [a, b] = touched_columns(grid, r.x, r.width);
            const std::int32_t from = std::clamp(a + 1, 0, width), to = std::clamp(b, 0, width);
            if (from >= to) continue;
            ++across[std::size_t(from)];
            --across[std::size_t(to)];
        }
        for (std::size_t c = 1; c < across.size(); ++c) across[c] += across[c - 1];
        const auto cuttable = [&](std::int32_t c) {
            return c > edges.back() && c < width && across[std::size_t(c)] == 0;
        };
        // Each cut the nearest cuttable column to its share's place, within half a share.
        const std::int32_t reach = width / wanted / 2;
        for (std::int32_t k = 1; k < wanted; ++k) {
            const auto ideal = std::int32_t(std::int64_t(width) * k / wanted);
            for (std::int32_t d = 0; d <= reach; ++d) {
                if (cuttable(ideal - d) || cuttable(ideal + d)) {
                    edges.push_back(cuttable(ideal - d) ? ideal - d : ideal + d);
                    break;
                }
            }
        }
    }
    edges.push_back(width);
    return edges;
}

// The columns to draw again after the kept pixels moved right by `shift` device pixels: those
// newly shown, and those of every operation that is not one of the kept ones moved.
std::vector<Columns> changed_columns(const TimelineFrame& now, const std::vector<std::uint32_t>& ops,
                                     const TimelineFrame& before,
                                     const std::vector<std::uint32_t>& kept, std::int32_t shift,
                                     const Grid& grid) {
    const std::int32_t width = grid.width;
    const float scale = grid.scale;
    std::vector<Columns> changed;
    if (shift > 0) changed.push_back({0, shift});
    if (shift < 0) changed.push_back({width + shift, width});
    const float dx = float(shift) / scale;
    const float tolerance = 1.0f / 256 / scale;

    std::unordered_multimap<std::uint64_t, std::uint32_t> by_key;
    by_key.reserve(kept.size());
    for (std::uint32_t k = 0; k < kept.size(); ++k) {
        const TimelineDrawOp& op = before.rows_layer->ops[kept[k]];
        by_key.emplace(placed_key(shape_key(op), extent(op).x, scale), k);
    }
    std::vector<bool> matched(kept.size(), false);
    const auto add = [&](const Rect& r, float moved) {
        const auto [a, b] = touched_columns(grid, r.x + moved, r.width);
        changed.push_back({a, b});
    };
    // The kept operation equal to `op` placed dx to the left (or not moved), after the last one
    // matched so that the painting order holds.
    std::int64_t last = -1;
    const auto find = [&](const TimelineDrawOp& op, float moved) -> std::optional<std::uint32_t> {
        const std::uint64_t shape = shape_key(op);
        const double x = double(extent(op).x) - moved;
        std::optional<std::uint32_t> best;
        for (const double probe : {x - 0.25 / scale, x, x + 0.25 / scale}) {
            const auto [from, to] = by_key.equal_range(placed_key(shape, probe, scale));
            for (auto it = from; it != to; ++it) {
                const std::uint32_t k = it->second;
                if (std::int64_t(k) <= last || matched[k] || (best && *best <= k)) continue;
                if (moved_by(op, before.rows_layer->ops[kept[k]], moved, tolerance)) best = k;
            }
        }
        return best;
    };
    for (const std::uint32_t index : ops) {
        const TimelineDrawOp& op = now.rows_layer->ops[index];
        std::optional<std::uint32_t> k = find(op, dx);
        if (!k && shift != 0 && square_fill(op)) {
            // The same fill not moved: only the columns around its two edges differ.
            if ((k = find(op, 0))) {
                const Rect r = extent(op);
                for (const float edge : {r.x, r.x + r.width}) {
                    add({std::min(edge, edge + dx), 0, std::abs(dx), 0}, 0);
                }
            }
        }
        if (k) {
            matched[*k] = true;
            last = *k;
            if (const auto* image = std::get_if<ImageOp>(&op)) {
                // A picture shows the same pixels moved, but where its clip's sides moved
                // otherwise.
                const Rect& was = std::get<ImageOp>(before.rows_layer->ops[kept[*k]]).clip;
                const Rect& is = image->clip;
                for (const auto& [a, b] : {std::pair{is.x, was.x + dx},
                                          std::pair{is.x + is.width, was.x + was.width + dx}})
                    if (!close(a, b, tolerance)) add({std::min(a, b), 0, std::abs(a - b), 0}, 0);
            }
        } else {
            add(extent(op), 0);
        }
    }
    for (std::uint32_t k = 0; k < kept.size(); ++k)
        if (!matched[k]) add(extent(before.rows_layer->ops[kept[k]]), dx);

    std::sort(changed.begin(), changed.end(),
              [](const Columns& a, const Columns& b) { return a.x0 < b.x0; });
    std::vector<Columns> merged;
    for (Columns c : changed) {
        c.x0 = std::max(c.x0, 0);
        c.x1 = std::min(c.x1, width);
        if (c.x1 <= c.x0) continue;
        if (!merged.empty() && c.x0 <= merged.back().x1)
            merged.back().x1 = std::max(merged.back().x1, c.x1);
        else
            merged.push_back(c);
    }
    return merged;
}

// Whether the band's operations are the kept ones, in the same places.
bool unchanged(const TimelineFrame& now, const std::vector<std::uint32_t>& ops,
               const TimelineFrame& before, const std::vector<std::uint32_t>& kept, float scale) {
    if (ops.size() != kept.size()) return false;
    for (std::size_t k = 0; k < ops.size(); ++k)
        if (!moved_by(now.rows_layer->ops[ops[k]], before.rows_layer->ops[kept[k]], 0,
                     1.0f / 256 / scale))
            return false;
    return true;
}

// The kept picture's rows moved right by `shift` columns; columns it does not cover are clear.
std::vector<std::uint8_t> moved_pixels(const pui::Image& kept, std::int32_t shift) {
    const std::size_t width = kept.width();
    std::vector<std::uint8_t> pixels(kept.bgra().size(), 0);
    const std::size_t count = width - std::size_t(std::abs(shift));
    for (std::size_t y = 0; y < kept.height(); ++y) {
        const std::uint8_t* from = kept.bgra().data() + y * width * 4;
        std::uint8_t* to = pixels.data() + y * width * 4;
        if (shift >= 0)
            std::memcpy(to + std::size_t(shift) * 4, from, count * 4);
        else
            std::memcpy(to, from + std::size_t(-shift) * 4, count * 4);
    }
    return pixels;
}

void paste(std::vector<std::uint8_t>& pixels, std::size_t width, const pui::Pixmap& region,
           std::int32_t x0) {
    for (std::size_t y = 0; y < region.height; ++y)
        std::memcpy(pixels.data() + (y * width + std::size_t(x0)) * 4,
                    region.bgra.data() + y * region.width * 4, std::size_t(region.width) * 4);
}

// The first operation fills the whole canvas with an opaque colour: the pictures then hold
// every pixel of the layer, and only the canvas's edge pixels, where they are partly covered,
// let what lies below show through.
bool covers_opaquely(const TimelineRowsLayer& layer, pui::Size canvas) {
    if (layer.ops.empty()) return false;
    const auto* f = std::get_if<FillRect>(&layer.ops[0]);
    return f && square_fill(layer.ops[0]) && f->colour.a >= 1 && f->rect.x <= 0 &&
           f->rect.y <= 0 && f->rect.x + f->rect.width >= canvas.width &&
           f->rect.y + f->rect.height >= canvas.height;
}

// The rows layer's operations that touch the device pixels between the grid and the canvas's
// own edges.
std::vector<std::uint32_t> edge_operations(const TimelineRowsLayer& layer, const Grid& grid) {
    const float s = grid.scale;
    const pui::Bounds& c = grid.canvas;
    const float left = float(grid.x0) / s - c.origin.x, top = float(grid.y0) / s - c.origin.y;
    const float right = float(grid.x0 + grid.width) / s - c.origin.x;
    const float bottom = float(grid.y0 + grid.height) / s - c.origin.y;
    const bool whole = left <= 0 && top <= 0 && right >= c.size.width && bottom >= c.size.height;
    std::vector<std::uint32_t> ops;
    if (whole) return ops;
    for (std::uint32_t index = 0; index < layer.ops.size(); ++index) {
        const Rect r = extent(layer.ops[index]);
        // Within one pixel of the edges outside the grid, or beyond them.
        if (r.x < left + 1 || r.y < top + 1 || r.x + r.width > right - 1 ||
            r.y + r.height > bottom - 1)
            ops.push_back(index);
    }
    return ops;
}

}  // namespace

std::span<const BandPicture> BandPictures::update(std::shared_ptr<const TimelineFrame> frame,
                                                  pui::Bounds canvas, float scale) {
    drawn_ = 0;
    if (frame && frame_ && frame->rows_layer == frame_->rows_layer && canvas == canvas_ &&
        scale == scale_) {
        // The same layer in the same place: the pictures stand.
        frame_ = std::move(frame);
        return pictures_;
    }
    const bool usable = frame && frame->rows_layer && scale > 0 && std::isfinite(scale) &&
                        canvas.size.width > 0 && canvas.size.height > 0 &&
                        std::isfinite(canvas.origin.x) && std::isfinite(canvas.origin.y) &&
                        canvas.size.width < 1e5f && canvas.size.height < 1e5f &&
                        covers_opaquely(*frame->rows_layer, canvas.size);
    if (!usable) {
        *this = BandPictures{strip_pixels_};
        return {};
    }
    const Grid grid(canvas, scale);
    const std::int32_t width = grid.width;
    if (width == 0 || grid.height == 0) {
        *this = BandPictures{strip_pixels_};
        return {};
    }
    const TimelineRowsLayer& layer = *frame->rows_layer;
    edge_ops_ = edge_operations(layer, grid);

    // Band edges: the grid's top and bottom and each row's top and bottom.
    std::vector<std::int32_t> edges{0, grid.height};
    for (const TimelineRow& row : frame->rows.rows) {
        const float top = row.top + ruler_height - frame->view.vertical_scroll;
        for (const float y : {top, top + row.height}) {
            const auto d = std::int32_t(std::lround(grid.row(y)));
            if (d > 0 && d < grid.height) edges.push_back(d);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Band> bands(edges.size() - 1);
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) bands[k] = {edges[k], edges[k + 1], {}};
    for (std::uint32_t index = 0; index < layer.ops.size(); ++index) {
        const Rect r = extent(layer.ops[index]);
        const auto [a, b] = touched(grid.row(r.y), grid.row(r.y + std::max(r.height, 0.0f)));
        auto first = std::upper_bound(edges.begin(), edges.end(), a);
        std::size_t k = first == edges.begin() ? 0 : std::size_t(first - edges.begin()) - 1;
        for (; k < bands.size() && bands[k].top < b; ++k) bands[k].ops.push_back(index);
    }

    // With the same canvas and zoom, the scroll's change moves the kept pixels when it is a
    // whole number of device pixels.
    std::optional<std::int32_t> shift;
    if (frame_ && scale == scale_ && canvas == canvas_ && frame->view.zoom == frame_->view.zoom) {
        const double moved = (std::max(frame_->view.scroll, 0.0) - std::max(frame->view.scroll, 0.0)) *
                             frame->view.zoom * scale;
        if (std::abs(moved - std::round(moved)) < 1e-3 && std::abs(moved) < width)
            shift = std::int32_t(std::round(moved));
    }

    std::vector<BandPicture> pictures(bands.size());
    std::vector<std::size_t> full;
    std::vector<std::function<void()>> jobs;
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const Band& band = bands[k];
        pictures[k].dest = {{float(grid.x0) / scale, float(grid.y0 + band.top) / scale},
                            {float(width) / scale, float(band.bottom - band.top) / scale}};
        const auto kept = std::find_if(bands_.begin(), bands_.end(), [&](const Band& b) {
            return b.top == band.top && b.bottom == band.bottom;
        });
        if (!shift || kept == bands_.end()) {
            full.push_back(k);
            continue;
        }
        const BandPicture& picture = pictures_[std::size_t(kept - bands_.begin())];
        if (*shift == 0 && unchanged(*frame, band.ops, *frame_, kept->ops, scale)) {
            pictures[k].image = picture.image;
            continue;
        }
        std::vector<Columns> changed =
            changed_columns(*frame, band.ops, *frame_, kept->ops, *shift, grid);
        std::int64_t changed_width = 0;
        for (const Columns& c : changed) changed_width += c.x1 - c.x0;
        if (changed_width * 2 > width) {
            full.push_back(k);
            continue;
        }
        if (changed.empty() && *shift == 0) {
            pictures[k].image = picture.image;
            continue;
        }
        for (const Columns& c : changed)
            drawn_ += std::uint64_t(c.x1 - c.x0) * std::uint64_t(band.bottom - band.top);
        jobs.push_back([&, k, before = picture.image, changed = std::move(changed)] {
            const Band& band = bands[k];
            std::vector<std::uint8_t> pixels = moved_pixels(*before, *shift);
            for (const Columns& c : changed)
                paste(pixels, std::size_t(width),
                      draw_region(*frame, band.ops, grid, c, band.top, band.bottom), c.x0);
            pictures[k].image = std::make_shared<const pui::Image>(
                std::uint32_t(width), std::uint32_t(band.bottom - band.top), std::move(pixels));
        });
    }

    // Bands drawn whole, in strips, and those drawn in part, side by side on the raster's threads.
    std::vector<pui::Pixmap> whole(full.size());
    for (std::size_t f = 0; f < full.size(); ++f) {
        const Band& band = bands[full[f]];
        whole[f].width = std::uint32_t(width);
        whole[f].height = std::uint32_t(band.bottom - band.top);
        whole[f].bgra.resize(std::size_t(width) * whole[f].height * 4);
        const std::vector<std::int32_t> edges =
            strip_edges(*frame, band.ops, grid, band.bottom - band.top, strip_pixels_);
        for (std::size_t e = 0; e + 1 < edges.size(); ++e)
            jobs.push_back([&, f, strip = Columns{edges[e], edges[e + 1]}] {
                const Band& band = bands[full[f]];
                pui::render_scene_columns(
                    region_scene(*frame, band.ops, grid, strip, 0, band.top, band.bottom), scale,
                    whole[f], strip.x0, strip.x1);
            });
    }
    pui::run_raster_jobs(jobs);
    for (std::size_t f = 0; f < full.size(); ++f) {
        const std::size_t k = full[f];
        pictures[k].image = std::make_shared<const pui::Image>(whole[f].width, whole[f].height,
                                                               std::move(whole[f].bgra));
        drawn_ += std::uint64_t(width) * std::uint64_t(bands[k].bottom - bands[k].top);
    }

    frame_ = std::move(frame);
    canvas_ = canvas;
    scale_ = scale;
    bands_ = std::move(bands);
    pictures_ = std::move(pictures);
    return pictures_;
}

}  // namespace vantor_app::editor::timeline
