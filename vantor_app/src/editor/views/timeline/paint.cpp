/*
 * Turns a frame's draw ops and labels into what the ui library can show. Ops hold coordinates
 * relative to the timeline's corner; timeline_primitive shifts them by the origin and converts
 * them, and paint_timeline_ops hands the results to the window in list order, so later ops cover
 * earlier ones. Labels take a separate path: each becomes an absolutely placed element whose look
 * depends on its kind.
 */
#include "vantor_app/editor/views/timeline/paint.hpp"

#include <algorithm>

#include "base/overload.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/window.hpp"
#include "ui/theme/type_style.hpp"

namespace vantor_app::editor::timeline {
namespace {

namespace pui = platform::ui;

pui::Bounds moved(const Rect& r, pui::Point origin) {
    return pui::bounds(r.x + origin.x, r.y + origin.y, r.width, r.height);
}

// Leaves background and border unset; the fill and stroke cases each set only the one they need.
pui::Quad quad(const Rect& r, pui::Point origin, float radius) {
    pui::Quad q;
    q.bounds = moved(r, origin);
    q.radii = pui::Corners<float>::all(radius);
    return q;
}

constexpr float thin_fill = 4;

}  // namespace

// Converts one op without touching a window. No value means there is nothing to paint: an image
// that is null or wholly outside its clip, or a polygon without points.
std::optional<pui::PrimitiveKind> timeline_primitive(const TimelineDrawOp& op, pui::Point origin) {
    return std::visit(
        base::Overload{
            [&](const FillRect& f) -> std::optional<pui::PrimitiveKind> {
                // Under 4 px across, less than 2 px of rounding is left, which the raster would
                // still trace as arcs: such a fill is drawn square.
                const bool thin = std::min(f.rect.width, f.rect.height) < thin_fill;
                pui::Quad q = quad(f.rect, origin, thin ? 0 : f.radius);
                q.background.solid = f.colour;
                return q;
            },
            [&](const StrokeRect& s) -> std::optional<pui::PrimitiveKind> {
                pui::Quad q = quad(s.rect, origin, s.radius);
                // The border is 2 px on all sides whatever the op, and no background is set, so
                // what lies beneath shows through the outline.
                q.border_widths = pui::Edges<float>::all(2);
                q.border_color = s.colour;
                return q;
            },
            [&](const ImageOp& i) -> std::optional<pui::PrimitiveKind> {
                const pui::Bounds dest = moved(i.picture, origin);
                const pui::Bounds clip = moved(i.clip, origin);
                if (!i.image || dest.intersect(clip).empty()) return std::nullopt;
                // The picture keeps its full size and is cut by the clip, so a tile that starts
                // left of the visible part of its clip is cropped, not squeezed.
                return pui::ImageQuad{dest, clip, {}, i.image};
            },
            [&](const PolygonOp& p) -> std::optional<pui::PrimitiveKind> {
                if (p.points.empty()) return std::nullopt;
                pui::Path path;
                path.move_to({p.points[0].x + origin.x, p.points[0].y + origin.y});
                for (std::size_t k = 1; k < p.points.size(); ++k)
                    path.line_to({p.points[k].x + origin.x, p.points[k].y + origin.y});
                // Closing the path adds the edge from the last point back to the first, so polygon
                // ops list each corner once.
                return pui::PathFill{std::move(path.close()), p.colour};
            },
        },
        op);
}

// A primitive that is none of these three kinds would be dropped silently, so a new kind returned
// by timeline_primitive needs a branch here as well.
void paint_timeline_ops(std::span<const TimelineDrawOp> ops, pui::Point origin,
                        pui::Window& window) {
    for (const TimelineDrawOp& op : ops) {
        std::optional<pui::PrimitiveKind> primitive = timeline_primitive(op, origin);
        if (!primitive) continue;
        if (auto* q = std::get_if<pui::Quad>(&*primitive))
            window.paint_quad(std::move(*q));
        else if (auto* i = std::get_if<pui::ImageQuad>(&*primitive))
            window.paint_image(i->dest, i->clip, i->radii, std::move(i->image));
        else if (auto* p = std::get_if<pui::PathFill>(&*primitive))
            window.paint_path(std::move(p->path), p->color);
    }
}

// The position is relative to the parent element, not to the window, so unlike the ops a label
// takes no origin.
pui::AnyElement timeline_label_element(const TimelineLabel& label, const ViewColours& colours) {
    pui::Div placed = pui::div().absolute().left(pui::px(label.left)).top(pui::px(label.top));
    // Shared by the plain text kinds: one line in the label's colour, cut short at max_width when
    // the label has one.
    const auto text = [&](ui::TypeStyle style) {
        pui::Div line = ui::apply_type_style(pui::div().truncate().text_color(label.colour), style);
        if (label.max_width) line = std::move(line).max_w(pui::px(*label.max_width));
        return std::move(line).child(label.text);
    };
    switch (label.kind) {
        case LabelKind::Clip:
            return std::move(placed).child(text(ui::CAPTION_STRONG));
        case LabelKind::ClipChip:
            // The half-transparent black behind the text keeps it readable over thumbnails.
            return std::move(placed).child(
                text(ui::CAPTION_STRONG).px(6).rounded(4).bg(pui::black().with_alpha(0.5f)));
        case LabelKind::TransitionIcon:
            // For this kind the label's text is the path of an icon, not words to show.
            return std::move(placed).child(
                pui::svg().path(label.text).size(pui::px(16)).text_color(label.colour));
        case LabelKind::Caption:
        case LabelKind::Ruler:
        case LabelKind::Marker:
            return std::move(placed).child(text(ui::CAPTION));
        case LabelKind::Timecode:
            // The box has a fixed width and centres the chip, so the chip stays centred on chip_x
            // whatever its text measures. The padding is the same constant that add_overlays uses
            // to keep the chip inside the track area; the two must stay equal.
            return std::move(placed)
                .w(pui::px(timecode_box_width))
                .flex_row()
                .justify_center()
                .child(ui::apply_type_style(pui::div(), ui::CAPTION)
                           .font_family(ui::mono_family)
                           .whitespace_nowrap()
                           .flex_shrink_0()
                           .px(timecode_chip_padding)
                           .rounded(4)
                           .bg(colours.accent)
                           .text_color(label.colour)
                           .child(label.text));
        case LabelKind::EmptyHint:
            return std::move(placed)
                .flex_row()
                .items_center()
                .gap(8)
                .text_color(label.colour)
                .child(
                    pui::svg().path("icons/upload.svg").size(pui::px(16)).text_color(label.colour))
                .child(ui::apply_type_style(pui::div(), ui::CAPTION).child(label.text));
    }
    // Each kind listed above returns by itself. A new LabelKind without a case would end here as
    // an empty element.
    return placed;
}

}  // namespace vantor_app::editor::timeline
