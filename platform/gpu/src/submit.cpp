// Submission: recorded commands become one Vulkan command buffer, with the barriers and
// layout transitions that each texture's tracked state calls for.

#include <cstring>

#include "copy_checks.hpp"
#include "core.hpp"

namespace platform::gpu {
namespace detail {
namespace {

// One mip level and one layer, which is all that Device::create_texture gives an image, so a
// barrier or clear with this range covers the whole texture.
constexpr VkImageSubresourceRange whole_color{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};

// Makes earlier writes by any command visible to the given stage and access. The barrier is global
// and names no buffer, because buffers have no tracked state here to tell which of them need one.
void memory_barrier(VkCommandBuffer cb, VkPipelineStageFlags2 dst_stage, VkAccessFlags2 dst_access) {
    VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = dst_stage;
    barrier.dstAccessMask = dst_access;
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    dependency.memoryBarrierCount = 1;
    dependency.pMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(cb, &dependency);
}

// Records commands into one command buffer, with one run overload per command type for std::visit
// to choose. What a texture needs before a command is decided from its TextureState, not from
// fields of this class, so it carries over between submissions. That state changes while
// recording, before the GPU runs anything, so recording order must match queue order;
// submit_locked does both under queue_mutex.
class Translator {
public:
    explicit Translator(VkCommandBuffer cb) : cb_(cb) {}

    void run(const CopyTextureToBuffer& c) {
        use(c.source.texture, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, false, false);
        VkBufferImageCopy region = copy_region(c.destination, c.source, c.size);
        vkCmdCopyImageToBuffer(cb_, c.source.texture.state()->image,
                               VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, c.destination.buffer.state()->buffer,
                               1, &region);
        // The destination buffer is not tracked, so the barrier is recorded at once for whichever
        // later command reads or writes it.
        memory_barrier(cb_, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                       VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT);
    }

