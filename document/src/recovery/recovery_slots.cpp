/*
 * Handles recovery slots in a session folder, where slot n is a record "n.json" beside a journal
 * folder "n.journal". Scanning lists a slot only if both are there and the record can be read.
 * Removal deletes the record first, so a removal cut short leaves nothing that a later scan would
 * list as a slot.
 */
#include "document/recovery/recovery_slots.hpp"

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

#include "base/atomic_write.hpp"
#include "base/file_read.hpp"
#include "platform/sys/remove_tree.hpp"

namespace document {
namespace {

namespace fs = std::filesystem;

// An `Info` is a name and a path; anything larger is not one of ours.
constexpr std::uint64_t kInfoReadLimit = 1 << 20;

// Takes decimal digits after at most one plus sign: "7" and "+7" give 7, while "", "-7" and "++7"
// give nullopt.
std::optional<std::uint32_t> slot_number(std::string_view stem) {
    if (stem.starts_with('+')) stem.remove_prefix(1);
    if (stem.empty() || stem.front() < '0' || stem.front() > '9') return std::nullopt;
    std::uint32_t n = 0;
    const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
    // Digits must reach the end of the stem, which refuses "7a", and the value must fit 32 bits,
    // which refuses "4294967296".
    if (error != std::errc() || end != stem.data() + stem.size()) return std::nullopt;
    return n;
}

std::string slot_name(std::uint32_t n, std::string_view extension) {
    return std::to_string(n) + std::string(extension);
}

bool is_real_folder(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

std::optional<RecoverySlot> read_slot(const fs::path& folder, const fs::path& info_path,
                                      std::uint32_t n) {
    // Built from the number, not from the record's own stem, so "07.json" would be paired with
    // "7.journal". A journal still named ".journal.new" is not matched and therefore not offered.
    const fs::path journal = folder / slot_name(n, ".journal");
    if (!is_real_folder(journal)) return std::nullopt;
    // The size limit bounds how much of an oversized record is read; a record that fails here or
    // in parsing skips this slot alone.
    const auto bytes = base::read_file_limited(info_path, kInfoReadLimit);
    if (!bytes) return std::nullopt;
    auto info = read_info_json(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!info) return std::nullopt;
    return RecoverySlot{
        folder,        journal, info_path, std::move(info->name), std::move(info->original),
        info->saved_at};
}

}  // namespace

std::vector<RecoverySlot> scan_recovery_slots(const fs::path& folder) {
    std::vector<RecoverySlot> slots;
    std::error_code error;
    // An error ends the scan but keeps the slots found so far, and a folder that cannot be opened
    // gives an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension() != ".json") continue;
        const auto n = slot_number(path.stem().native());
        if (!n) continue;
        if (auto slot = read_slot(folder, path, *n)) slots.push_back(std::move(*slot));
    }
    return slots;
}

std::expected<void, base::IoError> write_recovery_info(const fs::path& session_folder,
                                                       std::uint32_t n, const Info& info) {
    const fs::path path = session_folder / slot_name(n, ".json");
    const auto text = write_info_json(info);
    // write_info_json refuses only text that is not UTF-8, which is what EILSEQ reports here. It
    // is checked before anything is created on disk.
    if (!text) return std::unexpected(base::IoError::from_errno(EILSEQ).at_path(path));
    std::error_code error;
    fs::create_directories(session_folder, error);
    if (error) return std::unexpected(base::IoError::from_errno(error.value()).at_path(path));
    return base::write_file_atomically(path,
                                       [&](base::TempFile& file) { return file.write_all(*text); });
}

void discard_recovery_slot(const fs::path& session_folder, std::uint32_t n) {
    std::error_code error;
    // The journal may or may not have been published, so both of its names are removed after the
    // record. Missing ones are no error, which lets the call be repeated.
    fs::remove(session_folder / slot_name(n, ".json"), error);
    (void)platform::sys::remove_tree(session_folder / slot_name(n, ".journal"));
    (void)platform::sys::remove_tree(session_folder / slot_name(n, ".journal.new"));
}

void remove_recovered_slot(const RecoverySlot& slot) {
    std::error_code error;
    fs::remove(slot.info, error);
    (void)platform::sys::remove_tree(slot.data);
    // The session folder goes with its last listed slot, together with whatever else is still in
    // it. While another slot can be listed, the folder stays.
    if (scan_recovery_slots(slot.session).empty()) (void)platform::sys::remove_tree(slot.session);
}

}  // namespace document
