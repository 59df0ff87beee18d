#pragma once
// Media file paths as the "file://" URLs of timeline files, and the rule by which a reference
// read from such a file becomes a media item's path.

#include <filesystem>
#include <string>
#include <string_view>

namespace interchange {

// "file://" and the path's bytes, a "/" first when the path does not begin with one (so "" gives
// "file:///"): ASCII letters, digits and - . / : _ ~ as they are, every other byte as %XX with
// upper-case digits. Any byte of a Linux file name, backslashes and bytes that are not UTF-8
// included, comes back from the URL.
std::string path_to_file_url(const std::filesystem::path& path);

// A text beginning with "file://" loses it and then a following "localhost"; the rest is
// percent-decoded (%XX in either case; any other "%" stays) and read as UTF-8, ill-formed
// sequences becoming U+FFFD. Any other text is given back unchanged.
std::string file_url_to_path(std::string_view text);

// What a reader stores for a media reference of a file.
struct MediaReference {
    std::filesystem::path path;
    // Whether the media code may open it: an absolute path without a NUL byte, from a plain
    // path or from a "file://" URL whose host is empty or "localhost".
    bool local = false;

    friend bool operator==(const MediaReference&, const MediaReference&) = default;
};

// A local reference gives its decoded path; any other keeps its text unchanged, for display and
// relinking: a web address, a remote file URL or a relative path, none of which the media code
// opens, since it opens only absolute paths without NUL bytes.
MediaReference media_reference(std::string_view text);

}  // namespace interchange
