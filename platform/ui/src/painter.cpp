/*
 * Paints a scene's primitives with QPainter in list order, later ones over earlier ones, scaling
 * logical coordinates to device pixels. Both draw overloads start at the index last_covering
 * gives, skip primitives whose mark misses the area, and offer the rest first to a RectangleRun
 * and then to draw_primitive. That function saves the painter, sets transform, opacity and mask,
 * dispatches on the primitive's kind and restores, so the drawing functions may leave clips, pens
 * and transforms changed. Shadows and tinted sprites are rendered into images kept in maps, whose
 * keys must hold whatever changes the pixels. Each map is emptied whole when it passes its limit.
 */
#include "painter.hpp"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "covered_fill.hpp"
#include "shaped_line.hpp"

namespace platform::ui {

QColor qt_color(Hsla color) {
    Rgba c = color.to_rgba();
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

namespace {

QRectF qt_rect(const Bounds& b) { return {b.origin.x, b.origin.y, b.size.width, b.size.height}; }

// Limits each radius to half the shorter side, so that neighbouring arcs cannot overlap: radius 16
// in a 100 by 20 box becomes 10. The outer max keeps the limit from going below zero, since
// std::clamp needs its bounds in order.
Corners<float> fit_radii(Corners<float> r, Size size) {
    float limit = std::max(0.f, std::min(size.width, size.height) / 2);
    auto fit = [&](float v) { return std::clamp(v, 0.f, limit); };
    return {fit(r.top_left), fit(r.top_right), fit(r.bottom_right), fit(r.bottom_left)};
}

// Traces the outline clockwise from the end of the top left arc. arcTo takes the square around the
// corner's circle, hence the sides of 2 * r, and counts angles counter-clockwise from three
// o'clock, hence the sweeps of -90. A corner of radius 0 needs no arc, as the line before it
// already ends there. An empty box gives an empty path.
QPainterPath rounded_path(const Bounds& b, Corners<float> radii) {
    QPainterPath path;
    if (b.size.width <= 0 || b.size.height <= 0) return path;
    Corners<float> r = fit_radii(radii, b.size);
    const float x = b.left(), y = b.top(), rt = b.right(), bt = b.bottom();
    path.moveTo(x + r.top_left, y);
    path.lineTo(rt - r.top_right, y);
    if (r.top_right > 0) path.arcTo(rt - 2 * r.top_right, y, 2 * r.top_right, 2 * r.top_right, 90, -90);
    path.lineTo(rt, bt - r.bottom_right);
    if (r.bottom_right > 0) {
        path.arcTo(rt - 2 * r.bottom_right, bt - 2 * r.bottom_right, 2 * r.bottom_right,
                   2 * r.bottom_right, 0, -90);
    }
    path.lineTo(x + r.bottom_left, bt);
    if (r.bottom_left > 0) {
        path.arcTo(x, bt - 2 * r.bottom_left, 2 * r.bottom_left, 2 * r.bottom_left, 270, -90);
    }
    path.lineTo(x, y + r.top_left);
    if (r.top_left > 0) path.arcTo(x, y, 2 * r.top_left, 2 * r.top_left, 180, -90);
    path.closeSubpath();
    return path;
}

// The size stops at zero: borders of 6 and 6 in a box 10 wide leave width 0, for which
// rounded_path returns an empty path.
Bounds inset(const Bounds& b, Edges<float> e) {
    return {{b.left() + e.left, b.top() + e.top},
            {std::max(0.f, b.size.width - e.left - e.right),
             std::max(0.f, b.size.height - e.top - e.bottom)}};
}

// Takes the wider of the two adjoining edges off each radius: radius 8 between edges of 2 and 3
// leaves 5. A border at least as wide as the radius leaves a square inner corner.
Corners<float> shrink_radii(Corners<float> r, Edges<float> e) {
    auto s = [](float v, float a, float b) { return std::max(0.f, v - std::max(a, b)); };
    return {s(r.top_left, e.top, e.left), s(r.top_right, e.top, e.right),
            s(r.bottom_right, e.bottom, e.right), s(r.bottom_left, e.bottom, e.left)};
}

QBrush background_brush(const Background& bg, const Bounds& b) {
    if (bg.gradient) {
        const LinearGradient& g = *bg.gradient;
        const double a = g.angle * std::numbers::pi / 180.0;
        // Angle 0 points up and 90 to the right; the cosine is negated because y grows downwards.
        const double dx = std::sin(a), dy = -std::cos(a);
        // Half the box's extent along the gradient's direction, so the end colours fall on the
        // box's outermost edges or corners. For 200 by 100 at 90 degrees it is 100, and the
        // gradient runs from the left edge to the right one.
        const double half = (std::abs(b.size.width * dx) + std::abs(b.size.height * dy)) / 2;
        const QPointF c(b.left() + b.size.width / 2.0, b.top() + b.size.height / 2.0);
        QLinearGradient gradient(c - QPointF(dx, dy) * half, c + QPointF(dx, dy) * half);
        gradient.setColorAt(std::clamp(g.from_position, 0.f, 1.f), qt_color(g.from));
        gradient.setColorAt(std::clamp(g.to_position, 0.f, 1.f), qt_color(g.to));
        return QBrush(gradient);
    }
    return QBrush(qt_color(bg.solid.value_or(transparent_black())));
}

// Three box blurs of the alpha channel approximate a Gaussian of the given sigma (device
// pixels); outside the image counts as transparent.
void blur_alpha(QImage& image, float sigma) {
    if (sigma <= 0) return;
    const int w = image.width(), h = image.height();
    // A box of radius r has variance (r * r + r) / 3, so three of them give r * r + r; setting
    // that equal to sigma * sigma and solving for r gives this formula. Sigma 6 gives 5.52,
    // rounded to 6. A tiny sigma still blurs with radius 1.
    const int radius = std::max(1, static_cast<int>(std::lround(std::sqrt(sigma * sigma + 0.25f) - 0.5f)));
    const int span = 2 * radius + 1;
    std::vector<int> line;
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        line.assign(static_cast<std::size_t>(n), 0);
        for (int l = 0; l < lines; ++l) {
            // Addresses one byte a pixel, so the image must be in an 8-bit format. Going through
            // scanLine allows for padding at the end of rows.
            auto at = [&](int i) -> uchar& {
                return horizontal ? image.scanLine(l)[i] : image.scanLine(i)[l];
            };
            // The line is copied first, because the loop below overwrites pixels that the window
            // still has to subtract.
            for (int i = 0; i < n; ++i) line[static_cast<std::size_t>(i)] = at(i);
            auto value = [&](int i) { return i >= 0 && i < n ? line[static_cast<std::size_t>(i)] : 0; };
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += value(i);
            for (int i = 0; i < n; ++i) {
                at(i) = static_cast<uchar>(sum / span);
                // Slides the window one pixel on, adding the value that enters and dropping the
                // one that leaves, so the cost a pixel does not grow with the radius.
                sum += value(i + radius + 1) - value(i - radius);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

std::uint32_t color_key(Hsla c) { return qt_color(c).rgba(); }

// The image in shades of grey with its alpha kept (premultiplied stays premultiplied: the
// luminance of premultiplied channels is the premultiplied luminance).
QImage grayscale(const QImage& source) {
    // A deep copy: draw_image passes an image that wraps the bytes of its source, and those must
    // not be changed.
    QImage out = source.copy();
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            // The weights add up to 256, so white stays 255 and pure red becomes 54. The result
            // never exceeds the largest channel, which keeps a premultiplied pixel valid.
            const int l = (qRed(p) * 54 + qGreen(p) * 183 + qBlue(p) * 19 + 128) >> 8;
            row[x] = qRgba(l, l, l, qAlpha(p));
        }
    }
    return out;
}

bool bordered(const Quad& quad) {
    const Edges<float>& bw = quad.border_widths;
    return !quad.border_color.is_transparent() && (bw.top > 0 || bw.right > 0 || bw.bottom > 0 || bw.left > 0);
}

// Neither rounded nor bordered: the raster engine fills it without a path.
bool square_and_borderless(const Quad& quad) {
    const Corners<float>& r = quad.radii;
    return r.top_left <= 0 && r.top_right <= 0 && r.bottom_right <= 0 && r.bottom_left <= 0 && !bordered(quad);
}

// A square, borderless quad drawn at full opacity, unclipped: one saved painter state serves a
// run of them.
const Quad* plain_rectangle(const Primitive& p, bool clipped) {
    const auto* quad = std::get_if<Quad>(&p.kind);
    // A mask that does not cut the primitive, as `clipped` tells, does not rule it out. Opacity
    // below 1 does, because a run paints everything at opacity 1.
    if (!quad || p.opacity < 1 || (p.content_mask && clipped)) return nullptr;
    return square_and_borderless(*quad) ? quad : nullptr;
}

// A solid colour goes to the raster engine's colour fill, which makes no brush.
void fill_rectangle(const Quad& quad, QPainter& painter) {
    const Background& bg = quad.background;
    // Must come before the fill: the last branch dereferences solid, counting on a visible
    // background to have a gradient or a solid colour.
    if (!bg.is_visible()) return;
    if (bg.gradient)
        painter.fillRect(qt_rect(quad.bounds), background_brush(bg, quad.bounds));
    else
        painter.fillRect(qt_rect(quad.bounds), qt_color(*bg.solid));
}

// Draws runs of plain rectangles in the state draw_primitive sets up for each primitive (the
// scale transform, full opacity), saving and restoring it once a run rather than once a quad.
class RectangleRun {
public:
    // `area`: the region the painter clips to, when it clips.
    RectangleRun(QPainter& painter, float scale, const QRegion* area = nullptr)
        : painter_(painter), scale_(scale), area_(area) {}
    // Restores the painter if a run is still open, so the painter must outlive this object.
    ~RectangleRun() { end(); }
    RectangleRun(const RectangleRun&) = delete;

    // Fills the primitive and returns true when it is a plain rectangle; ends the run otherwise.
    bool fill(const Primitive& p, bool clipped) {
        const Quad* quad = plain_rectangle(p, clipped);
        if (!quad) {
            // Closes the run so that draw_primitive starts from the state the caller set up.
            end();
            return false;
        }
        // Tried before a run is opened: it works out device coordinates from scale_ itself and
        // needs no painter state, so a run of such rectangles saves nothing.
        if (fill_straight(*quad)) return true;
        if (!open_) {
            painter_.save();
            painter_.resetTransform();
            painter_.scale(scale_, scale_);
            painter_.setOpacity(1);
            open_ = true;
        }
        fill_rectangle(*quad, painter_);
        return true;
    }
    void end() {
        if (open_) painter_.restore();
        open_ = false;
    }

private:
    // A small solid rectangle off the pixel grid, into an image the painter does not clip,
    // filled without the raster engine's set-up; false when it takes the raster engine.
    bool fill_straight(const Quad& quad) {
        const Background& bg = quad.background;
        // Pixels are written past the painter here, so whatever it would have applied must be
        // absent or known: a clip only with its region at hand, full opacity, plain source-over
        // blending and a QImage as the target.
        if (bg.gradient || !bg.solid || (painter_.hasClipping() && !area_) || painter_.opacity() < 1 ||
            painter_.compositionMode() != QPainter::CompositionMode_SourceOver ||
            painter_.device()->devType() != QInternal::Image)
            return false;
        const QRectF device(double(quad.bounds.left()) * scale_, double(quad.bounds.top()) * scale_,
                            double(quad.bounds.size.width) * scale_, double(quad.bounds.size.height) * scale_);
        const auto whole = [](double v) { return v == std::floor(v); };
        // At scale 1.5 a left edge at 10 falls on 15, a whole pixel, while one at 11 falls on 16.5
        // and has to be blended.
        if (whole(device.left()) && whole(device.right()) && whole(device.top()) && whole(device.bottom()))
            return false;  // the raster engine fills whole pixels as fast
        // The cast holds because devType() was found to be Image above.
        auto& image = *static_cast<QImage*>(painter_.device());
        const QRgb colour = qPremultiply(qt_color(*bg.solid).rgba());
        if (!area_) return fill_covered(image, device, colour, image.rect());
        // The empty clip paints nothing and only asks whether the rectangle is accepted. Finding
        // out halfway through the region would leave parts painted, and the raster engine would
        // then blend a translucent colour over them a second time.
        if (!fill_covered(image, device, colour, QRect())) return false;  // too large
        // The rectangles of a QRegion do not overlap, so no pixel is blended twice.
        for (const QRect& r : *area_) fill_covered(image, device, colour, r);
        return true;
    }

    QPainter& painter_;
    float scale_;
    const QRegion* area_;
    bool open_ = false;
};

}  // namespace

void ScenePainter::draw(const Scene& scene, QPainter& painter, float scale) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const qreal ratio = painter.device()->devicePixelRatio();
    const QRect device(0, 0, static_cast<int>(std::ceil(painter.device()->width() * ratio)),
                       static_cast<int>(std::ceil(painter.device()->height() * ratio)));
    // Marks run parallel to the primitives: marks[i] belongs to primitives[i].
    const std::vector<PrimitiveMark> marks = mark_scene(scene, scale, false);
    const std::vector<Primitive>& primitives = scene.primitives();
    RectangleRun rectangles(painter, scale);
    // Primitives before the index last_covering returns are not drawn at all, so the one found
    // must hide them completely within the device.
    for (std::size_t i = last_covering(marks, device).value_or(0); i < primitives.size(); ++i) {
        if (marks[i].device.intersects(device) && !rectangles.fill(primitives[i], marks[i].clipped))
            draw_primitive(primitives[i], marks[i].clipped, painter, scale);
    }
}

// Redraws only `area`, given in device pixels. The marks come from the caller and must belong to
// this scene at this scale, since they are indexed along with its primitives.
void ScenePainter::draw(const Scene& scene, const std::vector<PrimitiveMark>& marks, const QRegion& area,
                        QPainter& painter, float scale) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.save();
    painter.resetTransform();
    // Set with the transform reset, so that the region is taken as device pixels, and intersected
    // with a clip already in force.
    painter.setClipRegion(area, Qt::IntersectClip);
    const std::vector<Primitive>& primitives = scene.primitives();
    {
        // The inner block ends the run before the restore below; otherwise that restore would pop
        // the run's saved state instead of the one saved above.
        RectangleRun rectangles(painter, scale, &area);
        for (std::size_t i = last_covering(marks, area.boundingRect()).value_or(0); i < primitives.size(); ++i) {
            if (!marks[i].device.isEmpty() && area.intersects(marks[i].device) &&
                !rectangles.fill(primitives[i], marks[i].clipped)) {
                draw_primitive(primitives[i], marks[i].clipped, painter, scale);
            }
        }
    }
    painter.restore();
}

void ScenePainter::draw_primitive(const Primitive& p, bool clipped, QPainter& painter, float scale) {
    {
        if (p.opacity <= 0) return;
        painter.save();
        // Drops whatever transform the painter came with: primitives are placed by `scale` alone.
        painter.resetTransform();
        painter.scale(scale, scale);
        painter.setOpacity(std::clamp(p.opacity, 0.f, 1.f));
        // Comes after the scaling because the mask is in logical coordinates.
        if (p.content_mask && clipped) painter.setClipRect(qt_rect(*p.content_mask), Qt::IntersectClip);
        std::visit(
            [&](const auto& kind) {
                using T = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<T, Quad>) draw_quad(kind, painter);
                // The shadow gets the opacity as an argument because it is rendered into the
                // cached image instead of being applied when that is copied.
                if constexpr (std::is_same_v<T, Shadow>) draw_shadow(kind, painter, scale, p.opacity);
                if constexpr (std::is_same_v<T, GlyphRun>) draw_glyphs(kind, painter);
                if constexpr (std::is_same_v<T, MonoSprite>) draw_sprite(kind, painter);
                if constexpr (std::is_same_v<T, ImageQuad>) draw_image(kind, painter, scale);
                if constexpr (std::is_same_v<T, PathFill>) draw_path(kind, painter);
            },
            p.kind);
        painter.restore();
    }
}

