/*
 * Decides whether the process at the other end of a local socket runs the same executable file as
 * this one, under an expected user. The caller obtains its own path, device and inode once and
 * passes them to each check. The check takes the peer's uid and pid from the socket, pins the
 * process with a pidfd, reads its executable through /proc, and then makes sure the pinned process
 * is still running. Failures to find something out become Unidentified, while a clear mismatch
 * becomes OtherUser or OtherProgram.
 */
#include "platform/sys/peer.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "base/unique_fd.hpp"

#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace platform::sys {
namespace {

using Fail = std::unexpected<PeerRejection>;

PeerRejection unidentified(std::string detail) {
    return {PeerRejection::Kind::Unidentified, std::move(detail)};
}

PeerRejection last_error() {
    return unidentified(base::IoError::last().text());
}

// The link text of a /proc/…/exe entry.
std::expected<std::string, base::IoError> read_exe_link(const std::string& link) {
    char buffer[4096];
    ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n < 0) return std::unexpected(base::IoError::last());
    // readlink cuts a long target without an error, so a full buffer may hold only part of the
    // path: 4095 bytes are accepted, 4096 are refused.
    if (static_cast<std::size_t>(n) == sizeof buffer) {
        return std::unexpected(base::IoError::custom(ENAMETOOLONG, "executable path too long"));
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

// The peer's process, pinned: the socket's own record where the kernel keeps one, else a
// handle opened now (checked later against the pid's credentials by the caller).
std::expected<base::UniqueFd, PeerRejection> peer_pidfd(int socket, pid_t pid) {
    int fd = -1;
    socklen_t size = sizeof fd;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &fd, &size) == 0 && fd >= 0) {
        return base::UniqueFd(fd);
    }
    long opened = ::syscall(SYS_pidfd_open, pid, 0);
    if (opened < 0) return Fail(last_error());
    return base::UniqueFd(static_cast<int>(opened));
}

bool process_ended(int pidfd) {
    pollfd p{pidfd, POLLIN, 0};
    // A pidfd turns readable when its process ends, and the zero timeout makes this a plain query.
    // A failed poll returns -1 and so counts as ended too.
    return ::poll(&p, 1, 0) != 0;
}

}  // namespace

std::string PeerRejection::text() const {
    switch (kind) {
        case Kind::OtherUser:
            return "the connection comes from another user";
        case Kind::OtherProgram:
            return "the connection comes from another program";
        case Kind::Unidentified:
            return "the connecting program could not be identified: " + detail;
    }
    return detail;
}

std::expected<ProgramIdentity, base::IoError> own_program_identity() {
    auto link = read_exe_link("/proc/self/exe");
    if (!link) return std::unexpected(std::move(link.error()));
    struct stat st {};
    // Following the /proc link reaches the running file itself, even if another file now stands at
    // its path.
    if (::stat("/proc/self/exe", &st) != 0) return std::unexpected(base::IoError::last());
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::canonical(*link, ec);
    // If the path cannot be resolved, for instance because the file was deleted, the raw link text
    // is kept.
    return ProgramIdentity{ec ? std::filesystem::path(*link) : canonical, st.st_dev, st.st_ino};
}

std::expected<void, PeerRejection> identify_peer(int socket, const ProgramIdentity& own,
                                                 uid_t expected_uid) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return Fail(last_error());
    // The user is compared before anything is read from /proc, so a foreign user is reported as
    // such even if its executable link is unreadable.
    if (cred.uid != expected_uid) return Fail(PeerRejection{PeerRejection::Kind::OtherUser, {}});
    if (cred.pid <= 0) return Fail(unidentified("bad peer pid"));
    auto pidfd = peer_pidfd(socket, cred.pid);
    if (!pidfd) return Fail(std::move(pidfd.error()));

    const std::string exe = "/proc/" + std::to_string(cred.pid) + "/exe";
    auto link = read_exe_link(exe);
    if (!link) return Fail(unidentified(link.error().text()));
    struct stat st {};
    if (::stat(exe.c_str(), &st) != 0) return Fail(last_error());
    // This has to follow both /proc reads. A pid can be reused only after its process has ended,
    // so a pinned process that still runs is the one those reads described.
    if (process_ended(pidfd->get())) return Fail(unidentified("the process ended"));

    // A deleted file reads as "… (deleted)"; it never equals our canonical path.
    const bool same_file = st.st_dev == own.device && st.st_ino == own.inode;
    // Both must match: a new file installed at the same path has another inode, and a hard link
    // elsewhere has the same inode but another path.
    if (std::filesystem::path(*link) != own.path || !same_file) {
        return Fail(PeerRejection{PeerRejection::Kind::OtherProgram, {}});
    }
    return {};
}

}  // namespace platform::sys
