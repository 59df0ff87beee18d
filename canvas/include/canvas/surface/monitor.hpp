#pragma once
// The monitor pass: the latest frame of the monitor's frame view fitted into a GPU target with
// a margin, centred, over a background colour; outside the frame the target shows the
// background. The pass's state (the uploaded frame, the pipelines per target format, the
// parameter ring) lives in a MonitorState that one canvas owns and uses on one thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gpu/device.hpp"
#include "platform/gpu/commands.hpp"
#include "platform/gpu/pipeline_cache.hpp"
#include "platform/gpu/uniform_ring.hpp"

namespace canvas::surface {

// A presented frame: B, G, R, A bytes of straight (not premultiplied) sRGB colour, as
// `raster::Picture::to_bgra8_frame` gives them, rows of width x 4 from the top. The identity
// changes whenever the pixels do.
struct CanvasFrame {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t identity = 0;
};

// Where the canvas reads the latest frame from: a copy of the view's current one, or nothing.
using LatestFrame = std::function<std::optional<CanvasFrame>()>;

// The frame's rectangle in target pixels: x, y, width, height.
using MonitorRect = std::array<float, 4>;

// The frame of `frame_width` x `frame_height` scaled, up or down, to fit a target of
// `target_width` x `target_height` less a margin of 12 x `scale` on every side, and centred.
// Without a frame, (0, 0, 1, 1).
MonitorRect monitor_rect(std::optional<std::array<std::uint32_t, 2>> frame,
                         std::uint32_t target_width, std::uint32_t target_height, double scale);

// The 48 bytes of the pass's parameters.
struct MonitorParams {
    MonitorRect rect{};
    std::array<float, 4> background{};
    std::uint32_t linear = 0;
    std::uint32_t padding[3] = {0, 0, 0};
};
static_assert(sizeof(MonitorParams) == 48);

struct MonitorTarget {
    platform::gpu::Texture texture;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double scale = 1;
    // Bgra8Unorm for 8-bit targets holding sRGB-encoded colour, Rgba16Float for linear light.
    platform::gpu::TextureFormat format = platform::gpu::TextureFormat::Bgra8Unorm;
    bool linear = false;
};

class MonitorState {
  public:
    MonitorState(const gpu::GpuDevice& device, LatestFrame latest_frame);

    // sRGB-encoded red, green, blue, alpha.
    std::array<float, 4> background{0, 0, 0, 1};

    // Records the pass into `encoder`: the frame uploaded when it is new, the target cleared
    // and drawn.
    void draw(platform::gpu::CommandEncoder& encoder, const MonitorTarget& target);

    // Frames written into the frame texture so far.
    std::uint64_t uploads() const { return uploads_; }

  private:
    struct FrameTexture {
        platform::gpu::Texture texture;
        std::uint64_t identity = 0;
    };

    // The frame texture holding `frame`, uploaded when it is not there yet.
    const platform::gpu::Texture& frame_texture(const CanvasFrame& frame);

    gpu::GpuDevice device_;
    LatestFrame latest_frame_;
    platform::gpu::BindGroupLayout layout_;
    platform::gpu::RenderPipelineCache pipelines_;
    platform::gpu::UniformRing params_;
    platform::gpu::Texture blank_;
    std::optional<FrameTexture> frame_;
    std::uint64_t uploads_ = 0;
};

}  // namespace canvas::surface