void ScenePainter::draw_quad(const Quad& quad, QPainter& painter) {
    if (square_and_borderless(quad)) {
        fill_rectangle(quad, painter);
        return;
    }
    const QPainterPath outer = rounded_path(quad.bounds, quad.radii);
    // Fills the area under the border too, so a translucent border shows the background through
    // it.
    if (quad.background.is_visible()) painter.fillPath(outer, background_brush(quad.background, quad.bounds));
    if (!bordered(quad)) return;
    const Edges<float>& bw = quad.border_widths;
    // Radii are fitted before the border is taken off. In a 100 by 20 box radius 16 is drawn as
    // 10, so a top border of 4 alone leaves 6 inside; starting from 16 would leave 12, cut to 8,
    // and the two curves would not match.
    const Corners<float> radii = fit_radii(quad.radii, quad.bounds.size);
    const bool uniform = bw.top == bw.right && bw.top == bw.bottom && bw.top == bw.left;
    if (quad.border_style == BorderStyle::Dashed) {
        auto dashed_pen = [&](float width) {
            QPen pen(qt_color(quad.border_color), width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
            // A border 2 wide gets dashes of 8 and gaps of 8.
            pen.setDashPattern({4, 4});  // in border widths
            return pen;
        };
        painter.setBrush(Qt::NoBrush);
        if (uniform) {
            painter.setPen(dashed_pen(bw.top));
            // A pen is centred on its path: a border 2 wide, stroked 1 inside the edge, covers 0
            // to 2 and stays within the bounds.
            const Edges<float> half = Edges<float>::all(bw.top / 2);
            painter.drawPath(rounded_path(inset(quad.bounds, half), shrink_radii(radii, half)));
            return;
        }
        // Sides of their own widths, each dashed along its middle.
        const Bounds& b = quad.bounds;
        auto side = [&](float width, QPointF from, QPointF to) {
            // A pen of width 0 is cosmetic in Qt and would still draw a line one pixel wide.
            if (width <= 0) return;
            painter.setPen(dashed_pen(width));
            painter.drawLine(from, to);
        };
        side(bw.top, {b.left(), b.top() + bw.top / 2}, {b.right(), b.top() + bw.top / 2});
        side(bw.bottom, {b.left(), b.bottom() - bw.bottom / 2}, {b.right(), b.bottom() - bw.bottom / 2});
        side(bw.left, {b.left() + bw.left / 2, b.top()}, {b.left() + bw.left / 2, b.bottom()});
        side(bw.right, {b.right() - bw.right / 2, b.top()}, {b.right() - bw.right / 2, b.bottom()});
        return;
    }
    if (uniform) {
        // A uniform border is a stroke along the middle of the border band.
        QPen pen(qt_color(quad.border_color), bw.top, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const Edges<float> half = Edges<float>::all(bw.top / 2);
        painter.drawPath(rounded_path(inset(quad.bounds, half), shrink_radii(radii, half)));
        return;
    }
    // With sides of differing widths the border is the ring between the outer and inner outlines.
    // Borders that use up the whole box make the inner path empty, and the whole outer shape is
    // filled.
    const QPainterPath inner = rounded_path(inset(quad.bounds, bw), shrink_radii(radii, bw));
    painter.fillPath(outer.subtracted(inner), QBrush(qt_color(quad.border_color)));
}

namespace {

// A generous bound on how far the shadow extends past its box on any side: offset (0, 4) with blur
// 12 and no spread gives 4 + 24 + 1 = 29. The canvas in draw_shadow and the clip in paint_shadow
// both use it and so agree.
float shadow_reach(const BoxShadow& sh) {
    return std::abs(sh.offset.x) + std::abs(sh.offset.y) + 2 * (sh.blur + std::abs(sh.spread)) + 1;
}

// In bytes: 32 MiB, or about 8.4 million pixels at 4 bytes each.
constexpr std::size_t placed_shadow_budget = 32u << 20;

}  // namespace

void ScenePainter::draw_shadow(const Shadow& s, QPainter& painter, float scale, float opacity) {
    const BoxShadow& sh = s.shadow;
    const float reach = shadow_reach(sh);
    const QRectF outside = qt_rect(s.bounds).adjusted(-reach, -reach, reach, reach);
    const int x0 = static_cast<int>(std::floor(outside.left() * scale));
    const int y0 = static_cast<int>(std::floor(outside.top() * scale));
    const int x1 = static_cast<int>(std::ceil(outside.right() * scale));
    const int y1 = static_cast<int>(std::ceil(outside.bottom() * scale));
    if (x1 <= x0 || y1 <= y0) return;
    const float o = std::clamp(opacity, 0.f, 1.f);
    // Position enters the key only as the distance from the canvas corner. With reach 29 at scale
    // 1, boxes at 40 and 41 both give 29 and share an image, while one at 40.5 gives 29.5 and
    // needs its own, since its edges are smoothed differently.
    const PlacedShadow key{s.bounds.size.width, s.bounds.size.height, s.radii.top_left, s.radii.top_right,
                           s.radii.bottom_right, s.radii.bottom_left, color_key(sh.color), sh.offset.x,
                           sh.offset.y, sh.blur, sh.spread, scale, o,
                           double(s.bounds.left()) * scale - x0, double(s.bounds.top()) * scale - y0,
                           x1 - x0, y1 - y0};
    auto found = placed_.find(key);
    if (found == placed_.end()) {
        QImage canvas(x1 - x0, y1 - y0, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            // The same drawing as onto the window's canvas, moved by whole device pixels; the
            // opacity is applied here, as it would be there, and not again when copying.
            QPainter cp(&canvas);
            cp.setRenderHint(QPainter::Antialiasing, true);
            cp.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // Scales first and then shifts by device pixels, so a logical x lands at x * scale -
            // x0.
            cp.setTransform(QTransform(scale, 0, 0, scale, -x0, -y0));
            cp.setOpacity(o);
            paint_shadow(s, cp, scale);
        }
        const std::size_t bytes = std::size_t(canvas.sizeInBytes());
        // Clearing comes before the insertion, so `found` never refers to a removed entry. A
        // single image larger than the budget is still stored.
        if (placed_bytes_ + bytes > placed_shadow_budget) {
            placed_.clear();
            placed_bytes_ = 0;
        }
        placed_bytes_ += bytes;
        found = placed_.emplace(key, std::move(canvas)).first;
    }
    // x0 and y0 are device pixels and the opacity is already in the image, so both settings are
    // neutralised; a content mask set earlier stays in force.
    painter.resetTransform();
    painter.setOpacity(1);
    painter.drawImage(QPoint(x0, y0), found->second);
}

void ScenePainter::paint_shadow(const Shadow& s, QPainter& painter, float scale) {
    const BoxShadow& sh = s.shadow;
    // A box shadow shows only outside its box.
    QPainterPath outside;
    const float reach = shadow_reach(sh);
    outside.addRect(qt_rect(s.bounds).adjusted(-reach, -reach, reach, reach));
    painter.setClipPath(outside.subtracted(rounded_path(s.bounds, s.radii)), Qt::IntersectClip);
    // Spread moves all four sides: with spread 4 a box 100 wide starts 4 further left and is 108
    // wide.
    Bounds box{{s.bounds.left() + sh.offset.x - sh.spread, s.bounds.top() + sh.offset.y - sh.spread},
               {s.bounds.size.width + 2 * sh.spread, s.bounds.size.height + 2 * sh.spread}};
    Corners<float> radii = s.radii;
    for (float* r : {&radii.top_left, &radii.top_right, &radii.bottom_right, &radii.bottom_left}) {
        // Square corners stay square whatever the spread. Radius 8 becomes 12 with spread 4, and 0
        // with spread -10.
        if (*r > 0) *r = std::max(0.f, *r + sh.spread);
    }
    if (sh.blur <= 0) {
        painter.fillPath(rounded_path(box, radii), QBrush(qt_color(sh.color)));
        return;
    }
    const float margin = sh.blur;
    const int w = static_cast<int>(std::ceil((box.size.width + 2 * margin) * scale));
    const int h = static_cast<int>(std::ceil((box.size.height + 2 * margin) * scale));
    if (w <= 0 || h <= 0) return;
    // Position is left out, so boxes of equal size and style share one blurred image wherever they
    // stand.
    ShadowKey key{w, h, radii.top_left, radii.top_right, radii.bottom_right, radii.bottom_left,
                  sh.blur, sh.spread, scale, color_key(sh.color)};
    auto found = shadows_.find(key);
    if (found == shadows_.end()) {
        QImage mask(w, h, QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing, true);
            mp.scale(scale, scale);
            mp.fillPath(rounded_path({{margin, margin}, box.size}, radii), QBrush(Qt::black));
        }
        // Sigma is half the blur, converted to device pixels: blur 12 at scale 2 gives 12.
        blur_alpha(mask, sh.blur / 2 * scale);
        QImage tinted(w, h, QImage::Format_ARGB32_Premultiplied);
        tinted.fill(qt_color(sh.color));
        {
            QPainter tp(&tinted);
            // DestinationIn multiplies the colour by the mask's alpha: a half-covered pixel of a
            // half-transparent colour ends up at a quarter.
            tp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            tp.drawImage(0, 0, mask);
        }
        // Tested before inserting, so the map holds at most 257 images.
        if (shadows_.size() > 256) shadows_.clear();
        found = shadows_.emplace(key, std::move(tinted)).first;
    }
    // The size comes from w and h because they were rounded up: 121 pixels drawn into 120.5 units
    // at scale 1 would be resampled.
    painter.drawImage(QRectF(box.left() - margin, box.top() - margin, w / scale, h / scale),
                      found->second);
}

void ScenePainter::draw_glyphs(const GlyphRun& g, QPainter& painter) {
    if (!g.line.shaped) return;
    const ShapedLine& shaped = *g.line.shaped;
    painter.setPen(qt_color(g.style.color));
    // Centres the text in the line. With a line height of 20, qt_height 16 and qt_top 3, the runs
    // are drawn at 2 - 3 = -1 from the origin, which puts their top 2 below it.
    const QPointF at(g.origin.x, g.origin.y + (g.line_height - shaped.qt_height) / 2 - shaped.qt_top);
    // A line's runs hold the font engines it was shaped with, whose glyph caches fill as they
    // draw and are not safe from two threads at once: strips of one canvas draw one at a time.
    static std::mutex engines;
    const std::lock_guard lock(engines);
    for (const QGlyphRun& run : shaped.runs) painter.drawGlyphRun(at, run);
}

void ScenePainter::draw_sprite(const MonoSprite& sprite, QPainter& painter) {
    if (!sprite.mask) return;
    // The bounds are not part of the key: the tinted image has the mask's own size and is scaled
    // when drawn.
    auto key = std::pair{sprite.mask->id(), color_key(sprite.color)};
    auto found = tinted_.find(key);
    if (found == tinted_.end()) {
        // Wraps the mask's bytes without copying them, so they must stay alive while this image is
        // in use. Only their alpha matters below.
        QImage mask(sprite.mask->bgra().data(), static_cast<int>(sprite.mask->width()),
                    static_cast<int>(sprite.mask->height()), QImage::Format_ARGB32_Premultiplied);
        QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.fill(qt_color(sprite.color));
        {
            QPainter tp(&tinted);
            tp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            tp.drawImage(0, 0, mask);
        }
        if (tinted_.size() > 512) tinted_.clear();
        found = tinted_.emplace(key, std::move(tinted)).first;
    }
    painter.drawImage(qt_rect(sprite.bounds), found->second);
}

void ScenePainter::draw_image(const ImageQuad& q, QPainter& painter, float scale) {
    if (!q.image || q.image->width() == 0 || q.image->height() == 0) return;
    Bounds visible = q.clip ? q.dest.intersect(*q.clip) : q.dest;
    if (visible.empty()) return;
    painter.setClipRect(qt_rect(visible), Qt::IntersectClip);
    // The corners follow the whole destination and not the visible part, so an edge cut by the
    // clip stays straight. Square images skip the path clip.
    if (q.radii != Corners<float>{}) painter.setClipPath(rounded_path(q.dest, q.radii), Qt::IntersectClip);
    QImage image(q.image->bgra().data(), static_cast<int>(q.image->width()),
                 static_cast<int>(q.image->height()), QImage::Format_ARGB32_Premultiplied);
    if (q.grayscale) image = grayscale(image);
    const double dx = q.dest.left() * scale, dy = q.dest.top() * scale;
    if (placed_one_to_one(q.dest, q.image->width(), q.image->height(), scale)) {
        // Device-pixel exact: no resampling.
        painter.scale(1 / scale, 1 / scale);
        painter.drawImage(QPointF(std::round(dx), std::round(dy)), image);
        return;
    }
    painter.drawImage(qt_rect(q.dest), image);
}

void ScenePainter::draw_path(const PathFill& p, QPainter& painter) {
    QPainterPath path;
    for (const Path::Command& c : p.path.commands()) {
        switch (c.kind) {
            case Path::Command::Kind::MoveTo: path.moveTo(c.point.x, c.point.y); break;
            case Path::Command::Kind::LineTo: path.lineTo(c.point.x, c.point.y); break;
            case Path::Command::Kind::Close: path.closeSubpath(); break;
        }
    }
    // QPainterPath fills by the odd-even rule unless told otherwise, so a subpath inside another
    // leaves a hole. Open subpaths are closed implicitly for the fill.
    painter.fillPath(path, QBrush(qt_color(p.color)));
}

}  // namespace platform::ui
