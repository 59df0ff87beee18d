// Shader modules, bind group layouts, pipeline layouts and pipelines.

#include <algorithm>

#include "core.hpp"

namespace platform::gpu {
namespace detail {

// Linear search by exact name; the first match wins. The pointer leads into the entries vector, so
// it is valid only while this state lives and the vector is unchanged. The pipeline functions
// treat null as a missing entry point.
const ShaderModuleState::Entry* ShaderModuleState::find(std::string_view entry) const {
    for (const Entry& e : entries)
        if (e.name == entry) return &e;
    return nullptr;
}

// Also runs when create_shader_module gives up halfway, which frees the modules made up to then.
// The core member is released only after this body, so the device is still there for the calls.
ShaderModuleState::~ShaderModuleState() {
    for (Entry& e : entries) vkDestroyShaderModule(core->device, e.module, nullptr);
}

// Returns null for an unknown binding number. create_bind_group_layout rejects duplicates, so at
// most one entry can match.
const BindGroupLayoutEntry* BindGroupLayoutState::find(std::uint32_t binding) const {
    for (const BindGroupLayoutEntry& e : entries)
        if (e.binding == binding) return &e;
    return nullptr;
}

// The create functions also drop a state whose Vulkan call failed. Vulkan's destroy calls ignore a
// null handle, so the destructors here need no check of their own.
BindGroupLayoutState::~BindGroupLayoutState() {
    vkDestroyDescriptorSetLayout(core->device, layout, nullptr);
}
PipelineLayoutState::~PipelineLayoutState() { vkDestroyPipelineLayout(core->device, layout, nullptr); }
RenderPipelineState::~RenderPipelineState() { vkDestroyPipeline(core->device, pipeline, nullptr); }
ComputePipelineState::~ComputePipelineState() { vkDestroyPipeline(core->device, pipeline, nullptr); }

namespace {

// Each bit is translated on its own, so vertex and fragment together give both stage flags, and a
// visibility of 0 gives no stage at all.
VkShaderStageFlags vk_stages(std::uint32_t visibility) {
    VkShaderStageFlags flags = 0;
    if (visibility & VisibleVertex) flags |= VK_SHADER_STAGE_VERTEX_BIT;
    if (visibility & VisibleFragment) flags |= VK_SHADER_STAGE_FRAGMENT_BIT;
    if (visibility & VisibleCompute) flags |= VK_SHADER_STAGE_COMPUTE_BIT;
    return flags;
}

}  // namespace

// Vulkan has no separate descriptor type for read-only storage buffers, so they map to the
// ordinary storage type. The dynamic flag changes the result for buffers only.
VkDescriptorType vk_descriptor_type(const BindGroupLayoutEntry& entry) {
    switch (entry.type) {
        case BindingType::UniformBuffer:
            return entry.has_dynamic_offset ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC
                                            : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        case BindingType::ReadOnlyStorageBuffer:
            return entry.has_dynamic_offset ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC
                                            : VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        case BindingType::SampledTexture: return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        case BindingType::StorageTexture: return VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    }
    // Reached only if the value is none of the cases above; it gives the function a result on
    // every path.
    return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
}

}  // namespace detail

// Makes one VkShaderModule for each entry point instead of one for the whole set, which is why the
// pipeline functions look up a name and then pass "main" to Vulkan. If a module fails, the caller
// gets an empty handle.
ShaderModule Device::create_shader_module(const EmbeddedModule& module) const {
    auto state = std::make_shared<detail::ShaderModuleState>();
    state->core = core_;
    for (const EmbeddedEntry& entry : module.entries) {
        VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        // Vulkan wants the size in bytes, although the code pointer is to 32-bit words.
        info.codeSize = entry.spirv.size_bytes();
        info.pCode = entry.spirv.data();
        VkShaderModule handle = VK_NULL_HANDLE;
        if (!core_->check(vkCreateShaderModule(core_->device, &info, nullptr, &handle),
                          "creating a shader module"))
            return {};
        // Added only after creation succeeded, so the destructor meets real handles only. If the
        // third of four entries fails, the first two are destroyed as the state goes out of scope.
        state->entries.push_back({std::string(entry.name), entry.stage, handle});
    }
    return ShaderModule(std::move(state));
}

// Sorts and checks the entries, builds the Vulkan bindings in step with them, and keeps the sorted
// list in the state for later lookup. Bad input is reported through raise and gives an empty
// handle before any Vulkan object exists.
BindGroupLayout Device::create_bind_group_layout(std::string label,
                                                 std::vector<BindGroupLayoutEntry> entries) const {
    // Dynamic offsets are given in binding order, as WebGPU and Vulkan both take them.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.binding < b.binding; });
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    std::uint32_t dynamic = 0;
    for (const auto& e : entries) {
        // Vulkan requires distinct binding numbers in a set. Each entry is compared with those
        // already accepted: for 0, 2, 2 the third entry finds the 2 in the list and the whole
        // layout is refused.
        for (const auto& b : bindings)
            if (b.binding == e.binding) {
                core_->raise(detail::labelled("bind group layout", label,
                                              "binding " + std::to_string(e.binding) +
                                                  " appears twice"));
                return {};
            }
        // The storage format is looked at for storage textures only; on other binding types it has
        // no effect.
        if (e.type == BindingType::StorageTexture &&
            e.storage_format != TextureFormat::Rgba16Float) {
            core_->raise(detail::labelled("bind group layout", label,
                                          "storage textures must be Rgba16Float"));
            return {};
        }
        VkDescriptorSetLayoutBinding b{};
        b.binding = e.binding;
        b.descriptorType = detail::vk_descriptor_type(e);
        // Each binding is a single descriptor, not an array.
        b.descriptorCount = 1;
        b.stageFlags = detail::vk_stages(e.visibility);
        bindings.push_back(b);
        if (e.has_dynamic_offset) ++dynamic;
    }
    auto state = std::make_shared<detail::BindGroupLayoutState>();
    state->core = core_;
    // The label and entries are moved from here on, so later code must read them from the state;
    // the error messages above still need the local label.
    state->label = std::move(label);
    state->entries = std::move(entries);
    state->dynamic_count = dynamic;
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = std::uint32_t(bindings.size());
    info.pBindings = bindings.data();
    if (!core_->check(vkCreateDescriptorSetLayout(core_->device, &info, nullptr, &state->layout),
                      "creating a bind group layout"))
        return {};
    core_->name_object(VK_OBJECT_TYPE_DESCRIPTOR_SET_LAYOUT, std::uint64_t(state->layout),
                       state->label);
    return BindGroupLayout(std::move(state));
}

// The position in the list is the set number: groups[0] becomes set 0 in the shaders, groups[1]
// set 1. An empty list is accepted and gives a layout without sets.
PipelineLayout Device::create_pipeline_layout(std::string label,
                                              std::vector<BindGroupLayout> groups) const {
    std::vector<VkDescriptorSetLayout> sets;
    for (const auto& g : groups) {
        // Must come before state() is dereferenced below, as an invalid handle has no layout to
        // offer. One bad group refuses the whole layout.
        if (!g.valid()) {
            core_->raise(detail::labelled("pipeline layout", label, "a bind group layout is invalid"));
            return {};
        }
        sets.push_back(g.state()->layout);
    }
    auto state = std::make_shared<detail::PipelineLayoutState>();
    state->core = core_;
    state->label = std::move(label);
    // Keeps the group layouts with the pipeline layout; the raw Vulkan handles were already
    // collected in sets, in the same order.
    state->groups = std::move(groups);
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = std::uint32_t(sets.size());
    info.pSetLayouts = sets.data();
    if (!core_->check(vkCreatePipelineLayout(core_->device, &info, nullptr, &state->layout),
                      "creating a pipeline layout"))
        return {};
    core_->name_object(VK_OBJECT_TYPE_PIPELINE_LAYOUT, std::uint64_t(state->layout), state->label);
    return PipelineLayout(std::move(state));
}

// Checks the descriptor first, then fills the fixed-function state and creates the pipeline.
// Problems found here go to raise, and failures of the Vulkan call go through check; both end in
// an empty handle, so callers have to test the result.
RenderPipeline Device::create_render_pipeline(const RenderPipelineDescriptor& d) const {
    // An invalid module gives null instead of being dereferenced. The pointers lead into the
    // module's state, which the descriptor holds during this call.
    const detail::ShaderModuleState::Entry* vertex =
        d.module.valid() ? d.module.state()->find(d.vertex_entry) : nullptr;
    const detail::ShaderModuleState::Entry* fragment =
        d.module.valid() ? d.module.state()->find(d.fragment_entry) : nullptr;
    std::optional<std::string> problem;
    // The order decides which message appears, since only the first problem is kept. The stage is
    // compared as well as the name, so a compute entry given as the vertex entry is reported as a
    // missing vertex entry.
    if (!d.layout.valid() || !d.module.valid())
        problem = "the layout or the shader module is invalid";
    else if (!vertex || vertex->stage != ShaderStage::Vertex)
        problem = "the module has no vertex entry \"" + d.vertex_entry + "\"";
    else if (!fragment || fragment->stage != ShaderStage::Fragment)
        problem = "the module has no fragment entry \"" + d.fragment_entry + "\"";
    if (problem) {
        core_->raise(detail::labelled("render pipeline", d.label, *problem));
        return {};
    }

    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vertex->module;
    stages[0].pName = "main";
    // The copy carries over the structure type and the "main" name, so only the stage and module
    // have to change.
    stages[1] = stages[0];
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = fragment->module;

    // Left without bindings or attributes: no vertex buffers are fed to the pipeline, so the
    // vertex shader must get its data in another way, such as from the vertex index or from bound
    // resources.
    VkPipelineVertexInputStateCreateInfo vertex_input{
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    VkPipelineInputAssemblyStateCreateInfo assembly{
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    // Only the counts are fixed here. The viewport and scissor themselves are dynamic state, so
    // they must be set on the command buffer before drawing.
    VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster{
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // With culling off, triangles of either winding are drawn, and the front face setting does not
    // remove any.
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{
        VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    // Zeroed, so blending is disabled and the fragment output replaces what the target holds, in
    // all four channels.
    VkPipelineColorBlendAttachmentState attachment{};
    attachment.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                                VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    VkPipelineColorBlendStateCreateInfo blend{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    blend.attachmentCount = 1;
    blend.pAttachments = &attachment;
    VkDynamicState dynamic_states[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = 2;
    dynamic.pDynamicStates = dynamic_states;
    VkFormat format = detail::vk_format(d.target_format);
    // Takes the place of a render pass, which stays null below. The pipeline is therefore tied to
    // one colour target of this format, and the attachment used when drawing must match it. No
    // depth or stencil format is given.
    VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachmentFormats = &format;

    // Points at local structures throughout. That is enough because Vulkan reads them only during
    // the create call, but they must all stay in scope until then.
    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.pNext = &rendering;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &vertex_input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    info.layout = d.layout.state()->layout;

    auto state = std::make_shared<detail::RenderPipelineState>();
    state->core = core_;
    state->descriptor = d;
    // No pipeline cache is passed, so nothing is shared through one between calls.
    if (!core_->check(vkCreateGraphicsPipelines(core_->device, VK_NULL_HANDLE, 1, &info, nullptr,
                                                &state->pipeline),
                      "creating a render pipeline"))
        return {};
    core_->name_object(VK_OBJECT_TYPE_PIPELINE, std::uint64_t(state->pipeline), d.label);
    return RenderPipeline(std::move(state));
}

// Follows the same path as create_render_pipeline with a single stage: look up the entry, check,
// create, name.
ComputePipeline Device::create_compute_pipeline(const ComputePipelineDescriptor& d) const {
    const detail::ShaderModuleState::Entry* entry =
        d.module.valid() ? d.module.state()->find(d.entry) : nullptr;
    // An invalid module shows up here as a null entry, so it needs no test of its own. A bad
    // layout, a missing name and an entry of the wrong stage share one message.
    if (!d.layout.valid() || !entry || entry->stage != ShaderStage::Compute) {
        core_->raise(detail::labelled("compute pipeline", d.label,
                                      "the layout is invalid or the module has no compute entry \"" +
                                          d.entry + "\""));
        return {};
    }
    VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    // The stage is nested inside the create info, whose initialiser sets only the outer structure
    // type, so this one has to be set by hand.
    info.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = entry->module;
    info.stage.pName = "main";
    info.layout = d.layout.state()->layout;
    auto state = std::make_shared<detail::ComputePipelineState>();
    state->core = core_;
    state->descriptor = d;
    if (!core_->check(vkCreateComputePipelines(core_->device, VK_NULL_HANDLE, 1, &info, nullptr,
                                               &state->pipeline),
                      "creating a compute pipeline"))
        return {};
    // Naming comes last because it needs the handle that the successful create call has just
    // written.
    core_->name_object(VK_OBJECT_TYPE_PIPELINE, std::uint64_t(state->pipeline), d.label);
    return ComputePipeline(std::move(state));
}

}  // namespace platform::gpu
