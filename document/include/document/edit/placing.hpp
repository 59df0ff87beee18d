#pragma once
// Placing new clips on a sequence: overwriting whatever lies under them, or inserting them by
// pushing later material right on every unlocked track.

#include <optional>
#include <span>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"

namespace document::edit {

// A new clip, with its identifier, start and duration set, and the track that receives it.
struct Placement {
    Clip clip;
    TrackId track = 0;
};

// In list order, each clip clears its span on its track and goes in. Fails with Nothing for a
// missing track, Locked for a locked one, NoRoom when the clip still does not fit; the first
// failure ends, leaving the earlier placements done.
IdsResult overwrite_clips(Sequence& sequence, IdCounter& counter,
                          std::span<const Placement> placements);

// Splits every unlocked track at `t`, moves everything from `t` on later by the longest placed
// duration, then overwrites. Fails with Nothing for an empty list or a missing track and with
// Locked for a locked one before any track changes.
IdsResult insert_clips(Sequence& sequence, IdCounter& counter, base::Time t,
                       std::span<const Placement> placements);

enum class PlaceMode : uint8_t { Overwrite, Insert };

// What to place of a media item, and where.
struct MediaPlacement {
    uint64_t media = 0;
    // The source In (or the source playhead) and the source Out.
    base::Time source_start;
    std::optional<base::Time> source_out;
    // The sequence In (or the playhead) and the sequence Out.
    base::Time at;
    std::optional<base::Time> sequence_out;
    // The tracks that receive picture and sound.
    std::optional<TrackId> video_track;
    std::optional<TrackId> audio_track;
    PlaceMode mode = PlaceMode::Overwrite;
};

// Places the media item on the sequence in view as a picture clip and a sound clip (linked when
// both are made), lasting the source range, else the sequence range, else the rest of the media
// (5 s for a picture), in whole frames and at least one frame (as it is at a rate of 0 frames a
// second). Returns the new clips, picture first, and advances the project's `next_id`.
// MissingMedia for an unknown item, NeedsInOut for an Out point that is not after its In,
// Nothing for no sequence in view, NoSource when no target fits.
IdsResult place_media(Project& project, const MediaPlacement& request);

// How long place_media makes the clips of the request, without placing them; its refusals for
// an unknown item, a bad In/Out or no sequence in view.
std::expected<base::Time, EditError> placed_duration(const Project& project,
                                                     const MediaPlacement& request);

// Places the whole media item with overwrite at the latest end of the first unlocked video
// track and the first unlocked audio track, on those of them that exist; as place_media.
IdsResult place_media_on_free_track(Project& project, uint64_t media);

// Inserts at `t` a 2-second muted clip that holds the frame shown at `t` by the clip under it on
// the first unlocked video track (or on `track` only), splitting that clip first. Advances
// `next_id`. Nothing for no sequence in view, NoClipAtPlayhead for no such clip, NeedsVideoClip
// for a generated clip.
IdResult freeze_frame(Project& project, base::Time t, std::optional<TrackId> track);

}  // namespace document::edit
