#pragma once
// How an export draw worker draws one frame: on the GPU compositor when it has one, read back
// and checked, else (or when the GPU fails) on the processor; and how many draw workers an
// export runs.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

#include "compositor/composition.hpp"
#include "compositor/export_gpu_worker.hpp"
#include "gpu/device.hpp"
#include "gpu/readback.hpp"

namespace canvas::exporting {

// The read-back of a GPU-drawn frame; gpu::download_frame outside tests.
using FrameReadBack = std::function<std::expected<raster::PictureHandle, gpu::FrameReadbackFailure>(
    gpu::GpuCompositor&, const gpu::ReadbackRequest&)>;

// The log target of export warnings.
inline constexpr const char* export_log_target = "vantor_app::export";

// The composition at `t` seconds as 8-bit B, G, R, A bytes of its size, or nothing when neither
// renderer can draw it (the processor walk has logged why).
//
// A processor renderer draws with render_composition_checked. A GPU renderer resolves the
// frame; one beyond the device's largest texture side (or 16384) is drawn on a processor
// renderer kept beside the compositor, without a log line. Otherwise it draws on the GPU and
// reads back; a lost device ("the graphics card stopped working ({reason})"), a failure text
// the compositor recorded during the draw, its submission or the read-back, a failed read-back,
// or any other resolve failure logs at warn level on "vantor_app::export" "the graphics card
// could not draw an export frame, the processor will: {error}", replaces the renderer by a
// processor renderer for good and draws the frame there. A blank frame is never returned for
// a drawn one.
std::optional<compositor::Bgra8Frame> draw_export_frame(
    compositor::ExportRenderer& renderer, const compositor::Composition& composition, double t,
    const FrameReadBack& read_back = gpu::download_frame);

// Whether draw workers may use the GPU: only with a full device; a read-back-only one (a
// software renderer) counts as none.
bool gpu_draws_exports(const std::expected<gpu::GpuDevice, gpu::GpuError>& device);

// 2 when the GPU draws; else the online processors less 2 within 2 ... 6, 2 when the number
// is unknown.
std::uint32_t draw_worker_count(bool gpu, std::optional<long> online_processors);

// The number of online processors, when the system says.
std::optional<long> online_processor_count();

}  // namespace canvas::exporting
