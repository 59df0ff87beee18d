#include "gpu/compositor.hpp"

#include "log.hpp"

namespace gpu {

GpuCompositor::GpuCompositor(GpuDevice device_) : device(std::move(device_)) {
    device.device.push_error_scope();
}

GpuCompositor::~GpuCompositor() {
    device.device.pop_error_scope();
}

platform::gpu::CommandEncoder& GpuCompositor::encoder() {
    if (!pending_encoder)
        pending_encoder.emplace(device.device.create_command_encoder("compositor"));
    return *pending_encoder;
}

std::string gpu_error_text(const std::string& error) {
    return "the graphics card reported an error: " + error;
}

bool take_gpu_errors(GpuCompositor& compositor) {
    std::vector<std::string> errors = compositor.device.device.pop_error_scope();
    compositor.device.device.push_error_scope();
    for (const std::string& e : errors)
        base::log_record(spdlog::level::err, compositor_target, "compositor: " + gpu_error_text(e));
    if (!errors.empty() && !compositor.first_error)
        compositor.first_error = gpu_error_text(errors.front());
    return !errors.empty();
}

bool finish_gpu_encoder(GpuCompositor& compositor) {
    if (compositor.pending_encoder) {
        platform::gpu::CommandEncoder encoder = std::move(*compositor.pending_encoder);
        compositor.pending_encoder.reset();
        compositor.device.queue.submit({std::move(encoder).finish()});
        ++compositor.submissions;
    }
    compositor.pass_count = 0;
    return take_gpu_errors(compositor);
}

}  // namespace gpu
