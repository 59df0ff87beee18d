#pragma once
// The monitor's drawing surface: the canvas over the editor's frame view and, when the process
// has no usable GPU device, the reason why it has nothing to draw with.

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "canvas/surface/gpu_canvas.hpp"
#include "canvas/surface/surface_refresh.hpp"
#include "gpu/device.hpp"
#include "platform/ui/geometry.hpp"
#include "vantor_app/editor/state/gpu_view/frame_view.hpp"

namespace vantor_app::editor {

struct MonitorCanvas {
    std::unique_ptr<canvas::surface::GpuCanvas<gpu_view::FrameView>> canvas;
    // Set when there is no device to draw with.
    std::optional<std::string> no_gpu_reason;
    // The view, viewport and device state that each render's refresh carries on.
    canvas::surface::SurfaceRefresh refresh;
    // The canvas element's last laid-out bounds, written by the viewer's prepaint.
    std::shared_ptr<std::optional<platform::ui::Bounds>> bounds =
        std::make_shared<std::optional<platform::ui::Bounds>>();
    // The GPU draws even on a device that only reads back, which otherwise counts as none.
    bool force_gpu = false;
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
