/*
 * Reads timed subtitle cues into captions and writes captions as numbered SubRip cues. Reading
 * goes line by line: a timing line opens a cue, the lines up to the next blank one are its text,
 * and the collector then closes it. Numbers in the input are not used, and writing counts from 1.
 */
#include "interchange/subrip.hpp"

#include "caption_lines.hpp"
#include "caption_writing.hpp"
#include "interchange/caption_time.hpp"

namespace interchange {

std::expected<std::vector<document::Caption>, base::MediaError> read_subtitles(
    std::string_view text, const base::MediaLimits& limits) {
    auto prepared = PreparedText::prepare(text, limits);
    if (!prepared) return std::unexpected(std::move(prepared).error());
    Lines lines(prepared->text());
    CueCollector cues(limits);
    while (true) {
        auto line = lines.next();
        while (line && is_blank(*line)) line = lines.next();
        if (!line) break;
        if (line->find("-->") == std::string_view::npos) {
            // One line before the timing line is allowed; without a timing line after it both go.
            line = lines.next();
            if (!line) break;
            if (line->find("-->") == std::string_view::npos) continue;
        }
        const auto times = read_timing_line(*line);
        while (true) {
            // Only blank lines end the text, so a text line that contains an arrow stays text.
            const auto next = lines.peek();
            if (!next || is_blank(*next)) break;
            lines.next();
            if (times) cues.add_line(*next);
        }
        // The text under an unreadable timing line has been consumed by now, so it cannot be
        // mistaken for the start of another cue.
        if (!times) continue;
        if (auto finished = cues.finish_cue(*times, std::nullopt); !finished)
            return std::unexpected(std::move(finished).error());
    }
    return std::move(cues).take();
}

std::string write_subrip(std::span<const document::Caption> captions) {
    std::string out;
    std::size_t number = 0;
    for (const document::Caption& caption : captions) {
        out += std::to_string(++number);
        out += '\n';
        out += format_caption_time(caption.start, ',');
        out += " --> ";
        out += format_caption_time(caption.end, ',');
        out += '\n';
        const std::string body = has_speaker(caption)
                                     ? speaker_text(*caption.speaker) + ": " + caption.text
                                     : caption.text;
        append_text_lines(out, body, [](std::string_view line) { return std::string(line); });
        // Leaves the blank line at which read_subtitles ends a cue.
        out += "\n\n";
    }
    return out;
}

}  // namespace interchange
