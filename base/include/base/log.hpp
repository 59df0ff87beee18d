#pragma once
// The process-wide log: records under a module target ("gpu::device", "vantor_app::media"),
// each target's logger sharing the default logger's sinks and level.

#include <spdlog/spdlog.h>

#include <string_view>

namespace base {

// Writes `text` at `level` under `target`. The target's logger follows the default logger,
// which the program may set up or replace after a first record. Any thread.
void log_record(spdlog::level::level_enum level, std::string_view target, std::string_view text);

}  // namespace base
