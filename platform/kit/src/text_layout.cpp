/*
 * Breaks text into visual lines and maps between byte offsets and points. measure() splits at line
 * breaks and, given a width, wraps each paragraph; the queries then work on the stored lines. A
 * line break belongs to no line's range, whereas a wrapped line ends exactly where the next
 * begins, and the queries tell the two apart by that. Even empty text gives one line, which the
 * lookups depend on.
 */
#include "platform/kit/text_layout.hpp"

#include <algorithm>
#include <cmath>

namespace platform::kit {

namespace {

// Where the line starting at `start` of a paragraph ends when it may be at most `width` wide:
// after the last space that fits (spaces may hang past the edge), else after the last
// character that fits, else after one character. Only the line's own prefixes are measured,
// so a long paragraph costs its length times the line's.
std::size_t wrap_end(std::string_view paragraph, std::size_t start, float width,
                     const ui::TextStyle& style, ui::TextSystem& text_system) {
    // With every character 1 wide and a width of 3, "ab cd" stops at "c": the space hangs past
    // "ab", so the line ends at 3 and the next holds "cd".
    std::size_t fit = start;
    std::optional<std::size_t> after_space;
    for (std::size_t at = start; at < paragraph.size();) {
        const std::size_t next = next_grapheme(paragraph, at);
        const bool space_before = paragraph[next - 1] == ' ';
        if (!space_before &&
            text_system.line_width(paragraph.substr(start, next - start), style) > width)
            break;
        fit = at = next;
        if (space_before) after_space = next;
    }
    if (fit == paragraph.size()) return fit;
    if (after_space) return *after_space;
    // Taking at least one grapheme keeps the loop in measure() moving when the width is too small
    // for any.
    return fit > start ? fit : next_grapheme(paragraph, start);
}

}  // namespace

TextLayout TextLayout::measure(std::string_view text, const ui::TextStyle& style,
                               ui::TextSystem& text_system, std::optional<float> wrap_width) {
    TextLayout layout;
    layout.line_height_ = style.line_height;
    auto add_line = [&](std::size_t from, std::string_view line) {
        layout.lines_.push_back({{from, from + line.size()},
                                 layout.height(),
                                 LineGeometry::measure(line, style, text_system)});
    };
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view paragraph = text.substr(start, end - start);
        if (!wrap_width) {
            add_line(start, paragraph);
        } else {
            std::size_t first = 0;
            // The body runs once even for an empty paragraph, so that a blank line still takes up
            // a row.
            do {
                const std::size_t stop =
                    wrap_end(paragraph, first, *wrap_width, style, text_system);
                add_line(start + first, paragraph.substr(first, stop - first));
                first = stop;
            } while (first < paragraph.size());
        }
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    return layout;
}

float TextLayout::width() const {
    float widest = 0;
    for (const VisualLine& line : lines_) widest = std::max(widest, line.geometry.width());
    return widest;
}

// Finds the last line that starts at or before the offset. An offset on a wrap boundary therefore
// belongs to the later line, while one at a line break stays on the line before it.
std::size_t TextLayout::line_of(std::size_t offset) const {
    auto after = std::upper_bound(
        lines_.begin(), lines_.end(), offset,
        [](std::size_t o, const VisualLine& line) { return o < line.range.start; });
    return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin()) - 1;
}

ui::Point TextLayout::position_of(std::size_t offset) const {
    const VisualLine& line = lines_[line_of(offset)];
    // An offset beyond the line's end is placed at the end.
    const std::size_t local = std::min(offset, line.range.end) - line.range.start;
    return {line.geometry.x_of(local), line.y};
}

std::size_t TextLayout::offset_on_line(std::size_t index, float x) const {
    const VisualLine& line = lines_[index];
    std::size_t offset = line.range.start + line.geometry.offset_at(x);
    // The end of a wrapped line is where the next one starts: stay before its last character.
    const bool wrapped =
        index + 1 < lines_.size() && lines_[index + 1].range.start == line.range.end;
    // For a wrapped line "ab " covering 0 to 3, a point far to the right would give 3, which
    // line_of() puts on the next line; the result is 2 instead.
    if (wrapped && offset == line.range.end && line.geometry.offsets().size() > 1) {
        offset = line.range.start + line.geometry.offsets()[line.geometry.offsets().size() - 2];
    }
    return offset;
}

std::size_t TextLayout::offset_at(ui::Point point) const {
    // Points above the text fall on the first line and points below it on the last. With a line
    // height of 16, y = 20 is row 1 and y = -3 is row -1, clamped to 0.
    const float row = std::floor(point.y / line_height_);
    const auto index =
        static_cast<std::size_t>(std::clamp(row, 0.f, static_cast<float>(lines_.size() - 1)));
    return offset_on_line(index, point.x);
}

std::vector<ui::Bounds> TextLayout::selection_rects(TextRange range) const {
    std::vector<ui::Bounds> rects;
    if (range.empty()) return rects;
    const float break_width = line_height_ / 4;  // a selected line break shows as a sliver
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const VisualLine& line = lines_[i];
        if (range.end < line.range.start || range.start > line.range.end) continue;
        const std::size_t s = std::max(range.start, line.range.start) - line.range.start;
        const std::size_t e = std::min(range.end, line.range.end) - line.range.start;
        const bool hard_break = i + 1 < lines_.size() && lines_[i + 1].range.start > line.range.end;
        const bool through_break = hard_break && range.end > line.range.end;
        const float x0 = line.geometry.x_of(s);
        const float w = line.geometry.x_of(e) - x0 + (through_break ? break_width : 0);
        // Drops lines that touch the range without showing any of it.
        if (w > 0) rects.push_back({{x0, line.y}, {w, line_height_}});
    }
    return rects;
}

// The caller supplies x, so it can keep one column over several moves through shorter lines. An
// empty result means there is no line above.
std::optional<std::size_t> TextLayout::offset_above(std::size_t offset, float x) const {
    const std::size_t line = line_of(offset);
    if (line == 0) return std::nullopt;
    return offset_on_line(line - 1, x);
}

std::optional<std::size_t> TextLayout::offset_below(std::size_t offset, float x) const {
    const std::size_t line = line_of(offset);
    if (line + 1 >= lines_.size()) return std::nullopt;
    return offset_on_line(line + 1, x);
}

}  // namespace platform::kit
