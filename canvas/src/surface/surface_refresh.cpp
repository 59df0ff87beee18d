/*
 * Runs one canvas refresh: it checks for a lost device, brings the view up to date and then has
 * the core draw at the device pixel size. What changes the picture marks the core dirty first.
 */
#include "canvas/surface/surface_refresh.hpp"

#include "base/log.hpp"

namespace canvas::surface {

CanvasOutput SurfaceRefresh::refresh(CanvasCore& core, const gpu::GpuDevice* device,
                                     std::optional<std::pair<double, double>> size,
                                     double window_scale, std::chrono::steady_clock::time_point now,
                                     const std::function<void()>& request_frame) {
    if (device && !lost_) {
        // A loss is final here: lost_ stays set, so it is logged once and later calls return
        // nothing.
        if (const auto message = device->lost_message()) {
            base::log_record(spdlog::level::err, "canvas::surface",
                             "canvas: nothing to draw, the graphics device was lost: " + *message);
            core.turn_off();
            lost_ = "graphics device lost";
            core.mark_dirty();
        }
    }
    // The size is taken before the animation advances, because blending uses the middle of the
    // current viewport.
    if (size && view_.take_viewport(size->first, size->second, window_scale)) core.mark_dirty();
    if (view_.advance(now)) {
        core.mark_dirty();
        if (view_.animation && request_frame) request_frame();
    }
    const auto pixels = draw_size(view_.viewport);
    if (!device || lost_ || !size || !(size->first > 0) || !(size->second > 0) || !pixels)
        return {};
    return core.draw(*device, pixels->first, pixels->second, view_.viewport.scale, request_frame);
}

}  // namespace canvas::surface
