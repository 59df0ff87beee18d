#pragma once
// Textures, buffers, bind groups and pipelines, and the descriptors that make them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/gpu/handle.hpp"
#include "platform/gpu/types.hpp"

namespace platform::gpu {

namespace detail {
struct TextureState;
struct BufferState;
struct ShaderModuleState;
struct BindGroupLayoutState;
struct PipelineLayoutState;
struct RenderPipelineState;
struct ComputePipelineState;
struct BindGroupState;
}  // namespace detail

// A 2D texture of one mip level and one sample. New textures read as zero.
struct TextureDescriptor {
    std::string label;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    TextureFormat format = TextureFormat::Rgba16Float;
    TextureUsage usage = TextureUsage::None;
};

class Texture : public Handle<detail::TextureState> {
public:
    using Handle::Handle;
    std::uint32_t width() const;
    std::uint32_t height() const;
    TextureFormat format() const;
    TextureUsage usage() const;
};

struct BufferDescriptor {
    std::string label;
    std::uint64_t size = 0;
    BufferUsage usage = BufferUsage::None;
};

// A buffer. Buffers with MapRead are mapped for reading with `map_async`, whose callback runs
// inside a later `Device::poll` or `Device::wait` once all work submitted before the request
// has finished; it is given true when the buffer is mapped.
class Buffer : public Handle<detail::BufferState> {
public:
    using Handle::Handle;
    std::uint64_t size() const;
    BufferUsage usage() const;

    void map_async(std::function<void(bool mapped)> callback) const;
    // The mapped bytes; empty unless the buffer is mapped.
    std::span<const std::byte> mapped_range() const;
    void unmap() const;
};

using ShaderModule = Handle<detail::ShaderModuleState>;
using BindGroupLayout = Handle<detail::BindGroupLayoutState>;
using PipelineLayout = Handle<detail::PipelineLayoutState>;
using RenderPipeline = Handle<detail::RenderPipelineState>;
using ComputePipeline = Handle<detail::ComputePipelineState>;
using BindGroup = Handle<detail::BindGroupState>;

enum Visibility : std::uint32_t { VisibleVertex = 1, VisibleFragment = 2, VisibleCompute = 4 };

enum class BindingType : std::uint8_t {
    UniformBuffer,
    ReadOnlyStorageBuffer,
    // A float texture read with texel fetches (not filterable).
    SampledTexture,
    // A write-only storage image of `storage_format`.
    StorageTexture,
};

struct BindGroupLayoutEntry {
    std::uint32_t binding = 0;
    BindingType type = BindingType::UniformBuffer;
    std::uint32_t visibility = VisibleFragment;
    bool has_dynamic_offset = false;
    TextureFormat storage_format = TextureFormat::Rgba16Float;
};

// A range of a buffer; size 0 means the rest of the buffer from offset.
struct BufferBinding {
    Buffer buffer;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

struct BindGroupEntry {
    std::uint32_t binding = 0;
    std::variant<BufferBinding, Texture> resource;
};

struct BindGroupDescriptor {
    std::string label;
    BindGroupLayout layout;
    std::vector<BindGroupEntry> entries;
};

// A pipeline that draws a full-target triangle: the vertex entry makes its positions from the
// vertex index, there are no vertex buffers, no blending, no depth and one colour target.
struct RenderPipelineDescriptor {
    std::string label;
    PipelineLayout layout;
    ShaderModule module;
    std::string vertex_entry;
    std::string fragment_entry;
    TextureFormat target_format = TextureFormat::Rgba16Float;
};

struct ComputePipelineDescriptor {
    std::string label;
    PipelineLayout layout;
    ShaderModule module;
    std::string entry;
};

}  // namespace platform::gpu
