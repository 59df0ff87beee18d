/*
 * Reads captions from WebVTT text and writes them back out. The reader cuts the prepared text into
 * blocks, requires the header block first, and then takes each block with a readable timing line
 * as one cue, whose lines pass through a CueCollector. Blocks it cannot use are passed over
 * without an error, so a read fails on the preparation, the header or a cue the collector refuses.
 */
#include "interchange/webvtt.hpp"

#include "base/utf8.hpp"
#include "caption_lines.hpp"
#include "caption_writing.hpp"
#include "interchange/caption_text.hpp"
#include "interchange/caption_time.hpp"

namespace interchange {
namespace {

// The blocks of the text, cut at every "\n\n" from the start, each without leading and trailing
// line feeds.
class Blocks {
  public:
    explicit Blocks(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> next() {
        if (done_) return std::nullopt;
        // For "a\n\n\nb" the cut falls after "a", and the third line feed is left at the front of
        // the rest, where the trimming below removes it.
        const std::size_t end = rest_.find("\n\n");
        std::string_view block = rest_.substr(0, end);
        if (end == std::string_view::npos) {
            done_ = true;
        } else {
            rest_.remove_prefix(end + 2);
        }
        while (block.starts_with('\n')) block.remove_prefix(1);
        while (block.ends_with('\n')) block.remove_suffix(1);
        // May be empty, for instance after a final "\n\n"; callers must treat that as a block
        // without lines, not as the end.
        return block;
    }

  private:
    std::string_view rest_;
    bool done_ = false;
};

std::optional<std::string_view> next_filled_line(Lines& lines) {
    auto line = lines.next();
    while (line && is_blank(*line)) line = lines.next();
    return line;
}

// The name of the line's first voice span, before its markup is cleaned.
std::optional<std::string> voice_of(std::string_view line) {
    const std::size_t open = line.find("<v");
    if (open == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(open + 2);
    // Classes follow the tag after a dot, so "<v.loud Mary>" gives "Mary". Without a space after
    // the classes there is no name, and the empty rest fails the search for '>'.
    if (rest.starts_with('.')) {
        const std::size_t space = rest.find(' ');
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    const std::size_t close = rest.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view name = base::trim_white_space(rest.substr(0, close));
    if (name.empty()) return std::nullopt;
    return decode_caption_entities(name);
}

bool skipped_block(std::string_view first_line) {
    return first_line.starts_with("NOTE") || first_line.starts_with("STYLE") ||
           first_line.starts_with("REGION");
}

}  // namespace

std::expected<std::vector<document::Caption>, base::MediaError> read_webvtt(
    std::string_view text, const base::MediaLimits& limits) {
    auto prepared = PreparedText::prepare(text, limits);
    if (!prepared) return std::unexpected(std::move(prepared).error());
    Blocks blocks(prepared->text());
    auto header = blocks.next();
    while (header && is_blank(*header)) header = blocks.next();
    if (!header || !header->starts_with("WEBVTT"))
        return std::unexpected(base::MediaError::parse("not a WebVTT file"));

    CueCollector cues(limits);
    while (const auto block = blocks.next()) {
        Lines lines(*block);
        auto timing = next_filled_line(lines);
        if (!timing || skipped_block(*timing)) continue;
        if (timing->find("-->") == std::string_view::npos) {
            // A first line without an arrow is taken as the cue's identifier, and the next filled
            // line must then hold the timing.
            timing = next_filled_line(lines);  // after the cue's identifier
            if (!timing || timing->find("-->") == std::string_view::npos) continue;
        }
        const auto times = read_timing_line(*timing);
        if (!times) continue;
        std::optional<std::string> speaker;
        while (const auto line = next_filled_line(lines)) {
            // The first line with a named voice span decides the speaker of the whole cue; later
            // names don't replace it.
            if (!speaker) speaker = voice_of(*line);
            cues.add_line(*line);
        }
        if (auto finished = cues.finish_cue(*times, std::move(speaker)); !finished)
            return std::unexpected(std::move(finished).error());
    }
    return std::move(cues).take();
}

std::string write_webvtt(std::span<const document::Caption> captions) {
    std::string out = "WEBVTT\n\n";
    for (const document::Caption& caption : captions) {
        out += format_caption_time(caption.start, '.');
        out += " --> ";
        out += format_caption_time(caption.end, '.');
        out += '\n';
        // The voice tag is left open, and its name is escaped so that a '>' in it cannot end the
        // tag early.
        if (has_speaker(caption)) {
            out += "<v ";
            out += escape_caption_text(speaker_text(*caption.speaker));
            out += '>';
        }
        append_text_lines(out, caption.text, escape_caption_text);
        // Ends the last text line and adds the empty line that separates cues.
        out += "\n\n";
    }
    return out;
}

}  // namespace interchange
