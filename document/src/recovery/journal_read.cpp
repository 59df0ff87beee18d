/*
 * Turns a journal folder back into project data. The state file is read and parsed first; its
 * manifest, document and parts are then written out as bytes again, so that read_project_parts
 * gets them in the form of container entries. The chunks come from separate files that the
 * manifest lists. Limits on the state, the chunk count, each chunk and their total are checked
 * along the way, and the first error ends the read.
 */
#include "document/recovery/journal_read.hpp"

#include <limits>

#include "base/file_read.hpp"
#include "base/utf8.hpp"
#include "document/container/container_entry.hpp"
#include "document/container/parts_read.hpp"
#include "document/container/project_manifest.hpp"
#include "document/container/project_write.hpp"
#include "document/recovery/journal_state.hpp"

namespace document {
namespace {

namespace fs = std::filesystem;
using container::Bytes;
using container::ProjectFileError;

std::expected<Bytes, ProjectFileError> read_limited(const fs::path& path, std::uint64_t limit) {
    auto bytes = base::read_file_limited(path, limit);
    if (bytes) return std::move(*bytes);
    // A real I/O failure keeps its own error; what remains is reported as a limit, with the
    // reader's text.
    if (const base::IoError* io = bytes.error().io_error()) {
        return std::unexpected(ProjectFileError{ProjectFileError::Io{*io}});
    }
    return std::unexpected(ProjectFileError::limit(bytes.error().text()));
}

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::size_t chunk_count(const JournalState& state) {
    // The manifest is dereferenced without a check because read_journal_state refuses one that is
    // not an object. A "chunks" value that is missing or no object counts as 0 here and is left
    // for the typed manifest read to judge.
    const base::JsonValue* chunks = state.manifest.as_object()->find("chunks");
    const base::JsonObject* listed = chunks ? chunks->as_object() : nullptr;
    return listed ? listed->size() : 0;
}

std::expected<std::map<std::string, Bytes>, ProjectFileError> part_entries(
    const JournalState& state) {
    std::map<std::string, Bytes> parts;
    if (!state.parts) return parts;
    for (const auto& [name, value] : *state.parts) {
        // The names come from the state file, so each is checked before it becomes an entry name.
        if (!container::is_valid_part_name(name)) {
            return std::unexpected(
                ProjectFileError::damaged("part name " + base::quote_text(name)));
        }
        parts.emplace(name, bytes_of(container::write_part_json(value)));
    }
    return parts;
}

// The files of the chunks that the manifest lists, in the order of their keys.
std::expected<std::map<container::ContentHash, container::ContainerChunk>, ProjectFileError>
chunk_entries(const fs::path& folder, const Bytes& manifest_bytes, const JournalLimits& limits) {
    // The typed manifest gives kinds that passed the kind rule, safe to put into a file name.
    auto manifest = container::read_project_manifest(manifest_bytes);
    if (!manifest) return std::unexpected(std::move(manifest).error());
    std::map<container::ContentHash, container::ContainerChunk> chunks;
    std::uint64_t total = 0;
    for (const auto& [key, info] : manifest->chunks) {
        const auto hash = container::hash_from_hex(key);
        // The key must parse as a hash before it is joined into a path, which keeps other text out
        // of the file name.
        if (!hash)
            return std::unexpected(ProjectFileError::damaged("chunk id " + base::quote_text(key)));
        auto bytes = read_limited(folder / "chunks" / (key + "." + info.kind), limits.chunk);
        if (!bytes) return std::unexpected(std::move(bytes).error());
        // The sum stops at the largest 64-bit value instead of wrapping round to a small one that
        // would pass the check. With a total limit of 100, chunks of 60 and 50 bytes give 110 and
        // are refused at the second.
        const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - total;
        total += std::min<std::uint64_t>(bytes->size(), room);
        if (total > limits.total) {
            return std::unexpected(
                ProjectFileError::limit(std::to_string(total) + " bytes of chunks"));
        }
        chunks.emplace(*hash, container::ContainerChunk{info.kind, std::move(*bytes)});
    }
    return chunks;
}

}  // namespace

std::expected<container::ProjectFileData, ProjectFileError> read_autosave_journal(
    const fs::path& folder, const JournalLimits& limits) {
    auto text = read_limited(folder / "state.json", limits.state);
    if (!text) return std::unexpected(std::move(text).error());
    auto state = read_journal_state(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (!state) return std::unexpected(std::move(state).error());
    text->clear();
    // Clearing alone keeps the capacity; this asks for the memory back before the same content is
    // written out a second time.
    text->shrink_to_fit();

    // Counted on the plain JSON, so an overlong list is refused before any chunk file is opened.
    if (const std::size_t count = chunk_count(*state); count > limits.chunks) {
        return std::unexpected(ProjectFileError::limit(std::to_string(count) + " chunks"));
    }
    container::ContainerEntries entries;
    entries.manifest = bytes_of(container::write_part_json(state->manifest));
    entries.document = bytes_of(container::write_part_json(state->document));
    // The parsed document is dropped as soon as its bytes exist, so that both forms are not held
    // while the chunks load.
    state->document = base::JsonValue();
    auto parts = part_entries(*state);
    if (!parts) return std::unexpected(std::move(parts).error());
    entries.parts = std::move(*parts);
    auto chunks = chunk_entries(folder, *entries.manifest, limits);
    if (!chunks) return std::unexpected(std::move(chunks).error());
    entries.chunks = std::move(*chunks);
    return container::read_project_parts(std::move(entries), false);
}

}  // namespace document
