/*
 * Writes a whole buffer to a descriptor, going on after short writes and signals. A write that
 * takes zero bytes becomes an EIO error, which keeps the loop from spinning forever.
 */
#include "shell/file_write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace shell {

std::expected<void, base::IoError> file_write_all(int fd, std::span<const char> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            return std::unexpected(
                n < 0 ? base::IoError::last()
                      : base::IoError::custom(EIO, "failed to write whole buffer"));
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace shell
