#pragma once
// Copying clips out of a sequence and pasting them back as new clips, on the tracks at the same
// positions of the sequence in view.

#include <cstdint>
#include <span>
#include <vector>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"

namespace document::edit {

// One copied clip. Its identifiers, link and effect identifiers are the originals; a paste
// replaces them.
struct ClipboardEntry {
    // Position of the clip's track in the video or audio track list, from 0.
    uint64_t track_index = 0;
    // The track is in the audio track list.
    bool audio = false;
    // A full copy, its start counted from the earliest copied clip.
    Clip clip;
};

// The clips in the given order; identifiers on no track are skipped. Locked tracks are copied
// from like any other.
std::vector<ClipboardEntry> copy_clips(const TrackList& video, const TrackList& audio,
                                       std::span<const ClipId> ids);

// Places copies of the entries from `t` on with overwrite, adding tracks named "V3", "A4" and
// so on where the target list is too short. Each copy draws a fresh identifier, then a new link
// identifier for each old link it is the first to meet, then one per effect. Returns the copies
// in entry order and advances the project's `next_id`. Nothing for no entries or no sequence in
// view, Locked for a locked target, NoRoom for a copy that still does not fit.
IdsResult paste_clips(Project& project, std::span<const ClipboardEntry> entries, base::Time t);

}  // namespace document::edit
