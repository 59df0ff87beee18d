#pragma once
// What the inspector's clip, title, caption-look and transition controls do: each changes one
// clip, the caption look or one transition of the sequence in view in a copy of the project and
// commits the copy under the control's label (inspector_edit.hpp). Main thread, inside an
// update of the editor.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "document/edit/edit_error.hpp"
#include "document/transition.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/title_actions.hpp"

namespace vantor_app::editor {

using document::edit::ClipId;
using TransitionId = std::uint64_t;

// Clip controls.

// "fit-mode": choice 0 is 100 %, choice 1 the fill scale when the inspector knows it; other
// choices change nothing. Scale and position become keyless constants (the scale, (0, 0)).
void on_fit_mode_pick(EditorCx& cx, ClipId clip, std::size_t choice,
                      std::optional<double> fill_scale);
// A crop edge (0 to 3) takes the value; merges quick changes into one step.
void on_crop_change(EditorCx& cx, ClipId clip, std::size_t edge, double value);
// The scale animates from 100 at the clip's start to 115 at its end, replacing its keys.
void on_slow_zoom_toggle(EditorCx& cx, ClipId clip);
// "speed-seg": segments 0, 1 and 2 play at 0.5, 1 and 2 times (pitch kept, rippling as the
// preferences say at the click); later segments open the speed sheet of the selected clip.
void on_speed_preset_pick(EditorCx& cx, ClipId clip, std::size_t segment);

// Title controls: a title clip's look, one field each; a clip that is not a title, or is
// missing, changes nothing and says nothing. Quick changes merge into one step.
void on_title_size_change(EditorCx& cx, ClipId clip, double size);
// Segment 0 left, 1 centre, 2 and later right.
void on_title_align_pick(EditorCx& cx, ClipId clip, std::size_t segment);
// Percent of the frame.
void on_title_x_change(EditorCx& cx, ClipId clip, double percent);
void on_title_y_change(EditorCx& cx, ClipId clip, double percent);
void on_title_motion_length_change(EditorCx& cx, ClipId clip, double seconds);
void on_title_tracking_change(EditorCx& cx, ClipId clip, double tracking);
void on_title_outline_change(EditorCx& cx, ClipId clip, double outline);
// The clip ends `seconds` (whole milliseconds) after its start; later clips stay.
void on_title_duration_change(EditorCx& cx, ClipId clip, double seconds);
// The slider's field through the change above that sets it (the box's opacity through
// on_title_box_opacity_change).
void on_title_number_change(EditorCx& cx, ClipId clip, TitleNumber field, double value);

// "caption-size": the sequence's caption look takes the size.
void on_caption_size_pick(EditorCx& cx, double size);

// Transition controls; a transition on a locked track is refused.
void on_transition_kind_pick(EditorCx& cx, TransitionId transition, document::TransitionKind kind);
// max(seconds, 0.04) in whole milliseconds (not a number counts as 0.04), held within the
// longest the transition may be at its cut; quick changes merge.
void on_transition_duration_change(EditorCx& cx, TransitionId transition, double seconds);
void on_transition_remove_click(EditorCx& cx, TransitionId transition);

}  // namespace vantor_app::editor
