#pragma once
// Shader code embedded at build time: one GLSL source per module, compiled by glslc once per
// entry point (the entry's name selects its code through the LUMORA_ENTRY_<name> macro).

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gpu/types.hpp"

namespace platform::gpu {

struct EmbeddedEntry {
    std::string_view name;
    ShaderStage stage;
    std::span<const std::uint32_t> spirv;
};

struct EmbeddedModule {
    std::string_view name;
    std::span<const EmbeddedEntry> entries;
};

}  // namespace platform::gpu
