#include "compositor/export_gpu_worker.hpp"

#include "gpu/device.hpp"

namespace compositor {

void export_gpu_worker(base::BoundedChannel<ExportDrawReply>& replies,
                       base::BoundedChannel<ExportDrawRequest>& requests, bool gpu_allowed,
                       const DrawExportFrame& draw) {
    ExportRenderer renderer;
    if (gpu_allowed) {
        const auto& device = gpu::gpu_device();
        if (device) renderer.gpu = std::make_unique<GpuCompositor>(*device);
    }
    if (!renderer.gpu) renderer.cpu = std::make_unique<FrameRenderer>();
    while (std::optional<ExportDrawRequest> request = requests.receive()) {
        std::optional<Bgra8Frame> frame = draw(renderer, *request, request->time);
        ExportDrawReply reply{request->frame, std::string(frame_not_drawn)};
        if (frame) reply.result = std::move(*frame);
        request.reset();
        if (!replies.send(std::move(reply))) break;
    }
    // Work this renderer submitted keeps what it uses alive; the renderer goes now.
    renderer = {};
}

}  // namespace compositor
