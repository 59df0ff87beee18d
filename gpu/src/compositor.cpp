#include "gpu/compositor.hpp"

namespace gpu {

platform::gpu::CommandEncoder& GpuCompositor::encoder() {
    if (!pending_encoder) pending_encoder.emplace(device.device.create_command_encoder("compositor"));
    return *pending_encoder;
}

void finish_gpu_encoder(GpuCompositor& compositor) {
    if (compositor.pending_encoder) {
        platform::gpu::CommandEncoder encoder = std::move(*compositor.pending_encoder);
        compositor.pending_encoder.reset();
        compositor.device.queue.submit({std::move(encoder).finish()});
    }
    compositor.pass_count = 0;
}

}  // namespace gpu
