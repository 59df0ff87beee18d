#pragma once
// The monitor viewer: the picture area (the canvas's surface, or the latest frame painted as
// an image when the GPU does not draw), the empty state, and the transport bar with the frame
// steps, play, loop, the timecode of the position and the total, and the monitor controls.
// Rebuilt on every render; main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/time.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/image.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/gpu_view/frame_view.hpp"

namespace vantor_app::editor::monitor {

platform::ui::AnyElement render_viewer(EditorCx& cx);

// The frame as an image (its pixels as they are, not premultiplied); an all-zero image of its
// size (a zero side counting as 1) when the buffer is shorter than width x height x 4.
std::shared_ptr<const platform::ui::Image> frame_image(const gpu_view::PresentedFrame& frame);

// The image of the latest frame for the viewer to paint, made once per generation and kept in
// `Editor::fallback_frame`; none without a frame.
std::shared_ptr<const platform::ui::Image> fallback_image(
    Editor& editor, const std::optional<gpu_view::PresentedFrame>& frame);

// Whether the GPU draws the monitor: a device that only reads back counts as none unless the
// canvas forces the GPU.
bool gpu_draws_monitor(const MonitorCanvas& monitor);

// The empty state shows with a tab in view, the source monitor not shown and a sequence in view
// that is missing or has no length; the picture of such a sequence (the black frame of nothing,
// or the last frame of clips since removed) is not drawn under it.
bool viewer_is_empty(const Editor& editor);

// What the timecode shows: the position and the total of the monitor in view, at the sequence's
// rate and drop-frame numbering.
struct ViewerTimes {
    std::string position;
    std::string total;
};
std::optional<ViewerTimes> viewer_times(const Editor& editor);

}  // namespace vantor_app::editor::monitor
