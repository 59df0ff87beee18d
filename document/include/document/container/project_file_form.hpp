#pragma once
// A project and its file form: the document model's side of reading and saving containers and
// journals.

#include <expected>
#include <string>

#include "document/container/project_file_data.hpp"
#include "document/document_error.hpp"
#include "document/project.hpp"

namespace document {

struct ProjectFromFile {
    Project project;
    // Everything of the file data but the document, kept so that the next save writes it back.
    container::ProjectFileData rest;
};

// The project of `data.document` (read_project of the document value, with its checks), and
// the rest of the file data.
std::expected<ProjectFromFile, DocumentError> read_project(container::ProjectFileData data);

// The file data of a save: `kept` (what the document remembers of its file: manifest keys,
// extras, carried entries, versions, parts, chunks, thumbnail) with `project`'s document value.
// Fails with the document writer's text when a media path is not valid text.
std::expected<container::ProjectFileData, std::string> write_project_value(
    const Project& project, const container::ProjectFileData& kept);

}  // namespace document
