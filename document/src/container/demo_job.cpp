#include <system_error>

#include "document/container/project_file_form.hpp"
#include "document/container/project_jobs.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "platform/sys/remove_tree.hpp"
#include "project_texts.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

fs::path demo_path(const fs::path& folder) {
    return folder / (std::string(project_texts(ProjectText::demo_title)) + ".vproj");
}

}  // namespace

std::expected<fs::path, std::string> prepare_demo_project_job(const fs::path& folder,
                                                              const DemoBuilder& build) {
    const fs::path existing = demo_path(folder);
    std::error_code ec;
    if (fs::is_regular_file(existing, ec) && read_project_file(existing)) return existing;

    auto project = build(folder);
    if (!project) return std::unexpected(std::move(project).error());
    auto data = write_project_value(*project, {});
    if (!data) return std::unexpected(std::move(data).error());
    const fs::path path = demo_path(folder);
    auto written = write_project_file(path, *data, false);
    if (!written) return std::unexpected(written.error().display());
    return path;
}

TempFolderGuard::~TempFolderGuard() {
    (void)platform::sys::remove_tree(path_);
}

}  // namespace document::container
