#pragma once
// The paint steps of the editor's canvases: the bounds cells their prepaint writes, the
// viewer's picture fit with its safe-area guides, and the monitor's surface under the viewer's
// own paint. Main thread, inside a window's paint.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "canvas/surface/gpu_canvas.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/window.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/views/timeline/frame.hpp"

namespace vantor_app::editor {

// Stores the bounds in the cell and refreshes the window when the cell was empty or any of the
// four floats differs in its bits (a NaN equals itself, so a NaN bound settles); true when it
// stored.
bool record_canvas_bounds(const SharedBounds& cell, platform::ui::Bounds bounds,
                          platform::ui::Window& window);

// The timeline's drawing operations moved by `origin`, in list order (a later one over an
// earlier one), under a mask of the canvas bounds.
void paint_timeline_draw_list(platform::ui::Bounds bounds,
                              std::span<const timeline::TimelineDrawOp> ops,
                              platform::ui::Point origin, platform::ui::Window& window);

// The 90 % and the 80 % guides, centred on the picture.
std::array<platform::ui::Bounds, 2> safe_area_guides(platform::ui::Bounds picture);

// What the viewer's paint shows, captured at the monitor's render.
struct ViewerPaint {
    SharedBounds bounds;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> frame_size;
    std::shared_ptr<const platform::ui::Image> picture;
    // The editor's safe-area flag; the guides also need the advanced mode.
    bool safe_areas = false;
};

// Records the bounds; with a frame size, paints the picture where monitor::fit_picture puts it
// and, with safe areas in the advanced mode, the two guides as dashed white outlines at 60 %,
// and listens for the frame for an effect dropped inside the bounds, which it dispatches as
// vantor_edits::DropEffectOnViewer.
void paint_viewer_picture(platform::ui::Bounds bounds, const ViewerPaint& viewer,
                          platform::ui::Window& window, platform::ui::App& app);

// Paints the canvas output in the bounds: its image, or nothing (the platform has no shared
// surfaces).
void paint_canvas_output(platform::ui::Bounds bounds, const canvas::surface::CanvasOutput& output,
                         platform::ui::Window& window);

// The output, then inner(bounds, window, app) under a mask of the bounds.
template <class Inner>
void paint_canvas_surface(platform::ui::Bounds bounds, const canvas::surface::CanvasOutput& output,
                          platform::ui::Window& window, platform::ui::App& app, Inner&& inner) {
    paint_canvas_output(bounds, output, window);
    window.push_content_mask(bounds);
    inner(bounds, window, app);
    window.pop_content_mask();
}

}  // namespace vantor_app::editor
