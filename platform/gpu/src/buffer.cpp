// Buffers in host-visible memory and their read mappings.

#include <cstring>

#include "core.hpp"

namespace platform::gpu {
namespace detail {

// create_buffer can drop a state at any stage of its construction, so each handle is checked
// before it is released. Freeing the memory also ends its persistent mapping, so no separate unmap
// is needed. The `core` member is released only after this body, which keeps the VkDevice alive
// for both calls.
BufferState::~BufferState() {
    if (buffer != VK_NULL_HANDLE) vkDestroyBuffer(core->device, buffer, nullptr);
    if (memory != VK_NULL_HANDLE) vkFreeMemory(core->device, memory, nullptr);
}

namespace {

// MapRead, CopySrc and CopyDst add no flag here: mapping depends on the memory type, and the two
// transfer flags are set already.
VkBufferUsageFlags vk_usage(BufferUsage usage) {
    // Every buffer can receive queue writes and feed copies.
    VkBufferUsageFlags flags = VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    if (has(usage, BufferUsage::Uniform)) flags |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    if (has(usage, BufferUsage::Storage)) flags |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    return flags;
}

}  // namespace
}  // namespace detail

std::uint64_t Buffer::size() const { return state_->descriptor.size; }
BufferUsage Buffer::usage() const { return state_->descriptor.usage; }

Buffer Device::create_buffer(const BufferDescriptor& descriptor) const {
    const auto& d = descriptor;
    std::optional<std::string> problem;
    // The first failing test decides the message, and nothing has been allocated yet. On failure
    // the caller gets an empty handle and the error goes through raise().
    if (d.size > core_->limits.max_buffer_size)
        problem = "the size " + std::to_string(d.size) + " exceeds the device's maximum " +
                  std::to_string(core_->limits.max_buffer_size);
    else if (std::uint32_t(d.usage) & ~(1u | 4u | 8u | 64u | 128u))
        problem = "the usage has unknown bits";
    else if (has(d.usage, BufferUsage::MapRead) &&
             (std::uint32_t(d.usage) & ~std::uint32_t(BufferUsage::MapRead | BufferUsage::CopyDst)))
        problem = "a MapRead buffer may only be a copy destination besides";
    if (problem) {
        core_->raise(detail::labelled("buffer", d.label, *problem));
        return {};
    }
    auto state = std::make_shared<detail::BufferState>();
    state->core = core_;
    state->descriptor = d;

    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    // Vulkan forbids buffers of size 0, so an empty request gets 4 bytes. The descriptor keeps the
    // requested size, so size() still reports 0.
    info.size = std::max<std::uint64_t>(d.size, 4);
    info.usage = detail::vk_usage(d.usage);
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (!core_->check(vkCreateBuffer(core_->device, &info, nullptr, &state->buffer),
                      "creating a buffer"))
        return {};
    core_->name_object(VK_OBJECT_TYPE_BUFFER, std::uint64_t(state->buffer), d.label);
    VkMemoryRequirements needs;
    vkGetBufferMemoryRequirements(core_->device, state->buffer, &needs);
    // Coherent memory lets host reads and writes go without explicit flush and invalidate calls.
    const VkMemoryPropertyFlags host =
        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    // Buffers for reading back prefer cached memory, because host reads from uncached memory are
    // slow; the others prefer memory local to the device. This is only a preference, while `host`
    // is a must.
    auto type = core_->memory_type(needs.memoryTypeBits, host,
                                   has(d.usage, BufferUsage::MapRead)
                                       ? VK_MEMORY_PROPERTY_HOST_CACHED_BIT
                                       : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!type) {
        core_->raise(detail::labelled("buffer", d.label, "no host-visible memory type fits"));
        return {};
    }
    VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    alloc.allocationSize = needs.size;
    alloc.memoryTypeIndex = *type;
    void* host_pointer = nullptr;
    // The chain stops at the first failure, as each step needs the one before it. Returning then
    // destroys `state`, which releases whatever was already created.
    if (!core_->check(vkAllocateMemory(core_->device, &alloc, nullptr, &state->memory),
                      "allocating buffer memory") ||
        !core_->check(vkBindBufferMemory(core_->device, state->buffer, state->memory, 0),
                      "binding buffer memory") ||
        !core_->check(vkMapMemory(core_->device, state->memory, 0, VK_WHOLE_SIZE, 0, &host_pointer),
                      "mapping buffer memory"))
        return {};
    state->host = static_cast<std::byte*>(host_pointer);
    // Vulkan memory is not cleared; WebGPU buffers start as zeros.
    std::memset(state->host, 0, info.size);
    return Buffer(std::move(state));
}

Buffer Device::create_buffer_init(std::string label, BufferUsage usage,
                                  std::span<const std::byte> contents) const {
    // The size is rounded up to a multiple of 4: 5 bytes of contents give (5 + 3) / 4 * 4 = 8. The
    // 3 bytes after the contents keep the zeros from create_buffer.
    Buffer buffer = create_buffer({std::move(label), (contents.size() + 3) / 4 * 4, usage});
    // A fresh buffer is in no submission yet, so its memory is written directly.
    if (buffer.valid() && !contents.empty())
        std::memcpy(buffer.state()->host, contents.data(), contents.size());
    return buffer;
}

void Buffer::map_async(std::function<void(bool)> callback) const {
    auto& core = *state_->core;
    std::string problem;
    {
        std::lock_guard lock(core.callback_mutex);
        if (!has(state_->descriptor.usage, BufferUsage::MapRead))
            problem = "the buffer has no MapRead usage";
        else if (state_->map_state != detail::MapState::Unmapped)
            problem = "the buffer is already mapped or being mapped";
        else {
            state_->map_state = detail::MapState::Pending;
            // The mapping waits for everything submitted so far: with last_submitted at 7, it
            // falls due once serial 7 has completed. The entry shares ownership of the state, so
            // the caller may drop its Buffer meanwhile.
            core.maps.push_back({state_, core.last_submitted.load(), std::move(callback)});
            return;
        }
        // A refused request still answers, in the next poll, with a failure.
        core.work_done.push_back({0, [callback = std::move(callback)] { callback(false); }});
    }
    // This must stay outside the locked block, since raise() may lock callback_mutex itself and
    // the mutex is not recursive.
    core.raise(detail::labelled("mapping of buffer", state_->descriptor.label, problem));
}

std::span<const std::byte> Buffer::mapped_range() const {
    std::lock_guard lock(state_->core->callback_mutex);
    // A pending mapping also yields an empty span, because the GPU may still be writing to the
    // memory.
    if (state_->map_state != detail::MapState::Mapped) return {};
    return {state_->host, state_->descriptor.size};
}

void Buffer::unmap() const {
    std::lock_guard lock(state_->core->callback_mutex);
    // Only the state changes; the Vulkan memory stays mapped until the BufferState is destroyed.
    if (state_->map_state == detail::MapState::Mapped) state_->map_state = detail::MapState::Unmapped;
}

}  // namespace platform::gpu
