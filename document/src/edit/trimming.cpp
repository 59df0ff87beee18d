#include "document/edit/trimming.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "document/edit/clip_steps.hpp"
#include "document/edit/frame_grid.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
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

// A clip of the trim: where it lies, its old end and its trimmed copy.
struct TrimmedClip {
    ClipPos pos;
    Time old_end;
    Clip copy;
};

bool same_track(TrackPos a, TrackPos b) {
    return a.kind == b.kind && a.index == b.index;
}

// Moves the later material of every unlocked track by `change` from the first clip's old end
// `from`; on the tracks of the trimmed clips the clips after each move whatever their start.
EditStatus ripple(Sequence& sequence, std::span<const TrimmedClip> trimmed, Time change) {
    const Time from = trimmed.front().old_end;
    const auto own = [&](TrackPos p) {
        return std::ranges::find_if(
            trimmed, [&](const TrimmedClip& t) { return same_track(t.pos.track, p); });
    };
    const auto positions = track_positions(sequence);
    for (const TrackPos p : positions) {
        const Track& track = track_at(sequence, p);
        if (!track.locked && own(p) == trimmed.end() && !can_shift_from(track.clips, from, change))
            return std::unexpected(EditError::NoRoom);
    }
    for (const TrackPos p : positions) {
        const Track& track = track_at(sequence, p);
        if (track.locked) continue;
        const auto mine = own(p);
        if (mine == trimmed.end()) {
            if (shifts_anything(track, from)) shift_from(track_mut(sequence, p), from, change);
            continue;
        }
        Track& changed = track_mut(sequence, p);
        shift_clips_from_index(changed, mine->pos.index + 1, change);
        shift_transitions_from(changed, mine->old_end, change);
    }
    return {};
}

// How far the trim moved the clip's edge; for a ripple of the start, how far the material
// under the kept start moved.
Time edge_change(const Clip& before, const Clip& after, TrimEdge edge, TrimMode mode) {
    if (edge == TrimEdge::End) return after.end() - before.end();
    if (mode == TrimMode::Ripple) return before.duration - after.duration;
    return after.start - before.start;
}

Time edge_time(const Clip& clip, TrimEdge edge) {
    return edge == TrimEdge::End ? clip.end() : clip.start;
}

TrimmedClip trim_at(const Project& project, const Sequence& sequence, ClipPos pos, TrimEdge edge,
                    Time target, TrimMode mode) {
    const Clip clip = clip_at(sequence, pos).clip();
    return {
        pos, clip.end(),
        trimmed(project.timeline, clip, neighbours(track_at(sequence, pos.track).clips, pos.index),
                one_frame(sequence.video.rate), edge, target, mode)};
}

// The partners of the clip at `first` trimmed by its change: Locked for one on a locked track,
// NoRoom for one its limits hold short of it. A partner on a track that already holds a
// trimmed clip stays as it is.
EditStatus trim_partners(const Project& project, const Sequence& sequence, ClipId id, TrimEdge edge,
                         TrimMode mode, std::vector<TrimmedClip>& trimmed) {
    const Time change = edge_change(clip_at(sequence, trimmed.front().pos).clip(),
                                    trimmed.front().copy, edge, mode);
    const ClipId one[] = {id};
    const std::vector<ClipId> group =
        with_linked_clips(sequence.video_tracks, sequence.audio_tracks, one);
    for (std::size_t i = 1; i < group.size(); ++i) {
        const auto pos = find_clip_pos(sequence.video_tracks, sequence.audio_tracks, group[i]);
        if (!pos || std::ranges::any_of(trimmed, [&](const TrimmedClip& t) {
                return same_track(t.pos.track, pos->track);
            }))
            continue;
        if (track_at(sequence, pos->track).locked) return std::unexpected(EditError::Locked);
        const Clip partner = clip_at(sequence, *pos).clip();
        TrimmedClip done =
            trim_at(project, sequence, *pos, edge, edge_time(partner, edge) + change, mode);
        if (edge_change(partner, done.copy, edge, mode) != change)
            return std::unexpected(EditError::NoRoom);
        trimmed.push_back(std::move(done));
    }
    return {};
}

std::expected<Time, EditError> trim_clips(Project& project, ClipId id, TrimEdge edge, Time target,
                                          TrimMode mode, bool with_linked) {
    const auto found = find_unlocked_clip_in_view(project, id);
    if (!found) return std::unexpected(found.error());
    std::vector<TrimmedClip> trimmed{
        trim_at(project, *found->sequence, found->pos, edge, target, mode)};
    const Time point = edge_time(trimmed.front().copy, edge);
    const Time change = trimmed.front().copy.end() - trimmed.front().old_end;
    if (with_linked)
        if (auto ok = trim_partners(project, *found->sequence, id, edge, mode, trimmed); !ok)
            return std::unexpected(ok.error());
    const Sequence& current = *found->sequence;
    if (std::ranges::all_of(trimmed, [&](const TrimmedClip& t) {
            return t.copy.eq(clip_at(current, t.pos).clip());
        }))
        return point;  // held at their limits: nothing is copied

    Sequence& sequence = *active_sequence_mut(project);
    if (mode == TrimMode::Ripple && change != Time{})
        if (auto ok = ripple(sequence, trimmed, change); !ok) return std::unexpected(ok.error());
    for (const TrimmedClip& t : trimmed) {
        // The ripple keeps the clips where they were, unless a sort moved one.
        const ClipId clip = t.copy.id;
        const auto again = clip_at(sequence, t.pos)->id == clip
                               ? std::optional(t.pos)
                               : find_clip_pos(sequence.video_tracks, sequence.audio_tracks, clip);
        if (!again) return std::unexpected(EditError::Nothing);
        Track& track = track_mut(sequence, again->track);
        track.clips.set(again->index, share(t.copy));
        prune_transitions(track);
    }
    return point;
}

}  // namespace

std::expected<Time, EditError> trim_clip(Project& project, ClipId id, TrimEdge edge, Time target,
                                         TrimMode mode) {
    return trim_clips(project, id, edge, target, mode, false);
}

std::expected<Time, EditError> trim_clip_with_linked(Project& project, ClipId id, TrimEdge edge,
                                                     Time target, TrimMode mode) {
    return trim_clips(project, id, edge, target, mode, true);
}

}  // namespace document::edit
