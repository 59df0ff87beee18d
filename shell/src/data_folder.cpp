/*
 * Finds the app's folders from its bundle id, so the identity must be published first. Logs live
 * inside the data folder, and a missing data folder means none for logs.
 */
#include "shell/data_folder.hpp"

#include "platform/sys/data_folder.hpp"
#include "shell/app.hpp"

namespace shell {

std::optional<std::filesystem::path> data_folder() {
    return platform::sys::data_folder(app_identity().bundle_id);
}

std::optional<std::filesystem::path> cache_folder() {
    return platform::sys::cache_folder(app_identity().bundle_id);
}

std::optional<std::filesystem::path> logs_folder() {
    auto folder = data_folder();
    if (folder) *folder /= "logs";
    return folder;
}

}  // namespace shell
