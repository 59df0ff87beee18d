/*
 * Records GPU work into an encoder made on demand, submits it and gathers the device errors raised
 * on the way. Captures count their nesting in the compositor, so one error scope serves them all;
 * errors pass from that scope to the collected list, then to the log and the first error.
 */
#include "gpu/compositor.hpp"

#include <utility>

#include "log.hpp"

namespace gpu {

GpuCompositor::GpuCompositor(GpuDevice device_) : device(std::move(device_)) {}

ErrorCapture::ErrorCapture(GpuCompositor& compositor) : compositor_(compositor) {
    if (compositor_.captures_++ == 0) compositor_.device.device.push_error_scope();
}

ErrorCapture::~ErrorCapture() {
    // With two captures nested, the inner one takes the count from 2 to 1 and leaves the scope
    // open for the outer.
    if (--compositor_.captures_ != 0) return;
    for (std::string& e : compositor_.device.device.pop_error_scope())
        compositor_.collected_.push_back(std::move(e));
}

platform::gpu::CommandEncoder& GpuCompositor::encoder() {
    if (!pending_encoder) {
        const ErrorCapture capture(*this);
        pending_encoder.emplace(device.device.create_command_encoder("compositor"));
    }
    return *pending_encoder;
}

std::string gpu_error_text(const std::string& error) {
    return "the graphics card reported an error: " + error;
}

bool take_gpu_errors(GpuCompositor& compositor) {
    if (compositor.captures_ > 0) {
        // the open capture's scope is the thread's innermost: captures nest
        const platform::gpu::Device& device = compositor.device.device;
        for (std::string& e : device.pop_error_scope())
            compositor.collected_.push_back(std::move(e));
        // Replaces the scope just popped, since the outermost capture's destructor will still pop
        // one.
        device.push_error_scope();
    }
    const std::vector<std::string> errors = std::exchange(compositor.collected_, {});
    for (const std::string& e : errors)
        base::log_record(spdlog::level::err, compositor_target, "compositor: " + gpu_error_text(e));
    if (!errors.empty() && !compositor.first_error)
        compositor.first_error = gpu_error_text(errors.front());
    return !errors.empty();
}

bool finish_gpu_encoder(GpuCompositor& compositor) {
    const ErrorCapture capture(compositor);
    if (compositor.pending_encoder) {
        platform::gpu::CommandEncoder encoder = std::move(*compositor.pending_encoder);
        // A moved-from optional still holds a value, so without the reset encoder() would hand out
        // the spent encoder.
        compositor.pending_encoder.reset();
        compositor.device.queue.submit({std::move(encoder).finish()});
        ++compositor.submissions;
    }
    compositor.pass_count = 0;
    // The capture above is still open here, so errors the submission has raised are popped from
    // its scope and count in the result.
    return take_gpu_errors(compositor);
}

}  // namespace gpu
