#pragma once
// Who is on the other end of a local socket: the peer's user and, through a process handle
// pinned at connect time, the file its executable was started from.

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "base/io_error.hpp"

namespace platform::sys {

// The executable a process runs: its canonical path and the (device, inode) of its file, so a
// file replaced at the same path (an upgrade) is another program.
struct ProgramIdentity {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const ProgramIdentity&, const ProgramIdentity&) = default;
};

// This process's executable, taken once at start.
std::expected<ProgramIdentity, base::IoError> own_program_identity();

struct PeerRejection {
    enum class Kind : uint8_t { OtherUser, OtherProgram, Unidentified };
    Kind kind = Kind::Unidentified;
    // For Unidentified: why the peer could not be identified.
    std::string detail;

    // "the connection comes from another user", "the connection comes from another program",
    // "the connecting program could not be identified: {detail}".
    std::string text() const;
};

// Accepts the peer of a connected local socket only when its effective user id is
// `expected_uid` and it runs the executable of `own`. The peer's process is pinned by the pidfd
// the socket recorded at connect time (or, on older kernels, one opened at once), and is
// checked to be still alive after its executable was read, so a recycled pid cannot stand in.
std::expected<void, PeerRejection> identify_peer(int socket, const ProgramIdentity& own,
                                                 uid_t expected_uid);
inline std::expected<void, PeerRejection> identify_peer(int socket, const ProgramIdentity& own) {
    return identify_peer(socket, own, ::geteuid());
}

}  // namespace platform::sys
