/*
 * Turns raw caption text into lines and finished cues. PreparedText evens out the line ends first,
 * so that Lines can split at "\n" alone; a reader then passes text lines to
 * CueCollector::add_line, closes a cue with finish_cue and ends with take. The collector holds one
 * open cue at a time.
 */
#include "caption_lines.hpp"

#include "base/utf8.hpp"
#include "interchange/caption_text.hpp"
#include "interchange/caption_time.hpp"

namespace interchange {

std::expected<PreparedText, base::MediaError> PreparedText::prepare(
    std::string_view text, const base::MediaLimits& limits) {
    if (auto fits = limits.check_text_size(text.size()); !fits)
        return std::unexpected(std::move(fits).error());
    // The size was checked with the byte-order mark still counted.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    PreparedText prepared;
    if (text.find('\r') == std::string_view::npos) {
        // The view borrows the caller's text, which must outlive this object and the lines cut
        // from it.
        prepared.view_ = text;
        return prepared;
    }
    std::string& out = prepared.owned_.emplace();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else {
            out += '\n';
            // Skipping the "\n" of a "\r\n" pair keeps one line end from becoming two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return prepared;
}

std::optional<std::string_view> Lines::peek() const {
    if (done_) return std::nullopt;
    return rest_.substr(0, rest_.find('\n'));
}

std::optional<std::string_view> Lines::next() {
    if (done_) return std::nullopt;
    const std::size_t end = rest_.find('\n');
    const std::string_view line = rest_.substr(0, end);
    // A final "\n" ends the last line without opening another: "a\n" gives "a", while "a\n\n"
    // gives "a" and an empty line.
    if (end == std::string_view::npos || end + 1 == rest_.size()) {
        done_ = true;
    } else {
        rest_.remove_prefix(end + 1);
    }
    return line;
}

bool is_blank(std::string_view line) {
    return base::trim_white_space(line).empty();
}

std::optional<CueTimes> read_timing_line(std::string_view line) {
    const std::size_t arrow = line.find("-->");
    if (arrow == std::string_view::npos) return std::nullopt;
    const std::string_view after = base::trim_white_space(line.substr(arrow + 3));
    std::size_t end = 0;
    // Stops at the first white space, so settings after the end time are ignored: "00:02.000
    // align:start" leaves "00:02.000". A byte that does not decode counts as part of the time.
    while (end < after.size()) {
        std::size_t next = end;
        const auto c = base::decode_utf8(after, next);
        if (c && base::is_white_space(*c)) break;
        end = c ? next : end + 1;
    }
    const auto start_time = parse_caption_time(line.substr(0, arrow));
    const auto end_time = parse_caption_time(after.substr(0, end));
    if (!start_time || !end_time) return std::nullopt;
    return CueTimes{*start_time, *end_time};
}

void CueCollector::add_line(std::string_view line) {
    // Tests has_line_, not the text, because a line of markup alone cleans to nothing yet still
    // takes its place in the cue.
    if (has_line_) text_ += '\n';
    has_line_ = true;
    text_ += clean_caption_text(base::trim_end_white_space(line));
}

std::expected<void, base::MediaError> CueCollector::finish_cue(CueTimes times,
                                                               std::optional<std::string> speaker) {
    std::string text = std::move(text_);
    // Reset before the checks, so the next cue starts empty even when this one is refused.
    text_.clear();
    has_line_ = false;
    if (text.size() > limits_.max_caption_bytes)
        return std::unexpected(base::MediaError::limit("a caption is too long"));
    const base::Time end = times.end < times.start ? times.start : times.end;
    captions_.push_back({times.start, end, std::move(text), std::move(speaker)});
    if (captions_.size() > limits_.max_captions)
        return std::unexpected(base::MediaError::limit("too many captions"));
    return {};
}

std::expected<std::vector<document::Caption>, base::MediaError> CueCollector::take() && {
    if (captions_.empty()) return std::unexpected(base::MediaError::parse("no captions were found"));
    return std::move(captions_);
}

}  // namespace interchange
