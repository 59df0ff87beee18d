#pragma once
// The GPU interface's instance, adapter, device and queue on Vulkan 1.3.
//
// Errors that WebGPU raises for bad calls (sizes, usages, copy extents, state) are detected
// here. An error goes to the innermost error scope that the calling thread opened on the
// device, or else to the uncaptured-error handler. With LUMORA_GPU_VALIDATION=1 in the
// environment the instance loads the Khronos validation layer and its messages are raised the
// same way.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/commands.hpp"
#include "platform/gpu/resources.hpp"
#include "platform/gpu/shader_module.hpp"
#include "platform/gpu/types.hpp"

namespace platform::gpu {

namespace detail {
struct InstanceCore;
struct AdapterCore;
}  // namespace detail

enum class LostReason : std::uint8_t { Unknown, Destroyed };
// "Unknown" or "Destroyed".
std::string_view lost_reason_name(LostReason reason);

// The layout of host data written into a texture; rows may be longer than the copied width.
struct TexelLayout {
    std::uint64_t offset = 0;
    std::uint32_t bytes_per_row = 0;
    std::uint32_t rows_per_image = 0;
};

// The device's one queue. It may be used from several threads; submissions are serialised.
class Queue {
public:
    explicit Queue(std::shared_ptr<detail::DeviceCore> core) : core_(std::move(core)) {}

    void submit(std::vector<CommandBuffer> buffers) const;
    // Writes host data into a texture; the write runs after all earlier submissions.
    void write_texture(const TexelCopyTexture& destination, std::span<const std::byte> data,
                       const TexelLayout& layout, Extent size) const;
    // Writes host data into a buffer with CopyDst usage, after all earlier submissions: the
    // call blocks until they have finished. Per-pass data belongs in a UniformRing instead.
    void write_buffer(const Buffer& buffer, std::uint64_t offset,
                      std::span<const std::byte> data) const;
    // Runs the callback in a poll or wait once all work submitted so far has finished.
    void on_submitted_work_done(std::function<void()> callback) const;

private:
    std::shared_ptr<detail::DeviceCore> core_;
};

struct DeviceDescriptor {
    std::string label;
    Limits required_limits;
};

class Device {
public:
    explicit Device(std::shared_ptr<detail::DeviceCore> core) : core_(std::move(core)) {}

    const std::string& label() const;
    const AdapterInfo& info() const;
    const Limits& limits() const;
    Queue queue() const { return Queue(core_); }

    Texture create_texture(const TextureDescriptor& descriptor) const;
    Buffer create_buffer(const BufferDescriptor& descriptor) const;
    // A buffer holding `contents` (its size rounded up to a multiple of 4, zero-padded).
    Buffer create_buffer_init(std::string label, BufferUsage usage,
                              std::span<const std::byte> contents) const;
    ShaderModule create_shader_module(const EmbeddedModule& module) const;
    BindGroupLayout create_bind_group_layout(std::string label,
                                             std::vector<BindGroupLayoutEntry> entries) const;
    PipelineLayout create_pipeline_layout(std::string label,
                                          std::vector<BindGroupLayout> groups) const;
    RenderPipeline create_render_pipeline(const RenderPipelineDescriptor& descriptor) const;
    ComputePipeline create_compute_pipeline(const ComputePipelineDescriptor& descriptor) const;
    BindGroup create_bind_group(const BindGroupDescriptor& descriptor) const;
    CommandEncoder create_command_encoder(std::string label) const;

    // Error scopes of the calling thread on this device.
    void push_error_scope() const;
    // The errors raised in the innermost scope, oldest first; the scope is closed.
    std::vector<std::string> pop_error_scope() const;
    void set_uncaptured_error_handler(std::function<void(std::string_view)> handler) const;
    // Runs once, inside a poll or wait, after the device is lost or destroyed.
    void set_device_lost_handler(
        std::function<void(LostReason, std::string_view message)> handler) const;

    // Runs the callbacks of finished work without blocking.
    std::expected<void, std::string> poll() const;
    // Blocks until all submitted work has finished, then runs the callbacks.
    std::expected<void, std::string> wait() const;
    // Loses the device on purpose: later work is dropped and the lost handler runs with
    // Destroyed and an empty message.
    void destroy() const;

    // Test seam: asked at each completing buffer mapping; true makes that mapping fail. It runs
    // under the device's callback lock and must not call the device.
    void set_map_fault(std::function<bool()> fault) const;

    const std::shared_ptr<detail::DeviceCore>& core() const { return core_; }

private:
    std::shared_ptr<detail::DeviceCore> core_;
};

class Adapter {
public:
    explicit Adapter(std::shared_ptr<detail::AdapterCore> core) : core_(std::move(core)) {}

    const AdapterInfo& info() const;
    // The adapter's own limits.
    const Limits& limits() const;
    // Fails with the driver's reason when a required limit exceeds the adapter's.
    std::expected<Device, std::string> request_device(const DeviceDescriptor& descriptor) const;

private:
    std::shared_ptr<detail::AdapterCore> core_;
};

class Instance {
public:
    static std::expected<Instance, std::string> create();
    // The first Vulkan 1.3 device the loader lists; the list is not sorted.
    std::expected<Adapter, std::string> request_adapter() const;

private:
    explicit Instance(std::shared_ptr<detail::InstanceCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::InstanceCore> core_;
};

// The limits every device gets unless it asks for more (those of WebGPU).
Limits default_limits();

}  // namespace platform::gpu
