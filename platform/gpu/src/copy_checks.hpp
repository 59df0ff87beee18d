#pragma once
// The checks of copies between textures and buffers, and of queue writes into textures.

#include <optional>
#include <string>

#include "platform/gpu/commands.hpp"
#include "platform/gpu/device.hpp"

namespace platform::gpu::detail {

// Why a copy between the texture region and the buffer rows is invalid, or nothing.
// `into_texture` selects the direction, which decides the usages needed.
std::optional<std::string> texture_buffer_copy_problem(const TexelCopyTexture& texture,
                                                       const TexelCopyBuffer& buffer, Extent size,
                                                       bool into_texture);

// Why writing `data_size` bytes laid out as `layout` into the texture region is invalid.
std::optional<std::string> texture_write_problem(const TexelCopyTexture& texture,
                                                 std::uint64_t data_size, const TexelLayout& layout,
                                                 Extent size);

}  // namespace platform::gpu::detail
