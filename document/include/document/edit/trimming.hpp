#pragma once
// Moving one edge of a clip, alone or with its linked clips: stopping at the neighbours,
// rippling every unlocked track, or keeping the source material and changing the speed.

#include <cstdint>
#include <expected>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"

namespace document::edit {

enum class TrimEdge : uint8_t { Start, End };

enum class TrimMode : uint8_t {
    // The edge stops at the neighbouring clips of its track.
    Plain,
    // The change of the clip's end moves the later material of every unlocked track.
    Ripple,
    // The edge stops at the neighbours; the speed changes so that the same source fills it.
    RateStretch,
};

// Trims the clip of the sequence in view towards `target`, held silently within one frame of
// the other edge, the neighbours and the source. Returns the new edit point: the new end, or the
// new start (the unchanged start in Ripple mode). Nothing for no sequence in view or no such
// clip, Locked for a clip on a locked track, NoRoom when a ripple would collide on another
// track (checked before any track moves). Linked clips are not trimmed with it.
std::expected<base::Time, EditError> trim_clip(Project& project, ClipId id, TrimEdge edge,
                                               base::Time target, TrimMode mode);

// The same, and every other clip of its link group has the same edge moved by the same amount
// in the same mode, in one edit (a ripple moves the material after each of them once). Locked
// for a clip of the group on a locked track, NoRoom when the limits of one hold it short of
// that amount. Where one track holds several of them, the edits go in rounds, the first clip of
// each track, then the second as the first round left it, and so on; so a ripple closes up
// after each of them.
std::expected<base::Time, EditError> trim_clip_with_linked(Project& project, ClipId id,
                                                           TrimEdge edge, base::Time target,
                                                           TrimMode mode);

}  // namespace document::edit
