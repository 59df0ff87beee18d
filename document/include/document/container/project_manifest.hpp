#pragma once
// The manifest of a stored project ("manifest.json" of a container, "manifest" of a journal's
// commit record): format and versions, creation and save times, the parts and chunks beside
// the document, the thumbnail, and keys other writers added, kept in their order.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "base/json_value.hpp"
#include "base/json_write.hpp"
#include "document/container/project_file_data.hpp"
#include "document/container/project_file_error.hpp"

namespace document::container {

inline constexpr std::string_view kFormatName = "vantor";
inline constexpr std::string_view kAppVersion = "1.2.1";

struct PartInfo {
    // Length of the part's entry (its compact JSON).
    std::uint64_t size = 0;
    // Other keys, in order.
    base::JsonObject extra;
};

struct ChunkInfo {
    std::string kind;
    std::uint64_t size = 0;
    base::JsonObject extra;
};

struct ProjectManifest {
    std::string format{kFormatName};
    std::uint32_t version = kFormatVersion;
    std::uint32_t min_reader = kFormatVersion;
    std::string app_version{kAppVersion};
    // Seconds since 1970-01-01 UTC.
    std::int64_t created = 0;
    std::int64_t modified = 0;
    // By part name.
    std::map<std::string, PartInfo> parts;
    // By the key's text: the 64-digit hash text when written, any text when read.
    std::map<std::string, ChunkInfo> chunks;
    // "thumbnail.png" when the container holds one.
    std::optional<std::string> thumbnail;
    // Keys none of the above, in order, written after "thumbnail".
    base::JsonObject extra;
};

// The manifest of a save at `now` (seconds since 1970): format "vantor", app version "1.2.1";
// the remembered versions when the version is 3 or more (min_reader raised to 2 when lower),
// else 2 and 2; the remembered "created", else `now`; "modified" `now`; each part's compact
// JSON length with its remembered extra keys; each chunk's kind, length and remembered extra
// keys; "thumbnail.png" when there is a thumbnail; the remembered other keys. Damaged "bad part
// name {}" for a part whose name breaks the part-name rule.
std::expected<ProjectManifest, ProjectFileError> build_manifest(const ProjectFileData& data,
                                                                std::int64_t now);

// The JSON object, keys in the record's order; "thumbnail" left out when absent.
base::JsonValue manifest_value(const ProjectManifest& manifest);

// The JSON text: compact (the journal's form) or indented by two spaces (the container's), in
// both without a final line end.
std::string write_project_manifest(const ProjectManifest& manifest,
                                   base::JsonStyle style = base::JsonStyle::Compact);

// Parses a manifest. Required "format", "version", "min_reader", "app_version", "created",
// "modified" ("missing field `{}`" in that order); "parts" and "chunks" default to empty,
// "thumbnail" to none (null is none); any key given twice is "duplicate field `{}`"; parts
// need "size", chunks "kind" (the chunk-kind rule, else "bad chunk kind {}") and "size";
// versions are integers of 0 to 2^32 - 1, times signed 64-bit integers. A text too dense or
// too large to parse is refused as read_project_json says, for "manifest"; every other failure
// is Damaged "manifest: {reason} at line {} column {}".
std::expected<ProjectManifest, ProjectFileError> read_project_manifest(
    std::span<const std::uint8_t> bytes);

// What a reader requires of a parsed manifest, in this order: WrongFormat unless the format is
// "vantor"; Damaged "version {} readable from {}" when the version is 0 or min_reader is 0 or
// above the version; TooNew when min_reader is above 2.
std::expected<void, ProjectFileError> check_manifest(const ProjectManifest& manifest);

}  // namespace document::container