    void run(const CopyBufferToTexture& c) {
        const Texture& t = c.destination.texture;
        // True only when the copy covers the full texture; use then skips the zero clear. A 64 x 4
        // upload to a 64 x 4 texture qualifies. One of 63 x 4 does not, and a texture never used
        // before is cleared first so that the last column reads as zero.
        const bool whole = c.destination.x == 0 && c.destination.y == 0 &&
                           c.size.width == t.width() && c.size.height == t.height();
        use(t, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, true, whole);
        VkBufferImageCopy region = copy_region(c.source, c.destination, c.size);
        vkCmdCopyBufferToImage(cb_, c.source.buffer.state()->buffer, t.state()->image,
                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    }

    void run(const RenderPass& pass) {
        // Bound textures and the target are brought into their layouts before vkCmdBeginRendering,
        // since Vulkan allows neither the zero clear nor these layout changes inside rendering. So
        // the groups of every draw are handled up front.
        for (const Draw& draw : pass.draws) use_groups(draw.groups);
        use(pass.target, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, true, pass.clear.has_value());

        VkRenderingAttachmentInfo attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        attachment.imageView = pass.target.state()->view;
        attachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        // Loading is well defined even for a texture never used before, because without a clear
        // colour use has just recorded a zero clear.
        attachment.loadOp = pass.clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        if (pass.clear)
            attachment.clearValue.color = {{float(pass.clear->r), float(pass.clear->g),
                                            float(pass.clear->b), float(pass.clear->a)}};
        const std::uint32_t w = pass.target.width(), h = pass.target.height();
        VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
        rendering.renderArea = {{0, 0}, {w, h}};
        rendering.layerCount = 1;
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachments = &attachment;
        vkCmdBeginRendering(cb_, &rendering);
        VkViewport viewport{0, 0, float(w), float(h), 0, 1};
        VkRect2D scissor{{0, 0}, {w, h}};
        vkCmdSetViewport(cb_, 0, 1, &viewport);
        vkCmdSetScissor(cb_, 0, 1, &scissor);
        for (const Draw& draw : pass.draws) {
            const auto& pipeline = *draw.pipeline.state();
            vkCmdBindPipeline(cb_, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.pipeline);
            bind(VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.descriptor.layout, draw.groups);
            vkCmdDraw(cb_, draw.vertex_count, draw.instance_count, 0, 0);
        }
        vkCmdEndRendering(cb_);
    }

    void run(const ComputePass& pass) {
        for (const Dispatch& d : pass.dispatches) {
            // Runs per dispatch, not up front as for draws, so a storage texture written by one
            // dispatch gets a barrier before the next one touches it.
            use_groups(d.groups);
            const auto& pipeline = *d.pipeline.state();
            vkCmdBindPipeline(cb_, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline.pipeline);
            bind(VK_PIPELINE_BIND_POINT_COMPUTE, pipeline.descriptor.layout, d.groups);
            vkCmdDispatch(cb_, d.x, d.y, d.z);
            // Buffers written by storage access are not tracked; order them here.
            memory_barrier(cb_, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                           VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT);
        }
    }

private:
    static VkBufferImageCopy copy_region(const TexelCopyBuffer& b, const TexelCopyTexture& t,
                                         Extent size) {
        VkBufferImageCopy region{};
        region.bufferOffset = b.offset;
        // Vulkan counts the row length in texels: 1024 bytes per row at 8 bytes per Rgba16Float
        // texel gives 128. The byte count must be a multiple of the texel size, or the division
        // drops the remainder.
        region.bufferRowLength = b.bytes_per_row / bytes_per_texel(t.texture.format());
        region.bufferImageHeight = b.rows_per_image;
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageOffset = {std::int32_t(t.x), std::int32_t(t.y), 0};
        region.imageExtent = {size.width, size.height, 1};
        return region;
    }

    void use_groups(const std::vector<BoundGroup>& groups) {
        for (const BoundGroup& g : groups) {
            const BindGroupLayoutState& layout = *g.group.state()->layout.state();
            for (const BindGroupEntry& e : g.group.state()->entries) {
                const auto* t = std::get_if<Texture>(&e.resource);
                if (!t) continue;
                // The group's layout decides the access, and each texture entry must have its
                // binding there, as the result of find is used at once. Storage textures count as
                // written even if the shader only reads them, which costs a barrier at each use.
                if (layout.find(e.binding)->type == BindingType::StorageTexture)
                    use(*t, VK_IMAGE_LAYOUT_GENERAL, true, false);
                else
                    use(*t, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, false, false);
            }
        }
    }

    void bind(VkPipelineBindPoint point, const PipelineLayout& layout,
              const std::vector<BoundGroup>& groups) {
        for (const BoundGroup& g : groups)
            vkCmdBindDescriptorSets(cb_, point, layout.state()->layout, g.index, 1,
                                    &g.group.state()->set, std::uint32_t(g.dynamic_offsets.size()),
                                    g.dynamic_offsets.data());
    }

    // Brings the texture into `layout` for the next command. A texture never used before is
    // cleared to zero first unless the command overwrites all of it.
    void use(const Texture& texture, VkImageLayout layout, bool write, bool overwrites_all) {
        TextureState& t = *texture.state();
        if (!t.zeroed && !overwrites_all) {
            transition(t, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            VkClearColorValue zero{};
            vkCmdClearColorImage(cb_, t.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1,
                                 &whole_color);
            // The clear is itself a write, so the transition below must wait for it even when the
            // command wants the same layout, as a partial upload does.
            t.written_since_barrier = true;
        }
        t.zeroed = true;
        // Only a read after a read in the same layout goes without a barrier: of two sampled uses
        // in a row, the second records nothing. A write gets one even in an unchanged layout,
        // because it must wait for earlier reads and writes.
        if (t.layout != layout || t.written_since_barrier || write) transition(t, layout);
        t.written_since_barrier = write;
    }

    void transition(TextureState& t, VkImageLayout layout) {
        VkImageMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
        barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
        barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        // Naming the tracked layout lets the barrier keep the contents, so t.layout must be the
        // layout the image will have when this barrier executes.
        barrier.oldLayout = t.layout;
        barrier.newLayout = layout;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = t.image;
        barrier.subresourceRange = whole_color;
        VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
        dependency.imageMemoryBarrierCount = 1;
        dependency.pImageMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(cb_, &dependency);
        t.layout = layout;
        t.written_since_barrier = false;
    }

    VkCommandBuffer cb_;
};

// Buffers a recording uses, for the check that none of them is mapped.
void used_buffers(const Recording& r, std::vector<const BufferState*>& out) {
    auto groups = [&](const std::vector<BoundGroup>& gs) {
        for (const BoundGroup& g : gs)
            for (const BindGroupEntry& e : g.group.state()->entries)
                if (const auto* b = std::get_if<BufferBinding>(&e.resource))
                    out.push_back(b->buffer.state().get());
    };
    // A buffer used twice is listed twice, which only repeats the check. The pointers are borrowed
    // from the recordings. A new Command type needs its own branch, since std::get in the last one
    // throws for anything but ComputePass.
    for (const Command& c : r.commands) {
        if (const auto* copy = std::get_if<CopyTextureToBuffer>(&c))
            out.push_back(copy->destination.buffer.state().get());
        else if (const auto* upload = std::get_if<CopyBufferToTexture>(&c))
            out.push_back(upload->source.buffer.state().get());
        else if (const auto* pass = std::get_if<RenderPass>(&c))
            for (const Draw& d : pass->draws) groups(d.groups);
        else
            for (const Dispatch& d : std::get<ComputePass>(c).dispatches) groups(d.groups);
    }
}

}  // namespace

// Checks every recording first, then records them in order into one command buffer, so one bad
// recording or mapped buffer stops the whole submission. Callers must hold queue_mutex, on which
// the serial and the texture tracking depend. An empty list still submits a command buffer with
// just the final host barrier, and the serial advances. On a lost device it returns without
// raising an error.
void DeviceCore::submit_locked(const std::vector<std::shared_ptr<Recording>>& recordings) {
    if (lost) return;
    release_finished_locked();
    std::vector<const BufferState*> buffers;
    for (const auto& r : recordings) {
        if (r->invalid || !r->finished) {
            raise(labelled("submission of command buffer", r->label,
                           r->invalid ? "it is invalid" : "it is not finished"));
            return;
        }
        used_buffers(*r, buffers);
    }
    for (const BufferState* b : buffers) {
        bool mapped;
        {
            std::lock_guard lock(callback_mutex);
            mapped = b->map_state != MapState::Unmapped;
        }
        if (mapped) {
            raise(labelled("submission using buffer", b->descriptor.label,
                           "the buffer is mapped or being mapped"));
            return;
        }
    }

    VkCommandBufferAllocateInfo alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    alloc.commandPool = pool;
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    VkCommandBuffer cb = VK_NULL_HANDLE;
    if (!check(vkAllocateCommandBuffers(device, &alloc, &cb), "allocating a command buffer")) return;
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(cb, &begin);
    Translator translator(cb);
    for (const auto& r : recordings)
        for (const Command& c : r->commands) std::visit([&](const auto& command) { translator.run(command); }, c);
    // Make every write of this submission visible to host reads of mapped buffers.
    memory_barrier(cb, VK_PIPELINE_STAGE_2_HOST_BIT, VK_ACCESS_2_HOST_READ_BIT);
    if (!check(vkEndCommandBuffer(cb), "recording a command buffer")) {
        vkFreeCommandBuffers(device, pool, 1, &cb);
        return;
    }

    // If last_submitted is 4, this submission signals 5. The new serial is stored only after
    // vkQueueSubmit2 succeeds; stored earlier, a failure would leave a value that no submission
    // signals, and write_buffer could wait on it without end.
    const std::uint64_t serial = last_submitted.load() + 1;
    VkCommandBufferSubmitInfo command_info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO};
    command_info.commandBuffer = cb;
    VkSemaphoreSubmitInfo signal{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO};
    signal.semaphore = timeline;
    signal.value = serial;
    signal.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    VkSubmitInfo2 submit{VK_STRUCTURE_TYPE_SUBMIT_INFO_2};
    submit.commandBufferInfoCount = 1;
    submit.pCommandBufferInfos = &command_info;
    submit.signalSemaphoreInfoCount = 1;
    submit.pSignalSemaphoreInfos = &signal;
    if (!check(vkQueueSubmit2(queue, 1, &submit, VK_NULL_HANDLE), "submitting to the queue")) {
        vkFreeCommandBuffers(device, pool, 1, &cb);
        return;
    }
    last_submitted = serial;
    InFlight flight{serial, cb, {}};
    // The recordings hold the buffers, textures and pipelines that the commands name, so these
    // stay alive while the GPU may use them. This also keeps the use count of a UniformRing block
    // above one.
    for (const auto& r : recordings) flight.keep.push_back(r);
    in_flight.push_back(std::move(flight));
}

}  // namespace detail

void Queue::submit(std::vector<CommandBuffer> buffers) const {
    std::vector<std::shared_ptr<detail::Recording>> recordings;
    for (const CommandBuffer& b : buffers) recordings.push_back(b.recording());
    std::lock_guard lock(core_->queue_mutex);
    core_->submit_locked(recordings);
}

void Queue::write_texture(const TexelCopyTexture& destination, std::span<const std::byte> data,
                          const TexelLayout& layout, Extent size) const {
    if (auto problem = detail::texture_write_problem(destination, data.size(), layout, size)) {
        core_->raise("queue write into a texture: " + *problem);
        return;
    }
    if (size.width == 0 || size.height == 0) return;
    // Rows are packed tightly into a staging buffer aligned for the copy.
    const std::uint32_t texel = bytes_per_texel(destination.texture.format());
    const std::uint64_t row = std::uint64_t(size.width) * texel;
    // A row of 100 Rgba8Unorm texels has 400 bytes and is rounded up to 512; an exact multiple of
    // 256 stays as it is.
    const std::uint64_t staged_row = (row + 255) / 256 * 256;
    Buffer staging = Device(core_).create_buffer(
        {"queue write staging", staged_row * size.height, BufferUsage::CopySrc});
    if (!staging.valid()) return;
    // The strides differ: the source steps by the caller's bytes_per_row from layout.offset, the
    // staging buffer by staged_row. Only row bytes are copied, so padding after the caller's last
    // row need not exist.
    for (std::uint32_t y = 0; y < size.height; ++y)
        std::memcpy(staging.state()->host + y * staged_row,
                    data.data() + layout.offset + std::uint64_t(layout.bytes_per_row) * y, row);

    auto recording = std::make_shared<detail::Recording>();
    recording->label = "queue write";
    // Set by hand because no encoder makes this recording, and submit_locked refuses unfinished
    // ones. The command below holds staging, which therefore outlives this function.
    recording->finished = true;
    recording->commands.emplace_back(detail::CopyBufferToTexture{
        {staging, 0, std::uint32_t(staged_row), size.height}, destination, size});
    std::lock_guard lock(core_->queue_mutex);
    core_->submit_locked({recording});
}

void Queue::write_buffer(const Buffer& buffer, std::uint64_t offset,
                         std::span<const std::byte> data) const {
    // The first failing test gives the reason. The range test compares the offset first so that
    // the subtraction cannot wrap: with 256 bytes and offset 252, 4 bytes remain and a write of 8
    // is refused.
    std::optional<std::string> problem;
    if (!buffer.valid())
        problem = "the buffer is invalid";
    else if (!has(buffer.usage(), BufferUsage::CopyDst))
        problem = "the buffer lacks CopyDst usage";
    else if (offset % 4 != 0 || data.size() % 4 != 0)
        problem = "the offset and size must be multiples of 4";
    else if (offset > buffer.size() || data.size() > buffer.size() - offset)
        problem = "the write lies outside the buffer";
    if (problem) {
        core_->raise("queue write into a buffer: " + *problem);
        return;
    }
    if (data.empty()) return;
    std::lock_guard lock(core_->queue_mutex);
    if (core_->lost) return;
    // The buffer's memory is host-visible; the write waits for the submissions that may still
    // read it, which keeps queue order.
    const std::uint64_t target = core_->last_submitted.load();
    // At serial zero there is no submission to wait for. The wait has no practical timeout and
    // holds queue_mutex, so submissions from other threads block until the GPU catches up.
    if (target > 0) {
        VkSemaphoreWaitInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO};
        info.semaphoreCount = 1;
        info.pSemaphores = &core_->timeline;
        info.pValues = &target;
        if (!core_->check(vkWaitSemaphores(core_->device, &info, UINT64_MAX),
                          "waiting before a buffer write"))
            return;
    }
    std::memcpy(buffer.state()->host + offset, data.data(), data.size());
}

// Ties the callback to the newest serial at this moment. last_submitted is read without
// queue_mutex, so a submission in progress on another thread may or may not be counted.
void Queue::on_submitted_work_done(std::function<void()> callback) const {
    std::lock_guard lock(core_->callback_mutex);
    core_->work_done.push_back({core_->last_submitted.load(), std::move(callback)});
}

}  // namespace platform::gpu
