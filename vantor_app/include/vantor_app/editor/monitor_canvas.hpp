#pragma once
// The monitor's drawing surface: the canvas over the editor's frame view and, when the process
// has no usable GPU device, the reason why it has nothing to draw with.

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "canvas/surface/gpu_canvas.hpp"
#include "gpu/device.hpp"
#include "vantor_app/editor/gpu_view/frame_view.hpp"

namespace vantor_app::editor {

struct MonitorCanvas {
    std::unique_ptr<canvas::surface::GpuCanvas<gpu_view::FrameView>> canvas;
    // Set when there is no device to draw with.
    std::optional<std::string> no_gpu_reason;
};

// Why the device cannot draw: the device error's text, or "graphics device lost" for a device
// that was loaded and lost since; none for a usable device.
std::optional<std::string> no_gpu_reason(
    const std::expected<gpu::GpuDevice, gpu::GpuError>& device);

// The canvas over `view`; without a usable device, logs "canvas: no GPU, nothing to draw:
// {reason}" at warn under canvas::surface.
MonitorCanvas create_monitor_canvas(gpu_view::FrameView view,
                                    const std::expected<gpu::GpuDevice, gpu::GpuError>& device);

}  // namespace vantor_app::editor
