#pragma once
// The text layout entry: paragraphs flowed through the frames of one area. Every paragraph is
// sanitised (the caller's records are never changed), the area becomes one frame per column,
// paragraphs are laid out one after another from the start position, a paragraph is laid out
// again when its keep rules or the keep-with-next of the paragraph before ask for it (at most
// 2 × paragraphs + 8 times per call), and the lines of every frame are moved for the area's
// vertical alignment. Nothing is an error: bad numbers are clamped, an invalid area gives no
// frames, and text without room is reported as overflow.
//
// The context is used exclusively for the call; layouts with different contexts may run at
// once on different threads.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "text/layout_records.hpp"
#include "text/paragraph_layout.hpp"
#include "text/text_context.hpp"
#include "text/text_line.hpp"

namespace text {

struct AreaUsage {
    std::uint64_t first_line = 0;  // the lines in the area, [first_line, end_line)
    std::uint64_t end_line = 0;
    float bottom = 0;  // the largest baseline plus descent of those lines, at least 0
    friend bool operator==(const AreaUsage&, const AreaUsage&) = default;
};

struct TextLayout {
    std::optional<Overflow> overflow;  // the first text that did not fit
    std::vector<TextLine> lines;
    std::vector<AreaUsage> area_usage;             // one per area
    std::vector<TextPosition> paragraph_starts;    // of every paragraph started, in order
    TextPosition end;                              // after the last line
    std::uint64_t restarts = 0;                    // paragraphs laid out again
};

// An empty paragraph list gives no lines and ends at the start position. A start position
// continues only with continuing 1 and a finite last baseline; its frame is at most the
// number of frames; its pending space counts when finite and positive.
TextLayout layout_text_block(std::span<const TextParagraph> paragraphs, const TextArea& area,
                             TextContext& context, const LayoutSettings& settings,
                             TextPosition start = {});

}  // namespace text
