#pragma once
// Changing the sound level of clips of the sequence in view.

#include <span>
#include <utility>

#include "document/edit/edit_error.hpp"
#include "document/project.hpp"

namespace document::edit {

// A clip and the decibels added to its volume.
using GainChange = std::pair<ClipId, double>;

// In list order, adds each change to the clip's volume, held within -60..24 dB: to every
// number key when it has keys, else to the constant, which becomes a number. Nothing for no
// sequence in view or a missing clip, Locked for a clip on a locked track; the changes before a
// failing one stay made.
EditStatus adjust_clip_gains(Project& project, std::span<const GainChange> changes);

}  // namespace document::edit
