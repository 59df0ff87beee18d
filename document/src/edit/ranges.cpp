/*
 * Lifts or extracts a time range and splits clips at a time, on the tracks of one sequence.
 * Extracting is lifting followed by a shift to the left that closes the gap, so both share the
 * same checks and clearing. Locked tracks are left as they are throughout. New clip pieces take
 * their ids from the counter the caller passes in.
 */
#include "document/edit/ranges.hpp"

#include "document/edit/clip_steps.hpp"
#include "document/edit/deleting.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/track_steps.hpp"

namespace document::edit {

using base::Time;
using base::TimeRange;

EditStatus lift_range(Sequence& sequence, IdCounter& counter, TimeRange range) {
    // A zero or negative duration is refused before a track is touched.
    if (!(Time{} < range.duration)) return std::unexpected(EditError::NeedsInOut);
    for (const TrackPos pos : track_positions(sequence)) {
        const Track& track = track_at(sequence, pos);
        // A track with nothing in the range is still visited if a transition is off every clip
        // edge, because clear_range also prunes transitions.
        if (track.locked || (track.is_free(range) && transitions_on_edges(track))) continue;
        clear_range(track_mut(sequence, pos), range, counter);
    }
    return {};
}

EditStatus extract_range(Sequence& sequence, IdCounter& counter, TimeRange range) {
    if (auto ok = lift_range(sequence, counter, range); !ok) return ok;
    // The lift has emptied the range on unlocked tracks, so later clips can move into it. With a
    // range from 10 to 12, a clip starting at 15 lands at 13.
    const Time from = range.end();
    for (const TrackPos pos : track_positions(sequence)) {
        const Track& track = track_at(sequence, pos);
        if (track.locked || !shifts_anything(track, from)) continue;
        shift_from(track_mut(sequence, pos), from, -range.duration);
    }
    sequence.in_out.reset();
    return {};
}

IdsResult split_tracks_at(Sequence& sequence, IdCounter& counter, Time t,
                          std::span<const TrackId> tracks) {
    std::vector<TrackId> visit(tracks.begin(), tracks.end());
    // No tracks given means every unlocked track.
    if (visit.empty())
        for (const TrackPos pos : track_positions(sequence))
            if (!track_at(sequence, pos).locked) visit.push_back(track_at(sequence, pos).id);
    std::vector<ClipId> pieces;
    std::vector<std::optional<ClipPos>> piece_positions;
    for (const TrackId id : visit) {
        const auto pos = find_track(sequence, id);
        if (!pos || track_at(sequence, *pos).locked) continue;
        const ClipList& clips = track_at(sequence, *pos).clips;
        const auto index = clip_index_around(clips, t);
        if (!index) continue;
        const ClipId new_id = fresh_id(counter);
        replace_with_pieces(sequence, {*pos, *index}, *split_at(clips[*index].clip(), t, new_id));
        pieces.push_back(new_id);
        // The new piece sits right after the clip that was split. Relinking waits until all tracks
        // are split, so it gets all the new pieces at once.
        piece_positions.push_back(ClipPos{*pos, *index + 1});
    }
    if (pieces.empty()) return std::unexpected(EditError::NoClipAtPlayhead);
    relink_pieces_at(sequence, counter, piece_positions);
    return pieces;
}

namespace {

EditStatus on_second(Project& project, EditStatus (*step)(Sequence&, IdCounter&, TimeRange)) {
    Sequence* sequence = active_sequence_mut(project);
    if (!sequence) return std::unexpected(EditError::Nothing);
    IdCounter counter = project.timeline.next_id;
    if (auto ok = step(*sequence, counter, TimeRange{Time{10, 1}, Time{1, 1}}); !ok) return ok;
    // The advanced counter is stored only when the step succeeds.
    project.timeline.next_id = counter;
    return {};
}

}  // namespace

EditStatus selftest_lift_second(Project& project) {
    return on_second(project, lift_range);
}

EditStatus selftest_extract_second(Project& project) {
    return on_second(project, extract_range);
}

}  // namespace document::edit
