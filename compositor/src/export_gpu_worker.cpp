/*
 * Serves export draw requests one at a time: each is received, drawn with a renderer this worker
 * owns, and answered on the reply channel. The renderer draws with the GPU when that is allowed
 * and a device exists; otherwise its processor renderer is built before the first request. The
 * loop ends when no request arrives or a reply cannot be sent.
 */
#include "compositor/export_gpu_worker.hpp"

#include <algorithm>

#include "gpu/device.hpp"

namespace compositor {

FrameRenderer& ExportRenderer::processor() {
    if (!cpu)
        cpu.reset(new FrameRenderer{
            .cache = shares ? shares->cache.shared() : PictureCache<PlacedPicture>(cache_budget),
            .walk_slots = shares ? shares->walk_slots : nullptr});
    return *cpu;
}

std::uint64_t export_cache_budget(std::uint32_t width, std::uint32_t height) {
    // Room for two pictures of four floats per pixel, in 64-bit arithmetic: 1920 x 1080 gives
    // 66,355,200 bytes.
    return 2 * std::uint64_t{width} * height * 4 * sizeof(float);
}

void export_gpu_worker(base::BoundedChannel<ExportDrawReply>& replies,
                       base::BoundedChannel<ExportDrawRequest>& requests, bool gpu_allowed,
                       std::uint64_t cache_budget, std::shared_ptr<const ExportShares> shares,
                       const DrawExportFrame& draw) {
    ExportRenderer renderer;
    renderer.cache_budget = cache_budget;
    renderer.shares = std::move(shares);
    if (gpu_allowed) {
        const auto& device = gpu::gpu_device();
        if (device)
            renderer.gpu = std::make_unique<GpuCompositor>(
                *device, GpuCacheBudgets{cache_budget, std::min(cache_budget, mask_cache_budget)});
    }
    if (!renderer.gpu) renderer.processor();
    while (std::optional<ExportDrawRequest> request = requests.receive()) {
        std::optional<Bgra8Frame> frame = draw(renderer, *request, request->time);
        // The reply starts as the failure text, so a frame that was not drawn is still answered.
        ExportDrawReply reply{request->frame, std::string(frame_not_drawn)};
        if (frame) reply.result = std::move(*frame);
        request.reset();
        if (!replies.send(std::move(reply))) break;
    }
    // Work this renderer submitted keeps what it uses alive; the renderer goes now.
    renderer = {};
}

}  // namespace compositor
