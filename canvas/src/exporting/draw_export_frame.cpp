#include "canvas/exporting/draw_export_frame.hpp"

#include <unistd.h>

#include <algorithm>

#include "base/log.hpp"
#include "compositor/gpu_walk.hpp"

namespace canvas::exporting {
namespace {

using compositor::Bgra8Frame;
using compositor::Composition;
using compositor::ExportRenderer;
using raster::RasterError;

RasterError draw_failed(std::string detail) {
    return RasterError{RasterError::DrawFailed{std::move(detail)}};
}

// The failure the GPU reports after a draw or read-back: a lost device first, then the text
// the compositor recorded (taken, so it is not reported twice).
std::optional<RasterError> gpu_failure(compositor::GpuCompositor& compositor) {
    if (std::optional<std::string> lost = compositor.core.device.lost_message())
        return draw_failed("the graphics card stopped working (" + *lost + ")");
    if (std::optional<std::string> recorded = std::exchange(compositor.core.first_error, {}))
        return draw_failed(std::move(*recorded));
    return std::nullopt;
}

// The GPU's frame, or why the processor must draw it; nothing in `frame` and no error means
// the frame is too large for the GPU and goes to the side renderer.
struct GpuAttempt {
    std::optional<Bgra8Frame> frame;
    std::optional<RasterError> error;
};

GpuAttempt draw_on_gpu(compositor::GpuCompositor& compositor, const Composition& composition,
                       double t, const FrameReadBack& read_back) {
    std::uint64_t counter = 0;
    auto description = Composition::resolve_at(composition, t, 0, counter);
    if (!description) {
        if (std::holds_alternative<RasterError::PictureTooLarge>(description.error().value))
            return {};
        return {std::nullopt, std::move(description.error())};
    }
    const std::uint32_t w = description->width, h = description->height;
    const std::uint32_t largest =
        std::min<std::uint32_t>(compositor.core.device.max_texture_side(), Composition::max_side);
    if (w > largest || h > largest) return {};

    const compositor::GpuPicture picture = compositor::render_comp_gpu(compositor, *description, 0);
    if (std::optional<RasterError> failure = gpu_failure(compositor)) return {std::nullopt, failure};
    auto pixels = read_back(compositor.core, {picture.texture->texture, w, h, 4});
    // A failed read-back has recorded its message unless another was waiting; either is the
    // reason, and the partial picture is never used.
    if (std::optional<RasterError> failure = gpu_failure(compositor)) return {std::nullopt, failure};
    if (!pixels) return {std::nullopt, draw_failed(pixels.error().message)};
    return {Bgra8Frame{std::make_shared<const std::vector<std::uint8_t>>(
                           raster::Picture::to_bgra8_frame(**pixels)),
                       w, h},
            std::nullopt};
}

}  // namespace

std::optional<Bgra8Frame> draw_export_frame(ExportRenderer& renderer,
                                            const Composition& composition, double t,
                                            const FrameReadBack& read_back) {
    if (renderer.gpu) {
        GpuAttempt attempt = draw_on_gpu(*renderer.gpu, composition, t, read_back);
        if (attempt.frame) return std::move(attempt.frame);
        if (attempt.error) {
            base::log_record(spdlog::level::warn, export_log_target,
                             "the graphics card could not draw an export frame, the processor "
                             "will: " + attempt.error->text());
            // For good: the compositor and everything it holds go now.
            renderer.gpu.reset();
        }
    }
    return compositor::render_composition_checked(renderer.processor(), composition, t);
}

bool gpu_draws_exports(const std::expected<gpu::GpuDevice, gpu::GpuError>& device) {
    return device.has_value() && !device->read_back_only;
}

std::uint32_t draw_worker_count(bool gpu, std::optional<long> online_processors) {
    if (gpu) return 2;
    if (!online_processors) return 2;
    return std::uint32_t(std::clamp<long>(*online_processors - 2, 2, 6));
}

std::optional<long> online_processor_count() {
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (n < 1) return std::nullopt;
    return n;
}

}  // namespace canvas::exporting
