#pragma once
// Splitting clips and deleting them, leaving the gaps or closing them.

#include <span>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"

namespace document::edit {

// Splits the clip, and with `with_linked` its linked clips, at `t`; every clip of the set draws
// an identifier whether or not `t` lies inside it. Returns the right pieces, which form link
// groups of their own; Nothing or Locked for the set, NotInClip when nothing was split.
IdsResult split_clip(Sequence& sequence, IdCounter& counter, ClipId id, base::Time t,
                     bool with_linked);

// Gives the linked ones of these right pieces new link groups: one per old group, in order.
void relink_split_pieces(Sequence& sequence, IdCounter& counter, std::span<const ClipId> pieces);

// Removes exactly the listed clips and leaves their gaps. Nothing for an empty list or a missing
// clip, Locked for a clip on a locked track.
EditStatus delete_clips(Sequence& sequence, std::span<const ClipId> ids);

// delete_clips, then each merged span of the deleted clips, latest first, closes on every
// unlocked track that is free over it and whose later clips can move left.
EditStatus ripple_delete_clips(Sequence& sequence, std::span<const ClipId> ids);

// Removes the part of the first clip strictly around the playhead on the unlocked tracks,
// before it (`end_side` false) or after it, with extract_range; advances the project's `next_id`.
// Nothing for no sequence in view, NoClipAtPlayhead for no such clip.
EditStatus ripple_trim_to_playhead(Project& project, base::Time playhead, bool end_side);

}  // namespace document::edit
