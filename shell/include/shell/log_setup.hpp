#pragma once
// The windowed mode's log: the level from ARLOW_LOG, "app.log" in the logs folder (the previous
// generation in "app.1.log"), and `AppLogger`, the default spdlog logger's only sink.

#include <spdlog/common.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/unique_fd.hpp"

namespace shell {

// ARLOW_LOG's value compared whole, ignoring ASCII case: "error", "warn", "info", "debug",
// "trace". Anything else (absent, not UTF-8, "off", " info", empty) gives warn.
spdlog::level::level_enum log_level_from(std::optional<std::string_view> value);

// The level from the process's ARLOW_LOG.
spdlog::level::level_enum log_level_from_environment();

// "app.log" is moved to "app.1.log" (replacing it) when it is larger than this.
inline constexpr std::uint64_t kLogRotateBytes = 1'048'576;

// Creates `logs` (and its parents, 0700), rotates a large "app.log" away and opens "app.log"
// for appending (created 0666 less the umask). None when any step but the rotation fails.
std::optional<base::UniqueFd> open_log_file(const std::filesystem::path& logs);

// Installs `AppLogger` as the default logger's only sink, at `level`, writing to `file` when
// given (with `logs` to rotate in), and routes every target's logger to it. A second call
// changes nothing. Any thread; once.
void install_app_logger(spdlog::level::level_enum level, std::optional<base::UniqueFd> file,
                        std::optional<std::filesystem::path> logs);

// The whole set-up of the windowed mode: level, the logs folder of the published identity,
// the file, the logger.
void set_up_logging();

// Makes the default logger one with no sink, so that nothing reaches standard output (the MCP
// channel, the self-test report).
void silence_default_logger();

}  // namespace shell
