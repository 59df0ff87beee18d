/*
 * Keeps an autosave journal as a folder: a state file beside a "chunks" folder with one file per
 * content hash and kind. Opening settles on the published folder, or on a ".journal.new" one that
 * publish_journal later renames into place. Writing adds the chunks the folder lacks, then
 * replaces the state, then deletes chunks the state no longer names. The `written` set carries
 * what is on disk from one write to the next, so writes to one journal must not overlap.
 */
#include "document/recovery/autosave_journal.hpp"

#include <spdlog/spdlog.h>

#include <cstring>
#include <functional>
#include <system_error>

#include "base/atomic_write.hpp"
#include "base/log.hpp"
#include "base/utf8.hpp"
#include "document/container/container_entry.hpp"
#include "document/recovery/recovery_session.hpp"

namespace document {
namespace {

namespace fs = std::filesystem;
using container::ProjectFileError;

constexpr std::string_view kChunksFolder = "chunks";
constexpr std::string_view kStateName = "state.json";

ProjectFileError io_error(const std::error_code& code, const fs::path& path) {
    return {ProjectFileError::Io{base::IoError::from_errno(code.value()).at_path(path)}};
}

std::expected<void, ProjectFileError> write_file(const fs::path& target,
                                                 std::span<const std::uint8_t> bytes) {
    auto written = base::write_file_atomically(
        target, [&](base::TempFile& file) { return file.write_all(bytes); });
    if (!written) return std::unexpected(ProjectFileError{ProjectFileError::Io{written.error()}});
    return {};
}

// The link itself is examined, not its target, so a link under a chunk's name counts as absent and
// the chunk is written again. A missing path gives false too.
bool is_plain_file(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// The keys of the chunk entries in `chunks`.
std::expected<ChunkKeySet, ProjectFileError> list_chunk_files(const fs::path& chunks) {
    ChunkKeySet keys;
    std::error_code error;
    fs::directory_iterator it(chunks, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        // A name that is not UTF-8, or does not classify as a chunk, stays out of the set, so
        // later writes neither reuse nor delete that file.
        if (!base::is_valid_utf8(name)) continue;
        const auto entry = container::classify_part_name(std::string(kChunksFolder) + "/" + name);
        if (entry && entry->kind == container::ContainerEntry::Kind::Chunk) {
            keys.insert(ChunkKey{entry->hash, entry->text});
        }
    }
    // Both a folder that would not open and a step that failed midway end up here, so a partial
    // listing is never returned as complete.
    if (error) return std::unexpected(io_error(error, chunks));
    return keys;
}

}  // namespace

std::string ChunkKey::file_name() const {
    return container::hash_to_hex(hash) + "." + kind;
}

std::size_t ChunkKeyHash::operator()(const ChunkKey& key) const {
    // The content hash is already uniformly spread; its first bytes serve as they are.
    std::size_t h = 0;
    std::memcpy(&h, key.hash.data(), sizeof h);
    // The kind is mixed in so that the same content stored under two kinds does not land on one
    // hash value.
    return h ^ (std::hash<std::string>{}(key.kind) * 0x9e3779b97f4a7c15ULL);
}

std::expected<AutosaveJournal, ProjectFileError> open_journal_folder(const fs::path& session_folder,
                                                                     std::uint32_t n) {
    const fs::path published = session_folder / (std::to_string(n) + ".journal");
    std::error_code error;
    AutosaveJournal journal{published, {}, std::nullopt};
    // With n = 3, an existing "3.journal" is used as it is; only when that name is not found does
    // the journal become "3.journal.new", to be published as "3.journal". A "3.journal.new" left
    // from before is taken up again along with its chunks.
    if (fs::symlink_status(published, error).type() == fs::file_type::not_found) {
        journal.folder = session_folder / (std::to_string(n) + ".journal.new");
        journal.publish_as = published;
    }
    const fs::path chunks = journal.folder / kChunksFolder;
    fs::create_directories(chunks, error);
    if (error) return std::unexpected(io_error(error, chunks));
    auto keys = list_chunk_files(chunks);
    if (!keys) return std::unexpected(std::move(keys).error());
    journal.written = std::move(*keys);
    return journal;
}

std::optional<AutosaveJournal> open_autosave_journal(const RecoverySession* session,
                                                     std::uint32_t n) {
    if (!session) return std::nullopt;
    auto journal = open_journal_folder(session->folder(), n);
    if (!journal) {
        base::log_record(spdlog::level::warn, "vantor_app::editor",
                         "no autosave journal: " + journal.error().display());
        return std::nullopt;
    }
    return std::move(*journal);
}

std::expected<JournalWritten, ProjectFileError> write_journal_content(
    AutosaveJournal& journal, const JournalContent& content) {
    const fs::path chunks = journal.folder / kChunksFolder;
    JournalWritten written;
    ChunkKeySet named;
    for (const JournalChunk& chunk : content.chunks) {
        // Skipped chunks are named as well, because the clean-up at the end deletes whatever is
        // not in this set.
        named.insert(chunk.key);
        const fs::path path = chunks / chunk.key.file_name();
        // A file listed as written may have gone since; the state must never name a missing one.
        if (journal.written.contains(chunk.key) && is_plain_file(path)) continue;
        if (auto done = write_file(path, chunk.bytes); !done) return std::unexpected(done.error());
        // Recorded right after its file, so that if a later step fails, the next try continues
        // from what is already on disk.
        journal.written.insert(chunk.key);
        ++written.files;
        written.bytes += chunk.bytes.size();
    }

    const auto* state = reinterpret_cast<const std::uint8_t*>(content.state.data());
    // The state is replaced only once its chunks are in place. If the process ends before this,
    // the earlier state still finds its own chunks, since none has been deleted yet.
    if (auto done = write_file(journal.folder / kStateName, {state, content.state.size()}); !done) {
        return std::unexpected(done.error());
    }
    written.bytes += content.state.size();

    for (auto it = journal.written.begin(); it != journal.written.end();) {
        if (named.contains(*it)) {
            ++it;
            continue;
        }
        std::error_code ignored;
        // A failed removal is ignored: a leftover chunk does no harm to the state, and
        // list_chunk_files picks it up when the folder is next opened.
        fs::remove(chunks / it->file_name(), ignored);
        it = journal.written.erase(it);
    }
    return written;
}

std::expected<void, ProjectFileError> publish_journal(AutosaveJournal& journal) {
    if (!journal.publish_as) return {};
    std::error_code error;
    fs::rename(journal.folder, *journal.publish_as, error);
    if (error) return std::unexpected(io_error(error, *journal.publish_as));
    base::sync_path(journal.publish_as->parent_path());
    // Later writes build their paths from `folder`, so it has to follow the rename. The reset is
    // needed because an optional that was moved from still holds a value.
    journal.folder = std::move(*journal.publish_as);
    journal.publish_as.reset();
    return {};
}

}  // namespace document
