#pragma once
// Steps on one clip: moving its keys and edges, splitting it, and how far its source lets it
// grow.

#include <optional>
#include <utility>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project_timeline.hpp"

namespace document::edit {

// Every key of the clip's transform, sound, time remap and effect parameters moves earlier by
// `delta`; values and key counts stay.
void shift_keyframes(Clip& clip, base::Time delta);

// `t` of the sequence as source time at the clip's speed, in whole microseconds.
base::Time at_clip_speed(base::Time t, const Clip& clip);

// The end moves to `end` and the start stays; a reversed clip's source point follows, so its
// start shows the same.
void move_clip_end(Clip& clip, base::Time end);

// The start moves to `start` and the end stays; the source point (of a clip played forwards)
// and the keys follow, so the rest shows the same.
void move_clip_start(Clip& clip, base::Time start);

// The pieces left and right of `t`, or none when `t` is not strictly inside the clip. The left
// piece keeps the identifier and loses its fade out; the right piece takes `new_id`, loses its
// fade in, and its keys move so that they stay at the same sequence times. The source point
// moves to the right piece (forwards) or the left piece (reversed) unless the clip is remapped.
std::optional<std::pair<Clip, Clip>> split_at(const Clip& clip, base::Time t, ClipId new_id);

// How far the clip's start may move earlier before its source runs out; none when the source
// sets no limit (a picture, a remapped clip, missing media, a generated source).
std::optional<base::Time> source_room_before(const MediaList& media, const Clip& clip);

// The longest the clip may be from its start before its source runs out; none as above, and
// for a nested sequence that is not in the list.
std::optional<base::Time> source_max_duration(const MediaList& media, const SequenceList& sequences,
                                              const Clip& clip);

}  // namespace document::edit
