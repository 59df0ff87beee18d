/*
 * Changes the zoom and scroll of the active tab's timeline. Zoom is in pixels per second and
 * horizontal scroll in seconds, so dividing pixels by the zoom gives time. The commands and the
 * wheel handler compute a new TimelineSpan with the helpers here and write both of its values back
 * to the tab.
 */
#include "vantor_app/editor/commands/zoom.hpp"

#include <algorithm>
#include <cmath>

#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

double clamp_zoom(double zoom) {
    return std::clamp(zoom, timeline_min_zoom, timeline_max_zoom);
}

// Keeps the time under the anchor pixel in place. With scroll 10, zoom 100 and anchor 200 that
// time is 12; at zoom 200 the anchor is only 1 second from the left edge, so scroll becomes 11.
// Near the start the scroll stops at 0, and the time under the anchor may then shift. Both zooms
// must be above zero.
TimelineSpan zoom_around(TimelineSpan span, double new_zoom, double anchor) {
    const double scroll = anchor / span.zoom + span.scroll - anchor / new_zoom;
    return {std::max(scroll, 0.0), new_zoom};
}

TimelineSpan fit_span(std::optional<double> length_seconds, float visible_width) {
    const double span = length_seconds ? std::max(*length_seconds, 10.0) * 1.05 : 31.5;
    return {0, clamp_zoom(std::max<double>(visible_width, 100) / span)};
}

void zoom_by(EditorCx& cx, double factor) {
    if (OpenDocument* tab = cx.editor.active_document()) {
        const TimelineSpan span{tab->scroll, tab->zoom};
        // Zooms around the playhead; if it is out of view, the nearer edge of the visible area
        // serves as the anchor.
        const double anchor =
            std::clamp(x_of_time(span, tab->playhead), 0.0f, std::max(tab->visible_width, 0.0f));
        const TimelineSpan zoomed = zoom_around(span, clamp_zoom(factor * tab->zoom), anchor);
        tab->scroll = zoomed.scroll;
        tab->zoom = zoomed.zoom;
    }
    cx.notify();
}

void on_zoom_fit(EditorCx& cx) {
    if (OpenDocument* tab = cx.editor.active_document()) {
        const document::Sequence* sequence = active_sequence(tab->project());
        const std::optional<double> length =
            sequence ? std::optional(document::Sequence::duration(sequence->video_tracks,
                                                                  sequence->audio_tracks)
                                         .seconds())
                     : std::nullopt;
        const TimelineSpan fitted = fit_span(length, tab->visible_width);
        tab->scroll = fitted.scroll;
        tab->zoom = fitted.zoom;
    }
    cx.notify();
}

void on_timeline_scroll_wheel(EditorCx& cx, const platform::ui::ScrollWheelEvent& event) {
    OpenDocument* tab = cx.editor.active_document();
    const auto& bounds = cx.editor.timeline_bounds;
    if (!tab || !bounds || !*bounds) return;
    const platform::ui::Point delta = event.delta.pixel_delta(wheel_line_pixels);
    const double dx = delta.x;
    const double dy = delta.y;
    const platform::ui::Modifiers& keys = event.modifiers;
    if (keys.control || keys.platform || keys.alt) {
        // The distance of the pointer from the right side of the track headers; over the headers
        // it counts as 0.
        const double anchor =
            std::max<double>(event.position.x - (*bounds)->origin.x - track_header_width, 0.0);
        // The exponential makes equal and opposite wheel movements cancel out unless a zoom limit
        // is hit: 200 pixels multiply the zoom by about 2.72, and -200 divide it by the same.
        const TimelineSpan zoomed = zoom_around({tab->scroll, tab->zoom},
                                                clamp_zoom(std::exp(dy / 200) * tab->zoom), anchor);
        tab->scroll = zoomed.scroll;
        tab->zoom = zoomed.zoom;
    } else if (keys.shift || std::abs(dx) > std::abs(dy)) {
        // Takes the stronger axis, so a plain vertical wheel with shift held scrolls sideways.
        const double d = std::abs(dx) > std::abs(dy) ? dx : dy;
        tab->scroll = std::max(tab->scroll - d / tab->zoom, 0.0);
    } else {
        tab->vertical_scroll = std::max(tab->vertical_scroll - static_cast<float>(dy), 0.0f);
    }
    cx.notify();
}

}  // namespace vantor_app::editor
