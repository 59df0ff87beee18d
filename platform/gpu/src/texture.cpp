// Textures: checked creation, device memory and the default view.

#include "core.hpp"

namespace platform::gpu {
namespace detail {

// Tests each handle because create_texture drops a half-built state on failure, leaving the later
// handles null. The view goes before its image, and the image before the memory bound to it. The
// device is reached through core, which must still be set.
TextureState::~TextureState() {
    if (view != VK_NULL_HANDLE) vkDestroyImageView(core->device, view, nullptr);
    if (image != VK_NULL_HANDLE) vkDestroyImage(core->device, image, nullptr);
    if (memory != VK_NULL_HANDLE) vkFreeMemory(core->device, memory, nullptr);
}

namespace {

// CopyDst needs no line of its own because its Vulkan flag is always set. Texture::usage still
// reports only what the descriptor asked for.
VkImageUsageFlags vk_usage(TextureUsage usage) {
    // Every texture can be cleared, which makes new textures read as zero.
    VkImageUsageFlags flags = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (has(usage, TextureUsage::CopySrc)) flags |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (has(usage, TextureUsage::TextureBinding)) flags |= VK_IMAGE_USAGE_SAMPLED_BIT;
    if (has(usage, TextureUsage::StorageBinding)) flags |= VK_IMAGE_USAGE_STORAGE_BIT;
    if (has(usage, TextureUsage::RenderAttachment)) flags |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    return flags;
}

// Returns the first problem found, or nullopt. With a limit of 8192, sides of 1 and 8192 pass
// while 0 and 8193 fail.
std::optional<std::string> descriptor_problem(const TextureDescriptor& d, const Limits& limits) {
    const std::uint32_t max = limits.max_texture_dimension_2d;
    if (d.width == 0 || d.height == 0 || d.width > max || d.height > max)
        return "the size " + std::to_string(d.width) + " x " + std::to_string(d.height) +
               " is outside 1 to " + std::to_string(max);
    if (d.usage == TextureUsage::None) return "the usage is empty";
    // 31 covers the low five bits, so a usage of 32 or any higher bit is refused. A sixth
    // TextureUsage bit would need a wider mask.
    if (std::uint32_t(d.usage) & ~31u) return "the usage has unknown bits";
    if (has(d.usage, TextureUsage::StorageBinding) && d.format != TextureFormat::Rgba16Float)
        return std::string("storage binding is not available for ") +
               std::string(format_name(d.format));
    return std::nullopt;
}

}  // namespace
}  // namespace detail

std::uint32_t Texture::width() const { return state_->descriptor.width; }
std::uint32_t Texture::height() const { return state_->descriptor.height; }
TextureFormat Texture::format() const { return state_->descriptor.format; }
TextureUsage Texture::usage() const { return state_->descriptor.usage; }

Texture Device::create_texture(const TextureDescriptor& descriptor) const {
    if (auto problem = detail::descriptor_problem(descriptor, core_->limits)) {
        core_->raise(detail::labelled("texture", descriptor.label, *problem));
        return {};
    }
    // core is set before any Vulkan object is made because the destructor needs it. From here on,
    // each early return drops the state, and its destructor frees whatever exists so far.
    auto state = std::make_shared<detail::TextureState>();
    state->core = core_;
    state->descriptor = descriptor;

    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = detail::vk_format(descriptor.format);
    info.extent = {descriptor.width, descriptor.height, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = detail::vk_usage(descriptor.usage);
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // A new image has no defined contents. Its first use in a submission either clears it to zero
    // or overwrites it whole.
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (!core_->check(vkCreateImage(core_->device, &info, nullptr, &state->image),
                      "creating a texture"))
        return {};
    core_->name_object(VK_OBJECT_TYPE_IMAGE, std::uint64_t(state->image), descriptor.label);

    VkMemoryRequirements needs;
    vkGetImageMemoryRequirements(core_->device, state->image, &needs);
    auto type = core_->memory_type(needs.memoryTypeBits, 0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!type) {
        core_->raise(detail::labelled("texture", descriptor.label, "no memory type fits"));
        return {};
    }
    VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    alloc.allocationSize = needs.size;
    alloc.memoryTypeIndex = *type;
    // The bind runs only if the allocation succeeded. Vulkan wants the memory bound before the
    // view below is created.
    if (!core_->check(vkAllocateMemory(core_->device, &alloc, nullptr, &state->memory),
                      "allocating texture memory") ||
        !core_->check(vkBindImageMemory(core_->device, state->image, state->memory, 0),
                      "binding texture memory"))
        return {};

    // Vulkan does not allow a view of an image that has only transfer usages, so a texture with
    // just CopySrc or CopyDst is returned with a null view.
    const bool viewed = (info.usage & (VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT |
                                       VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT)) != 0;
    if (!viewed) return Texture(std::move(state));
    VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    view.image = state->image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = info.format;
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    if (!core_->check(vkCreateImageView(core_->device, &view, nullptr, &state->view),
                      "creating a texture view"))
        return {};
    return Texture(std::move(state));
}

}  // namespace platform::gpu
