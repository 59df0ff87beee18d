#pragma once
// This run's session folder in the recovery folder, and the slots that earlier runs left.
//
// Every running copy of the program holds an exclusive flock on "session.lock" in its own
// session folder for its whole life; a folder whose lock nobody holds belongs to a run that
// ended, and its slots are offered at start.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "document/recovery/recovery_slots.hpp"
#include "platform/sys/lock_file.hpp"

namespace document {

// A session folder with its open, locked "session.lock".
class RecoverySession {
  public:
    RecoverySession(std::filesystem::path folder, platform::sys::LockFile lock)
        : folder_(std::move(folder)), lock_(std::move(lock)) {}

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    platform::sys::LockFile lock_;
};

struct RecoveryStart {
    // The slots of ended runs, largest saved_at first, equal times in the order found.
    std::vector<RecoverySlot> slots;
    // This run's session; none when it could not be made.
    std::optional<RecoverySession> session;
};

// "recovery" in the data folder.
std::filesystem::path recovery_folder(const std::filesystem::path& data_folder);

// Takes the session folders of `recovery` that no running process holds: each real folder (a
// symbolic link is left alone) whose "session.lock" can be locked without waiting is scanned;
// its slots are collected, or it is removed when it holds none. Then makes this run's session
// folder, named by 16 lower-case hexadecimal digits of 8 random bytes, and locks it.
RecoveryStart start_recovery_session(const std::filesystem::path& recovery);

// The start-up step: creates the data folder privately when missing, runs
// `start_recovery_session` on its recovery folder and publishes the session as the process's
// `recovery_session()`. Without a data folder there are no slots and no session. Only the
// first call does this: a later one touches no folder, gives no slots (the first call gave
// them) and leaves the published session as it is.
std::vector<RecoverySlot> open_recovery_session(
    const std::optional<std::filesystem::path>& data_folder);

// The published session; null before `open_recovery_session` and when the run has none.
const RecoverySession* recovery_session();

// `write_recovery_info` and `discard_recovery_slot` in the published session; nothing happens
// without one.
void write_recovery_info(std::uint32_t n, const Info& info);
void discard_recovery_slot(std::uint32_t n);

}  // namespace document
