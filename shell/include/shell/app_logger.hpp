#pragma once
// `AppLogger`: the spdlog sink through which every record of the windowed mode passes.
//
// A record "[LEVEL target] message" goes to standard error as it is, written without a lock,
// and to the log file, when one is open, after the local time "%Y-%m-%d %H:%M:%S" and a space,
// under the logger's mutex so that lines of different threads never interleave. Records of the
// HTTP client's targets ("http", "http::...") are kept only up to info. When a write finds the
// file larger than 1 MiB, it is first rotated to "app.1.log" and a new "app.log" begins.

#include <spdlog/sinks/sink.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/unique_fd.hpp"

namespace shell {

class AppLogger final : public spdlog::sinks::sink {
  public:
    // `logs` is the folder "app.log" lives in, for the rotation; without it the file only grows.
    AppLogger(spdlog::level::level_enum max_level, int stderr_fd,
              std::optional<base::UniqueFd> file, std::optional<std::filesystem::path> logs);

    // Whether a record of `level` under `target` is written.
    bool enabled(spdlog::level::level_enum level, std::string_view target) const;

    void log(const spdlog::details::log_msg& msg) override;
    void flush() override;
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

  private:
    void rotate_locked();

    int stderr_fd_;
    std::mutex mutex_;
    std::optional<base::UniqueFd> file_;
    std::optional<std::filesystem::path> logs_;
    std::uint64_t file_size_ = 0;
};

// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE" (critical records are errors).
std::string_view level_word(spdlog::level::level_enum level);

}  // namespace shell
