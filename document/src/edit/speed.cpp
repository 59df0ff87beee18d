/*
 * Changes the speed of a clip together with the linked clips that share its start, and works out
 * their new length. Without ripple the length is cut to the free room after the group. With ripple
 * the later content on all unlocked tracks moves by the change in the clip's end. The order of
 * resizing and shifting depends on the direction, so that clips do not overlap on the way.
 */
#include "document/edit/speed.hpp"

#include <algorithm>
#include <cmath>

#include "document/edit/frame_grid.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/track_steps.hpp"

namespace document::edit {

using base::Time;

namespace {

constexpr double slowest = 0.05;
constexpr double fastest = 20.0;

// The clip and the clips linked to it that start at its start, the clip first, with their
// positions.
struct Group {
    // Both vectors run in parallel: entry i of each belongs to the same clip.
    std::vector<ClipId> ids;
    std::vector<std::optional<ClipPos>> positions;
};

// Linked clips that start at another time are left out and keep their speed. Only positions that
// were found are stored, so later code can read them directly.
Group start_group(const Sequence& sequence, ClipRef clip) {
    const std::vector<ClipId> linked =
        with_linked_clips(sequence.video_tracks, sequence.audio_tracks, {&clip->id, 1});
    const auto found = find_clip_positions(sequence.video_tracks, sequence.audio_tracks, linked);
    Group group;
    for (std::size_t i = 0; i < linked.size(); ++i)
        if (found[i] && clip_at(sequence, *found[i]).start() == clip.start()) {
            group.ids.push_back(linked[i]);
            group.positions.push_back(found[i]);
        }
    return group;
}

// The smallest room after the group's clips, measured from their start.
std::optional<Time> group_room(const Sequence& sequence, const Group& group, Time start) {
    std::optional<Time> room;
    for (const ClipId id : group.ids)
        if (const auto r = room_after_clip(sequence.video_tracks, sequence.audio_tracks, start, id))
            room = room ? std::min(*room, *r) : *r;
    // Empty when no clip in the group has a limit after it.
    return room;
}

EditStatus apply_speed(Sequence& sequence, const Group& group, const SpeedChange& change,
                       Time length) {
    for (std::size_t i = 0; i < group.ids.size(); ++i) {
        // A ripple only moves clips in time, so the clip is normally where it was found.
        auto pos = group.positions[i];
        const ClipList& clips = track_at(sequence, pos->track).clips;
        // The index is checked against the list size before the id is compared; a mismatch leads
        // to a fresh search by id.
        if (pos->index >= clips.size() || clips[pos->index]->id != group.ids[i])
            pos = find_clip_pos(sequence.video_tracks, sequence.audio_tracks, group.ids[i]);
        if (!pos) return std::unexpected(EditError::Nothing);
        Track& track = track_mut(sequence, pos->track);
        ClipBody& clip = track.clips.edit_body(pos->index);
        clip.speed.ratio = change.ratio;
        clip.speed.reverse = change.reverse;
        clip.speed.keep_pitch = change.keep_pitch;
        // All clips in the group get the same length, so clips that start together also end
        // together.
        clip.duration = length;
        // The single ratio set above takes the place of any time remap.
        clip.time_remap.reset();
        prune_transitions(track);
    }
    return {};
}

void shift_unlocked_tracks(Sequence& sequence, Time from, Time delta) {
    for (const TrackPos pos : track_positions(sequence)) {
        const Track& track = track_at(sequence, pos);
        if (track.locked || !shifts_anything(track, from)) continue;
        shift_from(track_mut(sequence, pos), from, delta);
    }
}

// Looks at all unlocked tracks before one of them moves, so a refusal cannot leave some shifted
// and others not.
bool unlocked_tracks_can_shift(const Sequence& sequence, Time from, Time delta) {
    for (const TrackPos pos : track_positions(sequence)) {
        const Track& track = track_at(sequence, pos);
        if (!track.locked && !can_shift_from(track.clips, from, delta)) return false;
    }
    return true;
}

}  // namespace

EditStatus set_clip_speed(Project& project, ClipId id, SpeedChange change) {
    // NaN would pass through std::clamp unchanged, because its comparisons are all false.
    if (std::isnan(change.ratio)) return std::unexpected(EditError::Nothing);
    // Zero and negative ratios become the slowest speed; playing backwards is set by the separate
    // reverse flag.
    change.ratio = std::clamp(change.ratio, slowest, fastest);
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const Sequence& current = *(*project.timeline.sequences)[*index];
    const auto clip = find_clip(current.video_tracks, current.audio_tracks, id);
    if (!clip) return std::unexpected(EditError::Nothing);
    const Time start = clip->start();
    const Time old_end = clip->end();
    const Group group = start_group(current, *clip);
    if (auto ok = check_unlocked(current.video_tracks, current.audio_tracks, group.positions); !ok)
        return ok;

    const Time scaled = (*clip)->scaled_duration();
    // The length comes from the source time covered, not from the present length, so repeated
    // changes do not add up. A clip covering 10 seconds lasts 5 at ratio 2 and 2.5 at ratio 4,
    // before fitting to frames.
    Time length = on_frames(microsecond_time(scaled.seconds() / change.ratio), current.video.rate);
    // A clip that would need 8 seconds with room for 6 is cut to 6.
    if (!change.ripple)
        if (const auto room = group_room(current, group, start)) length = std::min(length, *room);
    const Time delta = (start + length) - old_end;

    Sequence& sequence = *active_sequence_mut(project);
    if (!change.ripple || delta == Time{}) return apply_speed(sequence, group, change, length);
    // When the clip grows, later content moves away first to make the space.
    if (Time{} < delta) {
        shift_unlocked_tracks(sequence, old_end, delta);
        return apply_speed(sequence, group, change, length);
    }
    // When it shrinks, the clip must be shortened first, or its old end would block the shift. A
    // clip from 0 to 10 cut to 5 lets the one at 10 move back to 5.
    if (auto ok = apply_speed(sequence, group, change, length); !ok) return ok;
    if (!unlocked_tracks_can_shift(sequence, old_end, delta))
        return std::unexpected(EditError::NoRoom);
    shift_unlocked_tracks(sequence, old_end, delta);
    return {};
}

}  // namespace document::edit
