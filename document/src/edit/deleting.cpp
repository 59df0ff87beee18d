/*
 * Splits, deletes and ripple-deletes clips of a sequence, and trims the active one to the
 * playhead. Clips are looked up by identifier and their tracks checked for locks before anything
 * changes. Positions are indices that go stale when clips come or go, so the split corrects them
 * as it works and the ripple delete reads its time spans before deleting. Gaps are then closed
 * track by track.
 */
#include "document/edit/deleting.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "document/edit/clip_steps.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/ranges.hpp"
#include "document/edit/track_steps.hpp"

namespace document::edit {

using base::Time;
using base::TimeRange;

IdsResult split_clip(Sequence& sequence, IdCounter& counter, ClipId id, Time t, bool with_linked) {
    const std::vector<ClipId> set =
        with_linked ? with_linked_clips(sequence.video_tracks, sequence.audio_tracks, {&id, 1})
                    : std::vector<ClipId>{id};
    auto positions = find_clip_positions(sequence.video_tracks, sequence.audio_tracks, set);
    if (auto ok = check_unlocked(sequence.video_tracks, sequence.audio_tracks, positions); !ok)
        return std::unexpected(ok.error());
    std::vector<ClipId> pieces;
    // Places of the new right pieces, kept up to date along with `positions` so that relinking
    // needs no new search. With clips at indices 2 and 4 of one track, splitting the first puts
    // its right piece at 3 and moves the second to 5.
    std::vector<std::optional<ClipPos>> piece_positions;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Drawn before the outcome is known, so a clip that t misses leaves a gap in the
        // numbering.
        const ClipId new_id = fresh_id(counter);
        const ClipPos pos = *positions[i];
        auto split = split_at(clip_at(sequence, pos).clip(), t, new_id);
        if (!split) continue;
        replace_with_pieces(sequence, pos, std::move(*split));
        // The right piece now sits after the clip: later clips of that track moved up by one.
        for (auto* list : {&positions, &piece_positions})
            for (auto& later : *list)
                if (later->track.kind == pos.track.kind && later->track.index == pos.track.index &&
                    later->index > pos.index)
                    ++later->index;
        pieces.push_back(new_id);
        piece_positions.push_back(ClipPos{pos.track, pos.index + 1});
    }
    // Linked clips that t misses stay whole; it is an error only when no clip was cut.
    if (pieces.empty()) return std::unexpected(EditError::NotInClip);
    // The right pieces are copies and start out with the links of the clips they were cut from.
    relink_pieces_at(sequence, counter, piece_positions);
    return pieces;
}

// Does the last step of split_clip for pieces known only by identifier.
void relink_split_pieces(Sequence& sequence, IdCounter& counter, std::span<const ClipId> pieces) {
    relink_pieces_at(sequence, counter,
                     find_clip_positions(sequence.video_tracks, sequence.audio_tracks, pieces));
}

namespace {

// delete_clips with the positions of the identifiers already found.
EditStatus delete_found_clips(Sequence& sequence, std::span<const ClipId> ids,
                              const std::vector<std::optional<ClipPos>>& found) {
    if (ids.empty()) return std::unexpected(EditError::Nothing);
    if (auto ok = check_unlocked(sequence.video_tracks, sequence.audio_tracks, found); !ok)
        return ok;
    const std::vector<bool> changed = remove_listed_clips(sequence, IdSet(ids));
    // Deleting clips leaves the tracks in place, so changed[i] and positions[i] mean the same
    // track. Only tracks that lost a clip are made writable.
    const auto positions = track_positions(sequence);
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (changed[i]) prune_transitions(track_mut(sequence, positions[i]));
    return {};
}

}  // namespace

EditStatus delete_clips(Sequence& sequence, std::span<const ClipId> ids) {
    return delete_found_clips(
        sequence, ids, find_clip_positions(sequence.video_tracks, sequence.audio_tracks, ids));
}

EditStatus ripple_delete_clips(Sequence& sequence, std::span<const ClipId> ids) {
    const auto found = find_clip_positions(sequence.video_tracks, sequence.audio_tracks, ids);
    std::vector<TimeRange> spans;
    for (const auto& pos : found) {
        if (!pos) continue;
        spans.push_back(clip_at(sequence, *pos).range());
    }
    if (auto ok = delete_found_clips(sequence, ids, found); !ok) return ok;
    std::stable_sort(spans.begin(), spans.end(),
                     [](const TimeRange& a, const TimeRange& b) { return a.start < b.start; });
    // Spans that overlap or touch become one, so linked video and audio clips over the same time
    // close a single gap: 0-4, 4-6 and 10-12 s give 0-6 and 10-12 s.
    std::vector<TimeRange> merged;
    for (const TimeRange& span : spans) {
        if (!merged.empty() && !(merged.back().end() < span.start)) {
            // A span that ends inside the merged one adds nothing.
            if (merged.back().end() < span.end())
                merged.back() = TimeRange::between(merged.back().start, span.end());
            continue;
        }
        merged.push_back(span);
    }
    // Last gap first: closing 10-12 s moves only what starts later, so 0-6 s still holds in the
    // old times. From the front, each shift would make the remaining spans wrong.
    for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
        const Time from = it->end();
        const Time back = -it->duration;
        for (const TrackPos pos : track_positions(sequence)) {
            const Track& track = track_at(sequence, pos);
            // Each track is judged by itself for each gap. One that is locked, still has something
            // in the gap, cannot shift or has nothing later is passed over, and its later clips
            // stay put while other tracks move.
            if (track.locked || !track.is_free(*it) || !can_shift_from(track.clips, from, back) ||
                !shifts_anything(track, from))
                continue;
            shift_from(track_mut(sequence, pos), from, back);
        }
    }
    return {};
}

EditStatus ripple_trim_to_playhead(Project& project, Time playhead, bool end_side) {
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const Sequence& current = *(*project.timeline.sequences)[*index];
    const auto candidates =
        ripple_candidates(current.video_tracks, current.audio_tracks, std::nullopt, playhead);
    if (candidates.empty()) return std::unexpected(EditError::NoClipAtPlayhead);
    // The first candidate alone sets the span. For a clip from 10 s to 20 s with the playhead at
    // 14 s, the end side removes 14-20 s and the start side 10-14 s.
    const RippleCandidate& first = candidates.front();
    const TimeRange span = end_side ? TimeRange::between(playhead, first.end)
                                    : TimeRange::between(first.start, playhead);
    IdCounter counter = project.timeline.next_id;
    // `span` holds plain times, so nothing read through `current` is needed once the sequence is
    // made writable. The counter is stored back only after success.
    if (auto ok = extract_range(*active_sequence_mut(project), counter, span); !ok) return ok;
    project.timeline.next_id = counter;
    return {};
}

}  // namespace document::edit
