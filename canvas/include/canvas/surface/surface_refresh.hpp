#pragma once
// The per-render refresh of a canvas: the device check, the viewport, the running view
// animation, the draw size, then the draw. Holds what lasts between renders: the view state
// and, once the device was lost, why there is nothing to draw. UI thread only.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "canvas/surface/canvas_view.hpp"
#include "canvas/surface/gpu_canvas.hpp"
#include "gpu/device.hpp"

namespace canvas::surface {

class SurfaceRefresh {
  public:
    // `device` is the device to draw with, null when there is none to use; `size` the canvas
    // element's last laid-out size in points, none before its first layout. A device that
    // reports a loss is logged once ("canvas: nothing to draw, the graphics device was lost:
    // {message}", error, canvas::surface), turns the canvas off and leaves it without a device
    // for good. Nothing is drawn without a device or size, or with a side of 0 device pixels.
    CanvasOutput refresh(CanvasCore& core, const gpu::GpuDevice* device,
                         std::optional<std::pair<double, double>> size, double window_scale,
                         std::chrono::steady_clock::time_point now,
                         const std::function<void()>& request_frame);

    // "graphics device lost" after a loss.
    const std::optional<std::string>& lost_reason() const { return lost_; }
    CanvasViewState& view() { return view_; }
    const CanvasViewState& view() const { return view_; }

  private:
    CanvasViewState view_;
    std::optional<std::string> lost_;
};

}  // namespace canvas::surface
