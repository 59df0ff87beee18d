#include "document/container/project_names.hpp"

#include <cstddef>

#include "base/utf8.hpp"
#include "ui/i18n/app_texts.hpp"

namespace document::container {
namespace {

// Invalid UTF-8 sequences replaced by U+FFFD, one per undecodable byte.
std::string lossy_text(std::string_view bytes) {
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (auto cp = base::decode_utf8(bytes, pos)) {
            base::append_utf8(out, *cp);
        } else {
            base::append_utf8(out, U'\uFFFD');
            ++pos;
        }
    }
    return out;
}

// The last component that names something; empty for "", "/" and names ending in "..".
// Trailing separators and "." components name the folder before them.
std::filesystem::path last_name(const std::filesystem::path& path) {
    std::filesystem::path named = path;
    while ((named.filename().empty() || named.filename() == ".") && named.has_relative_path())
        named = named.parent_path();
    std::filesystem::path name = named.filename();
    if (name == "." || name == "..") return {};
    return name;
}

// The part before the last ".", unless the only "." is the first character.
std::string stem_of(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::filesystem::path backup_path(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    const bool has_extension = name != ".." && dot != std::string::npos && dot != 0;
    const std::string backup =
        has_extension ? name.substr(0, dot) + ".bak." + name.substr(dot + 1) : name + ".bak";
    return path.parent_path() / backup;
}

std::string project_name_from_path(const std::filesystem::path& path) {
    const std::filesystem::path name = last_name(path);
    if (name.empty()) return std::string(ui::app_texts(ui::AppText::untitled));
    return lossy_text(name.native());
}

std::string captions_file_stem(std::string_view tab_name) {
    const std::filesystem::path name = last_name(std::filesystem::path(tab_name));
    if (name.empty()) return "captions";
    return stem_of(name.native());
}

}  // namespace document::container
