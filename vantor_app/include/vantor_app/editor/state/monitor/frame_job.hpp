#pragma once
// The background render of one monitor picture: the active sequence at a time drawn on the
// processor, or the source monitor's media item decoded at its position. Any thread; it works
// on its own copy of the project and the shared caches only.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "compositor/frame_renderer.hpp"
#include "document/project.hpp"
#include "media/cache/media_cache.hpp"
#include "vantor_app/editor/state/monitor/frame_request.hpp"

namespace vantor_app::editor::monitor {

struct SharedFrameRenderer {
    std::mutex mutex;
    compositor::FrameRenderer renderer;
};

struct MonitorFrameRequest {
    FrameKind kind = FrameKind::Program;
    // The source monitor's item and position.
    std::uint64_t media = 0;
    base::Time source_position{};
    std::shared_ptr<const document::Project> project;
    // The sequence time of a program frame.
    base::Time time{};
    std::shared_ptr<media::MediaCache> cache;
    std::shared_ptr<SharedFrameRenderer> renderer;
    std::uint32_t width = 0;
    bool captions = false;
    // The person masks of background removal; none draws such clips whole.
    std::shared_ptr<canvas::render::PersonMaskProvider> people;
};

// 8-bit samples B, G, R, A, width x 4 bytes a row, rows from the top.
struct MonitorFrame {
    std::shared_ptr<const std::vector<std::uint8_t>> bgra;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Program: the active sequence at `time` over black, at request width / sequence width (at
// most 1), with the captions when asked; none without the sequence or when the render fails.
// Source: a video item's frame at the position or a still picture, each at most the request
// width wide; none for a missing item, a sound file or a picture that cannot be decoded.
std::optional<MonitorFrame> render_monitor_frame_job(MonitorFrameRequest request);

}  // namespace vantor_app::editor::monitor
