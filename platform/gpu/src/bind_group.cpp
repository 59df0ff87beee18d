// Bind groups: resources checked against their layout and written into a descriptor set.

#include "core.hpp"

namespace platform::gpu {
namespace detail {

// Destroying the pool also frees the set allocated from it, so the set needs no call of its own.
// The test covers a state dropped before it had a pool.
BindGroupState::~BindGroupState() {
    if (pool != VK_NULL_HANDLE) vkDestroyDescriptorPool(core->device, pool, nullptr);
}

namespace {

// Returns the first reason why the resource doesn't fit the slot, or nothing when it fits. The
// text continues the caller's "binding N ". Validity is tested before usage, size or format, which
// are read from the object behind the handle.
std::optional<std::string> entry_problem(const BindGroupLayoutEntry& slot, const BindGroupEntry& e,
                                         const DeviceCore& core) {
    const bool is_buffer = slot.type == BindingType::UniformBuffer ||
                           slot.type == BindingType::ReadOnlyStorageBuffer;
    if (is_buffer) {
        const auto* b = std::get_if<BufferBinding>(&e.resource);
        if (!b) return "needs a buffer";
        if (!b->buffer.valid()) return "the buffer is invalid";
        const BufferUsage need =
            slot.type == BindingType::UniformBuffer ? BufferUsage::Uniform : BufferUsage::Storage;
        if (!has(b->buffer.usage(), need)) return "the buffer lacks the usage the binding needs";
        // The same alignment is asked of uniform and storage buffers. With a limit of 256, offset
        // 512 passes and 300 fails.
        if (b->offset % core.limits.min_uniform_buffer_offset_alignment != 0)
            return "the offset is not a multiple of " +
                   std::to_string(core.limits.min_uniform_buffer_offset_alignment);
        // Testing the offset first keeps the subtraction from wrapping, and no sum is formed that
        // could overflow. In a buffer of 1024 bytes at offset 256, size 768 passes and 769 fails.
        if (b->offset > b->buffer.size() || b->size > b->buffer.size() - b->offset)
            return "the range lies outside the buffer";
        // An offset equal to the buffer's size passes the test above when the size is 0, yet "the
        // rest" is then no bytes, which a Vulkan descriptor can't describe.
        if (b->buffer.size() - b->offset == 0) return "the range is empty";
        return std::nullopt;
    }
    const auto* t = std::get_if<Texture>(&e.resource);
    if (!t) return "needs a texture";
    if (!t->valid()) return "the texture is invalid";
    if (slot.type == BindingType::SampledTexture && !has(t->usage(), TextureUsage::TextureBinding))
        return "the texture lacks TextureBinding usage";
    if (slot.type == BindingType::StorageTexture) {
        if (!has(t->usage(), TextureUsage::StorageBinding))
            return "the texture lacks StorageBinding usage";
        // Only storage images are tied to one format by the layout; a sampled texture may have
        // any.
        if (t->format() != slot.storage_format) return "the texture's format differs from the layout's";
    }
    return std::nullopt;
}

}  // namespace
}  // namespace detail

BindGroup Device::create_bind_group(const BindGroupDescriptor& d) const {
    // Raises the error on the device and hands back an invalid handle, so callers learn of a
    // failure through error scopes or `valid()`.
    auto fail = [&](const std::string& problem) {
        core_->raise(detail::labelled("bind group", d.label, problem));
        return BindGroup{};
    };
    if (!d.layout.valid()) return fail("the layout is invalid");
    const auto& layout = *d.layout.state();
    if (d.entries.size() != layout.entries.size())
        return fail("it has " + std::to_string(d.entries.size()) + " entries, the layout " +
                    std::to_string(layout.entries.size()));
    // All entries are checked before any Vulkan object is made, so a bad descriptor leaves nothing
    // to undo.
    for (const BindGroupEntry& e : d.entries) {
        const BindGroupLayoutEntry* slot = layout.find(e.binding);
        if (!slot) return fail("the layout has no binding " + std::to_string(e.binding));
        if (auto problem = detail::entry_problem(*slot, e, *core_))
            return fail("binding " + std::to_string(e.binding) + " " + *problem);
    }

    auto state = std::make_shared<detail::BindGroupState>();
    state->core = core_;
    state->label = d.label;
    state->layout = d.layout;
    // The copied entries hold handles to the buffers and textures, which keeps them alive as long
    // as the group whose descriptors refer to them.
    state->entries = d.entries;

    std::vector<VkDescriptorPoolSize> sizes;
    // One pool size per slot, even when types repeat: Vulkan adds them up, so two uniform buffers
    // give two entries of 1 and room for 2.
    for (const auto& slot : layout.entries) sizes.push_back({detail::vk_descriptor_type(slot), 1});
    VkDescriptorPoolCreateInfo pool{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // Each group has a pool to itself, which lets the state's destructor release everything at
    // once.
    pool.maxSets = 1;
    pool.poolSizeCount = std::uint32_t(sizes.size());
    pool.pPoolSizes = sizes.data();
    if (!core_->check(vkCreateDescriptorPool(core_->device, &pool, nullptr, &state->pool),
                      "creating a descriptor pool"))
        return {};
    VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    alloc.descriptorPool = state->pool;
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &layout.layout;
    // On failure the state is dropped on return, and its destructor destroys the pool made above.
    if (!core_->check(vkAllocateDescriptorSets(core_->device, &alloc, &state->set),
                      "allocating a descriptor set"))
        return {};

    // Sized in full beforehand because the writes keep pointers to the elements; growing these
    // vectors in the loop would leave earlier pointers dangling.
    std::vector<VkDescriptorBufferInfo> buffers(d.entries.size());
    std::vector<VkDescriptorImageInfo> images(d.entries.size());
    std::vector<VkWriteDescriptorSet> writes;
    for (std::size_t i = 0; i < d.entries.size(); ++i) {
        const BindGroupEntry& e = d.entries[i];
        // The check loop found a slot for each entry's binding, so the result isn't null here.
        const BindGroupLayoutEntry& slot = *layout.find(e.binding);
        VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        w.dstSet = state->set;
        w.dstBinding = e.binding;
        w.descriptorCount = 1;
        w.descriptorType = detail::vk_descriptor_type(slot);
        if (const auto* b = std::get_if<BufferBinding>(&e.resource)) {
            // Size 0 is turned into the actual remainder: offset 256 in a buffer of 1024 bytes
            // gives a range of 768.
            buffers[i] = {b->buffer.state()->buffer, b->offset,
                          b->size == 0 ? b->buffer.size() - b->offset : b->size};
            w.pBufferInfo = &buffers[i];
        } else {
            const Texture& t = std::get<Texture>(e.resource);
            // There is no sampler, as textures are read with texel fetches. The layout named here
            // must be the one the image is in when the shader runs: GENERAL for storage access,
            // read-only for sampling.
            images[i] = {VK_NULL_HANDLE, t.state()->view,
                         slot.type == BindingType::StorageTexture
                             ? VK_IMAGE_LAYOUT_GENERAL
                             : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
            w.pImageInfo = &images[i];
        }
        writes.push_back(w);
    }
    // Vulkan reads the writes and the infos they point to during this call, so the local vectors
    // may go afterwards.
    vkUpdateDescriptorSets(core_->device, std::uint32_t(writes.size()), writes.data(), 0, nullptr);
    return BindGroup(std::move(state));
}

}  // namespace platform::gpu
