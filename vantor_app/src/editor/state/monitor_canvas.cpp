/*
 * Creates the monitor's canvas and records why nothing can be drawn when the GPU is unusable. The
 * canvas is made in both cases, so no_gpu_reason is what tells them apart.
 */
#include "vantor_app/editor/state/monitor_canvas.hpp"

#include "base/log.hpp"

namespace vantor_app::editor {

std::optional<std::string> no_gpu_reason(
    const std::expected<gpu::GpuDevice, gpu::GpuError>& device) {
    // This test has to come first: the device can only be asked about a loss once it is known to
    // exist.
    if (!device) return device.error().text();
    if (device->lost_message()) return std::string("graphics device lost");
    return std::nullopt;
}

MonitorCanvas create_monitor_canvas(gpu_view::FrameView view,
                                    const std::expected<gpu::GpuDevice, gpu::GpuError>& device) {
    MonitorCanvas monitor;
    monitor.canvas =
        std::make_unique<canvas::surface::GpuCanvas<gpu_view::FrameView>>(std::move(view));
    monitor.no_gpu_reason = no_gpu_reason(device);
    if (monitor.no_gpu_reason)
        base::log_record(spdlog::level::warn, "canvas::surface",
                         "canvas: no GPU, nothing to draw: " + *monitor.no_gpu_reason);
    return monitor;
}

}  // namespace vantor_app::editor
