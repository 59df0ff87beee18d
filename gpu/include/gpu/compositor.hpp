#pragma once
// The part of the GPU compositor's per-thread state that submission and read-back use.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gpu/device.hpp"
#include "platform/gpu/commands.hpp"

namespace gpu {

// Owned by one thread, the one that makes it, uses it and drops it; nothing in it is locked.
// The device errors of its work are its own, whatever other compositors or error scopes the
// thread has open: each of its operations that calls the device runs inside an ErrorCapture.
struct GpuCompositor {
    explicit GpuCompositor(GpuDevice device);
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

  private:
    friend class ErrorCapture;
    friend bool take_gpu_errors(GpuCompositor& compositor);
    // Device errors collected by captures that ended and not taken yet, oldest first.
    std::vector<std::string> collected_;
    // Captures open on the compositor's thread; the outermost holds the error scope.
    std::uint32_t captures_ = 0;
};

// While it lives, the device errors raised on the calling thread are the compositor's: the
// outermost capture of a compositor opens an error scope, innermost on the thread, and on
// leaving hands what it collected to the compositor; nested captures of the same compositor
// share it. Captures end in the reverse order of their making, as scopes do.
class ErrorCapture {
  public:
    explicit ErrorCapture(GpuCompositor& compositor);
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

  private:
    GpuCompositor& compositor_;
};

// "the graphics card reported an error: {}", the failure text of a device error.
std::string gpu_error_text(const std::string& error);

// Takes the device errors the compositor's captures collected, an open capture's so far too. The
// first becomes the first error unless one is already waiting; each is logged. True when any
// came.
bool take_gpu_errors(GpuCompositor& compositor);

// Submits the pending encoder, if any, on the device's queue; in every case the pass count
// becomes 0. Then takes the errors of the compositor's scope (take_gpu_errors) and reports
// whether any came.
bool finish_gpu_encoder(GpuCompositor& compositor);

}  // namespace gpu
