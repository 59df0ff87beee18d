/*
 * Provides the demo project's title, its file path and the job that makes sure the file exists.
 * The job reuses a readable file, and otherwise builds the project, serializes it and writes it to
 * the same path.
 */
#include <system_error>

#include "document/container/project_file_form.hpp"
#include "document/container/project_jobs.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "platform/sys/remove_tree.hpp"
#include "project_texts.hpp"

namespace document::container {
namespace fs = std::filesystem;

std::string_view demo_project_title() {
    return project_texts(ProjectText::demo_title);
}

fs::path demo_project_file(const fs::path& folder) {
    return folder / (std::string(demo_project_title()) + ".vproj");
}

std::expected<fs::path, std::string> prepare_demo_project_job(const fs::path& folder,
                                                              const DemoBuilder& build) {
    const fs::path file = demo_project_file(folder);
    std::error_code ec;
    // An existing file must also read back as a project; one that does not, or cannot be examined,
    // leads to a new build.
    if (fs::is_regular_file(file, ec) && read_project_file(file)) return file;

    auto project = build(folder);
    if (!project) return std::unexpected(std::move(project).error());
    auto data = write_project_value(*project, {});
    if (!data) return std::unexpected(std::move(data).error());
    auto written = write_project_file(file, *data, false);
    if (!written) return std::unexpected(written.error().display());
    return file;
}

// Clean-up is best effort: the result is dropped, as a destructor cannot return it.
TempFolderGuard::~TempFolderGuard() {
    (void)platform::sys::remove_tree(path_);
}

}  // namespace document::container
