/*
 * Carries out the basic edits on a single clip: moving an end, splitting, and measuring how much
 * source is left. Timeline lengths are multiplied by the speed ratio to give source lengths, and
 * divided by it on the way back. A reversed clip reads its source from the far end, so the two
 * ends swap roles in each calculation. Keyframe times count from the clip's start, so moving the
 * start shifts them too.
 */
#include "document/edit/clip_steps.hpp"

#include <algorithm>
#include <array>

#include "document/edit/project_access.hpp"

namespace document::edit {

using base::Time;

namespace {

// When the start moves 2 s later, a key at 5 s becomes 3 s and keeps its place on the timeline. A
// key at 1 s becomes -1 s and is kept.
void shift_keys(Param& param, Time delta) {
    for (Keyframe& key : param.keys) key.time = key.time - delta;
}

// The keys of the record's parameters, listed by `params`, move; a record without keys stays
// shared.
template <class Record, class Params>
void shift_shared_keys(Shared<Record>& record, Time delta, Params params) {
    const auto keyed = params(*record);
    if (std::all_of(keyed.begin(), keyed.end(), [](const Param* p) { return p->keys.empty(); }))
        return;
    // The same `params` listed const pointers for the check above; only now is the record made
    // writable.
    for (Param* p : params(make_mut(record))) shift_keys(*p, delta);
}

bool any_effect_keys(const std::vector<Effect>& effects) {
    return std::any_of(effects.begin(), effects.end(), [](const Effect& e) {
        return std::any_of(e.params.begin(), e.params.end(),
                           [](const auto& entry) { return !entry.second.keys.empty(); });
    });
}

// x / ratio in seconds, to the microsecond; an infinite quotient is the largest time, NaN 0.
Time divided_by_speed(Time x, double ratio) {
    return microsecond_time(x.seconds() / ratio);
}

Time at_least_zero(Time t) {
    return t < Time{} ? Time{} : t;
}

// The media item that bounds the clip, or null when its source sets no limit.
const MediaItem* bounding_media(const MediaList& media, const Clip& clip) {
    const auto* source = std::get_if<MediaSource>(&clip.source);
    // A remapped clip takes its source times from the remap curve, so the item's length gives no
    // simple bound.
    if (!source || clip.time_remap) return nullptr;
    const MediaItem* item = find_media(media, source->media);
    // A still image has no length to run out of, and an item that is not found sets no limit
    // either.
    return item && item->kind != MediaKind::Image ? item : nullptr;
}

}  // namespace

// At ratio 2, four seconds on the timeline cover eight seconds of source.
Time at_clip_speed(Time t, const Clip& clip) {
    return microsecond_time(t.seconds() * clip.speed.ratio);
}

void move_clip_end(Clip& clip, Time end) {
    // A reversed clip shows source_in at its end. At ratio 2 with source_in 10 s, moving the end
    // from 5 s to 7 s lowers it to 6 s. This must come before the new duration, because clip.end()
    // still has to give the old end.
    if (clip.speed.reverse)
        clip.source_in = std::max(Time{}, clip.source_in - at_clip_speed(end - clip.end(), clip));
    clip.duration = end - clip.start;
}

void move_clip_start(Clip& clip, Time start) {
    const Time delta = start - clip.start;
    // Only a forward clip starts at source_in: moving the start from 10 s to 12 s at ratio 1 takes
    // it from 3 s to 5 s. An earlier start makes delta negative, and source_in stops at zero.
    if (!clip.speed.reverse)
        clip.source_in = std::max(Time{}, clip.source_in + at_clip_speed(delta, clip));
    // The duration comes first, as clip.end() depends on the old start.
    clip.duration = clip.end() - start;
    clip.start = start;
    shift_keyframes(clip, delta);
}

void shift_keyframes(Clip& clip, Time delta) {
    if (delta == Time{}) return;
    shift_shared_keys(clip.transform, delta, [](auto& t) {
        return std::array{&t.position, &t.scale, &t.rotation, &t.anchor, &t.opacity};
    });
    shift_shared_keys(clip.audio, delta, [](auto& a) { return std::array{&a.volume_db, &a.pan}; });
    if (clip.time_remap) shift_keys(*clip.time_remap, delta);
    // Checked first so that an effect list without keys stays shared.
    if (!any_effect_keys(*clip.effects)) return;
    for (Effect& effect : make_mut(clip.effects))
        for (auto& [name, param] : effect.params) shift_keys(param, delta);
}

std::optional<std::pair<Clip, Clip>> split_at(const Clip& clip, Time t, ClipId new_id) {
    const Time start = clip.start;
    const Time end = clip.end();
    // A cut exactly on either end is refused, since it would leave an empty piece.
    if (!(start < t && t < end)) return std::nullopt;
    Clip left = clip;
    left.duration = t - start;
    // Neither piece fades at the cut: the left one keeps its fade in, the right one its fade out.
    // The test avoids copying a shared record for nothing.
    if (left.audio->fade_out != Time{}) make_mut(left.audio).fade_out = Time{};
    Clip right = clip;
    right.id = new_id;
    right.start = t;
    right.duration = end - t;
    if (right.audio->fade_in != Time{}) make_mut(right.audio).fade_in = Time{};
    shift_keyframes(right, t - start);
    if (!clip.time_remap) {
        // One piece keeps the old source_in. For a reversed 10 s clip at ratio 1 with source_in 0,
        // cut after 4 s, the left piece plays 10 down to 6 and gets 6, while the right keeps 0.
        const Time source_at = clip.source_time_at(t);
        (clip.speed.reverse ? left : right).source_in = source_at;
    }
    return std::pair{std::move(left), std::move(right)};
}

std::optional<Time> source_room_before(const MediaList& media, const Clip& clip) {
    if (std::holds_alternative<SequenceSource>(clip.source))
        return divided_by_speed(clip.source_in, clip.speed.ratio);
    const MediaItem* item = bounding_media(media, clip);
    if (!item) return std::nullopt;
    // The start of a reversed clip reads the upper end of its source. With a 20 s item, source_in
    // 5 s and 6 s of source in use, 9 s remain, or 4.5 s on the timeline at ratio 2.
    const Time base = clip.speed.reverse
                          ? at_least_zero(item->duration - clip.source_in - clip.scaled_duration())
                          : clip.source_in;
    return divided_by_speed(base, clip.speed.ratio);
}

std::optional<Time> source_max_duration(const MediaList& media, const SequenceList& sequences,
                                        const Clip& clip) {
    if (const auto* nested = std::get_if<SequenceSource>(&clip.source)) {
        for (const auto& s : *sequences)
            if (s->id == nested->sequence)
                return divided_by_speed(
                    at_least_zero(Sequence::duration(s->video_tracks, s->audio_tracks) -
                                  clip.source_in),
                    clip.speed.ratio);
        return std::nullopt;
    }
    const MediaItem* item = bounding_media(media, clip);
    if (!item) return std::nullopt;
    // A reversed clip can lengthen only until source_in reaches zero, so its limit is the source
    // below its upper end: 5 s + 6 s = 11 s.
    const Time length = clip.speed.reverse ? clip.source_in + clip.scaled_duration()
                                           : at_least_zero(item->duration - clip.source_in);
    return divided_by_speed(length, clip.speed.ratio);
}

}  // namespace document::edit
