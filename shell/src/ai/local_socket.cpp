#include "shell/ai/local_socket.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell::ai {
namespace {

std::expected<sockaddr_un, base::IoError> address_of(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path) {
        return std::unexpected(base::IoError::from_errno(ENAMETOOLONG).at_path(path));
    }
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    return address;
}

}  // namespace

std::expected<base::UniqueFd, base::IoError> connect_local_socket(
    const std::filesystem::path& path) {
    auto address = address_of(path);
    if (!address) return std::unexpected(std::move(address.error()));
    base::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return std::unexpected(base::IoError::last());
    while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) !=
           0) {
        if (errno != EINTR) return std::unexpected(base::IoError::last().at_path(path));
    }
    return fd;
}

std::expected<base::UniqueFd, base::IoError> listen_local_socket(
    const std::filesystem::path& path) {
    auto address = address_of(path);
    if (!address) return std::unexpected(std::move(address.error()));
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            return std::unexpected(
                base::IoError::custom(EEXIST, "a file that is no socket is in the way")
                    .at_path(path));
        }
        if (connect_local_socket(path)) {
            return std::unexpected(
                base::IoError::custom(EADDRINUSE, "another copy of the app is listening"));
        }
        ::unlink(path.c_str());
    }
    base::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return std::unexpected(base::IoError::last());
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), 16) != 0) {
        auto error = base::IoError::last().at_path(path);
        ::unlink(path.c_str());
        return std::unexpected(std::move(error));
    }
    return fd;
}

}  // namespace shell::ai
