// One caption reader (LUMORA_FUZZ_CAPTIONS_WEBVTT picks WebVTT over SubRip) under the default
// media limits, as the caption import reads: the captions it gives are written in the same kind
// and read back as the writer puts them, each text line without its trailing white space and
// blank lines left out, a speaker's control characters as spaces.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/media_limits.hpp"
#include "base/utf8.hpp"
#include "caption_writing.hpp"
#include "interchange/subrip.hpp"
#include "interchange/webvtt.hpp"
#include "support/fuzz_check.hpp"

namespace {

// Whether a caption's text holds one of `characters`, or "{\" (an override's start): a text
// that holds it once read (its markup removed, as "{<i></i>\" is) is written so, escaping having
// no form for it, and reading it again drops an override from there.
bool holds(const std::vector<document::Caption>& captions, std::string_view characters) {
    return std::ranges::any_of(captions, [&](const document::Caption& c) {
        return c.text.find_first_of(characters) != std::string::npos ||
               c.text.find("{\\") != std::string::npos;
    });
}

#ifdef LUMORA_FUZZ_CAPTIONS_WEBVTT
constexpr auto read_captions = interchange::read_webvtt;
constexpr auto write_captions = interchange::write_webvtt;

bool written_as_read(const std::vector<document::Caption>& captions) {
    return !holds(captions, "");
}
#else
constexpr auto read_captions = interchange::read_subtitles;
constexpr auto write_captions = interchange::write_subrip;

// SubRip is written unescaped, so a text that holds markup or an entity once its own markup
// and entities were read does not come back as it was.
bool written_as_read(const std::vector<document::Caption>& captions) {
    return !holds(captions, "<&");
}
#endif

// The text as the writer writes it: lines that are not blank, without trailing white space.
std::string written_text(std::string_view text) {
    std::string out;
    while (true) {
        const std::size_t end = text.find('\n');
        const std::string_view line = base::trim_end_white_space(text.substr(0, end));
        if (!line.empty()) {
            if (!out.empty()) out += '\n';
            out += line;
        }
        if (end == std::string_view::npos) return out;
        text.remove_prefix(end + 1);
    }
}

// A speaker as the writer writes it (control characters as spaces), then trimmed as read.
std::optional<std::string> written_speaker(const std::optional<std::string>& speaker) {
    if (!speaker) return std::nullopt;
    const std::string written = interchange::speaker_text(*speaker);
    const std::string_view trimmed = base::trim_white_space(written);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

void print(const std::vector<document::Caption>& captions) {
    std::fprintf(stderr, "captions:\n");
    for (const document::Caption& c : captions)
        std::fprintf(stderr, "  %lld/%lld %lld/%lld [%s] %s\n", static_cast<long long>(c.start.num),
                     static_cast<long long>(c.start.den), static_cast<long long>(c.end.num),
                     static_cast<long long>(c.end.den), c.text.c_str(),
                     c.speaker ? c.speaker->c_str() : "-");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const base::MediaLimits limits;
    auto captions = read_captions(fuzz::as_text(data, size), limits);
    if (!captions || !written_as_read(*captions)) return 0;
    const std::string written = write_captions(*captions);
    const auto again = read_captions(written, limits);
    if (!again) fuzz::broken_promise("written captions read back", written);
    for (document::Caption& c : *captions) {
        c.text = written_text(c.text);
        c.speaker = written_speaker(c.speaker);
    }
    if (*again != *captions) {
        print(*captions);
        print(*again);
        fuzz::broken_promise("written captions read back as written");
    }
    return 0;
}
