/*
 * Makes a uniquely named folder for the encoder's statistics and removes it on destruction.
 */
#include "export/pass_folder.hpp"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "base/io_error.hpp"

namespace media {

std::expected<PassFolder, base::MediaError> PassFolder::create(
    const std::filesystem::path& beside) {
    const std::filesystem::path folder = beside.empty() ? std::filesystem::path(".") : beside;
    std::string name = (folder / ".passes-XXXXXX").string();
    // `mkdtemp` replaces the X's in place, so `name` then holds the real path.
    if (::mkdtemp(name.data()) == nullptr)
        return std::unexpected(base::MediaError::io(base::IoError::last().at_path(folder)));
    return PassFolder(std::move(name));
}

PassFolder::~PassFolder() {
    // A moved-from object has an empty path and must delete nothing.
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace media
