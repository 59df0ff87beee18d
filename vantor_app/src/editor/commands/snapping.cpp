/*
 * Pulls a time on the timeline to a nearby edge, marker, playhead or range end. Candidate points
 * are gathered around the wanted time, the nearest one within a zoom-dependent reach wins, and the
 * result is both returned and left in the editor's snap_indicator. That indicator is shared state:
 * each snap_time call clears it first, so afterwards it tells whether the latest call snapped.
 */
#include "vantor_app/editor/commands/snapping.hpp"

#include <algorithm>

#include "shell/preferences.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace {

// Subtracts the smaller from the larger, so the result is never negative.
base::Time distance(base::Time a, base::Time b) {
    return a < b ? b - a : a - b;
}

}  // namespace

// Gives a short, unsorted list that depends on t. With clips 0-5, 6-12 and 15-20 and t at 10, the
// track adds 6, 12 and 15; with the middle clip excluded it adds 0, 5 and 15.
std::vector<base::Time> snap_candidates(const document::Sequence& sequence,
                                        std::span<const std::uint64_t> excluded,
                                        std::optional<base::Time> playhead, base::Time t) {
    std::vector<std::uint64_t> skipped(excluded.begin(), excluded.end());
    // The binary search in kept needs this order.
    std::ranges::sort(skipped);
    const auto kept = [&](const document::ClipRef& clip) {
        return !std::ranges::binary_search(skipped, clip->id);
    };
    std::vector<base::Time> points;
    for (const document::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **tracks) {
            const document::ClipList& clips = track->clips;
            // Clips before `from` start before t; the last kept one holds the nearest edge
            // below t and may reach past it, and the first kept one from `from` starts at or
            // after t.
            const std::size_t from = clips.first_from(t);
            // Testing before the decrement lets the unsigned index stop at zero, and skips the
            // loop when no clip starts before t.
            for (std::size_t i = from; i-- > 0;)
                if (const document::ClipRef clip = clips[i]; kept(clip)) {
                    points.push_back(clip.start());
                    points.push_back(clip.end());
                    break;
                }
            for (std::size_t i = from; i < clips.size(); ++i)
                if (const document::ClipRef clip = clips[i]; kept(clip)) {
                    points.push_back(clip.start());
                    break;
                }
        }
    for (const auto& marker : *sequence.markers) points.push_back(marker->time);
    if (playhead) points.push_back(*playhead);
    // The start of the timeline is a candidate even in an empty sequence.
    points.push_back(base::Time{});
    if (sequence.in_out) {
        points.push_back(sequence.in_out->start);
        points.push_back(sequence.in_out->end());
    }
    return points;
}

base::Time snap_threshold(double zoom) {
    // The reach is fixed in pixels, so doubling the zoom halves the time it covers.
    return base::time_from_seconds(1'000'000, snap_reach_pixels / zoom);
}

std::optional<base::Time> nearest_snap_point(std::span<const base::Time> points, base::Time t,
                                             base::Time threshold) {
    std::optional<base::Time> chosen;
    base::Time best;
    for (const base::Time point : points) {
        const base::Time d = distance(point, t);
        if (threshold < d) continue;
        // Equal distances go to the earlier point whatever the list order: with t at 10 and a
        // threshold of 3, points 12 and 8 give 8. A point exactly at the threshold still counts.
        if (!chosen || d < best || (d == best && point < *chosen)) {
            chosen = point;
            best = d;
        }
    }
    return chosen;
}

base::Time snap_time(EditorCx& cx, base::Time t, std::span<const std::uint64_t> excluded,
                     bool to_playhead) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence) {
        cx.editor.snap_indicator.reset();
        return t;
    }
    return snap_time(cx, *sequence, t, excluded, to_playhead);
}

// Tries the start of the span first and its end only if the start found nothing. With at 10,
// length 4, a point at 15 and a reach of 2, the end moves from 14 to 15 and the function returns
// 11, while the indicator stays at 15. If neither end snaps, at comes back unchanged.
base::Time snap_span_start(EditorCx& cx, const document::Sequence& sequence, base::Time at,
                           base::Time length, std::span<const std::uint64_t> excluded) {
    const base::Time start = snap_time(cx, sequence, at, excluded);
    if (cx.editor.snap_indicator) return start;
    return snap_time(cx, sequence, at + length, excluded) - length;
}

base::Time snap_time(EditorCx& cx, const document::Sequence& sequence, base::Time t,
                     std::span<const std::uint64_t> excluded, bool to_playhead) {
    Editor& editor = cx.editor;
    // Cleared ahead of the early returns, so no old indicator remains when snapping is off or no
    // tab is open.
    editor.snap_indicator.reset();
    if (!shell::Preferences::global_or_default(cx.app()).snap) return t;
    const OpenDocument* tab = editor.active_document();
    if (!tab) return t;
    const std::vector<base::Time> points = snap_candidates(
        sequence, excluded, to_playhead ? std::optional(tab->playhead) : std::nullopt, t);
    const std::optional<base::Time> chosen =
        nearest_snap_point(points, t, snap_threshold(tab->zoom));
    if (!chosen) return t;
    editor.snap_indicator = *chosen;
    return *chosen;
}

}  // namespace vantor_app::editor
