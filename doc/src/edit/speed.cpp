/*
 * Changes the speed of a clip and of the linked clips that start with it, giving them all one new
 * length. That length is the source time now covered, divided by the new ratio and put on frames.
 * Without ripple it is cut to the room after the clips; with ripple everything from the old end on
 * moves by the difference, on unlocked tracks only.
 */
#include "doc/edit/speed.hpp"

#include <algorithm>
#include <cmath>

#include "doc/edit/frame_grid.hpp"
#include "doc/edit/lookups.hpp"
#include "doc/edit/project_access.hpp"
#include "doc/edit/track_steps.hpp"
#include "locate.hpp"

namespace doc::edit {

using base::Time;

namespace {

constexpr double slowest = 0.05;
constexpr double fastest = 20.0;

// The clip and the clips linked to it that start at its start, the clip first.
std::vector<ClipId> start_group(const Sequence& sequence, const Clip& clip) {
    std::vector<ClipId> group;
    for (const ClipId id :
         with_linked_clips(sequence.video_tracks, sequence.audio_tracks, {&clip.id, 1})) {
        const Clip* member = find_clip(sequence.video_tracks, sequence.audio_tracks, id);
        if (member && member->start == clip.start) group.push_back(id);
    }
    return group;
}

// The smallest room after the group's clips, measured from their start.
std::optional<Time> group_room(const Sequence& sequence, const std::vector<ClipId>& group,
                               Time start) {
    // Stays empty when no clip reports a limit; the caller then keeps the full length.
    std::optional<Time> room;
    for (const ClipId id : group)
        if (const auto r = room_after_clip(sequence.video_tracks, sequence.audio_tracks, start, id))
            room = room ? std::min(*room, *r) : *r;
    return room;
}

EditStatus apply_speed(Sequence& sequence, const std::vector<ClipId>& group,
                       const SpeedChange& change, Time length) {
    for (const ClipId id : group) {
        const auto pos = find_clip_pos(sequence.video_tracks, sequence.audio_tracks, id);
        if (!pos) return std::unexpected(EditError::Nothing);
        Track& track = track_mut(sequence, pos->track);
        Clip& clip = make_mut(make_mut(track.clips)[pos->index]);
        clip.speed.ratio = change.ratio;
        clip.speed.reverse = change.reverse;
        clip.speed.keep_pitch = change.keep_pitch;
        clip.duration = length;
        // The new length assumes one constant ratio, so a time remap cannot stay.
        clip.time_remap.reset();
        // The clip's end may have moved: a transition at the old end goes unless another clip edge
        // lies there.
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

bool unlocked_tracks_can_shift(const Sequence& sequence, Time from, Time delta) {
    for (const TrackPos pos : track_positions(sequence)) {
        const Track& track = track_at(sequence, pos);
        if (!track.locked && !can_shift_from(*track.clips, from, delta)) return false;
    }
    return true;
}

}  // namespace

EditStatus set_clip_speed(Project& project, ClipId id, SpeedChange change) {
    // std::clamp would let NaN through, since its comparisons with NaN are false.
    if (std::isnan(change.ratio)) return std::unexpected(EditError::Nothing);
    change.ratio = std::clamp(change.ratio, slowest, fastest);
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const Sequence& current = *(*project.timeline.sequences)[*index];
    const Clip* clip = find_clip(current.video_tracks, current.audio_tracks, id);
    if (!clip) return std::unexpected(EditError::Nothing);
    const Time start = clip->start;
    const Time old_end = clip->end();
    const std::vector<ClipId> group = start_group(current, *clip);
    if (auto ok = check_clips_unlocked(current.video_tracks, current.audio_tracks, group); !ok)
        return ok;

    // A 10 s clip at ratio 2 covers 20 s of source; at ratio 4 it becomes 5 s long.
    const Time scaled = microsecond_time(clip->duration.seconds() * clip->speed.ratio);
    Time length = on_frames(microsecond_time(scaled.seconds() / change.ratio), current.video.rate);
    if (!change.ripple)
        if (const auto room = group_room(current, group, start)) length = std::min(length, *room);
    const Time delta = (start + length) - old_end;

    Sequence& sequence = *active_sequence_mut(project);
    if (!change.ripple || delta == Time{}) return apply_speed(sequence, group, change, length);
    // Growing: later clips move away first, and a transition at the old end reaches the new end
    // before pruning checks the edges.
    if (Time{} < delta) {
        shift_unlocked_tracks(sequence, old_end, delta);
        return apply_speed(sequence, group, change, length);
    }
    // Shrinking: the shorter length must be in place first, because the test compares moved clips
    // with the end of the clip before. Going from an end of 10 s to 6 s, a follower moved to 6
    // would still hit the old end.
    if (auto ok = apply_speed(sequence, group, change, length); !ok) return ok;
    if (!unlocked_tracks_can_shift(sequence, old_end, delta))
        return std::unexpected(EditError::NoRoom);
    shift_unlocked_tracks(sequence, old_end, delta);
    return {};
}

}  // namespace doc::edit
