/*
 * Paints the editor's canvases: the viewer's picture with its safe area guides, the timeline's
 * draw list and the canvas output image. Painting the viewer also stores its bounds in a shared
 * cell and registers a drop listener, so both follow the layout of the latest paint.
 */
#include "vantor_app/editor/views/canvas_paint.hpp"

#include <bit>

#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/state/monitor/readouts.hpp"
#include "vantor_app/editor/state/monitor_actions.hpp"
#include "vantor_app/editor/views/timeline/paint.hpp"
#include "vantor_app/editor/views/window_listeners.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

// Comparing bits makes a NaN equal to itself, so bounds holding one don't count as changed at
// every paint. Zero and negative zero do count as different.
bool same_bits(const pui::Bounds& a, const pui::Bounds& b) {
    const auto bits = [](const pui::Bounds& x) {
        return std::array{std::bit_cast<std::uint32_t>(x.origin.x),
                          std::bit_cast<std::uint32_t>(x.origin.y),
                          std::bit_cast<std::uint32_t>(x.size.width),
                          std::bit_cast<std::uint32_t>(x.size.height)};
    };
    return bits(a) == bits(b);
}

constexpr std::array<float, 2> guide_scales{0.9f, 0.8f};

// An effect dropped inside the bounds goes to the editor as an action, and no further.
void listen_for_effect_drops(pui::Window& window, pui::Bounds bounds) {
    window.next_drop_listener(
        pui::type_id<EffectDrag>(),
        [bounds](const void* payload, pui::Phase phase, pui::Window& w, pui::App&) {
            // Acting in the bubble phase alone keeps one drop from being handled in another phase
            // as well.
            if (phase != pui::Phase::Bubble || !inside_bounds(bounds, w.mouse_position())) return;
            // The cast relies on the listener being registered for EffectDrag's type id above.
            w.dispatch_action(
                vantor_edits::DropEffectOnViewer(*static_cast<const EffectDrag*>(payload)));
            w.stop_propagation();
        });
}

}  // namespace

// Returns whether the bounds changed. The early return matters: a refresh leads to another paint,
// so refreshing for unchanged bounds would keep the window painting without end.
bool record_canvas_bounds(const SharedBounds& cell, pui::Bounds bounds, pui::Window& window) {
    if (*cell && same_bits(**cell, bounds)) return false;
    *cell = bounds;
    window.refresh();
    return true;
}

void paint_timeline_draw_list(pui::Bounds bounds, std::span<const timeline::TimelineDrawOp> ops,
                              pui::Point origin, pui::Window& window) {
    // Operations that reach past the bounds are clipped. The push and pop must stay paired, or the
    // mask would apply to whatever is painted next.
    window.push_content_mask(bounds);
    timeline::paint_timeline_ops(ops, origin, window);
    window.pop_content_mask();
}

// Each guide is centred in the picture. For a picture of 1000 by 500 at the origin, the first is
// 900 by 450 at (50, 25) and the second 800 by 400 at (100, 50).
std::array<pui::Bounds, 2> safe_area_guides(pui::Bounds picture) {
    std::array<pui::Bounds, 2> guides;
    for (std::size_t i = 0; i < guides.size(); ++i) {
        const pui::Size size{picture.size.width * guide_scales[i],
                             picture.size.height * guide_scales[i]};
        guides[i] = {{picture.origin.x + (picture.size.width - size.width) * 0.5f,
                      picture.origin.y + (picture.size.height - size.height) * 0.5f},
                     size};
    }
    return guides;
}

void paint_viewer_picture(pui::Bounds bounds, const ViewerPaint& viewer, pui::Window& window,
                          pui::App& app) {
    // Comes before the frame size check so that the cell is kept up to date even while there is no
    // picture to show.
    record_canvas_bounds(viewer.bounds, bounds, window);
    if (!viewer.frame_size) return;
    const monitor::PictureRect fit = monitor::fit_picture(
        viewer.frame_size->first, viewer.frame_size->second, bounds.size.width, bounds.size.height);
    // The fitted rectangle is relative to the canvas, so the canvas origin is added to get window
    // coordinates.
    const pui::Bounds picture{{bounds.origin.x + fit.x, bounds.origin.y + fit.y},
                              {fit.width, fit.height}};
    if (viewer.picture) window.paint_image(picture, picture, {}, viewer.picture);
    // Painted after the picture so that the guides lie on top of it, and measured from the
    // picture, not from the canvas around it.
    if (viewer.safe_areas && ui::advanced_mode_enabled(app))
        for (const pui::Bounds& guide : safe_area_guides(picture)) {
            window.paint_quad({.bounds = guide,
                               .radii = {},
                               .background = {},
                               .border_widths = pui::Edges<float>::all(1),
                               .border_color = pui::hsla(0, 0, 1, 0.6f),
                               .border_style = pui::BorderStyle::Dashed});
        }
    // Takes the whole canvas, so a drop on the empty space beside the picture counts too. Without
    // a frame size this is not reached and no drop is listened for.
    listen_for_effect_drops(window, bounds);
}

void paint_canvas_output(pui::Bounds bounds, const canvas::surface::CanvasOutput& output,
                         pui::Window& window) {
    if (output.kind == canvas::surface::CanvasOutput::Kind::Image && output.image)
        window.paint_image(bounds, bounds, {}, output.image);
}

}  // namespace vantor_app::editor
