#pragma once
// One file on disk into a media item ready to join a project: its fingerprint, name, kind,
// duration and sizes. Still pictures are told by their extension and measured from their
// headers; anything else is probed, and sounds the probe cannot read are decoded instead.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/media_error.hpp"
#include "document/media_item.hpp"

namespace shell {

// The largest picture file read whole.
inline constexpr std::uint64_t max_picture_file_bytes = 268'435'456;

// The item of the file at `path` with identifier `id`, or the failure's text: the fingerprint's,
// a picture's, "no picture or sound", the probe's, or the probe's and the sound decoder's joined.
std::expected<document::MediaItem, std::string> import_media_item(const std::filesystem::path& path,
                                                                  std::uint64_t id);

// The whole regular file, or "the file is too large" past max_picture_file_bytes, or the system's
// text. Never blocks on a FIFO or device.
std::expected<std::vector<std::uint8_t>, std::string> read_picture_file(
    const std::filesystem::path& path);

// "{media error}; {audio error}".
std::string join_media_errors(const base::MediaError& probe, const base::AudioError& decode);

// The text after the last dot of the file name, in lower case; empty for a name that is only a
// leading dot and a word, for "..", and for a name without a dot.
std::string file_extension(const std::filesystem::path& path);

}  // namespace shell
