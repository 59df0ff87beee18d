/*
 * Chooses the folder for the demo project: under the data folder if there is one, otherwise under
 * a temporary folder made once per process. Only the temporary base is created here; the rest of
 * the path is just put together.
 */
#include "vantor_app/editor/documents/demo_folder.hpp"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "document/container/project_jobs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

std::expected<fs::path, std::string> make_private_folder() {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    // mkdtemp writes the generated name over the X characters in this string, so the path must be
    // read from it after the call.
    std::string pattern = ((error ? fs::path("/tmp") : temporary) / "lumora-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::unexpected(std::generic_category().message(errno));
    return fs::path(pattern);
}

// Made on the first call, by whichever thread makes it.
const std::expected<fs::path, std::string>& private_folder() {
    // Initialised once even with several threads calling. A failure is kept as well, so later
    // calls return the same error without trying again.
    static const std::expected<fs::path, std::string> folder = make_private_folder();
    return folder;
}

}  // namespace

std::expected<fs::path, std::string> demo_folder(const std::optional<fs::path>& data_folder) {
    const fs::path title{std::string(document::container::demo_project_title())};
    if (data_folder) return *data_folder / "Demo" / title;
    const auto& folder = private_folder();
    if (!folder) return std::unexpected(folder.error());
    return *folder / "Demo" / title;
}

}  // namespace vantor_app::editor
