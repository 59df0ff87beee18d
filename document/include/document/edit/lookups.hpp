#pragma once
// Read-only lookups of the edit operations. Every scan goes through the video tracks before the
// audio tracks, each track's clips in list order; the first match wins.

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/edit/edit_error.hpp"
#include "document/media_item.hpp"
#include "document/project_timeline.hpp"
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

// A clip that holds the playhead past its start: a ripple trim to the playhead cuts it.
struct RippleCandidate {
    base::Time start;
    ClipId clip = 0;
    base::Time end;
    friend bool operator==(const RippleCandidate&, const RippleCandidate&) = default;
};

// Per unlocked track (every one, or only those named in `targets`), video tracks first: the
// clip at the playhead when it starts strictly before it.
std::vector<RippleCandidate> ripple_candidates(const TrackList& video, const TrackList& audio,
                                               std::optional<std::span<const TrackId>> targets,
                                               base::Time playhead);

// The strength, 0..1, of the first enabled "remove_bg" effect whose catalogue row defines
// "strength": its number at `t` clamped to the definition, over 100. Nothing without one.
std::optional<float> cutout_strength(std::span<const Effect> effects, base::Time t);

using MediaIdSet = std::unordered_set<std::uint64_t>;

// A picture item to decode ahead: its id, the time of its sample frame, its rate, its kind.
struct PrepareItem {
    std::uint64_t media = 0;
    // min(duration x 0.1, 1) seconds.
    double sample_time = 0;
    std::optional<FrameRate> rate;
    MediaKind kind = MediaKind::Video;
    friend bool operator==(const PrepareItem&, const PrepareItem&) = default;
};

// The video and image items in list order, those in either set or in the list left out.
std::vector<PrepareItem> media_items_to_prepare(const MediaList& media, const MediaIdSet& skip_a,
                                                const MediaIdSet& skip_b,
                                                std::span<const std::uint64_t> skip_list);

// What the loudness measure reads of an audio clip.
struct LoudnessClip {
    base::Time source_in;
    // The clip's duration x speed, in whole microseconds (saturated).
    base::Time source_length;
    ClipId clip = 0;
    std::uint64_t media = 0;
    // The clip's volume at time 0 in dB.
    double volume_db = 0;
    friend bool operator==(const LoudnessClip&, const LoudnessClip&) = default;
};

// For the selected ids in their order: the clips of media items that lie on audio tracks (the
// first track holding the id decides, video tracks searched first).
std::vector<LoudnessClip> loudness_clips(std::span<const ClipId> selected,
                                         const Sequence& sequence);

}  // namespace document::edit
