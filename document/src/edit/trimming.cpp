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

// The clips of the trim in rounds: round k holds the k-th clip of the trim on each track, so a
// round has at most one clip per track. The clip `id` comes first in its round.
std::expected<std::vector<std::vector<ClipId>>, EditError> trim_rounds(const Sequence& sequence,
                                                                       ClipId id, bool with_linked) {
    const ClipId one[] = {id};
    const std::vector<ClipId> group =
        with_linked ? with_linked_clips(sequence.video_tracks, sequence.audio_tracks, one)
                    : std::vector<ClipId>{id};
    struct Placed {
        ClipId id;
        ClipPos pos;
    };
    std::vector<Placed> placed;
    for (const ClipId clip : group) {
        const auto pos = find_clip_pos(sequence.video_tracks, sequence.audio_tracks, clip);
        if (!pos) continue;
        if (track_at(sequence, pos->track).locked) return std::unexpected(EditError::Locked);
        placed.push_back({clip, *pos});
    }
    std::vector<std::vector<ClipId>> rounds;
    for (const Placed& p : placed) {
        const auto earlier = std::ranges::count_if(placed, [&](const Placed& q) {
            return same_track(q.pos.track, p.pos.track) && q.pos.index < p.pos.index;
        });
        const auto round = static_cast<std::size_t>(earlier);
        if (rounds.size() <= round) rounds.resize(round + 1);
        std::vector<ClipId>& ids = rounds[round];
        ids.insert(p.id == id ? ids.begin() : ids.end(), p.id);
    }
    return rounds;
}

// Trims the clips of one round by `change` and ripples after them: NoRoom for one whose limits
// hold it short of that amount. `changed` turns true when a clip or a track moved.
EditStatus trim_round(const Project& project, Sequence& sequence, std::span<const ClipId> round,
                      TrimEdge edge, TrimMode mode, Time change, bool& changed) {
    std::vector<TrimmedClip> trims;
    for (const ClipId id : round) {
        const auto pos = find_clip_pos(sequence.video_tracks, sequence.audio_tracks, id);
        if (!pos) return std::unexpected(EditError::Nothing);
        const Clip clip = clip_at(sequence, *pos).clip();
        TrimmedClip done =
            trim_at(project, sequence, *pos, edge, edge_time(clip, edge) + change, mode);
        if (edge_change(clip, done.copy, edge, mode) != change)
            return std::unexpected(EditError::NoRoom);
        if (!done.copy.eq(clip)) changed = true;
        trims.push_back(std::move(done));
    }
    const Time shift = trims.front().copy.end() - trims.front().old_end;
    if (mode == TrimMode::Ripple && shift != Time{}) {
        if (auto ok = ripple(sequence, trims, shift); !ok) return std::unexpected(ok.error());
        changed = true;
    }
    for (const TrimmedClip& t : trims) {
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
    return {};
}

std::expected<Time, EditError> trim_clips(Project& project, ClipId id, TrimEdge edge, Time target,
                                          TrimMode mode, bool with_linked) {
    const auto found = find_unlocked_clip_in_view(project, id);
    if (!found) return std::unexpected(found.error());
    const Sequence& current = *found->sequence;
    const Clip clip = clip_at(current, found->pos).clip();
    const TrimmedClip first = trim_at(project, current, found->pos, edge, target, mode);
    const Time change = edge_change(clip, first.copy, edge, mode);
    if (change == Time{}) return edge_time(first.copy, edge);  // held at its limits
    const auto rounds = trim_rounds(current, id, with_linked);
    if (!rounds) return std::unexpected(rounds.error());

    // Each round trims the clips as the rounds before it left them, on a copy kept only whole.
    Sequence sequence = current;
    bool changed = false;
    for (const std::vector<ClipId>& round : *rounds)
        if (auto ok = trim_round(project, sequence, round, edge, mode, change, changed); !ok)
            return std::unexpected(ok.error());
    const auto pos = find_clip_pos(sequence.video_tracks, sequence.audio_tracks, id);
    if (!pos) return std::unexpected(EditError::Nothing);
    const Time point = edge_time(clip_at(sequence, *pos).clip(), edge);
    if (changed) *active_sequence_mut(project) = std::move(sequence);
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
