#pragma once
// Writing one full state of a project, in its file form, into the project's autosave journal.

#include <cstdint>
#include <expected>

#include "document/container/project_file_data.hpp"
#include "document/container/project_file_error.hpp"
#include "document/recovery/autosave_journal.hpp"

namespace document {

// Whole seconds since 1970-01-01 UTC on the system clock; 0 before 1970.
std::int64_t seconds_since_1970();

// Writes `data` into the journal as `write_journal_content` does: its chunks as chunk files
// and "state.json" holding the compact manifest that `build_manifest` gives for `now` (seconds
// since 1970, the manifest's "modified"), the document and the parts. A manifest failure
// (Damaged "bad part name {}") ends the call before anything is written.
std::expected<JournalWritten, container::ProjectFileError> write_autosave_journal(
    AutosaveJournal& journal, const container::ProjectFileData& data, std::int64_t now);

// The same at the present time of the system clock.
std::expected<JournalWritten, container::ProjectFileError> write_autosave_journal(
    AutosaveJournal& journal, const container::ProjectFileData& data);

}  // namespace document
