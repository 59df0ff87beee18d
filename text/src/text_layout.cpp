/*
 * Lays paragraphs out through an area's frames, going back when a break turns out badly. A
 * checkpoint is taken before each paragraph; when the paragraph asks for a restart, or the one
 * before it must stay with it, lines and position return to a checkpoint and the forced break is
 * recorded in the paragraph's state. Restarts are capped so the loop ends. Vertical alignment runs
 * once the lines are final, and area usage is measured after it because alignment moves baselines.
 */
#include "text/text_layout.hpp"

#include <algorithm>
#include <cmath>

#include "text/text_frames.hpp"

namespace text {
namespace {

// The state before one paragraph: where it starts, the space owed from the one above, and how many
// lines existed, which is the length restore cuts back to.
struct Checkpoint {
    TextPosition position;
    float pending = 0;
    std::size_t lines = 0;
};

TextPosition start_position(TextPosition start, std::size_t frames) {
    TextPosition p = start;
    // Continuing below earlier text needs a finite baseline to continue from; otherwise the start
    // counts as fresh.
    p.continuing = start.continuing == 1 && std::isfinite(start.last_baseline) ? 1 : 0;
    // A frame equal to the frame count means that no frame is left.
    p.frame = std::min<std::uint64_t>(start.frame, frames);
    p.pending_space =
        std::isfinite(start.pending_space) && start.pending_space > 0 ? start.pending_space : 0;
    return p;
}

bool same_frame(const TextLine& a, const TextLine& b) {
    return a.area == b.area && a.column == b.column;
}

// Whether the paragraph before `current` must move to the next frame to keep `keep` lines of
// the current one with its last line.
bool keep_with_next_broken(const std::vector<TextLine>& lines, const Checkpoint& previous,
                           const Checkpoint& current, std::size_t keep) {
    const bool started_continuing = previous.position.continuing == 1;
    if (previous.lines == current.lines)
        return lines.size() > current.lines && started_continuing;
    const TextLine& last = lines[current.lines - 1];
    std::size_t kept = 0, j = current.lines;
    // Counts the current paragraph's first lines that share a frame with the previous paragraph's
    // last line. With keep 2, one line beside it and the second in the next column gives kept = 1,
    // so the pair is broken.
    for (; j < lines.size() && kept < keep && same_frame(lines[j], last); ++j) ++kept;
    // The current paragraph ended before leaving the frame, so nothing was separated.
    if (j == lines.size() && kept < keep) return false;
    if (kept == keep) return false;
    // Moving helps only if the previous paragraph began below other text and lies in one frame
    // from its first line to its last.
    return started_continuing && same_frame(lines[previous.lines], last);
}

void align_vertically(const TextArea& area, std::span<const TextFrame> frames, bool overflowed,
                      std::vector<TextLine>& lines) {
    const std::uint8_t mode = area.vertical_alignment;
    if (mode == align_top || mode > align_justify) return;
    // Overflowing text is not spread out by justification.
    if (mode == align_justify && overflowed) return;
    std::vector<std::size_t> in_frame;
    for (const TextFrame& frame : frames) {
        if (std::isinf(frame.bottom)) continue;
        in_frame.clear();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].area == frame.area_index && lines[i].column == frame.column_index)
                in_frame.push_back(i);
        }
        if (in_frame.empty()) continue;
        const TextLine& last = lines[in_frame.back()];
        // Free space runs from the last line's descent to the frame bottom, and is never negative,
        // so lines are not moved up.
        const float free = std::max(0.0f, frame.bottom - (last.baseline + last.descent));
        const std::size_t count = in_frame.size();
        for (std::size_t k = 0; k < count; ++k) {
            float dy = 0;
            if (mode == align_centre) dy = free / 2;
            if (mode == align_bottom) dy = free;
            if (mode == align_justify) {
                if (count == 1) break;
                // With 30 units free and 4 lines the shifts are 0, 10, 20 and 30; a single line
                // stays at the top, which also avoids dividing by zero.
                dy = float(k) * free / float(count - 1);
            }
            move_line_down(lines[in_frame[k]], dy);
        }
    }
}

