#include "document/container/project_file_form.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "document/project_json.hpp"

namespace document {

namespace {

// Arrays from this length on free their items on the data-parallel pool; containers deeper
// than the clips of a track are freed as they are.
constexpr std::size_t parallel_release = 1024;
constexpr int release_depth = 6;

// Frees a read document, a long array's items in parallel.
void release(base::JsonValue& v, int depth) {
    if (base::JsonArray* items = v.as_array()) {
        if (items->size() >= parallel_release) {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, items->size()), [&](auto range) {
                for (std::size_t i = range.begin(); i != range.end(); ++i)
                    (*items)[i] = base::JsonValue();
            });
        } else if (depth < release_depth) {
            for (base::JsonValue& item : *items) release(item, depth + 1);
        }
    } else if (base::JsonObject* object = v.as_object(); object && depth < release_depth) {
        for (std::size_t i = 0; i < object->size(); ++i)
            release(*object->find((*object)[i].key), depth + 1);
    }
    v = base::JsonValue();
}

}  // namespace

std::expected<ProjectFromFile, DocumentError> read_project(container::ProjectFileData data) {
    auto project = read_project(data.document);
    if (!project) return std::unexpected(std::move(project).error());
    release(data.document, 0);
    return ProjectFromFile{std::move(*project), std::move(data)};
}

std::expected<container::ProjectFileData, std::string> write_project_value(
    const Project& project, const container::ProjectFileData& kept) {
    auto document = write_project_value(project);
    if (!document) return std::unexpected(std::move(document).error());
    container::ProjectFileData data = kept;
    data.document = std::move(*document);
    data.format_version = container::kFormatVersion;
    data.upgraded_from_v1 = false;
    return data;
}

}  // namespace document
