/*
 * Decides from a path's extension alone whether a file can be opened and whether it is media
 * rather than a document. Both questions use one table of lower-case extensions whose document
 * entries come first; the file system is not consulted.
 */
#include "base/openable_types.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "base/utf8.hpp"

namespace base {
namespace {

// The number of document entries at the front of `openable`. has_media_extension skips that many,
// so adding or removing a document extension means changing this as well.
constexpr std::size_t document_count = 5;

constexpr std::array<std::string_view, 34> openable = {
    "vproj", "fcpxml", "xml",  "edl",  "otio",                             // documents
    "mov",   "mp4",    "m4v",  "avi",  "mkv",  "mts", "m2ts", "3gp", "webm",  // video
    "wav",   "wave",   "aif",  "aiff", "mp3",  "m4a", "aac",  "flac", "caf", "ogg", "opus",
    "png",   "jpg",    "jpeg", "heic", "tif",  "tiff", "gif", "bmp", "webp",
};

// Changes just A to Z, whatever the locale, and leaves other bytes alone.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The text after the last dot of the last component; none for a hidden name such as ".mov",
// a name without a dot, or a component that is not a plain name.
std::optional<std::string> extension_of(const std::filesystem::path& path) {
    std::string_view text = path.native();
    while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
    const auto slash = text.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name == "/") return std::nullopt;
    // "a.tar.gz" gives "gz", and "clip.mov/" gives "mov" because trailing slashes are gone by now.
    // A name ending in a dot gives an empty extension, which matches no entry.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return std::string(name.substr(dot + 1));
}

}  // namespace

std::vector<std::string> openable_extensions() {
    return {openable.begin(), openable.end()};
}

bool is_openable_path(const std::filesystem::path& path) {
    const auto ext = extension_of(path);
    if (!ext || !is_valid_utf8(*ext)) return false;
    return std::ranges::any_of(openable, [&](std::string_view entry) {
        // Lowers the path's side alone, which is why table entries must be written in lower case.
        return entry.size() == ext->size() &&
               std::ranges::equal(entry, *ext, [](char a, char b) { return a == ascii_lower(b); });
    });
}

// True for "clip.MOV", false for "cut.xml", which is openable but a document.
bool has_media_extension(const std::filesystem::path& path) {
    auto ext = extension_of(path);
    if (!ext) return false;
    std::ranges::transform(*ext, ext->begin(), ascii_lower);
    return std::ranges::find(openable.begin() + document_count, openable.end(), *ext) !=
           openable.end();
}

}  // namespace base
