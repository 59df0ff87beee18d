#pragma once
// Shared surfaces (textures the UI shows without a copy) and the ring through which the
// canvas keeps several in flight and presents the newest finished one. This platform has no
// shared GPU surfaces: create_shared_surface always refuses, and the canvas reads frames back.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gpu/device.hpp"
#include "platform/gpu/resources.hpp"

namespace gpu {

struct SharedSurface {
    platform::gpu::Texture texture;
    // Serial number of the surface; none is ever made here, so nothing hands them out.
    std::uint64_t id = 0;
    // False: Bgra8Unorm holding sRGB-encoded colour; true: Rgba16Float holding linear light.
    bool linear = false;
};

class SharedSurfaceError {
public:
    enum class Kind : std::uint8_t { Unsupported, ReadBackOnly, TooLarge, Failed };

    static SharedSurfaceError unsupported(std::string detail);
    static SharedSurfaceError read_back_only(std::string reason);
    static SharedSurfaceError too_large(std::uint32_t width, std::uint32_t height);
    static SharedSurfaceError failed(std::string detail);

    Kind kind() const { return kind_; }
    // "shared textures unsupported: …", "read back only: …",
    // "a {} x {} shared texture is too large", "shared texture: …".
    std::string text() const;

private:
    SharedSurfaceError(Kind kind, std::string detail, std::uint32_t w = 0, std::uint32_t h = 0)
        : kind_(kind), detail_(std::move(detail)), width_(w), height_(h) {}
    Kind kind_;
    std::string detail_;
    std::uint32_t width_, height_;
};

// Refuses with ReadBackOnly on a read-back-only device, with TooLarge unless both sides lie in
// 1 to the device's largest texture side, and otherwise with Unsupported "the device is not on
// Metal": no device here can share its textures.
std::expected<SharedSurface, SharedSurfaceError> create_shared_surface(const GpuDevice& device,
                                                                       std::uint32_t width,
                                                                       std::uint32_t height,
                                                                       bool linear);

enum class SlotState : std::uint8_t { Free = 0, Submitted = 1, Current = 2, Retired = 3 };

struct SurfaceSlot {
    SlotState state = SlotState::Free;
    // The ring's draw count when the slot was retired.
    std::uint64_t retired_at = 0;
    SharedSurface surface;
    // Cleared by the canvas when it submits the slot's frame; set by the GPU's
    // submitted-work callback once that work has finished.
    std::shared_ptr<std::atomic<std::uint8_t>> done = std::make_shared<std::atomic<std::uint8_t>>(0);
    std::uint64_t submitted_seq = 0;
};

// Used only on the thread that draws it; the done flags are written by GPU callbacks.
struct SurfaceRing {
    std::vector<SurfaceSlot> slots;
    std::uint64_t draw_count = 0;
    std::uint64_t sequence = 0;

    // Polls the device, makes the newest finished slot Current, retires the slots it replaces,
    // frees slots retired in earlier calls, and returns the Current surface, if any.
    std::optional<SharedSurface> acquire_latest(const GpuDevice& device);
};

}  // namespace gpu
