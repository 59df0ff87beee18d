#pragma once
// The monitor's frame requests: each tick asks for the picture of the monitor in view at its
// position when that differs from the last request and none is rendering; the render runs on
// the background executor and its result lands in the frame view's slot. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>

#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/monitor/frame_job.hpp"
#include "vantor_app/editor/state/monitor/frame_request.hpp"

namespace vantor_app::editor::monitor {

// How the editor renders its monitor frames, an application global; absent, or without a
// member, `render_monitor_frame_job`.
struct MonitorFrameServices {
    std::function<std::optional<MonitorFrame>(MonitorFrameRequest)> render;
};

// 64 x ceil(min(2 x viewer width, 960 while playing or 1920) / 64), at least 128; the viewer
// counts as 800 wide before it was laid out.
std::uint32_t frame_request_width(std::optional<float> viewer_width, bool playing);

// The picture the monitor in view needs now: the source monitor's item at its position when it
// is shown, else the sequence in view at the playhead, the frame counted at the sequence's
// rate; none without a tab or, for the program, without a sequence in view.
std::optional<FrameRequestKey> wanted_frame(const Editor& editor);

// The tick's step: when no request renders and the wanted key is not the last one issued,
// records it, counts the request and starts its render.
void request_monitor_frame(EditorCx& cx);

// A render's end on the editor: nothing renders any more and a stored failure of the "people"
// model is shown. A frame rendered for another tab or another revision than the one in view is
// dropped; otherwise a frame replaces the slot's (its time kept for the frame-rate readout while
// playing), none empties it for the source monitor and keeps the old one for the program. The
// canvas and the editor draw again.
void present_monitor_frame(EditorCx& cx, const FrameRequestKey& key,
                           std::optional<MonitorFrame> frame);

// The next tick asks for the frame again.
void forget_monitor_frame(Editor& editor);

}  // namespace vantor_app::editor::monitor
