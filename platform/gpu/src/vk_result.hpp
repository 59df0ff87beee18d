#pragma once
// Names of Vulkan result codes for error texts.

#include <vulkan/vulkan.h>

#include <string_view>

namespace platform::gpu::detail {

std::string_view result_name(VkResult result);

}  // namespace platform::gpu::detail
