#pragma once
// Reading a text file that the user imports, in whatever encoding it was saved.

#include <expected>
#include <filesystem>
#include <string>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"

namespace base {

// The whole text of the regular file at `path`, as UTF-8:
// - after an EF BB BF mark, the rest must be UTF-8, else Parse "the text is not valid UTF-8";
// - after an FF FE or FE FF mark, UTF-16 little- or big-endian (an odd last byte is ignored),
//   else Parse "the text is not valid UTF-16";
// - without a mark, valid UTF-8 unchanged, anything else as Windows-1252 (its five undefined
//   bytes become U+FFFD).
// A file over `max_text_bytes` is refused from its size before anything is read: Limit
// "{size} bytes is more than {limit}"; one that grows past the limit while read is refused
// too. A file that cannot be opened or read, or is no regular file, gives Io.
std::expected<std::string, MediaError> read_text_file(const MediaLimits& limits,
                                                      const std::filesystem::path& path);

}  // namespace base
