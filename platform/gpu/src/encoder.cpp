// Command recording with the checks WebGPU makes on each command.

#include <algorithm>

#include "copy_checks.hpp"
#include "core.hpp"

namespace platform::gpu {
namespace detail {
namespace {

// Textures bound in the groups, with whether each is bound for writing.
std::vector<std::pair<const TextureState*, bool>> bound_textures(const std::vector<BoundGroup>& groups) {
    // A texture appears once for each binding, so duplicates are kept; compute_pass needs them to
    // find conflicting uses. The raw pointers are valid only as long as the groups are.
    std::vector<std::pair<const TextureState*, bool>> out;
    for (const BoundGroup& g : groups) {
        if (!g.group.valid()) continue;
        const BindGroupLayoutState& layout = *g.group.state()->layout.state();
        // Every entry's binding must exist in the group's layout, because the result of find() is
        // dereferenced unchecked.
        for (const BindGroupEntry& e : g.group.state()->entries)
            if (const auto* t = std::get_if<Texture>(&e.resource))
                out.emplace_back(t->state().get(),
                                 layout.find(e.binding)->type == BindingType::StorageTexture);
    }
    return out;
}

// Checks that the groups fit the pipeline layout and that every slot of it is filled. The groups
// may come in any order, since `set` records the indices seen.
std::optional<std::string> groups_problem(const PipelineLayoutState& layout,
                                          const std::vector<BoundGroup>& groups,
                                          std::uint32_t offset_alignment) {
    std::vector<bool> set(layout.groups.size(), false);
    for (const BoundGroup& g : groups) {
        if (g.index >= layout.groups.size())
            return "group index " + std::to_string(g.index) + " is beyond the pipeline layout";
        if (!g.group.valid()) return "bind group " + std::to_string(g.index) + " is invalid";
        const BindGroupState& group = *g.group.state();
        if (group.layout != layout.groups[g.index])
            return "bind group " + std::to_string(g.index) + " has another layout than the pipeline's";
        const BindGroupLayoutState& group_layout = *group.layout.state();
        // The loop below indexes dynamic_offsets without a bounds check. It relies on this test
        // and on dynamic_count being the number of slots with a dynamic offset.
        if (g.dynamic_offsets.size() != group_layout.dynamic_count)
            return "bind group " + std::to_string(g.index) + " needs " +
                   std::to_string(group_layout.dynamic_count) + " dynamic offsets";
        // Offsets are matched to dynamic slots in the order of the layout's entries, not by
        // binding number; slots without a dynamic offset consume none.
        std::size_t next = 0;
        for (const BindGroupLayoutEntry& slot : group_layout.entries) {
            if (!slot.has_dynamic_offset) continue;
            const std::uint32_t offset = g.dynamic_offsets[next++];
            for (const BindGroupEntry& e : group.entries) {
                if (e.binding != slot.binding) continue;
                const auto& b = std::get<BufferBinding>(e.resource);
                // A size of 0 means the rest of the buffer. For 1024 bytes bound at offset 256 the
                // range is then 768, so any dynamic offset above 0 runs past the end. With an
                // explicit size of 256, a dynamic offset of 256 ends at 768 and fits.
                const std::uint64_t range = b.size == 0 ? b.buffer.size() - b.offset : b.size;
                if (offset % offset_alignment != 0 ||
                    b.offset + offset + range > b.buffer.size())
                    return "dynamic offset " + std::to_string(offset) + " of binding " +
                           std::to_string(slot.binding) + " is unaligned or out of range";
            }
        }
        set[g.index] = true;
    }
    // A pipeline layout without groups passes, as `set` is then empty.
    if (std::find(set.begin(), set.end(), false) != set.end())
        return "not every bind group of the pipeline layout is set";
    return std::nullopt;
}

}  // namespace
}  // namespace detail

// The recording is shared so that the CommandBuffer from finish() refers to the same object as the
// encoder.
CommandEncoder::CommandEncoder(std::shared_ptr<detail::DeviceCore> core, std::string label)
    : core_(std::move(core)), recording_(std::make_shared<detail::Recording>()) {
    recording_->label = std::move(label);
}

CommandEncoder Device::create_command_encoder(std::string label) const {
    return CommandEncoder(core_, std::move(label));
}

void CommandEncoder::copy_texture_to_buffer(const TexelCopyTexture& source,
                                            const TexelCopyBuffer& destination, Extent size) {
    // A faulty copy is reported at once and left out, and the whole recording is marked invalid.
    // The encoder stays usable, so later commands are still checked and can report problems of
    // their own.
    if (auto problem = detail::texture_buffer_copy_problem(source, destination, size, false)) {
        recording_->invalid = true;
        core_->raise(detail::labelled("command encoder", recording_->label,
                                      "copy from texture to buffer: " + *problem));
        return;
    }
    recording_->commands.emplace_back(detail::CopyTextureToBuffer{source, destination, size});
}

void CommandEncoder::copy_buffer_to_texture(const TexelCopyBuffer& source,
                                            const TexelCopyTexture& destination, Extent size) {
    // The check takes the texture first whatever the direction; `true` makes it ask for CopyDst on
    // the texture and CopySrc on the buffer.
    if (auto problem = detail::texture_buffer_copy_problem(destination, source, size, true)) {
        recording_->invalid = true;
        core_->raise(detail::labelled("command encoder", recording_->label,
                                      "copy from buffer to texture: " + *problem));
        return;
    }
    recording_->commands.emplace_back(detail::CopyBufferToTexture{source, destination, size});
}

void CommandEncoder::render_pass(RenderPass pass) {
    // The lambda refers to `pass`, so it must not be called once the pass has been moved into the
    // recording. Its first use ends the method, and the pass is dropped as a whole.
    auto fail = [&](const std::string& problem) {
        recording_->invalid = true;
        core_->raise(detail::labelled("render pass", pass.label, problem));
    };
    if (!pass.target.valid()) return fail("the target is invalid");
    if (!has(pass.target.usage(), TextureUsage::RenderAttachment))
        return fail("the target lacks RenderAttachment usage");
    for (const Draw& draw : pass.draws) {
        if (!draw.pipeline.valid()) return fail("a pipeline is invalid");
        const auto& pipeline = *draw.pipeline.state();
        // A Vulkan pipeline is built for a particular attachment format, so it cannot draw into a
        // target of another one.
        if (pipeline.descriptor.target_format != pass.target.format())
            return fail("pipeline \"" + pipeline.descriptor.label + "\" draws " +
                        std::string(format_name(pipeline.descriptor.target_format)) +
                        ", the target is " + std::string(format_name(pass.target.format())));
        // This runs before the textures are collected, so that bound_textures only meets groups
        // that are valid and match the pipeline.
        if (auto problem = detail::groups_problem(*pipeline.descriptor.layout.state(), draw.groups,
                                                  core_->limits.min_uniform_buffer_offset_alignment))
            return fail(*problem);
        for (const auto& [texture, write] : detail::bound_textures(draw.groups)) {
            // Sampling an image while rendering into it would be a feedback loop. Identity is
            // judged by the shared state, so two handles to the same texture are recognised.
            if (texture == pass.target.state().get())
                return fail("the target is also bound as a resource of the pass");
            if (write) return fail("storage textures cannot be written in a render pass");
        }
    }
    recording_->commands.emplace_back(std::move(pass));
}

void CommandEncoder::compute_pass(ComputePass pass) {
    auto fail = [&](const std::string& problem) {
        recording_->invalid = true;
        core_->raise(detail::labelled("compute pass", pass.label, problem));
    };
    for (const Dispatch& dispatch : pass.dispatches) {
        if (!dispatch.pipeline.valid()) return fail("a pipeline is invalid");
        const auto& pipeline = *dispatch.pipeline.state();
        if (auto problem = detail::groups_problem(*pipeline.descriptor.layout.state(),
                                                  dispatch.groups,
                                                  core_->limits.min_uniform_buffer_offset_alignment))
            return fail(*problem);
        const std::uint32_t max = core_->limits.max_compute_workgroups_per_dimension;
        // The limit applies to each dimension and not to the product. A count equal to the limit
        // is accepted, and so is 0.
        if (dispatch.x > max || dispatch.y > max || dispatch.z > max)
            return fail("a dispatch exceeds " + std::to_string(max) + " workgroups per dimension");
        auto textures = detail::bound_textures(dispatch.groups);
        // Every pair of bindings is compared, within one dispatch only. A texture written by the
        // first dispatch and read by the second passes, while one bound both ways in the same
        // dispatch fails. Two bindings that both write it are accepted.
        for (const auto& [a, a_writes] : textures)
            for (const auto& [b, b_writes] : textures)
                if (a == b && a_writes != b_writes)
                    return fail("a texture is both read and written in one dispatch");
    }
    recording_->commands.emplace_back(std::move(pass));
}

// A command buffer is returned even for an invalid recording, since its problems were raised when
// they occurred; the `invalid` flag travels with it.
CommandBuffer CommandEncoder::finish() && {
    if (recording_->finished) {
        core_->raise(detail::labelled("command encoder", recording_->label, "finished twice"));
        // The recording is shared, so a second call also invalidates the command buffer that the
        // first one returned.
        recording_->invalid = true;
    }
    recording_->finished = true;
    return CommandBuffer(recording_);
}

}  // namespace platform::gpu
