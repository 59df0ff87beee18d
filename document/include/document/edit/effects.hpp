#pragma once
// Effects on the clips of the sequence in view, and the animate switch of one parameter.

#include <string>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/param_json.hpp"
#include "document/project.hpp"

namespace document::edit {

// Appends an enabled effect with a fresh identifier to the end of the clip's chain. Nothing for
// no sequence in view or no such clip, Locked for a clip on a locked track.
IdResult add_effect_to_clips(Project& project, ClipId clip, std::string kind, ParamMap params);

// With keys: drops them all, keeping as the constant the value shown at `t`. Without: one
// linear key at `t` holding the constant, default eases. `t` counts from the clip's start.
void toggle_keyframe(Param& param, base::Time t);

}  // namespace document::edit
