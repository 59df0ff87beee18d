#pragma once
// Line placement: one broken line of a paragraph in its slot becomes a TextLine. The glyphs of
// the runs in the line are sliced out, a hyphenated line gets its hyphen, word spaces (and
// letter spacing when needed) are spread for justification, the runs are put in visual order,
// tabs go to their stops with their leaders, the line is aligned, and every glyph gets its
// absolute position; then the character boxes and decorations are derived. Line 0 also gets
// the paragraph's large initial.

#include <cstdint>
#include <span>
#include <vector>

#include "text/itemization.hpp"
#include "text/line_breaking.hpp"
#include "text/line_metrics.hpp"
#include "text/text_line.hpp"

namespace text {

// What every line of one paragraph shares.
struct ParagraphPlacement {
    std::uint64_t paragraph_index = 0;
    const TextParagraph* paragraph = nullptr;
    const ItemizedParagraph* itemized = nullptr;
    InitialSetup initial;
    float initial_baseline = 0;          // where line 0's initial stands
    std::vector<std::size_t> graphemes;  // grapheme cluster boundaries of the text
    SortedTabStops stops;
    float largest_size = 0;  // of the spans
};

ParagraphPlacement paragraph_placement(std::uint64_t paragraph_index,
                                       const TextParagraph& paragraph,
                                       const ItemizedParagraph& itemized, InitialSetup initial);

// The visual order of slices at these bidirectional levels (rule L2): the slice index at each
// visual position, from the left.
std::vector<std::size_t> visual_order(std::span<const std::uint8_t> levels);

// Whether c carries word spacing: U+0020 and the White_Space characters from U+00A0 on, less
// U+2007, U+2028, U+2029 and U+202F.
bool is_space_character(char32_t c);

// Line i in its slot (found) in `frame`, measured as `metrics`. Justification follows the
// alignment code and whether the line ends at a forced break (the last line always does,
// except with code 3, which justifies every line).
TextLine place_line(const ParagraphPlacement& paragraph, std::size_t i, const LineRange& range,
                    const LineSlot& slot, const TextFrame& frame, const LineMetrics& metrics);

}  // namespace text
