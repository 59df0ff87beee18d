/*
 * Takes the lower-case extension from the last component of a path by text alone, without looking
 * at the disk.
 */
#include "interchange/file_kind.hpp"

#include <string_view>

#include "base/utf8.hpp"

namespace interchange {

std::string file_extension(const std::filesystem::path& path) {
    std::string_view p = path.native();
    // One cut can expose another: "clip.mov/./" becomes "clip.mov/.", then "clip.mov/" and at last
    // "clip.mov".
    while (true) {
        while (p.size() > 1 && p.ends_with('/')) p.remove_suffix(1);
        if (p.size() > 2 && p.ends_with("/.")) {
            p.remove_suffix(1);
            continue;
        }
        break;
    }
    const std::size_t slash = p.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? p : p.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot in first place marks a hidden name, so ".mov" has no extension.
    if (name == ".." || dot == std::string_view::npos || dot == 0) return {};
    std::string extension = base::replace_invalid_utf8(name.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

}  // namespace interchange
