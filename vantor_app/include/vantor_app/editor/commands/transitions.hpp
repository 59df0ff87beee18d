#pragma once
// Transitions on the cut nearest the playhead of the sequence in view, and the direction of a
// chosen one. Each change is one undo step; a refusal is a toast. Main thread, inside an update
// of the editor.

#include <cstdint>

#include "base/time.hpp"
#include "document/transition.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The default length in whole milliseconds (halves away from zero, saturated) of the seconds
// the preferences give; 0 or less, or not a number, gives 1 s.
base::Time default_transition_length(double seconds);

// Puts a transition of the kind (a sound one for the sound crossfade, else a picture one) on
// the clip edge nearest the playhead, at most 2 s away: on the selected clips' tracks of that
// kind, else on the target of that kind, else (or when none is near there) on every unlocked
// track of that kind. It alone becomes the selection and ticks "transition". "There is no cut
// near the playhead." (a toast only) without one.
void add_default_transition(EditorCx& cx, const document::TransitionKind& kind);
// The kind the preferences choose.
void on_default_transition(EditorCx& cx);
// The sound crossfade.
void on_default_audio_transition(EditorCx& cx);

// Sets the transition's "direction" (0 left, 1 right, 2 up, 3 down) as a plain number; one on
// a locked track is refused.
void on_transition_direction_pick(EditorCx& cx, std::uint64_t transition, std::uint32_t direction);

}  // namespace vantor_app::editor
