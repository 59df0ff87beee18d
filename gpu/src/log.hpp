#pragma once
// The log targets of the GPU device and the compositor.

#include <string_view>

#include "base/log.hpp"

namespace gpu {

inline constexpr std::string_view device_target = "gpu::device";
inline constexpr std::string_view compositor_target = "compositor::gpu";

}  // namespace gpu
