#pragma once
// Unix-domain stream sockets by path, close-on-exec.

#include <expected>
#include <filesystem>

#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace shell::ai {

// A path too long for a socket address is ENAMETOOLONG.
std::expected<base::UniqueFd, base::IoError> connect_local_socket(
    const std::filesystem::path& path);

// Replaces a stale socket file at `path`, binds, makes the socket file 0600 and only then
// listens; "another copy of the app is listening" when a program answers there. The caller
// has made the folder private.
std::expected<base::UniqueFd, base::IoError> listen_local_socket(const std::filesystem::path& path);

}  // namespace shell::ai
