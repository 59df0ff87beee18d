#include "document/edit/trimming.hpp"

#include <algorithm>

#include "document/edit/clip_steps.hpp"
#include "document/edit/frame_grid.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/track_steps.hpp"

namespace document::edit {

using base::Time;

namespace {

Time min_time(Time a, Time b) {
    return b < a ? b : a;
}
Time max_time(Time a, Time b) {
    return a < b ? b : a;
}

// The speed at which the clip's source material fills `length`, held within 0.01..100.
double stretch_ratio(const Clip& clip, Time length) {
    const double ratio = clip.scaled_duration().seconds() / length.seconds();
    return std::clamp(ratio, 0.01, 100.0);
}

struct Neighbours {
    Time previous_end;
    std::optional<Time> next_start;
};

Neighbours neighbours(const ClipList& clips, std::size_t k) {
    Neighbours n;
    if (k > 0) n.previous_end = clips[k - 1].end();
    if (k + 1 < clips.size()) n.next_start = clips[k + 1].start();
    return n;
}

// The clip with its edge moved, per the limits of edge and mode.
Clip trimmed(const ProjectTimeline& timeline, const Clip& clip, Neighbours around, Time frame,
             TrimEdge edge, Time target, TrimMode mode) {
    const Time s = clip.start;
    const Time e = clip.end();
    Clip copy = clip;
    if (edge == TrimEdge::End) {
        std::optional<Time> upper = around.next_start;
        if (mode != TrimMode::RateStretch) {
            const auto longest = source_max_duration(timeline.media, timeline.sequences, clip);
            upper = longest ? std::optional(s + *longest) : std::nullopt;
            if (mode == TrimMode::Plain && around.next_start)
                upper = upper ? min_time(*upper, *around.next_start) : *around.next_start;
        }
        const Time new_end = max_time(upper ? min_time(target, *upper) : target, s + frame);
        if (mode != TrimMode::RateStretch) {
            move_clip_end(copy, new_end);
            return copy;
        }
        copy.duration = new_end - s;
        copy.speed.ratio = stretch_ratio(clip, copy.duration);
        return copy;
    }
    if (mode == TrimMode::RateStretch) {
        const Time new_start = min_time(max_time(target, around.previous_end), e - frame);
        copy.start = new_start;
        copy.duration = e - new_start;
        copy.speed.ratio = stretch_ratio(clip, copy.duration);
        shift_keyframes(copy, new_start - s);
        return copy;
    }
    const auto room = source_room_before(timeline.media, clip);
    Time lower = room ? max_time(Time{}, s - *room) : Time{};
    if (mode == TrimMode::Plain) lower = max_time(lower, around.previous_end);
    const Time new_start = min_time(max_time(target, lower), e - frame);
    if (mode != TrimMode::Ripple) {
        move_clip_start(copy, new_start);
        return copy;
    }
    // A ripple keeps the clip's start; the material after it closes up instead.
    const Time d = new_start - s;
    if (!clip.speed.reverse)
        copy.source_in = max_time(Time{}, clip.source_in + at_clip_speed(d, clip));
    copy.duration = clip.duration - d;
    shift_keyframes(copy, d);
    return copy;
}

// Moves the later material of every unlocked track by `change` from the clip's old end `from`;
// on the clip's own track the clips after it move whatever their start.
EditStatus ripple(Sequence& sequence, ClipPos at, Time from, Time change) {
    const auto positions = track_positions(sequence);
    const auto own = [&](TrackPos p) {
        return p.kind == at.track.kind && p.index == at.track.index;
    };
    for (const TrackPos p : positions) {
        const Track& track = track_at(sequence, p);
        if (!track.locked && !own(p) && !can_shift_from(track.clips, from, change))
            return std::unexpected(EditError::NoRoom);
    }
    for (const TrackPos p : positions) {
        const Track& track = track_at(sequence, p);
        if (track.locked) continue;
        if (!own(p)) {
            if (shifts_anything(track, from)) shift_from(track_mut(sequence, p), from, change);
            continue;
        }
        Track& changed = track_mut(sequence, p);
        shift_clips_from_index(changed, at.index + 1, change);
        shift_transitions_from(changed, from, change);
    }
    return {};
}

}  // namespace

std::expected<Time, EditError> trim_clip(Project& project, ClipId id, TrimEdge edge, Time target,
                                         TrimMode mode) {
    const auto found = find_unlocked_clip_in_view(project, id);
    if (!found) return std::unexpected(found.error());
    const Sequence& current = *found->sequence;
    const ClipPos pos = found->pos;
    const Clip clip = clip_at(current, pos).clip();
    const Time old_end = clip.end();
    const Clip copy =
        trimmed(project.timeline, clip, neighbours(track_at(current, pos.track).clips, pos.index),
                one_frame(current.video.rate), edge, target, mode);
    const Time change = copy.end() - old_end;
    const Time point = edge == TrimEdge::End ? copy.end() : copy.start;
    if (copy.eq(clip)) return point;  // held at its limits: nothing is copied

    Sequence& sequence = *active_sequence_mut(project);
    if (mode == TrimMode::Ripple && change != Time{})
        if (auto ok = ripple(sequence, pos, old_end, change); !ok)
            return std::unexpected(ok.error());
    // The ripple keeps the clip where it was, unless a sort moved it.
    const auto again = clip_at(sequence, pos)->id == id
                           ? std::optional(pos)
                           : find_clip_pos(sequence.video_tracks, sequence.audio_tracks, id);
    if (!again) return std::unexpected(EditError::Nothing);
    Track& track = track_mut(sequence, again->track);
    track.clips.set(again->index, share(copy));
    prune_transitions(track);
    return point;
}

}  // namespace document::edit
