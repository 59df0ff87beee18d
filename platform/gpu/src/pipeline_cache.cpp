/*
 * Creates render pipelines on demand for one shader module, layout and vertex entry, and keeps
 * each under its fragment entry and target format for later calls.
 */
#include "platform/gpu/pipeline_cache.hpp"

namespace platform::gpu {

RenderPipelineCache::RenderPipelineCache(Device device, ShaderModule module, PipelineLayout layout,
                                         std::string vertex_entry)
    : device_(std::move(device)),
      module_(std::move(module)),
      layout_(std::move(layout)),
      vertex_entry_(std::move(vertex_entry)) {}

const RenderPipeline& RenderPipelineCache::get(const std::string& fragment_entry,
                                               TextureFormat format) {
    auto key = std::make_pair(fragment_entry, format);
    auto it = pipelines_.find(key);
    if (it == pipelines_.end())
        it = pipelines_
                 .emplace(key, device_.create_render_pipeline(
                                   {fragment_entry, layout_, module_, vertex_entry_, fragment_entry, format}))
                 .first;
    // Refers into pipelines_, so it must not outlive the cache. Whatever creation returned is
    // stored and handed out again for the same key.
    return it->second;
}

}  // namespace platform::gpu
