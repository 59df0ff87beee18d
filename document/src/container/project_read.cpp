/*
 * Opens a project in three steps, from container entries to parsed parts to the Project model, and
 * stops at the first failure with an error fit for the user.
 */
#include "document/container/project_read.hpp"

#include "document/container/container_read.hpp"
#include "document/container/parts_read.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_write.hpp"

namespace document::container {

std::expected<OpenDocument, DocumentOpenError> read_project_file(
    const std::filesystem::path& path) {
    auto entries = read_container(path);
    if (!entries) return std::unexpected(classify_project_open_error(std::move(entries).error()));
    auto data = read_project_parts(std::move(*entries), true);
    if (!data) return std::unexpected(classify_project_open_error(std::move(data).error()));
    auto read = read_project(std::move(*data));
    // The parts were readable but the model refused them, so this error has its own conversion.
    if (!read) return std::unexpected(refused_document_error(read.error()));
    // The project goes into the history, while the remaining file data is kept beside it.
    return OpenDocument{project_name_from_path(path), path, std::move(read->rest),
                        history::History(std::move(read->project), true)};
}

}  // namespace document::container
