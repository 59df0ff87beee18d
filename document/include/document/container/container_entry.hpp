#pragma once
// The entries of a project container: the kind each entry name classifies as, the naming rules
// of parts and chunk kinds, and which chunks are compressed.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/zip.hpp"
#include "document/container/content_hash.hpp"
#include "document/container/project_file_error.hpp"

namespace document::container {

inline constexpr std::string_view kMimetypeName = "mimetype";
inline constexpr std::string_view kManifestName = "manifest.json";
inline constexpr std::string_view kDocumentName = "document.json";
inline constexpr std::string_view kThumbnailName = "thumbnail.png";

struct ContainerEntry {
    enum class Kind { Mimetype, Manifest, Document, Thumbnail, Part, Chunk, Folder, Other };

    Kind kind;
    // Part: the part name; Chunk: the chunk kind; Other: the whole entry name; else empty.
    std::string text;
    // Chunk: the hash the name gives; else zeros.
    ContentHash hash{};

    friend bool operator==(const ContainerEntry&, const ContainerEntry&) = default;
};

// The kind of an entry name. Damaged "entry name {}" for a name that is empty, longer than
// 200 bytes, holds a byte outside "!" to "~", a ":" or a "\", starts with "/" or has an
// empty, "." or ".." piece; "part name {}" for a malformed "parts/" name; "chunk name {}" for
// a "chunks/" name without a hash text before its first "."; "bad chunk kind {}" (with the
// kind) for a bad extension. Names are whole entry names, unquoted.
std::expected<ContainerEntry, ProjectFileError> classify_part_name(std::string_view name);

// An entry name as messages show it: in double quotes, a backslash before any double quote.
std::string quote_entry_name(std::string_view name);

// 1 to 64 bytes, each a-z, 0-9, "_" or "-".
bool is_valid_part_name(std::string_view name);

// The kind as owned text when it is 1 to 16 bytes of a-z and 0-9, else Damaged
// "bad chunk kind {}".
std::expected<std::string, ProjectFileError> check_chunk_kind(std::string_view kind);

// How a chunk is stored: kinds whose content is already compressed (png, mp4, flac ... compared
// case-sensitively) and chunks under 256 bytes stored, everything else Zstandard.
base::ZipMethod chunk_compression(std::string_view kind, std::uint64_t size);

}  // namespace document::container
