#pragma once
// Plain values of the GPU interface: formats, usages, adapter description, limits.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::gpu {

enum class TextureFormat : std::uint8_t { Rgba16Float, Rgba8Unorm, Bgra8Unorm };

// Bytes of one texel.
std::uint32_t bytes_per_texel(TextureFormat format);
// "Rgba16Float", "Rgba8Unorm", "Bgra8Unorm".
std::string_view format_name(TextureFormat format);

// Usage bits of a texture, as WebGPU names them.
enum class TextureUsage : std::uint32_t {
    None = 0,
    CopySrc = 1,
    CopyDst = 2,
    TextureBinding = 4,
    StorageBinding = 8,
    RenderAttachment = 16,
};

// Usage bits of a buffer.
enum class BufferUsage : std::uint32_t {
    None = 0,
    MapRead = 1,
    CopySrc = 4,
    CopyDst = 8,
    Uniform = 64,
    Storage = 128,
};

template <typename E>
concept UsageBits = std::same_as<E, TextureUsage> || std::same_as<E, BufferUsage>;

template <UsageBits E>
constexpr E operator|(E a, E b) {
    return E(std::uint32_t(a) | std::uint32_t(b));
}
template <UsageBits E>
constexpr bool has(E set, E bit) {
    return (std::uint32_t(set) & std::uint32_t(bit)) == std::uint32_t(bit);
}

enum class DeviceType : std::uint8_t { Other, IntegratedGpu, DiscreteGpu, VirtualGpu, Cpu };
// The type's name as printed: "Other", "IntegratedGpu", "DiscreteGpu", "VirtualGpu", "Cpu".
std::string_view device_type_name(DeviceType type);

enum class Backend : std::uint8_t { Vulkan };
std::string_view backend_name(Backend backend);

// The adapter's description, copied from the driver's properties.
struct AdapterInfo {
    std::string name;
    DeviceType device_type = DeviceType::Other;
    std::string driver;
    std::string driver_info;
    Backend backend = Backend::Vulkan;
};

// The limits the device was created with.
struct Limits {
    std::uint32_t max_texture_dimension_1d = 0;
    std::uint32_t max_texture_dimension_2d = 0;
    std::uint32_t max_texture_dimension_3d = 0;
    std::uint64_t max_buffer_size = 0;
    std::uint32_t min_uniform_buffer_offset_alignment = 256;
    std::uint32_t max_compute_workgroups_per_dimension = 65535;
};

// Row alignment of texture-to-buffer and buffer-to-texture copies, in bytes.
inline constexpr std::uint32_t copy_bytes_per_row_alignment = 256;

enum class ShaderStage : std::uint8_t { Vertex, Fragment, Compute };

struct Color {
    double r = 0, g = 0, b = 0, a = 0;
};

}  // namespace platform::gpu
