#pragma once
// Clip speed: how fast and in which direction a clip plays its source, and so its length.

#include "document/edit/edit_error.hpp"
#include "document/project.hpp"

namespace document::edit {

struct SpeedChange {
    // Held within 0.05..20.
    double ratio = 1.0;
    bool reverse = false;
    bool keep_pitch = true;
    // The change of length moves the later material of every unlocked track.
    bool ripple = false;
};

// Sets the speed of the clip and of the clips linked to it that start with it; each takes the
// length that plays the clip's source material at the new ratio, in whole frames, at least one
// frame, and without ripple no longer than the room before the next clip on any of their
// tracks. Time remapping goes; start, source point and keys stay. Nothing for no sequence in
// view, no such clip or a ratio that is not a number, Locked for a clip of the group on a locked
// track, NoRoom when a rippled shortening would collide on an unlocked track.
EditStatus set_clip_speed(Project& project, ClipId id, SpeedChange change);

}  // namespace document::edit
