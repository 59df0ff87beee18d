/*
 * Turns the raw entries of a container into project data, with the manifest deciding what is
 * expected. read_project_parts checks the mimetype if asked, then the manifest, and only then
 * parses the document and the listed parts and verifies the listed chunks. A first-format document
 * is upgraded after that. The entries are taken by value so that large buffers can be moved into
 * the result, and the first failure ends the read with no partial result.
 */
#include "document/container/parts_read.hpp"

#include <cstddef>

#include "base/blake3.hpp"
#include "base/json_parse.hpp"
#include "base/utf8.hpp"
#include "document/container/project_json_read.hpp"
#include "document/container/project_manifest.hpp"
#include "document/project_json.hpp"

namespace document::container {
namespace {

constexpr std::string_view kMimetypePrefix = "application/x-suite-";
constexpr std::string_view kMimetypeSuffix = "+zip";
// The 20 bytes of the prefix and the 4 of the suffix, which leave an empty format name between
// them; the subtraction in check_mimetype therefore cannot go below zero.
constexpr std::size_t kShortestMimetype = 24;

std::string_view text_of(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::expected<void, ProjectFileError> check_mimetype(const std::optional<Bytes>& mimetype) {
    const ProjectFileError not_a_container{ProjectFileError::NotAContainer{}};
    if (!mimetype) return std::unexpected(not_a_container);
    const std::string_view text = text_of(*mimetype);
    if (!base::is_valid_utf8(text) || text.size() < kShortestMimetype ||
        !text.starts_with(kMimetypePrefix) || !text.ends_with(kMimetypeSuffix))
        return std::unexpected(not_a_container);
    // For "application/x-suite-abc+zip", 27 - 20 - 4 leaves the three bytes "abc". A different
    // format is reported by name, apart from files that are no container at all.
    const std::string_view format = text.substr(
        kMimetypePrefix.size(), text.size() - kMimetypePrefix.size() - kMimetypeSuffix.size());
    if (format != kFormatName)
        return std::unexpected(ProjectFileError{
            ProjectFileError::WrongFormat{std::string(format), std::string(kFormatName)}});
    return {};
}

std::expected<ProjectFileData, ProjectFileError> read_project_parts(ContainerEntries entries,
                                                                    bool with_mimetype) {
    using E = ProjectFileError;
    if (with_mimetype)
        if (auto checked = check_mimetype(entries.mimetype); !checked)
            return std::unexpected(checked.error());

    if (!entries.manifest) return std::unexpected(E::damaged("no manifest"));
    auto manifest = read_project_manifest(*entries.manifest);
    if (!manifest) return std::unexpected(manifest.error());
    // Must pass before the version and the lists of the manifest steer the steps below.
    if (auto checked = check_manifest(*manifest); !checked) return std::unexpected(checked.error());

    if (!entries.document) return std::unexpected(E::damaged("no document"));
    // The upgrade of a first-format document wraps it in one more object, which must still
    // read back once saved.
    auto document =
        read_project_json(text_of(*entries.document), "document", base::DuplicateKeys::KeepLast,
                          manifest->version == 1 ? base::kJsonDepth - 1 : base::kJsonDepth);
    if (!document) return std::unexpected(std::move(document).error());
    // The raw text is released once parsed, so it does not take up memory while the parts and
    // chunks are handled.
    entries.document.reset();

    ProjectFileData data;
    // The manifest leads: a part it lists must be present, while a part entry it does not list is
    // left out of the result without an error.
    for (const auto& [name, info] : manifest->parts) {
        auto entry = entries.parts.find(name);
        if (entry == entries.parts.end())
            return std::unexpected(E::damaged("part " + name + " is missing"));
        auto value = read_project_json(text_of(entry->second), "part " + name,
                                       base::DuplicateKeys::KeepLast, base::kJsonDepth);
        if (!value) return std::unexpected(std::move(value).error());
        data.parts.emplace(name, std::move(*value));
        if (!info.extra.empty()) data.part_extras.emplace(name, info.extra);
    }

    for (auto& [key, info] : manifest->chunks) {
        // Manifest keys are bare hashes without the kind, whereas the entry name carries both; the
        // kind is compared separately below.
        const auto hash = hash_from_hex(key);
        if (!hash) return std::unexpected(E::damaged("chunk id " + quote_entry_name(key)));
        auto entry = entries.chunks.find(*hash);
        if (entry == entries.chunks.end())
            return std::unexpected(E::damaged("chunk " + key + " is missing"));
        ContainerChunk& chunk = entry->second;
        // The cheap comparisons of kind and size come before hashing the whole content.
        if (chunk.kind != info.kind || chunk.bytes.size() != info.size)
            return std::unexpected(E::damaged("chunk " + key + " is not what the manifest says"));
        // Hashes the unpacked bytes, so a chunk's identity does not depend on how it was
        // compressed. This has to precede the move below, which empties the entry.
        if (base::blake3(std::as_bytes(std::span(chunk.bytes))) != *hash)
            return std::unexpected(E::damaged("chunk " + key + " does not match its content"));
        if (!info.extra.empty()) data.chunk_extras.emplace(*hash, std::move(info.extra));
        data.chunks.emplace(*hash, FileChunk{std::move(chunk.kind), std::make_shared<const Bytes>(
                                                                        std::move(chunk.bytes))});
    }

    // A thumbnail entry that the manifest does not announce is dropped.
    if (manifest->thumbnail) data.thumbnail = std::move(entries.thumbnail);

    if (manifest->version == 1) {
        auto upgraded = upgrade_document_v1(*document);
        // The error keeps the version it started from, 1, beside the reason the upgrade failed.
        if (!upgraded) return std::unexpected(E{E::Migration{1, std::move(upgraded).error()}});
        document = std::move(*upgraded);
        data.upgraded_from_v1 = true;
    }

    data.document = std::move(*document);
    data.created = manifest->created;
    data.manifest_extra = std::move(manifest->extra);
    // Entries of unknown purpose travel with the project data instead of being lost; unlisted
    // parts and chunks are not among them.
    data.carried_entries = std::move(entries.others);
    // For versions 1 and 2 this stays unset, and only format_version tells the version.
    if (manifest->version >= 3)
        data.versions = FormatVersions{manifest->version, manifest->min_reader};
    // This is the version found in the file, so an upgraded project still shows 1 here.
    data.format_version = manifest->version;
    return data;
}

}  // namespace document::container
