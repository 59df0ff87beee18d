#pragma once
// Recording of GPU work. Passes are recorded as values; the queue turns them into Vulkan
// commands at submission, inserting every barrier and layout transition itself, so callers
// never write one and may reuse a texture while earlier recorded passes still read it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu/resources.hpp"

namespace platform::gpu {

namespace detail {
struct DeviceCore;
struct Recording;
}  // namespace detail

// A texture position: mip level 0, layer 0, all aspects.
struct TexelCopyTexture {
    Texture texture;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

// Where texel rows lie in a buffer. For copies between textures and buffers, bytes_per_row is
// a multiple of 256.
struct TexelCopyBuffer {
    Buffer buffer;
    std::uint64_t offset = 0;
    std::uint32_t bytes_per_row = 0;
    std::uint32_t rows_per_image = 0;
};

struct Extent {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct BoundGroup {
    std::uint32_t index = 0;
    BindGroup group;
    // One per dynamic-offset binding of the group's layout, in binding order.
    std::vector<std::uint32_t> dynamic_offsets;
};

struct Draw {
    RenderPipeline pipeline;
    std::vector<BoundGroup> groups;
    std::uint32_t vertex_count = 3;
    std::uint32_t instance_count = 1;
};

// One render pass over the whole target. The target is cleared to `clear`, or loaded when
// there is none, and stored.
struct RenderPass {
    std::string label;
    Texture target;
    std::optional<Color> clear = Color{};
    std::vector<Draw> draws;
};

struct Dispatch {
    ComputePipeline pipeline;
    std::vector<BoundGroup> groups;
    std::uint32_t x = 1;
    std::uint32_t y = 1;
    std::uint32_t z = 1;
};

struct ComputePass {
    std::string label;
    std::vector<Dispatch> dispatches;
};

// Finished work for `Queue::submit`. A command buffer whose recording saw an error is invalid:
// submitting it reports an error and runs nothing of the submission.
class CommandBuffer {
public:
    explicit CommandBuffer(std::shared_ptr<detail::Recording> recording)
        : recording_(std::move(recording)) {}
    const std::shared_ptr<detail::Recording>& recording() const { return recording_; }

private:
    std::shared_ptr<detail::Recording> recording_;
};

// Records commands; each command is checked as WebGPU checks it and an error is reported
// through the device's error scopes.
class CommandEncoder {
public:
    CommandEncoder(std::shared_ptr<detail::DeviceCore> core, std::string label);

    void copy_texture_to_buffer(const TexelCopyTexture& source, const TexelCopyBuffer& destination,
                                Extent size);
    void copy_buffer_to_texture(const TexelCopyBuffer& source, const TexelCopyTexture& destination,
                                Extent size);
    void render_pass(RenderPass pass);
    void compute_pass(ComputePass pass);

    CommandBuffer finish() &&;

private:
    std::shared_ptr<detail::DeviceCore> core_;
    std::shared_ptr<detail::Recording> recording_;
};

}  // namespace platform::gpu
