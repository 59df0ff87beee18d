#pragma once
// A project in its file form: the document JSON, the parts and chunks stored beside it, the
// thumbnail, and what was remembered of the file the project was opened from, so that a save
// writes it back. The container writer takes it, the container reader and the journal recovery
// give it, and the document model fills it and builds projects from it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/json_value.hpp"
#include "document/container/bytes.hpp"
#include "document/container/content_hash.hpp"

namespace document::container {

// The format version this program writes, and the highest "min_reader" it can read.
inline constexpr std::uint32_t kFormatVersion = 2;

// "version" and "min_reader" of a manifest.
struct FormatVersions {
    std::uint32_t version = kFormatVersion;
    std::uint32_t min_reader = kFormatVersion;
    friend bool operator==(const FormatVersions&, const FormatVersions&) = default;
};

// One byte chunk: its kind (the entry's extension) and its bytes, shared read-only.
struct FileChunk {
    std::string kind;
    std::shared_ptr<const Bytes> bytes;

    // The bytes; none reads as empty.
    std::span<const std::uint8_t> contents() const {
        return bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>();
    }
};

struct ProjectFileData {
    // Remembered from the file the project was opened from; empty for a project that never
    // came from a file.
    // The manifest's "created", seconds since 1970-01-01 UTC.
    std::optional<std::int64_t> created;
    // The manifest keys that the manifest record does not know, in their order.
    base::JsonObject manifest_extra;
    // For each part entry of the manifest, its keys other than "size".
    std::map<std::string, base::JsonObject> part_extras;
    // For each chunk entry of the manifest, its keys other than "kind" and "size".
    std::map<ContentHash, base::JsonObject> chunk_extras;
    // Entries that the container format does not define, by name, written again on save.
    std::map<std::string, Bytes> carried_entries;
    // The manifest's versions, kept only when the version is 3 or more.
    std::optional<FormatVersions> versions;

    // The content.
    // A PNG picture for "thumbnail.png".
    std::optional<Bytes> thumbnail;
    // The project document.
    base::JsonValue document;
    // Parts stored beside the document, by name (ascending byte order).
    std::map<std::string, base::JsonValue> parts;
    // Chunks by the BLAKE3 hash of their bytes (ascending byte order).
    std::map<ContentHash, FileChunk> chunks;

    // As read: the manifest's format version, and whether the document was upgraded from
    // format 1. The writer does not look at them.
    std::uint32_t format_version = kFormatVersion;
    bool upgraded_from_v1 = false;
};

}  // namespace document::container
