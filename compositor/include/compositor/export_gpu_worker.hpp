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

// A worker's renderer: the GPU compositor when the export may use the GPU and the device
// exists, else the processor renderer. The draw may add or swap one for the other; each keeps
// at most `cache_budget` bytes of pictures between frames.
struct ExportRenderer {
    std::unique_ptr<GpuCompositor> gpu;
    std::unique_ptr<FrameRenderer> cpu;
    std::uint64_t cache_budget = PictureCache<PlacedPicture>::renderer_budget;
    // Shared by the export's processor renderers.
    std::shared_ptr<WalkSlots> walk_slots;

    // The processor renderer, made at first need with a cache of `cache_budget` bytes and the
    // walk slots.
    FrameRenderer& processor();
};

// The cache budget of an export renderer drawing width x height frames: two such pictures.
// An export draws every frame once, so what a renderer reuses is what repeats from frame to
// frame (a still picture, a title, an unchanged frame); a monitor's gigabyte in each of six draw
// workers would only keep the sources of frames already written.
std::uint64_t export_cache_budget(std::uint32_t width, std::uint32_t height);

// Draws one frame with the worker's renderer; nothing when it cannot be drawn.
using DrawExportFrame =
    std::function<std::optional<Bgra8Frame>(ExportRenderer&, const ExportDrawRequest&, double)>;

// The reply text of a frame that could not be drawn.
inline constexpr const char* frame_not_drawn = "a frame could not be drawn";

// Takes requests until the request channel is closed and drained, or until a reply cannot be
// sent because the reply channel is closed, answering each with its frame number. The renderer,
// whose caches keep `cache_budget` bytes and whose processor walks take `walk_slots`, is made here and released before the function returns, so that the thread that runs it
// holds no GPU object once it can be joined; the export joins every draw thread.
void export_gpu_worker(base::BoundedChannel<ExportDrawReply>& replies,
                       base::BoundedChannel<ExportDrawRequest>& requests, bool gpu_allowed,
                       std::uint64_t cache_budget, std::shared_ptr<WalkSlots> walk_slots,
                       const DrawExportFrame& draw);

}  // namespace compositor
