/*
 * Stateless lookups and text helpers shared by the module: texel sizes, names of enum values,
 * default limits, Vulkan formats and the common shape of error texts. Copy sizes, error texts and
 * image creation each use a different format lookup. A new TextureFormat therefore has to be
 * handled in all three together.
 */
#include "platform/gpu/types.hpp"

#include "core.hpp"

namespace platform::gpu {

std::uint32_t bytes_per_texel(TextureFormat format) {
    // Four channels of 16 bits make 8 bytes, and four of 8 bits make 4. A format added later
    // counts as 4 unless it is handled here.
    return format == TextureFormat::Rgba16Float ? 8 : 4;
}

std::string_view format_name(TextureFormat format) {
    switch (format) {
        case TextureFormat::Rgba16Float: return "Rgba16Float";
        case TextureFormat::Rgba8Unorm: return "Rgba8Unorm";
        case TextureFormat::Bgra8Unorm: return "Bgra8Unorm";
    }
    return "?";
}

std::string_view device_type_name(DeviceType type) {
    switch (type) {
        case DeviceType::Other: return "Other";
        case DeviceType::IntegratedGpu: return "IntegratedGpu";
        case DeviceType::DiscreteGpu: return "DiscreteGpu";
        case DeviceType::VirtualGpu: return "VirtualGpu";
        case DeviceType::Cpu: return "Cpu";
    }
    return "Other";
}

std::string_view backend_name(Backend) { return "Vulkan"; }

std::string_view lost_reason_name(LostReason reason) {
    return reason == LostReason::Destroyed ? "Destroyed" : "Unknown";
}

Limits default_limits() {
    Limits limits;
    limits.max_texture_dimension_1d = 8192;
    limits.max_texture_dimension_2d = 8192;
    limits.max_texture_dimension_3d = 2048;
    limits.max_buffer_size = 268435456;
    limits.min_uniform_buffer_offset_alignment = 256;
    limits.max_compute_workgroups_per_dimension = 65535;
    return limits;
}

namespace detail {

VkFormat vk_format(TextureFormat format) {
    switch (format) {
        case TextureFormat::Rgba16Float: return VK_FORMAT_R16G16B16A16_SFLOAT;
        case TextureFormat::Rgba8Unorm: return VK_FORMAT_R8G8B8A8_UNORM;
        case TextureFormat::Bgra8Unorm: return VK_FORMAT_B8G8R8A8_UNORM;
    }
    return VK_FORMAT_UNDEFINED;
}

// The kind texture with the label too big gives: texture "too big": followed by the text. The
// label goes in unchanged, so quotes inside it are not escaped.
std::string labelled(std::string_view kind, std::string_view label, std::string_view text) {
    std::string out(kind);
    out += " \"";
    out += label;
    out += "\": ";
    out += text;
    return out;
}

}  // namespace detail
}  // namespace platform::gpu
