#pragma once
// Reading every entry of a project container into memory under limits that keep a hostile or
// broken file from exhausting memory.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/container/bytes.hpp"
#include "document/container/container_entry.hpp"
#include "document/container/content_hash.hpp"
#include "document/container/project_file_error.hpp"

namespace document::container {

// The limits of one container; an entry may be exactly as large as its kind's limit.
struct ContainerLimits {
    std::uint64_t mimetype = 128;
    std::uint64_t manifest = 16'777'216;
    std::uint64_t document = 268'435'456;
    std::uint64_t thumbnail = 16'777'216;
    std::uint64_t part = 268'435'456;
    std::uint64_t chunk = 2'147'483'648;
    std::uint64_t other = 67'108'864;
    std::uint64_t entries = 200'000;        // folders included
    std::uint64_t total = 4'294'967'296;    // unpacked bytes of all entries but folders
    std::uint64_t ratio_above = 1'048'576;  // entries larger than this ...
    std::uint64_t ratio = 1000;             // ... are packed at most this much to 1

    // The limit of an entry kind (folders have none).
    std::uint64_t of(ContainerEntry::Kind kind) const;
};

struct ContainerChunk {
    std::string kind;
    Bytes bytes;
    friend bool operator==(const ContainerChunk&, const ContainerChunk&) = default;
};

// The entries kept from a container, by kind; folders are dropped.
struct ContainerEntries {
    std::optional<Bytes> mimetype;
    std::optional<Bytes> manifest;
    std::optional<Bytes> document;
    std::optional<Bytes> thumbnail;
    std::map<std::string, Bytes> parts;            // by part name
    std::map<ContentHash, ContainerChunk> chunks;  // by hash; a later kind replaces
    std::map<std::string, Bytes> others;           // by entry name
    friend bool operator==(const ContainerEntries&, const ContainerEntries&) = default;
};

// Every entry of the container at `path`, checked in directory order; within an entry the name,
// the first-entry rule, repetition, size, ratio, total, memory and content, so that the first
// rule broken is reported. Io: the file cannot be opened. NotAContainer: no readable ZIP
// directory, no entries, or a first entry other than a stored "mimetype". Limit: "{} entries",
// "{name} unpacks to {} bytes", "{name} is packed {} to 1", "{} bytes unpacked",
// "{name} does not fit in memory". Damaged: the ZIP reader's text for an entry it cannot open,
// a bad name as `classify_part_name` reports it, "{name} twice", "{name}: {reader's text}",
// "{name} is not the size it claims". {name} is the entry name in double quotes with a
// backslash before any double quote inside it. Buffers grow as data arrives, never past the
// declared size, so a file that lies about its sizes costs no more memory than its data.
std::expected<ContainerEntries, ProjectFileError> read_container(
    const std::filesystem::path& path, const ContainerLimits& limits = {});

// The "thumbnail.png" entry alone, none when there is none: every directory record passes the
// checks of `read_container` (the first a stored "mimetype" whose text names this format, as
// `check_mimetype` says), but only the mimetype and thumbnail data are read.
std::expected<std::optional<Bytes>, ProjectFileError> read_container_thumbnail(
    const std::filesystem::path& path, const ContainerLimits& limits = {});

}  // namespace document::container
