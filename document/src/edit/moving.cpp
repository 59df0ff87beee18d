/*
 * Moves clips in time and across tracks by taking all of them out of the sequence and overwriting
 * them at their new places. Copies with the new start and track are prepared first, while the old
 * positions still hold. Each track that lost or received a clip is then checked for transitions
 * that no longer sit on clip edges.
 */
#include "document/edit/moving.hpp"

#include <algorithm>
#include <unordered_set>

#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/track_steps.hpp"

namespace document::edit {

using base::Time;

namespace {

// A clip on its way, with the index its destination track has among the tracks of its kind.
struct Moved {
    Clip clip;
    TrackKind kind;
    int64_t position;
};

}  // namespace

EditStatus move_clips(Sequence& sequence, IdCounter& counter, std::span<const ClipId> ids,
                      Time offset, int32_t video_tracks, int32_t audio_tracks) {
    const auto found = find_clip_positions(sequence.video_tracks, sequence.audio_tracks, ids);
    if (auto ok = check_unlocked(sequence.video_tracks, sequence.audio_tracks, found); !ok)
        return ok;
    std::vector<Moved> moved;
    moved.reserve(ids.size());
    for (const auto& pos : found) {
        if (!pos) return std::unexpected(EditError::Nothing);
        const TrackKind kind = pos->track.kind;
        const auto count = static_cast<int64_t>(
            tracks_of(sequence.video_tracks, sequence.audio_tracks, kind)->size());
        const int64_t shift = kind == TrackKind::Video ? video_tracks : audio_tracks;
        // Shifts past the outermost track stop there: with 3 tracks, index 2 shifted by 2 is 4 and
        // becomes 2. Signed numbers let an upward or downward shift go below zero before it is
        // clamped.
        const int64_t position =
            std::clamp<int64_t>(int64_t(pos->track.index) + shift, 0, count - 1);
        moved.push_back({clip_at(sequence, *pos).clip(), kind, position});
    }
    for (Moved& m : moved) {
        m.clip.start = m.clip.start + offset;
        // One clip that would start before zero refuses the whole move, while the sequence is
        // still unchanged.
        if (m.clip.start < Time{}) return std::unexpected(EditError::NoRoom);
    }

    // All clips leave before any is placed, or they would cut each other. With clips at 0 to 2 and
    // 2 to 4 moved by 1, the first would otherwise overwrite part of the second. Refusals after
    // this point leave the sequence partly changed, so callers must discard it, as run_drag does
    // with its copy.
    std::vector<bool> touched = remove_listed_clips(sequence, IdSet(ids));
    const auto positions = track_positions(sequence);

    std::vector<Placement> placements;
    placements.reserve(moved.size());
    for (Moved& m : moved) {
        const auto& list = *tracks_of(sequence.video_tracks, sequence.audio_tracks, m.kind);
        if (m.position < 0 || m.position >= int64_t(list.size()))
            return std::unexpected(EditError::Nothing);
        const Track& destination = *list[std::size_t(m.position)];
        if (destination.locked) return std::unexpected(EditError::Locked);
        // Same numbering as track_positions: audio tracks follow the video tracks.
        touched[(m.kind == TrackKind::Video ? 0 : sequence.video_tracks->size()) +
                std::size_t(m.position)] = true;
        placements.push_back({std::move(m.clip), destination.id});
    }
    if (auto placed = overwrite_clips(sequence, counter, placements); !placed)
        return std::unexpected(placed.error());

    for (std::size_t i = 0; i < positions.size(); ++i)
        if (touched[i] && !transitions_on_edges(track_at(sequence, positions[i])))
            prune_transitions(track_mut(sequence, positions[i]));
    return {};
}

}  // namespace document::edit
