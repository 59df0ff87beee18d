#pragma once
// The timeline's zoom (pixels per second, 0.5 to 2000) and scroll (seconds at the clip area's
// left edge, 0 or more) of the tab in view: zooming by a factor around the playhead, fitting the
// sequence, and the scroll wheel. Nothing here changes the project; each draws again.

#include "platform/ui/events.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

namespace vantor_app::editor {

// ZoomIn and ZoomOut.
inline constexpr double zoom_in_factor = 1.5;
inline constexpr double zoom_out_factor = 2.0 / 3.0;
// A wheel line in pixels.
inline constexpr float wheel_line_pixels = 30;

double clamp_zoom(double zoom);

// The span with the zoom changed and the time under `anchor` (pixels into the clip area) kept
// under it, the scroll held at 0 or more.
TimelineSpan zoom_around(TimelineSpan span, double new_zoom, double anchor);

// The span ZoomFit shows: a length in seconds (none without a sequence: 30 s) padded to at least
// 10 s and by 5 %, across the visible width (at least 100 px), from 0.
TimelineSpan fit_span(std::optional<double> length_seconds, float visible_width);

// Zooms by the factor keeping the playhead's place, or the nearer edge of the view while the
// playhead is off screen.
void zoom_by(EditorCx& cx, double factor);

// Fits the sequence in view into the visible width.
void on_zoom_fit(EditorCx& cx);

// The wheel over the timeline area: with Ctrl or Alt it zooms around the pointer; with Shift or a
// mostly sideways delta it scrolls the time; otherwise it scrolls the rows.
void on_timeline_scroll_wheel(EditorCx& cx, const platform::ui::ScrollWheelEvent& event);

}  // namespace vantor_app::editor
