#pragma once
// The body of an export draw thread: one renderer for the whole export, frames taken from a
// request channel that all draw workers share and answered on the reply channel.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/bounded_channel.hpp"
#include "compositor/composition.hpp"
#include "compositor/frame_renderer.hpp"
#include "compositor/gpu_compositor.hpp"

namespace compositor {

struct ExportDrawRequest {
    std::shared_ptr<const Composition> composition;
    std::uint64_t frame = 0;
    double time = 0;  // seconds
};

struct ExportDrawReply {
    std::uint64_t frame = 0;
    // The frame's bytes, or why it could not be drawn.
    std::variant<Bgra8Frame, std::string> result;
};

// What the processor renderers of one export share: one picture cache and the walk slots. An
// export draws every frame once, so what a renderer reuses is what repeats from frame to frame
// (a still picture, a title, an unchanged frame), and the next such frame may fall to any draw
// worker. One cache for all of them keeps it once, where a cache each would keep a copy per
// worker, and the last pictures of a dissolve in every worker long after the dissolve ended.
struct ExportShares {
    ExportShares(std::uint64_t cache_budget, std::uint32_t walks_at_once)
        : cache(cache_budget), walk_slots(std::make_shared<WalkSlots>(walks_at_once)) {}

    PictureCache<PlacedPicture> cache;
    std::shared_ptr<WalkSlots> walk_slots;
};

// A worker's renderer: the GPU compositor when the export may use the GPU and the device
// exists, else the processor renderer. The draw may add or swap one for the other; the GPU
// compositor's caches keep at most `cache_budget` bytes of pictures between frames.
struct ExportRenderer {
    std::unique_ptr<GpuCompositor> gpu;
    std::unique_ptr<FrameRenderer> cpu;
    std::uint64_t cache_budget = PictureCache<PlacedPicture>::renderer_budget;
    // Shared by the export's processor renderers; none: the processor renderer keeps a cache of
    // its own of `cache_budget` bytes and walks freely.
    std::shared_ptr<const ExportShares> shares;

    // The processor renderer, made at first need with the shares.
    FrameRenderer& processor();
};

// The cache budget of an export's renderers drawing width x height frames: two such pictures.
// A monitor's gigabyte would only keep the sources of frames already written.
std::uint64_t export_cache_budget(std::uint32_t width, std::uint32_t height);

// Draws one frame with the worker's renderer; nothing when it cannot be drawn.
using DrawExportFrame =
    std::function<std::optional<Bgra8Frame>(ExportRenderer&, const ExportDrawRequest&, double)>;

// The reply text of a frame that could not be drawn.
inline constexpr const char* frame_not_drawn = "a frame could not be drawn";

// Takes requests until the request channel is closed and drained, or until a reply cannot be
// sent because the reply channel is closed, answering each with its frame number. The renderer,
// whose GPU caches keep `cache_budget` bytes and whose processor renderer draws with `shares`,
// is made here and released before the function returns, so that the thread that runs it holds
// no GPU object once it can be joined; the export joins every draw thread.
void export_gpu_worker(base::BoundedChannel<ExportDrawReply>& replies,
                       base::BoundedChannel<ExportDrawRequest>& requests, bool gpu_allowed,
                       std::uint64_t cache_budget, std::shared_ptr<const ExportShares> shares,
                       const DrawExportFrame& draw);

}  // namespace compositor
