/*
 * Draws the latest frame, centred with a margin over the background, into whatever texture the
 * caller gives. Each draw fetches the frame, uploads it if it has changed, places it with
 * monitor_rect and records one render pass; submitting the encoder is left to the caller. The
 * frame's texture is kept between draws, so repainting the same frame costs no upload.
 */
#include "canvas/surface/monitor.hpp"

#include <algorithm>
#include <cstring>

#include "shaders/monitor.hpp"

namespace canvas::surface {

namespace pg = platform::gpu;

namespace {

constexpr std::uint32_t params_bytes = sizeof(MonitorParams);

pg::BindGroupLayout make_layout(const pg::Device& device) {
    return device.create_bind_group_layout(
        "monitor", {{0, pg::BindingType::SampledTexture, pg::VisibleFragment},
                    {1, pg::BindingType::UniformBuffer, pg::VisibleFragment, true}});
}

}  // namespace

// Fits the frame inside the target with 12 scaled pixels free on each side, enlarging small frames
// too. A 1920 by 1080 frame in a 1000 by 600 target at scale 2 has 952 by 552 to fill, so k is
// about 0.496 and the rectangle is 952 by 535.5 at (24, 32.25). The lower bounds of 1 prevent
// division by zero and empty rectangles.
MonitorRect monitor_rect(std::optional<std::array<std::uint32_t, 2>> frame,
                         std::uint32_t target_width, std::uint32_t target_height, double scale) {
    if (!frame) return {0, 0, 1, 1};
    const float s = static_cast<float>(scale);
    const float tw = static_cast<float>(target_width), th = static_cast<float>(target_height);
    const float fw = static_cast<float>(std::max((*frame)[0], 1u));
    const float fh = static_cast<float>(std::max((*frame)[1], 1u));
    const float aw = std::max(tw - 24.0f * s, 1.0f), ah = std::max(th - 24.0f * s, 1.0f);
    const float k = std::min(aw / fw, ah / fh);
    const float w = fw * k, h = fh * k;
    return {(tw - w) / 2.0f, (th - h) / 2.0f, std::max(w, 1.0f), std::max(h, 1.0f)};
}

// Members are initialised in the order the class declares them, so layout_ has to be declared
// before pipelines_, which uses it.
MonitorState::MonitorState(const gpu::GpuDevice& device, LatestFrame latest_frame)
    : device_(device),
      latest_frame_(std::move(latest_frame)),
      layout_(make_layout(device.device)),
      pipelines_(device.device, device.device.create_shader_module(shader_monitor()),
                 device.device.create_pipeline_layout("monitor", {layout_}), "vs"),
      params_(device.device, "monitor params", params_bytes),
      blank_(device.device.create_texture(
          {"monitor blank", 1, 1, pg::TextureFormat::Bgra8Unorm, pg::TextureUsage::TextureBinding})) {}

// Uploads only when the identity or size differs from the last frame; a new frame of the same size
// reuses the texture. The bytes must be present and cover the size, which draw checks first.
const pg::Texture& MonitorState::frame_texture(const CanvasFrame& frame) {
    const std::uint32_t w = std::max(frame.width, 1u), h = std::max(frame.height, 1u);
    if (frame_ && frame_->identity == frame.identity && frame_->texture.width() == w &&
        frame_->texture.height() == h)
        return frame_->texture;
    if (!frame_ || frame_->texture.width() != w || frame_->texture.height() != h)
        frame_ = FrameTexture{device_.device.create_texture(
            {"monitor frame", w, h, pg::TextureFormat::Bgra8Unorm,
             pg::TextureUsage::CopyDst | pg::TextureUsage::TextureBinding})};
    device_.queue.write_texture({frame_->texture}, std::as_bytes(std::span(*frame.bytes)),
                                {0, 4 * w, h}, {w, h});
    frame_->identity = frame.identity;
    ++uploads_;
    return frame_->texture;
}

void MonitorState::draw(pg::CommandEncoder& encoder, const MonitorTarget& target) {
    std::optional<CanvasFrame> frame = latest_frame_ ? latest_frame_() : std::nullopt;
    // A frame whose bytes do not cover its size is not shown.
    if (frame && (!frame->bytes || frame->bytes->size() < std::uint64_t(std::max(frame->width, 1u)) *
                                                              std::max(frame->height, 1u) * 4))
        frame.reset();
    std::optional<std::array<std::uint32_t, 2>> size;
    if (frame) size = std::array{std::max(frame->width, 1u), std::max(frame->height, 1u)};

    MonitorParams params;
    params.rect = monitor_rect(size, target.width, target.height, target.scale);
    params.background = background;
    params.linear = target.linear ? 1 : 0;
    const pg::UniformSlice slice = params_.push(std::as_bytes(std::span(&params, 1)));

    // The bind group needs a texture even when there is no frame, so the blank one stands in.
    const pg::Texture& picture = frame ? frame_texture(*frame) : blank_;
    // The buffer is bound at offset 0 and the slice's own offset is given with the draw, as the
    // layout's dynamic uniform binding expects.
    pg::BindGroup group = device_.device.create_bind_group(
        {"monitor", layout_, {{0, picture}, {1, pg::BufferBinding{slice.buffer, 0, params_bytes}}}});
    encoder.render_pass({"monitor",
                         target.texture,
                         pg::Color{0, 0, 0, 1},
                         {pg::Draw{pipelines_.get("fs", target.format), {{0, group, {slice.offset}}}}}});
}

}  // namespace canvas::surface
