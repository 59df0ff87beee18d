#pragma once
// Render pipelines of one shader module and layout, made once per fragment entry and format.

#include <map>
#include <string>
#include <utility>

#include "platform/gpu/device.hpp"

namespace platform::gpu {

class RenderPipelineCache {
public:
    RenderPipelineCache(Device device, ShaderModule module, PipelineLayout layout,
                        std::string vertex_entry);

    // The pipeline labelled with the entry's name; made on the first request.
    const RenderPipeline& get(const std::string& fragment_entry, TextureFormat format);
    std::size_t size() const { return pipelines_.size(); }

private:
    Device device_;
    ShaderModule module_;
    PipelineLayout layout_;
    std::string vertex_entry_;
    std::map<std::pair<std::string, TextureFormat>, RenderPipeline> pipelines_;
};

}  // namespace platform::gpu
