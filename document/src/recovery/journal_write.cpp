/*
 * Turns project data into a state text and a list of chunks and passes both to
 * write_journal_content. The manifest is built first, so data it refuses leaves the journal
 * untouched.
 */
#include "document/recovery/journal_write.hpp"

#include <chrono>
#include <vector>

#include "document/container/project_manifest.hpp"
#include "document/container/project_write.hpp"
#include "document/recovery/journal_state.hpp"

namespace document {

std::int64_t seconds_since_1970() {
    const auto since = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // A clock set before 1970 gives 0 instead of a negative time.
    return std::max<std::int64_t>(since.count(), 0);
}

std::expected<JournalWritten, container::ProjectFileError> write_autosave_journal(
    AutosaveJournal& journal, const container::ProjectFileData& data, std::int64_t now) {
    auto manifest = container::build_manifest(data, now);
    if (!manifest) return std::unexpected(std::move(manifest).error());

    std::vector<std::string> part_texts;
    // The reservation is more than a matter of speed: it keeps the strings from moving as the
    // vector grows, and `parts` is filled from them one by one while later ones are still being
    // added.
    part_texts.reserve(data.parts.size());
    std::vector<JournalPart> parts;
    parts.reserve(data.parts.size());
    for (const auto& [name, value] : data.parts) {
        part_texts.push_back(container::write_part_json(value));
        parts.push_back({name, part_texts.back()});
    }

    JournalContent content;
    content.state = journal_state_text_of_value(container::write_project_manifest(*manifest),
                                                data.document, parts);
    content.chunks.reserve(data.chunks.size());
    for (const auto& [hash, chunk] : data.chunks) {
        // A chunk is identified by hash and kind together, the same pair that forms its file name
        // in the journal.
        content.chunks.push_back({ChunkKey{hash, chunk.kind}, chunk.contents()});
    }
    return write_journal_content(journal, content);
}

std::expected<JournalWritten, container::ProjectFileError> write_autosave_journal(
    AutosaveJournal& journal, const container::ProjectFileData& data) {
    return write_autosave_journal(journal, data, seconds_since_1970());
}

}  // namespace document
