#pragma once
// Slots of unsaved work inside one session folder of the recovery folder.
//
// A session folder holds "session.lock", and per slot n (a tab's document id in decimal) the
// record "<n>.json" beside the journal folder "<n>.journal/". Nothing here reports or logs:
// file errors leave the folders as they are. Symbolic links are never followed when deciding
// what a slot is or when removing one.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/io_error.hpp"
#include "document/recovery/info.hpp"

namespace document {

struct RecoverySlot {
    // The session folder that holds the slot.
    std::filesystem::path session;
    // The journal folder "<n>.journal".
    std::filesystem::path data;
    // The slot's "<n>.json".
    std::filesystem::path info;
    std::string name;
    std::optional<std::filesystem::path> original;
    std::int64_t saved_at = 0;

    friend bool operator==(const RecoverySlot&, const RecoverySlot&) = default;
};

// The slots of `folder` in listing order: every "<n>.json" (n a decimal number that fits 32
// bits, a leading "+" accepted) that holds a valid `Info` and has a real folder (not a link)
// "<n>.journal" beside it. What cannot be read is left out.
std::vector<RecoverySlot> scan_recovery_slots(const std::filesystem::path& folder);

// Writes "<n>.json" in `session_folder` (created when missing) through the atomic file write;
// a failure, or a name or path that is not UTF-8 (EILSEQ), leaves the previous file in place.
std::expected<void, base::IoError> write_recovery_info(const std::filesystem::path& session_folder,
                                                       std::uint32_t n, const Info& info);

// Removes "<n>.json", then "<n>.journal" and a journal never published, "<n>.journal.new",
// with everything in them; failures are ignored.
void discard_recovery_slot(const std::filesystem::path& session_folder, std::uint32_t n);

// Removes a slot of an earlier run: its `Info`, its data, and its session folder when no slot
// is left there. Failures are ignored.
void remove_recovered_slot(const RecoverySlot& slot);

}  // namespace document
