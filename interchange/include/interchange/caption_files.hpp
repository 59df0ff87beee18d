#pragma once
// Caption files: WebVTT when the name's extension is "vtt" in any case, SubRip otherwise, for
// reading and writing alike.

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "document/sequence.hpp"

namespace interchange {

// Every caption of the file in file order, or the display text of the error: those of
// read_text_file under the default media limits (size, encoding, a file that is no regular
// file), then those of read_subtitles or read_webvtt, as "could not parse: not a WebVTT file".
std::expected<std::vector<document::Caption>, std::string> read_captions_file(
    const std::filesystem::path& path);

// Replaces the file with the captions' document by replace_file_atomically, whose failure
// text it gives.
std::expected<void, std::string> write_captions_file(std::span<const document::Caption> captions,
                                                     const std::filesystem::path& path);

}  // namespace interchange
