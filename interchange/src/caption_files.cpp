/*
 * Picks the caption format from the path's extension, in both directions: "vtt" is read and
 * written as WebVTT, anything else goes through the SubRip pair. A failed read, of the file or of
 * its captions, comes back as the error's text alone.
 */
#include "interchange/caption_files.hpp"

#include "base/text_file.hpp"
#include "interchange/file_kind.hpp"
#include "interchange/subrip.hpp"
#include "interchange/text_replace.hpp"
#include "interchange/webvtt.hpp"

namespace interchange {
namespace {

bool is_webvtt(const std::filesystem::path& path) {
    return file_extension(path) == "vtt";
}

}  // namespace

std::expected<std::vector<document::Caption>, std::string> read_captions_file(
    const std::filesystem::path& path) {
    const base::MediaLimits limits;
    auto text = base::read_text_file(limits, path);
    if (!text) return std::unexpected(text.error().text());
    auto captions = is_webvtt(path) ? read_webvtt(*text, limits) : read_subtitles(*text, limits);
    if (!captions) return std::unexpected(captions.error().text());
    return std::move(*captions);
}

std::expected<void, std::string> write_captions_file(std::span<const document::Caption> captions,
                                                     const std::filesystem::path& path) {
    // The document is built in full before the path is touched.
    const std::string document = is_webvtt(path) ? write_webvtt(captions) : write_subrip(captions);
    return replace_file_atomically(path, document);
}

}  // namespace interchange
