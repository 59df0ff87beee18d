/*
 * Converts pointer positions and movements into timeline times, using the active tab's zoom and
 * scroll and, if there is a sequence, its frame rate. viewer_fit does a similar conversion for the
 * picture viewer.
 */
#include "vantor_app/editor/pointer_drags.hpp"

#include <algorithm>
#include <cmath>

#include "base/frame_time.hpp"
#include "document/clip.hpp"
#include "vantor_app/editor/commands/frame.hpp"
#include "vantor_app/editor/monitor/readouts.hpp"

namespace vantor_app::editor {

namespace {

base::Time on_frame_grid(base::Time t, const PointerScale& scale) {
    // Without a sequence there is no frame rate to snap to, so the time stays as it is.
    if (!scale.rate) return t;
    return base::snap_to_frame(scale.rate->num, scale.rate->den, t);
}

}  // namespace

platform::ui::Point timeline_point(platform::ui::Point window_point,
                                   platform::ui::Point area_origin) {
    return window_point - area_origin - timeline_content_offset;
}

PointerScale pointer_scale(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    if (!tab) return {};
    PointerScale scale{tab->zoom, tab->scroll, std::nullopt};
    if (const document::Sequence* sequence = active_sequence(tab->project()))
        scale.rate = sequence->video.rate;
    return scale;
}

base::Time time_under_pointer(double x, const PointerScale& scale) {
    // Zoom is in pixels per second and scroll in seconds: x 300 at zoom 100 and scroll 2 gives 5
    // seconds. An x left of the area counts as 0.
    const double seconds = std::max(std::max(x, 0.0) / scale.zoom + scale.scroll, 0.0);
    return on_frame_grid(document::microsecond_time(seconds), scale);
}

std::optional<base::Time> slide_step(double x, double last_x, const PointerScale& scale) {
    // The distance is snapped before its sign is applied, so equal moves left and right give equal
    // steps. At zoom 100 and 25 frames per second a frame is 4 pixels wide, so a 1-pixel move
    // snaps to zero and gives no step.
    const base::Time step =
        on_frame_grid(document::microsecond_time(std::abs(x - last_x) / scale.zoom), scale);
    if (step == base::Time{}) return std::nullopt;
    return x < last_x ? -step : step;
}

double viewer_fit(std::uint32_t width, std::uint32_t height, platform::ui::Size viewer) {
    const monitor::PictureRect shown =
        monitor::fit_picture(width, height, viewer.width, viewer.height);
    // Source pixels per displayed pixel: a 1920-wide picture shown 960 wide gives 2. The lower
    // bounds of 1 prevent a division by zero.
    return double(std::max(width, 1u)) / std::max(double(shown.width), 1.0);
}

}  // namespace vantor_app::editor
