#pragma once
// The autosave journal of one tab: the folder "<n>.journal" in the session folder, holding one
// file per chunk in "chunks/<hash>.<kind>" and the commit record "state.json".
//
// A new journal is written as "<n>.journal.new" and renamed "<n>.journal" by publish_journal,
// once its first "state.json" is in place and the caller has written the slot's record: a
// "<n>.journal" without a state is one whose state was lost, and a state never lies in a
// "<n>.journal" that no record names.
//
// New chunk files land before the "state.json" that names them, every file is replaced through
// the atomic write, and chunk files the new state no longer names go only after it is in place,
// so whenever the process ends, the "state.json" on disk names chunk files that exist.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "document/container/content_hash.hpp"
#include "document/container/project_file_error.hpp"

namespace document {

// A chunk file: the hash of its bytes and its kind. One hash with two kinds is two files.
struct ChunkKey {
    container::ContentHash hash{};
    std::string kind;

    // "<hash>.<kind>"
    std::string file_name() const;

    friend bool operator==(const ChunkKey&, const ChunkKey&) = default;
};

struct ChunkKeyHash {
    std::size_t operator()(const ChunkKey& key) const;
};

using ChunkKeySet = std::unordered_set<ChunkKey, ChunkKeyHash>;

// The journal of one tab, kept by the tab between writes. Only one write uses a record at a
// time; two records of one folder may write side by side, each replacement being atomic.
struct AutosaveJournal {
    // Where its files are: "<n>.journal", or "<n>.journal.new" until it is published.
    std::filesystem::path folder;
    // The chunk files written into "chunks".
    ChunkKeySet written;
    // "<n>.journal" while the journal is still "<n>.journal.new".
    std::optional<std::filesystem::path> publish_as;
};

// One chunk of a state to be written.
struct JournalChunk {
    ChunkKey key;
    std::span<const std::uint8_t> bytes;
};

// One full state in its journal form: the "state.json" text and the chunks it names, in
// ascending order of their hashes.
struct JournalContent {
    std::string state;
    std::vector<JournalChunk> chunks;
};

// What one write wrote: chunk files, and their bytes plus the length of "state.json".
struct JournalWritten {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;

    friend bool operator==(const JournalWritten&, const JournalWritten&) = default;
};

// Opens "<n>.journal" in `session_folder` when it is there, else creates "<n>.journal.new" (to
// be published), with "chunks" and any missing parent, and learns the chunk files it holds:
// entries whose names are valid chunk entry names; other entries (temporary files among them)
// are left alone. Io on a failure to create or list, and for a "<n>.journal" that is no folder.
std::expected<AutosaveJournal, container::ProjectFileError> open_journal_folder(
    const std::filesystem::path& session_folder, std::uint32_t n);

class RecoverySession;

// The journal of slot `n` in `session` (the editor passes `recovery_session()`): none without a
// session; none after logging "no autosave journal: {error}" under vantor_app::editor when the
// folder cannot be prepared.
std::optional<AutosaveJournal> open_autosave_journal(const RecoverySession* session,
                                                     std::uint32_t n);

// Writes `content` into the journal: each chunk whose file is not known to exist (a key in
// `written` whose file has gone is written again), then "state.json", the commit point; then
// removes the chunk files in `written` that `content` does not name (failures ignored), taking
// their keys out. The first failure ends the write: chunks written before it stay and stay in
// `written`, the previous "state.json" is untouched and nothing is removed.
std::expected<JournalWritten, container::ProjectFileError> write_journal_content(
    AutosaveJournal& journal, const JournalContent& content);

// Renames a journal still to be published, "<n>.journal.new", to "<n>.journal" in one step and
// flushes the session folder; nothing for a published one. Io when the rename fails, the
// journal then staying where it was.
std::expected<void, container::ProjectFileError> publish_journal(AutosaveJournal& journal);

}  // namespace document
