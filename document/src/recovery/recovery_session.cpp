/*
 * Gives the running process its own locked folder under "recovery" and collects the slots of
 * sessions that have ended, which it tells by their lock being free. Old folders are scanned
 * before the new one is made, so the own session is never among the results. open_recovery_session
 * does this once and keeps the session in a static; the functions for the current session do
 * nothing while that is empty.
 */
#include "document/recovery/recovery_session.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <system_error>

#include "base/hex.hpp"
#include "platform/sys/data_folder.hpp"
#include "platform/sys/remove_tree.hpp"

namespace document {
namespace {

namespace fs = std::filesystem;

// Locks "session.lock" of the real folder `folder`, refusing a link as the folder or the file.
std::optional<platform::sys::LockFile> lock_session(const fs::path& folder) {
    // The lock file is taken through this descriptor, not by path, so it belongs to the very
    // folder that was checked here.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto lock = platform::sys::LockFile::take(fd, "session.lock");
    // Closed before the result is looked at, so neither outcome leaks the descriptor.
    close(fd);
    if (!lock) return std::nullopt;
    return std::move(*lock);
}

void take_ended_sessions(const fs::path& recovery, std::vector<RecoverySlot>& slots) {
    std::error_code error;
    for (fs::directory_iterator it(recovery, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code status_error;
        if (it->symlink_status(status_error).type() != fs::file_type::directory) continue;
        const fs::path folder = it->path();
        auto lock = lock_session(folder);
        // A lock that cannot be taken means the session may still be running, so its folder is
        // neither scanned nor removed.
        if (!lock) continue;
        auto found = scan_recovery_slots(folder);
        lock.reset();
        // A folder without a usable slot has nothing to offer and is removed at once; the others
        // stay until their last slot is dealt with.
        if (found.empty()) {
            (void)platform::sys::remove_tree(folder);
        } else {
            std::move(found.begin(), found.end(), std::back_inserter(slots));
        }
    }
}

std::optional<RecoverySession> make_session(const fs::path& recovery) {
    std::array<std::uint8_t, 8> bytes{};
    // Eight random bytes name the folder with 16 hex digits, so sessions started at the same
    // moment do not need to agree on a name. Without random bytes there is no session.
    if (getentropy(bytes.data(), bytes.size()) != 0) return std::nullopt;
    const fs::path folder = recovery / base::to_hex(bytes);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return std::nullopt;
    auto lock = lock_session(folder);
    if (!lock) return std::nullopt;
    return RecoverySession(folder, std::move(*lock));
}

std::optional<RecoverySession>& published() {
    // Lives until the process exits, and the session's lock with it, which is how other processes
    // see that this one is running.
    static std::optional<RecoverySession> session;
    return session;
}

}  // namespace

fs::path recovery_folder(const fs::path& data_folder) {
    return data_folder / "recovery";
}

RecoveryStart start_recovery_session(const fs::path& recovery) {
    RecoveryStart start;
    take_ended_sessions(recovery, start.slots);
    // Newest first; the stable sort keeps slots with equal times in the order they were found.
    std::stable_sort(
        start.slots.begin(), start.slots.end(),
        [](const RecoverySlot& a, const RecoverySlot& b) { return a.saved_at > b.saved_at; });
    start.session = make_session(recovery);
    return start;
}

std::vector<RecoverySlot> open_recovery_session(const std::optional<fs::path>& data_folder) {
    static std::once_flag once;
    std::vector<RecoverySlot> slots;
    // Later calls return an empty list, so slots are offered once per process. A first call
    // without a data folder uses up the one chance as well.
    std::call_once(once, [&] {
        if (!data_folder) return;
        (void)platform::sys::create_private_folders(*data_folder);
        RecoveryStart start = start_recovery_session(recovery_folder(*data_folder));
        published() = std::move(start.session);
        slots = std::move(start.slots);
    });
    return slots;
}

const RecoverySession* recovery_session() {
    const auto& session = published();
    return session ? &*session : nullptr;
}

void write_recovery_info(std::uint32_t n, const Info& info) {
    if (const auto* session = recovery_session())
        (void)write_recovery_info(session->folder(), n, info);
}

void discard_recovery_slot(std::uint32_t n) {
    if (const auto* session = recovery_session()) discard_recovery_slot(session->folder(), n);
}

}  // namespace document
