#pragma once
// The timeline's and the viewer's pointer drags: where the pointer is in timeline time and in
// sequence pixels, and what each pointer move and release does to the pending drag. Main thread,
// inside updates of the editor.

#include <cstdint>
#include <optional>

#include "base/time.hpp"
#include "document/frame_rate.hpp"
#include "platform/ui/geometry.hpp"
#include "vantor_app/editor/editor.hpp"

namespace vantor_app::editor {

// The track headers' width and the ruler's height at the timeline area's left and top.
inline constexpr platform::ui::Point timeline_content_offset{216, 30};

// The window point in timeline coordinates: relative to the area's origin, less the headers
// and the ruler.
platform::ui::Point timeline_point(platform::ui::Point window_point,
                                   platform::ui::Point area_origin);

// How the pointer reads the timeline of the tab in view: pixels per second, the time at x = 0
// in seconds, and the sequence's frame grid.
struct PointerScale {
    double zoom = 40;
    double scroll = 0;
    std::optional<document::FrameRate> rate;
};

// The tab in view's zoom and scroll and its sequence's rate; 40, 0 and no grid without a tab.
PointerScale pointer_scale(const Editor& editor);

// max(x, 0) / zoom + scroll seconds, not below 0, in whole microseconds (halves away from zero,
// saturated: infinity gives the largest time, NaN 0), on the nearest frame start.
base::Time time_under_pointer(double x, const PointerScale& scale);

// A slide from last_x to x: |x - last_x| / zoom seconds in microseconds on the nearest frame
// start, negative leftwards; none when that rounds to no time, so small moves add up.
std::optional<base::Time> slide_step(double x, double last_x, const PointerScale& scale);

// Sequence pixels per viewer point for a width x height picture (each at least 1) fitted into
// the viewer less 24 points each way (at least 1), shown at least 1 point wide.
double viewer_fit(std::uint32_t width, std::uint32_t height, platform::ui::Size viewer);

}  // namespace vantor_app::editor
