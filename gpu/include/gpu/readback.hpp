#pragma once
// Read-back of GPU-drawn frames into processor pictures, and the small pieces every read-back
// shares: the mapping status cell and the read-back error.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "gpu/compositor.hpp"
#include "platform/gpu/resources.hpp"
#include "platform/gpu/types.hpp"
#include "raster/picture.hpp"

namespace gpu {

// A buffer mapping's outcome as the callback reports it.
enum MapState : std::uint8_t { MapPending = 0, MapDone = 1, MapFailed = 2 };

// A shared one-byte cell, MapPending until the mapping callback stores its outcome.
using MapStatus = std::shared_ptr<std::atomic<std::uint8_t>>;
MapStatus make_map_status();
// The mapping callback: stores MapDone or MapFailed and then lets go of its share.
std::function<void(bool)> map_status_callback(MapStatus status);

// The error of the canvas's read-back of textures.
class ReadbackError {
public:
    static ReadbackError unsupported_format(platform::gpu::TextureFormat format) {
        return ReadbackError(true, std::string(platform::gpu::format_name(format)));
    }
    static ReadbackError failed(std::string detail) { return ReadbackError(false, std::move(detail)); }

    bool is_unsupported_format() const { return unsupported_; }
    const std::string& detail() const { return detail_; }
    // "cannot read back {} textures" or "reading the texture back failed: …".
    std::string text() const;

private:
    ReadbackError(bool unsupported, std::string detail)
        : unsupported_(unsupported), detail_(std::move(detail)) {}
    bool unsupported_;
    std::string detail_;
};

struct ReadbackRequest {
    platform::gpu::Texture texture;  // Rgba16Float; may be larger than the picture
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channels = 4;  // 1 to 4
};

// A read-back that did not complete: its message, also recorded as the compositor's first
// error when none was waiting, and the picture with the rows read before the failure.
struct FrameReadbackFailure {
    std::string message;
    raster::PictureHandle partial;
};

// The message of a failed frame read-back.
inline constexpr const char* frame_readback_failed = "reading a frame back from the graphics card failed";

// Submits the compositor's pending work and reads the texture back into a width x height x
// channels picture (1 channel takes alpha; 2 red and alpha; 3 red, green, blue; 4 all), rows
// and columns beyond the texture left 0. A failure is logged, recorded as the compositor's
// first error when none is waiting, and returned, so that a blank frame is never taken for a
// drawn one.
std::expected<raster::PictureHandle, FrameReadbackFailure> download_frame(
    GpuCompositor& compositor, const ReadbackRequest& request);

}  // namespace gpu
