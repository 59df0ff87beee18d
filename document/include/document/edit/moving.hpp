#pragma once
// Moving clips in time and across tracks of their kind.

#include <cstdint>
#include <span>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/sequence.hpp"

namespace document::edit {

// Moves the clips by `offset` and by the track offset of their kind (clamped to the track
// list), landing with overwrite. Nothing for a missing clip or destination, Locked for a clip or
// destination on a locked track, NoRoom for a start before 0 or a clip that does not fit.
EditStatus move_clips(Sequence& sequence, IdCounter& counter, std::span<const ClipId> ids,
                      base::Time offset, int32_t video_tracks, int32_t audio_tracks);

}  // namespace document::edit
