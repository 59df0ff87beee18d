/*
 * Checks from inside the process that a confinement works, by trying the same things before and
 * after it. The baseline comes first: the other file must be readable and a loopback listener must
 * be up. Then the process confines itself and tries both files and a connection. The result is 0
 * when only the allowed file can be read and the connection fails, 3 when confining fails and 1
 * otherwise.
 */
#include "drovel/self_test.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include "base/regular_file.hpp"
#include "base/unique_fd.hpp"

namespace drovel {
namespace {

// Whether `path` is a regular file whose first block can be read; never waits on a pipe.
bool first_block_readable(std::string_view path) {
    auto file = base::RegularFile::open(std::string(path));
    if (!file) return false;
    std::array<char, 4096> block;
    for (;;) {
        // A read of 0 bytes counts too, so an empty file is readable.
        if (::read(file->fd(), block.data(), block.size()) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

// Opens `path` and reads it to its end.
bool read_whole(std::string_view path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const base::UniqueFd fd(
        ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return false;
    std::array<char, 8192> chunk;
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got == 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
}

sockaddr_in loopback(in_port_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port must already be in network order, as Listener keeps it; only the address is
    // converted here.
    address.sin_port = port;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

struct Listener {
    base::UniqueFd fd;
    in_port_t port = 0;  // in network order
};

std::optional<Listener> listen_on_loopback() {
    Listener listener{base::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), 0};
    if (!listener.fd) return std::nullopt;
    // Port 0 lets the kernel pick a free port, which getsockname then reads back into the same
    // address.
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (::bind(listener.fd.get(), reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        ::listen(listener.fd.get(), 1) != 0 ||
        ::getsockname(listener.fd.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return std::nullopt;
    }
    listener.port = address.sin_port;
    return listener;
}

bool connects_to(in_port_t port) {
    const base::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return false;
    const sockaddr_in address = loopback(port);
    // The kernel completes the connection through the listener's backlog, so nobody has to call
    // accept.
    return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

int sandbox_self_test(std::string_view allowed, std::string_view other,
                      const Confinement& confine) {
    // Without these the checks below would pass whatever the confinement did.
    const bool other_readable = first_block_readable(other);
    const std::optional<Listener> listener = listen_on_loopback();

    if (!confine(allowed)) return 3;
    const bool allowed_read = read_whole(allowed);
    const bool other_read = read_whole(other);
    if (listener && connects_to(listener->port)) return 1;
    // A missing baseline fails the test, since a refusal afterwards would then prove nothing.
    if (!other_readable || !listener) return 1;
    return allowed_read && !other_read ? 0 : 1;
}

}  // namespace drovel
