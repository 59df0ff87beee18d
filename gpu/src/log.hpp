#pragma once
// Log records under a module target (the logger's name), sharing the default logger's sinks.

#include <spdlog/spdlog.h>

#include <string_view>

namespace gpu {

inline constexpr std::string_view device_target = "gpu::device";
inline constexpr std::string_view compositor_target = "compositor::gpu";

void log_record(spdlog::level::level_enum level, std::string_view target, std::string_view text);

}  // namespace gpu
