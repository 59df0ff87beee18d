/*
 * Converts between the stored document value and the Project model, with the rest of the file's
 * data carried alongside for a later save.
 */
#include "document/container/project_file_form.hpp"

#include "document/project_json.hpp"

namespace document {

std::expected<ProjectFromFile, DocumentError> read_project(container::ProjectFileData data) {
    auto project = read_project(data.document);
    if (!project) return std::unexpected(std::move(project).error());
    // The project now holds the content, so the JSON tree is dropped instead of travelling on with
    // the rest.
    data.document = base::JsonValue();
    return ProjectFromFile{std::move(*project), std::move(data)};
}

std::expected<container::ProjectFileData, std::string> write_project_value(
    const Project& project, const container::ProjectFileData& kept) {
    auto document = write_project_value(project);
    if (!document) return std::unexpected(std::move(document).error());
    // Works on a copy, so kept stays as it was.
    container::ProjectFileData data = kept;
    data.document = std::move(*document);
    data.format_version = container::kFormatVersion;
    data.upgraded_from_v1 = false;
    return data;
}

}  // namespace document
