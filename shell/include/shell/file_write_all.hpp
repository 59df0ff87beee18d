#pragma once
// Writing a whole buffer to an open file descriptor.

#include <expected>
#include <span>
#include <string_view>

#include "base/io_error.hpp"

namespace shell {

// Writes all of `bytes`, retrying after interruptions and short writes; the system's error, or
// "failed to write whole buffer" when a write takes nothing.
std::expected<void, base::IoError> file_write_all(int fd, std::span<const char> bytes);
inline std::expected<void, base::IoError> file_write_all(int fd, std::string_view text) {
    return file_write_all(fd, std::span<const char>(text.data(), text.size()));
}

}  // namespace shell
