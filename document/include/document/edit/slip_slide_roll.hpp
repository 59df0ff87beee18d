#pragma once
// Edits of the material around one clip that keep the sequence's length: showing another part of
// its source, moving it between its neighbours, and moving the cut between two touching clips.

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"

namespace document::edit {

// Moves the clip's source point by `delta` at its speed, held within the media; start, length
// and keys stay. A still picture is left alone. Nothing for no sequence in view or no such clip,
// NeedsVideoClip for a source that is not media, MissingMedia for media that is not in the
// project, Locked for a clip on a locked track.
EditStatus slip_clip(Project& project, ClipId id, base::Time delta);

// Moves the clip by `delta`, held so that touching neighbours keep a frame and their sources
// last, a neighbour across a gap is not passed, and the start stays at or after 0. A touching
// previous clip grows or shrinks at its end, a touching next clip at its start. Nothing for no
// sequence in view or no such clip, Locked for a clip on a locked track.
EditStatus slide_clip(Project& project, ClipId id, base::Time delta);

// Moves the cut at the end of `outgoing` towards `target`, held so that both clips keep a frame
// and their sources last; transitions at the cut move with it. Nothing for no sequence in view
// or no such clip, Locked for a clip on a locked track, NoEditNear when no clip starts where it
// ends, NoRoom when the limits leave no place for the cut.
EditStatus roll_edit(Project& project, ClipId outgoing, base::Time target);

}  // namespace document::edit
