#pragma once
// The stamp of the last update check that ended without error: "update-check.json" in the data
// folder, {"last_check": seconds since 1970}, and when the next automatic check is due.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

#include "base/io_error.hpp"

namespace shell::update {

inline constexpr std::int64_t kCheckInterval = 86'400;

// "last_check" of the stamp at `path`; none when the file cannot be read, is not a JSON object
// holding "last_check" once as a non-negative integer, or has anything but white space after it.
std::optional<std::uint64_t> read_update_stamp(const std::filesystem::path& path);

// Writes the stamp pretty-printed ("{\n  \"last_check\": N\n}"), replacing the old one
// atomically; the folder is created (0700) when missing.
std::expected<void, base::IoError> write_update_stamp(const std::filesystem::path& path,
                                                      std::uint64_t seconds);

// Whether an automatic check is due at `now` (seconds since 1970; a clock before 1970 is never
// due): 86,400 s or more after the stamp. A stamp more than 86,400 s ahead of the clock counts
// as none, so that a wrong clock once cannot stop the checks for years; one less far ahead
// is not due.
bool update_check_due(std::optional<std::uint64_t> last_check, std::int64_t now);

}  // namespace shell::update
