#pragma once
// The part of the GPU compositor's per-thread state that submission and read-back use.

#include <cstdint>
#include <optional>
#include <string>

#include "gpu/device.hpp"
#include "platform/gpu/commands.hpp"

namespace gpu {

// Owned by one thread; nothing in it is locked.
struct GpuCompositor {
    explicit GpuCompositor(GpuDevice device) : device(std::move(device)) {}

    GpuDevice device;
    // Passes and copies are recorded here until finish_gpu_encoder submits them.
    std::optional<platform::gpu::CommandEncoder> pending_encoder;
    // Passes recorded since the last submission.
    std::uint64_t pass_count = 0;
    // The first failure noted since the caller last took it.
    std::optional<std::string> first_error;

    // The pending encoder, made and labelled "compositor" when there is none.
    platform::gpu::CommandEncoder& encoder();
};

// Submits the pending encoder, if any, on the device's queue; in every case the pass count
// becomes 0. Reports no failure: GPU errors reach the device's error handling.
void finish_gpu_encoder(GpuCompositor& compositor);

}  // namespace gpu
