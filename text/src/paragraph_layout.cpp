/*
 * Lays out one paragraph: it itemizes the text, breaks it into lines against the available slots,
 * measures them and appends the placed lines. Breaks depend on slot widths, and slots depend on
 * the metrics of the broken lines, so break_and_measure runs a second pass when the first one's
 * slots do not hold. keep_rule then looks at the frames the lines fell into and may ask for a
 * restart. This comes before any line is appended or the shared flow position moves, so a restart
 * leaves both as they were.
 */
#include "text/paragraph_layout.hpp"

#include <algorithm>

#include "text/itemization.hpp"
#include "text/line_items.hpp"
#include "text/line_metrics.hpp"
#include "text/line_placement.hpp"

namespace text {
namespace {

// Compares only what affects breaking, the frame and the horizontal room. Baselines may differ,
// and two missing slots count as equal.
bool same_slot(const LineSlot& a, const LineSlot& b) {
    if (!a.found || !b.found) return !a.found && !b.found;
    return a.frame == b.frame && a.left == b.left && a.right == b.right;
}

// Gives exactly count entries. Lines after the first one without a slot come back as not found.
std::vector<LineSlot> all_slots(SlotContext& slots, std::size_t count) {
    std::vector<LineSlot> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(line_slot(slots, i));
    return out;
}

void store_metrics(MeasuredLines& lines, SlotContext& slots, const TextParagraph& paragraph,
                   const ItemizedParagraph& itemized) {
    lines.metrics.clear();
    for (const LineRange& range : lines.ranges)
        lines.metrics.push_back(measure_line(paragraph, itemized, range.start, range.end));
    slots.line_metrics = lines.metrics;
    // The kept slots were found with the earlier metrics. Placements must go with them, because
    // next_slot continues from the last placement and would otherwise start the first line below
    // the old last one.
    slots.slots.clear();
    slots.placements.clear();
}

// The keep rules, once lines have their slots: a restart, or nothing.
std::optional<Restart> keep_rule(const TextParagraph& paragraph,
                                 std::span<const LineSlot> slots, bool continuing) {
    const std::size_t n = slots.size();
    if (n < 2) return std::nullopt;
    const auto frame_of = [&](std::size_t i) { return slots[i].frame; };
    std::optional<std::size_t> change;
    for (std::size_t i = 1; i < n; ++i) {
        // Lines without a slot are passed over, so running out of frames does not by itself count
        // as a change of frame.
        if (!slots[i].found) continue;
        if (!slots[0].found || frame_of(i) != frame_of(0)) {
            change = i;
            break;
        }
    }
    if (!change) return std::nullopt;
    const std::size_t i = *change;
    const std::size_t before = std::max<std::size_t>(paragraph.min_lines_before_break, 1);
    if (paragraph.keep_all_lines != 0 && continuing) return Restart{0};
    if (paragraph.keep_all_lines == 0 && continuing && i < before) return Restart{0};
    const std::size_t after = std::max<std::size_t>(paragraph.min_lines_after_break, 1);
    std::size_t k = 0;
    while (i + k < n && slots[i + k].found && frame_of(i + k) == frame_of(i)) ++k;
    if (k < after && n > after && i + k == n && n - after >= before) return Restart{n - after};
    return std::nullopt;
}

float largest_span_size(const ItemizedParagraph& itemized) {
    float size = 0;
    for (const TextRun& span : itemized.spans) size = std::max(size, span.style.size);
    return size;
}

}  // namespace

MeasuredLines break_and_measure(std::span<const LineItem> items, const LineContext& context,
                                SlotContext& slots, const TextParagraph& paragraph,
                                const ItemizedParagraph& itemized) {
    MeasuredLines lines;
    // From layout_paragraph, this pass has no line metrics yet, so next_slot uses the default
    // metrics for each line.
    lines.ranges = break_lines(items, context, slots);
    // Taken before store_metrics clears the slots, to compare with those found under the measured
    // metrics.
    const std::vector<LineSlot> first = all_slots(slots, lines.ranges.size());
    store_metrics(lines, slots, paragraph, itemized);
    lines.slots = all_slots(slots, lines.ranges.size());
    if (!std::equal(first.begin(), first.end(), lines.slots.begin(), same_slot)) {
        // The second pass breaks with the metrics of the first pass's lines. Its result stands
        // without another comparison, so the two steps cannot alternate forever.
        lines.ranges = break_lines(items, context, slots);
        store_metrics(lines, slots, paragraph, itemized);
        lines.slots = all_slots(slots, lines.ranges.size());
        lines.breaks = 2;
    }
    return lines;
}

ParagraphOutcome layout_paragraph(std::uint64_t paragraph_index, const TextParagraph& paragraph,
                                  const ParagraphFlow& flow, TextContext& context,
                                  const LayoutSettings& settings, std::vector<TextLine>& lines) {
    TextPosition& position = *flow.position;
    const bool continuing = position.continuing == 1;
    ItemizedParagraph itemized = itemize_runs(paragraph, context);
    // The range covers at least one position, so an empty paragraph is measured too.
    const LineMetrics defaults =
        measure_line(paragraph, itemized, 0, std::max<std::size_t>(itemized.text.size(), 1));
    const InitialSetup initial =
        set_up_large_initial(paragraph, itemized, context, defaults.line_height);

    SlotContext slots;
    slots.forced_break = flow.forced_break;
    slots.default_metrics = defaults;
    slots.start = position;
    slots.frames = flow.frames;
    // Space is added only below earlier content. A paragraph at the top of a frame gets neither
    // its own space nor the pending one.
    slots.space_before =
        continuing ? std::max(paragraph.space_before, 0.0f) + flow.pending_space : 0.0f;
    // A slot has to hold the largest type size besides both indents: size 12 with indents 10 and 5
    // needs 27. The floor of 1 covers paragraphs without spans and negative indents.
    slots.min_width = std::max(
        largest_span_size(itemized) + paragraph.left_indent + paragraph.right_indent, 1.0f);
    slots.use_grid = paragraph.baseline_grid;

    const std::vector<LineItem> items =
        build_line_items(paragraph, itemized, settings, initial.length);
    LineContext line_context;
    line_context.left_indent = paragraph.left_indent;
    line_context.right_indent = paragraph.right_indent;
    line_context.first_line_indent = paragraph.first_line_indent;
    line_context.initial_lines = initial.lines;
    line_context.initial_width = initial.indent;
    line_context.paragraph = &paragraph;
    line_context.first_fit = needs_first_fit(paragraph, initial.length);
    line_context.text = itemized.text;
    line_context.prefix = itemized.prefix;
    const MeasuredLines measured =
        break_and_measure(items, line_context, slots, paragraph, itemized);
    const std::size_t n = measured.ranges.size();

    if (flow.restarts_allowed) {
        if (const auto restart = keep_rule(paragraph, measured.slots, continuing)) return *restart;
    }

    ParagraphPlacement placement =
        paragraph_placement(paragraph_index, paragraph, itemized, initial);
    if (initial.lines > 0 && n > 0 && measured.slots[0].found) {
        const std::size_t last = initial.lines - 1;
        const bool beside = last < n && measured.slots[last].found &&
                            measured.slots[last].frame == measured.slots[0].frame;
        // The initial sits on the baseline of the last line beside it. If that line is missing or
        // in another frame, the baseline is estimated: three lines of height 20 from a first
        // baseline of 100 give 140.
        placement.initial_baseline =
            beside ? measured.slots[last].baseline
                   : measured.slots[0].baseline + float(last) * defaults.line_height;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const LineSlot& slot = measured.slots[i];
        if (!slot.found) {
            position.continuing = 0;
            // Pointing past the last frame makes the slot search of a paragraph that starts from
            // this position fail at once. Lines placed before the overflow stay in the output.
            position.frame = flow.frames.size();
            return Overflow{paragraph_index, i == 0 ? 0 : measured.ranges[i].start};
        }
        lines.push_back(place_line(placement, i, measured.ranges[i], slot,
                                   flow.frames[slot.frame], measured.metrics[i]));
    }
    // A paragraph without lines leaves the flow position untouched.
    if (n > 0) {
        const LinePlacement& last = slots.placements[n - 1];
        position.continuing = last.continuing;
        position.last_baseline = last.baseline;
        position.frame = last.frame;
    }
    return LaidOut{};
}

}  // namespace text
