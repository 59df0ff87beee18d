#pragma once
// Paragraph layout: one paragraph into lines inside the frames of a text area, from the
// position where the previous paragraph ended. The paragraph is itemised, measured, given its
// large initial, broken into lines against the slots of the frames (broken once more when the
// measured lines no longer fit the slots they were broken for), checked against its keep
// rules, and every line is placed and appended.

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "text/itemization.hpp"
#include "text/layout_records.hpp"
#include "text/line_breaking.hpp"
#include "text/line_slots.hpp"
#include "text/text_context.hpp"
#include "text/text_line.hpp"

namespace text {

struct LaidOut {
    friend bool operator==(const LaidOut&, const LaidOut&) = default;
};

// A line found no slot: the paragraph and the byte offset of that line (0 for line 0).
struct Overflow {
    std::uint64_t paragraph = 0;
    std::uint64_t offset = 0;
    friend bool operator==(const Overflow&, const Overflow&) = default;
};

// Lay the paragraph out again with a frame break before this line (0: in the next frame).
struct Restart {
    std::uint64_t line = 0;
    friend bool operator==(const Restart&, const Restart&) = default;
};

using ParagraphOutcome = std::variant<LaidOut, Overflow, Restart>;

struct ParagraphFlow {
    std::span<const TextFrame> frames;
    TextPosition* position = nullptr;  // read and moved on; its pending space is not read
    float pending_space = 0;           // at least 0
    ForcedBreak forced_break;
    bool restarts_allowed = true;
};

// Lines broken against their slots and measured: when measuring moves a line to another slot
// (frame, left or right edge), they are broken once more with the measured metrics.
struct MeasuredLines {
    std::vector<LineRange> ranges;
    std::vector<LineMetrics> metrics;
    std::vector<LineSlot> slots;  // with the final metrics
    std::size_t breaks = 1;       // 1 or 2
};

MeasuredLines break_and_measure(std::span<const LineItem> items, const LineContext& context,
                                SlotContext& slots, const TextParagraph& paragraph,
                                const ItemizedParagraph& itemized);

// Appends the paragraph's lines to `lines` (also when it overflows: those placed before the
// line without a slot). The paragraph must be sanitised; the context is used exclusively.
ParagraphOutcome layout_paragraph(std::uint64_t paragraph_index, const TextParagraph& paragraph,
                                  const ParagraphFlow& flow, TextContext& context,
                                  const LayoutSettings& settings, std::vector<TextLine>& lines);

}  // namespace text
