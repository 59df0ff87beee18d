#pragma once
// Reading an autosave journal back into the file data of its project, through the same checks
// that a project file passes, under limits that bound the memory one journal can take.

#include <cstdint>
#include <expected>
#include <filesystem>

#include "document/container/project_file_data.hpp"
#include "document/container/project_file_error.hpp"

namespace document {

struct JournalLimits {
    std::uint64_t state = 553'648'128;
    std::uint64_t chunks = 200'000;
    std::uint64_t chunk = 2'147'483'648;
    std::uint64_t total = 4'294'967'296;
};

// The file data of the journal folder `folder`: "state.json" read whole (at most `state`
// bytes), the manifest's chunk count checked (Limit "{count} chunks"), the part names checked
// (Damaged "part name {quoted}"), each listed chunk's file "chunks/<key>.<kind>" read (Damaged
// "chunk id {quoted}" for a key that is no hash text; at most `chunk` bytes each, Limit
// "{total} bytes of chunks" past `total`), then all of it assembled by `read_project_parts`
// without the mimetype check. Io for a missing or unreadable file; the reader's Limit for a
// file over its limit; Damaged "journal state: {}" for a state that is not one.
std::expected<container::ProjectFileData, container::ProjectFileError> read_autosave_journal(
    const std::filesystem::path& folder, const JournalLimits& limits = {});

}  // namespace document
