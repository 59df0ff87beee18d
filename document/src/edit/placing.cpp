/*
 * Places clips on tracks, either overwriting what lies there or inserting and pushing later clips
 * back. Media requests are first turned into a frame-aligned length and up to two linked clips,
 * and freeze frames into a still copy of the clip under a time; both end in insert_clips or
 * overwrite_clips. These two change the sequence directly and may fail after a part of the work.
 * The project's id counter is copied, used throughout, and stored back only on success.
 */
#include "document/edit/placing.hpp"

#include "document/edit/clip_steps.hpp"
#include "document/edit/frame_grid.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/ranges.hpp"
#include "document/edit/track_steps.hpp"

namespace document::edit {

using base::Time;
using base::TimeRange;

namespace {

// The track of a placement, when it exists and is unlocked.
std::expected<TrackPos, EditError> destination(const Sequence& sequence, TrackId id) {
    const auto pos = find_track(sequence, id);
    if (!pos) return std::unexpected(EditError::Nothing);
    if (track_at(sequence, *pos).locked) return std::unexpected(EditError::Locked);
    return *pos;
}

// Every clip of the track draws an identifier; only the one strictly around `t` uses its own.
void split_track_at(Sequence& sequence, TrackPos pos, IdCounter& counter, Time t) {
    const Track& track = track_at(sequence, pos);
    const ClipList& clips = track.clips;
    const auto around = clip_index_around(clips, t);
    // The id depends on the clip's index, not on how many splits happen: with the counter at 10
    // and three clips, a cut in the clip at index 1 uses 10 + 1 + 1 = 12 and the counter moves on
    // to 13.
    const IdCounter base = counter;
    counter += clips.size();
    if (!around) return;
    // The result is dereferenced unchecked, relying on clip_index_around having put t strictly
    // inside the clip.
    replace_with_pieces(sequence, {pos, *around},
                        *split_at(clips[*around].clip(), t, base + *around + 1));
}

// The length of the placement before it is put on frames.
std::expected<Time, EditError> placed_length(const MediaItem& item, const MediaPlacement& r) {
    Time length;
    // A source range with its out after its start comes first, then the range in the sequence. A
    // source out that isn't after the start fails if no sequence out can replace it. With neither
    // out given, images last 5 seconds and other media run to their end.
    if (r.source_out && r.source_start < *r.source_out) {
        length = *r.source_out - r.source_start;
    } else if (r.sequence_out) {
        if (!(r.at < *r.sequence_out)) return std::unexpected(EditError::NeedsInOut);
        length = *r.sequence_out - r.at;
    } else if (r.source_out) {
        return std::unexpected(EditError::NeedsInOut);
    } else {
        length = item.kind == MediaKind::Image ? Time{5, 1} : item.duration - r.source_start;
    }
    if (item.kind == MediaKind::Image) return length;
    const Time rest = item.duration - r.source_start;
    // Media other than images can't outlast what remains of the source: from 4 in a 10 second
    // item, a range of 8 is cut to 6.
    if (rest < length) length = rest;
    // A start past the end of the source would give a negative length, so it becomes zero, which
    // on_frames raises to one frame.
    return length < Time{} ? Time{} : length;
}

}  // namespace

// Placements are handled in order, so a later one overwrites an earlier one where they overlap on
// the same track. The returned ids have the same order as the placements.
IdsResult overwrite_clips(Sequence& sequence, IdCounter& counter,
                          std::span<const Placement> placements) {
    std::vector<ClipId> placed;
    placed.reserve(placements.size());
    for (const Placement& p : placements) {
        const auto pos = destination(sequence, p.track);
        if (!pos) return std::unexpected(pos.error());
        Track& track = track_mut(sequence, *pos);
        // The range is emptied first to make room for the insertion. The counter goes along
        // because clearing may need ids for what remains.
        clear_range(track, TimeRange{p.clip.start, p.clip.duration}, counter);
        if (!track.insert_clip(p.clip)) return std::unexpected(EditError::NoRoom);
        placed.push_back(p.clip.id);
    }
    return placed;
}

IdsResult insert_clips(Sequence& sequence, IdCounter& counter, Time t,
                       std::span<const Placement> placements) {
    if (placements.empty()) return std::unexpected(EditError::Nothing);
    // All unlocked tracks shift by the longest clip so that they stay in step: a 3 second picture
    // with 2 seconds of sound pushes everything back by 3.
    Time longest = placements.front().clip.duration;
    for (const Placement& p : placements) {
        if (longest < p.clip.duration) longest = p.clip.duration;
        // Each destination is checked before any track is split, so a missing or locked one leaves
        // the sequence untouched.
        if (const auto pos = destination(sequence, p.track); !pos)
            return std::unexpected(pos.error());
    }
    for (const TrackPos pos : track_positions(sequence)) {
        if (track_at(sequence, pos).locked) continue;
        // A clip across t is cut first, so that its second part can move back with the clips after
        // it.
        split_track_at(sequence, pos, counter, t);
        if (shifts_anything(track_at(sequence, pos), t))
            shift_from(track_mut(sequence, pos), t, longest);
    }
    return overwrite_clips(sequence, counter, placements);
}

std::expected<Time, EditError> placed_duration(const Project& project,
                                               const MediaPlacement& request) {
    const MediaItem* item = find_media(project.timeline.media, request.media);
    if (!item) return std::unexpected(EditError::MissingMedia);
    const auto length = placed_length(*item, request);
    if (!length) return std::unexpected(length.error());
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    // The rounding uses the frame rate of the sequence in view, not that of the media.
    return on_frames(*length, (*project.timeline.sequences)[*index]->video.rate);
}

IdsResult place_media(Project& project, const MediaPlacement& request) {
    const auto length = placed_duration(project, request);
    if (!length) return std::unexpected(length.error());
    const Time duration = *length;
    // This can't be null, since placed_duration has already found the same item in the same
    // project.
    const MediaItem* item = find_media(project.timeline.media, request.media);

    // Each part needs both a target track and media that can supply it; audio items count as sound
    // even if they list no channels.
    const bool picture = request.video_track && item->kind != MediaKind::Audio;
    const bool sound =
        request.audio_track && (item->audio_channels > 0 || item->kind == MediaKind::Audio);
    if (!picture && !sound) return std::unexpected(EditError::NoSource);
    IdCounter counter = project.timeline.next_id;
    // Picture and sound are linked only when both are placed; a lone clip gets no link and draws
    // no id for one.
    const std::optional<uint64_t> link =
        picture && sound ? std::optional(fresh_id(counter)) : std::nullopt;
    std::vector<Placement> placements;
    const auto add = [&](TrackId track) {
        Clip clip = Clip::create(fresh_id(counter), MediaSource{item->id}, request.at, duration);
        clip.name = item->name;
        // Images have no position in time, so a start given in the request is ignored for them.
        clip.source_in = item->kind == MediaKind::Image ? Time{} : request.source_start;
        clip.link = link;
        placements.push_back({std::move(clip), track});
    };
    if (picture) add(*request.video_track);
    if (sound) add(*request.audio_track);

    Sequence& sequence = *active_sequence_mut(project);
    auto placed = request.mode == PlaceMode::Insert
                      ? insert_clips(sequence, counter, request.at, placements)
                      : overwrite_clips(sequence, counter, placements);
    if (placed) project.timeline.next_id = counter;
    return placed;
}

IdsResult place_media_on_free_track(Project& project, uint64_t media) {
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const Sequence& current = *(*project.timeline.sequences)[*index];
    MediaPlacement request;
    request.media = media;
    const auto first_unlocked = [&](const TrackList& tracks, std::optional<TrackId>& target) {
        for (const auto& track : *tracks) {
            if (track->locked) continue;
            target = track->id;
            // The start moves to the later end of the two chosen tracks, so nothing is
            // overwritten: with video ending at 8 and audio at 12, both clips start at 12. Both
            // tracks count even if the media fills only one.
            if (request.at < track->end()) request.at = track->end();
            return;
        }
    };
    first_unlocked(current.video_tracks, request.video_track);
    first_unlocked(current.audio_tracks, request.audio_track);
    return place_media(project, request);
}

// Inserts a muted 2 second still of the first clip found at t on an unlocked video track, or on
// the given track alone. Later clips on unlocked tracks move back to make room.
IdResult freeze_frame(Project& project, Time t, std::optional<TrackId> track) {
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const Sequence& current = *(*project.timeline.sequences)[*index];
    std::optional<ClipRef> under;
    const Track* holder = nullptr;
    for (const auto& candidate : *current.video_tracks) {
        if (candidate->locked || (track && candidate->id != *track)) continue;
        if ((under = candidate->clip_at(t))) {
            holder = candidate.get();
            break;
        }
    }
    if (!under) return std::unexpected(EditError::NoClipAtPlayhead);
    // Only clips of media or of another sequence can be frozen; titles and other sources are
    // refused.
    if (!std::holds_alternative<MediaSource>((*under)->source) &&
        !std::holds_alternative<SequenceSource>((*under)->source))
        return std::unexpected(EditError::NeedsVideoClip);

    IdCounter counter = project.timeline.next_id;
    Clip frozen = under->clip();
    frozen.id = fresh_id(counter);
    frozen.start = t;
    frozen.duration = Time{2, 1};
    frozen.source_in = Time{};
    frozen.speed = Speed{};
    // The copy would otherwise carry the original's link and be treated as part of its group.
    frozen.link.reset();
    make_mut(frozen.audio).mute = true;
    // A constant remap without keys holds the still at the source time the clip shows at t.
    frozen.time_remap = Param{Value(under->source_time_at(t).seconds()), {}};
    // The track id and the need for a cut are taken now, because holder and under refer into the
    // sequence that is changed below.
    const TrackId destination = holder->id;
    const bool split = under->start() < t;

    Sequence& sequence = *active_sequence_mut(project);
    // A clip that starts exactly at t needs no cut, as it moves back whole.
    if (split)
        if (auto pieces = split_tracks_at(sequence, counter, t, {&destination, 1}); !pieces)
            return std::unexpected(pieces.error());
    const Placement placement{std::move(frozen), destination};
    auto placed = insert_clips(sequence, counter, t, {&placement, 1});
    if (!placed) return std::unexpected(placed.error());
    project.timeline.next_id = counter;
    return placed->front();
}

}  // namespace document::edit
