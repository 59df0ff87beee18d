/*
 * Changes which source a clip shows, or moves cuts, without shifting the rest of the track. Slip
 * changes only the source start, slide moves a clip between its neighbours, and roll moves the cut
 * between two touching clips. Each works out its limits from a read-only view and clamps the
 * request to them. It opens the track for writing only if something changes, so a request that
 * comes to no move succeeds without an edit.
 */
#include "document/edit/slip_slide_roll.hpp"

#include <algorithm>

#include "document/edit/clip_steps.hpp"
#include "document/edit/frame_grid.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/track_steps.hpp"

namespace document::edit {

using base::Time;

namespace {

const Sequence* sequence_in_view(const Project& project) {
    const auto index = active_index(project);
    return index ? (*project.timeline.sequences)[*index].get() : nullptr;
}

}  // namespace

EditStatus slip_clip(Project& project, ClipId id, Time delta) {
    const Sequence* current = sequence_in_view(project);
    if (!current) return std::unexpected(EditError::Nothing);
    const auto pos = find_clip_pos(current->video_tracks, current->audio_tracks, id);
    if (!pos) return std::unexpected(EditError::Nothing);
    // A copy, so the values stay usable once the track is opened for writing.
    const Clip clip = clip_at(*current, *pos).clip();
    const auto* source = std::get_if<MediaSource>(&clip.source);
    if (!source) return std::unexpected(EditError::NeedsVideoClip);
    const MediaItem* item = find_media(project.timeline.media, source->media);
    if (!item) return std::unexpected(EditError::MissingMedia);
    // Slipping a still image succeeds with no change, even on a locked track, as the lock is
    // checked further down.
    if (item->kind == MediaKind::Image) return {};

    // The source start may go no further than where the clip still fits in the media. With 10
    // seconds of media and a clip using 4, the range is 0 to 6, so a start of 5 slipped by 3 stops
    // at 6. A clip using more than the media has gets only 0.
    const Time latest = std::max(Time{}, item->duration - clip.scaled_duration());
    const Time source_in = std::clamp(clip.source_in + at_clip_speed(delta, clip), Time{}, latest);
    if (track_at(*current, pos->track).locked) return std::unexpected(EditError::Locked);
    if (source_in == clip.source_in) return {};
    Track& track = track_mut(*active_sequence_mut(project), pos->track);
    // Start and duration stay as they are, so neighbours and transitions need no update.
    track.clips.edit_body(pos->index).source_in = source_in;
    return {};
}

EditStatus slide_clip(Project& project, ClipId id, Time delta) {
    const auto found = find_unlocked_clip_in_view(project, id);
    if (!found) return std::unexpected(found.error());
    const Sequence* current = found->sequence;
    const ClipPos* pos = &found->pos;
    const ClipList& clips = track_at(*current, pos->track).clips;
    const Clip clip = clips[pos->index].clip();
    const auto neighbour = [&](std::size_t i, bool exists) {
        return exists ? std::optional(clips[i].clip()) : std::nullopt;
    };
    // At index 0 the subtraction wraps around, but the second argument is then false and the index
    // is not used.
    const std::optional<Clip> prev_clip = neighbour(pos->index - 1, pos->index > 0);
    const std::optional<Clip> next_clip = neighbour(pos->index + 1, pos->index + 1 < clips.size());
    const Clip* prev = prev_clip ? &*prev_clip : nullptr;
    const Clip* next = next_clip ? &*next_clip : nullptr;
    const bool prev_touches = prev && prev->end() == clip.start;
    const bool next_touches = next && next->start == clip.end();
    const Time frame = one_frame(current->video.rate);
    const MediaList& media = project.timeline.media;

    // The limits are offsets from the present position. With no clip before it, this one can go
    // back to time zero.
    Time lower = -clip.start;
    // A touching neighbour is trimmed and must keep one frame; a separate one is only a wall. With
    // clips at 0 to 4, 4 to 6 and 6 to 10 and a frame of 0.04, the slide runs from -3.96 to 3.96
    // before the source limits.
    if (prev) lower = (prev_touches ? prev->start + frame : prev->end()) - clip.start;
    // Sliding left pulls the start of a touching next clip earlier, which needs unused source
    // before its present start.
    if (next_touches)
        if (const auto room = source_room_before(media, *next)) lower = std::max(lower, -*room);
    // Stays empty when nothing limits a move to the right.
    std::optional<Time> upper;
    if (next) upper = next_touches ? next->end() - frame - clip.end() : next->start - clip.end();
    if (prev_touches)
        if (const auto longest = source_max_duration(media, project.timeline.sequences, *prev)) {
            // Sliding right lengthens a touching previous clip. If it runs from 0 to 4 and its
            // source allows 5, the slide can go right by 1 at most.
            const Time grow = prev->start + *longest - prev->end();
            upper = upper ? std::min(*upper, grow) : grow;
        }
    // Zero stays inside the limits even if the clips already break them, for example when a
    // touching neighbour is shorter than a frame. Otherwise a small request could be turned into a
    // move the other way.
    lower = std::min(lower, Time{});
    Time moved = std::max(delta, lower);
    if (upper) moved = std::min(moved, std::max(*upper, Time{}));
    if (moved == Time{}) return {};

    // The clip and the neighbours it touches; the bounds above keep them in start order.
    std::vector<Shared<Clip>> changed;
    // Becomes the index of the first clip replaced, one lower when the previous clip changes too.
    std::size_t first = pos->index;
    if (prev_touches) {
        Clip c = *prev;
        move_clip_end(c, c.end() + moved);
        changed.push_back(share(std::move(c)));
        --first;
    }
    Clip slid = clip;
    slid.start = slid.start + moved;
    changed.push_back(share(std::move(slid)));
    if (next_touches) {
        Clip c = *next;
        move_clip_start(c, c.start + moved);
        changed.push_back(share(std::move(c)));
    }
    Track& track = track_mut(*active_sequence_mut(project), pos->track);
    // Taken before the call, since the vector is moved from in the same argument list.
    const std::size_t count = changed.size();
    replace_clips(track, first, count, std::move(changed));
    // Transitions at the old cuts are dropped unless a clip edge is still there.
    prune_transitions(track);
    return {};
}

EditStatus roll_edit(Project& project, ClipId outgoing, Time target) {
    const auto found = find_unlocked_clip_in_view(project, outgoing);
    if (!found) return std::unexpected(found.error());
    const Sequence* current = found->sequence;
    const ClipPos* pos = &found->pos;
    const ClipList& clips = track_at(*current, pos->track).clips;
    const Clip left = clips[pos->index].clip();
    // A roll needs a cut where both clips meet exactly; a last clip or a gap has none.
    if (pos->index + 1 >= clips.size() || clips[pos->index + 1].start() != left.end())
        return std::unexpected(EditError::NoEditNear);
    const Clip right = clips[pos->index + 1].clip();
    const Time frame = one_frame(current->video.rate);
    const MediaList& media = project.timeline.media;

    // The right clip keeps at least a frame and the left one stays within its source. With left at
    // 0 to 4 and a longest length of 5, and right at 4 to 10 with 2 spare before it, the cut may
    // lie from 2 to 5, so a target of 7 gives 5.
    Time upper = right.end() - frame;
    if (const auto longest = source_max_duration(media, project.timeline.sequences, left))
        upper = std::min(upper, left.start + *longest);
    Time lower = left.start + frame;
    if (const auto room = source_room_before(media, right))
        lower = std::max(lower, right.start - *room);
    // Must come before std::clamp, which is undefined when the limits are reversed.
    if (upper < lower) return std::unexpected(EditError::NoRoom);
    const Time cut = std::clamp(target, lower, upper);
    const Time old_cut = left.end();
    if (cut == old_cut) return {};

    Clip new_left = left;
    move_clip_end(new_left, cut);
    Clip new_right = right;
    move_clip_start(new_right, cut);
    Track& track = track_mut(*active_sequence_mut(project), pos->track);
    track.clips.replace(pos->index, 2, {share(std::move(new_left)), share(std::move(new_right))});
    // Only this edge moves, so transitions on it follow the cut while the others stay. The list is
    // opened for writing only if one is found.
    const auto at_cut = [&](const Shared<Transition>& t) { return t->at == old_cut; };
    if (std::any_of(track.transitions->begin(), track.transitions->end(), at_cut))
        for (auto& t : make_mut(track.transitions))
            if (at_cut(t)) make_mut(t).at = cut;
    return {};
}

}  // namespace document::edit
