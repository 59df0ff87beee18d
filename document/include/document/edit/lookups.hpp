#pragma once
// Read-only lookups of the edit operations. Every scan goes through the video tracks before the
// audio tracks, each track's clips in list order; the first match wins.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/sequence.hpp"

namespace document::edit {

// The clip with that identifier, if any.
std::optional<ClipRef> find_clip(const TrackList& video, const TrackList& audio, ClipId id);

// The given identifiers in their order, then every other clip that shares a link group with one
// of them, in scan order.
std::vector<ClipId> with_linked_clips(const TrackList& video, const TrackList& audio,
                                      std::span<const ClipId> ids);

// The clip start or end nearest to `t`, at most 2 s away, on the unlocked tracks of `kind` (only
// those named, unless `tracks` is empty); among equal distances the first in scan order (each
// clip's start before its end).
std::optional<std::pair<TrackId, base::Time>> nearest_edit_point(const Sequence& sequence,
                                                                 base::Time t, TrackKind kind,
                                                                 std::span<const TrackId> tracks);

// Nothing for the first missing identifier, Locked for the first clip on a locked track,
// whichever comes first; success for an empty list.
EditStatus check_clips_unlocked(const TrackList& video, const TrackList& audio,
                                std::span<const ClipId> ids);

// Video tracks in order, then audio tracks.
std::vector<TrackId> unlocked_track_ids(const TrackList& video, const TrackList& audio);
std::vector<TrackId> all_track_ids(const TrackList& video, const TrackList& audio);

// The clips whose end is strictly later than `t`, on every track or only on `track`.
std::vector<ClipId> clips_ending_after(const TrackList& video, const TrackList& audio,
                                       std::optional<TrackId> track, base::Time t);

// From `t` to the start of the clip after the identified one on its track; none when it is the
// last clip of its track or there is no such clip.
std::optional<base::Time> room_after_clip(const TrackList& video, const TrackList& audio,
                                          base::Time t, ClipId id);

}  // namespace document::edit
