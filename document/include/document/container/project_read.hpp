#pragma once
// Opening a project file: its container read under the limits, assembled, and built into a
// project with a fresh undo history, ready for a tab. Any thread.

#include <expected>
#include <filesystem>
#include <string>

#include "document/container/project_file_data.hpp"
#include "document/container/project_open_error.hpp"
#include "document/history/history.hpp"

namespace document::container {

struct OpenDocument {
    // The tab's name: project_name_from_path of `path`.
    std::string name;
    std::filesystem::path path;
    // What the next save writes back besides the project (the document left null).
    ProjectFileData kept;
    // One step "Opened" holding the project, saved.
    history::History history;
};

// read_container, read_project_parts, then the document model's read_project. Failures of the
// file become their DocumentOpenError by classify_project_open_error; a document the model
// refuses is logged as "a project does not hold together: {}" under vantor_app::document and
// is TooLarge for one of the model's limits, else Damaged. Reads the file and nothing else.
std::expected<OpenDocument, DocumentOpenError> read_project_file(const std::filesystem::path& path);

}  // namespace document::container
