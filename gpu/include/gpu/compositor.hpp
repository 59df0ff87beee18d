#pragma once
// The part of the GPU compositor's per-thread state that submission and read-back use.

#include <cstdint>
#include <optional>
#include <string>

#include "gpu/device.hpp"
#include "platform/gpu/commands.hpp"

namespace gpu {

// Owned by one thread, the one that makes it, uses it and drops it; nothing in it is locked.
// From creation to destruction it keeps an error scope open on that thread, so that the device
// errors its own work raises are its own and no other compositor's.
struct GpuCompositor {
    explicit GpuCompositor(GpuDevice device);
    ~GpuCompositor();
    GpuCompositor(const GpuCompositor&) = delete;
    GpuCompositor& operator=(const GpuCompositor&) = delete;

    GpuDevice device;
    // Passes and copies are recorded here until finish_gpu_encoder submits them.
    std::optional<platform::gpu::CommandEncoder> pending_encoder;
    // Passes recorded since the last submission.
    std::uint64_t pass_count = 0;
    // Submissions made so far.
    std::uint64_t submissions = 0;
    // The first failure noted since the caller last took it.
    std::optional<std::string> first_error;

    // The pending encoder, made and labelled "compositor" when there is none.
    platform::gpu::CommandEncoder& encoder();
};

// "the graphics card reported an error: {}", the failure text of a device error.
std::string gpu_error_text(const std::string& error);

// Closes the compositor's error scope and opens a fresh one. The first error the closed scope
// collected becomes the first error unless one is already waiting; each is logged. True when
// any came.
bool take_gpu_errors(GpuCompositor& compositor);

// Submits the pending encoder, if any, on the device's queue; in every case the pass count
// becomes 0. Then takes the errors of the compositor's scope (take_gpu_errors) and reports
// whether any came.
bool finish_gpu_encoder(GpuCompositor& compositor);

}  // namespace gpu