AreaUsage area_usage(const std::vector<TextLine>& lines) {
    AreaUsage usage;
    bool any = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].area != 0) continue;
        if (!any) usage.first_line = i;
        any = true;
        // The end is exclusive: first_line and end_line bound a half-open range.
        usage.end_line = i + 1;
        usage.bottom = std::max(usage.bottom, lines[i].baseline + lines[i].descent);
    }
    return usage;
}

}  // namespace

TextLayout layout_text_block(std::span<const TextParagraph> given, const TextArea& area,
                             TextContext& context, const LayoutSettings& settings,
                             TextPosition start) {
    TextLayout layout;
    // The entry exists even for empty input, and front() below depends on it.
    layout.area_usage.push_back({});
    if (given.empty()) {
        layout.end = start;
        return layout;
    }
    std::vector<TextParagraph> paragraphs;
    paragraphs.reserve(given.size());
    for (const TextParagraph& p : given) paragraphs.push_back(sanitized_paragraph(p));
    const std::vector<TextFrame> frames = area_frames(area);

    const std::size_t n = paragraphs.size();
    // Bounds the restarts of both kinds together; for 3 paragraphs the limit is 14.
    const std::uint64_t limit = 2 * std::uint64_t(n) + 8;
    TextPosition position = start_position(start, frames.size());
    float pending = position.pending_space;
    std::vector<ForcedBreak> states(n);
    std::vector<Checkpoint> checkpoints;
    std::vector<TextLine>& lines = layout.lines;
    const auto restore = [&](const Checkpoint& c) {
        position = c.position;
        pending = c.pending;
        lines.erase(lines.begin() + std::ptrdiff_t(c.lines), lines.end());
    };

    for (std::size_t u = 0; u < n;) {
        // After a step back this drops the checkpoints of later paragraphs, keeping index u equal
        // to the paragraph number.
        checkpoints.resize(u);
        checkpoints.push_back({position, pending, lines.size()});
        // A paragraph whose break is already forced may not ask again.
        const bool allowed = layout.restarts < limit && !states[u].forced;
        const ParagraphOutcome outcome = layout_paragraph(
            u, paragraphs[u], {frames, &position, pending, states[u], allowed}, context, settings,
            lines);
        if (const auto* restart = std::get_if<Restart>(&outcome)) {
            states[u] = {1, restart->line};
            restore(checkpoints[u]);
            ++layout.restarts;
            continue;
        }
        // Tested before overflow ends the loop, so a paragraph that overflows can still pull the
        // previous one along.
        if (layout.restarts < limit && u > 0 && paragraphs[u - 1].keep_with_next > 0 &&
            !states[u - 1].forced &&
            keep_with_next_broken(lines, checkpoints[u - 1], checkpoints[u],
                                  paragraphs[u - 1].keep_with_next)) {
            states[u - 1] = {1, 0};
            restore(checkpoints[u - 1]);
            ++layout.restarts;
            --u;
            continue;
        }
        if (const auto* overflow = std::get_if<Overflow>(&outcome)) {
            layout.overflow = *overflow;
            break;
        }
        pending = std::max(paragraphs[u].space_after, 0.0f);
        ++u;
    }

    // One start per paragraph attempted, including the one that overflowed.
    for (const Checkpoint& c : checkpoints) {
        TextPosition p = c.position;
        p.pending_space = c.pending;
        layout.paragraph_starts.push_back(p);
    }
    layout.end = position;
    layout.end.pending_space = layout.overflow ? 0 : pending;
    align_vertically(area, frames, layout.overflow.has_value(), lines);
    layout.area_usage.front() = area_usage(lines);
    return layout;
}

}  // namespace text
