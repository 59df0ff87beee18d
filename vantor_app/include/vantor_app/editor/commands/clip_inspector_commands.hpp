#pragma once
// The clip inspector's edits of one clip: its animatable settings, its position, its fades and
// their keyframe buttons. Each finds the clip again by id (edit_clip_in_view) and commits one
// step; values are stored at a clip-local time taken when the inspector was built.

#include <cstdint>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "vantor_app/editor/state/clip_params.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The parameter taken for changing (its transform or sound copied when shared).
document::Param& clip_param_mut(document::ClipBody& clip, ClipParam which);

// Without keys the value becomes the constant; with keys a linear key at `t` (eases 1/3 and 1)
// holds it, replacing a key already there.
void store_param_value(document::Param& param, base::Time t, document::Value value);

// The parameter stored at `t`; "Clip setting", keeping the selection.
void apply_clip_param(EditorCx& cx, std::uint64_t clip, ClipParam which, base::Time t,
                      double value);
// Toggles the parameter's animation at the current playhead (remove every key, or add one).
// "The playhead is not inside the clip." as a plain toast, before any other check, when the
// clip is not in view or the playhead is not in start <= playhead < end. "Keyframe".
void toggle_clip_param_keyframe(EditorCx& cx, std::uint64_t clip, ClipParam which);
// The x (axis 0) or y (axis 1) of the position at `t` replaced and stored at `t`; "Position",
// keeping the selection.
void apply_clip_position(EditorCx& cx, std::uint64_t clip, base::Time t, int axis, double value);
// Toggles the position's animation at `t`, without looking at the playhead; "Keyframe".
void toggle_position_keyframe(EditorCx& cx, std::uint64_t clip, base::Time t);
// The fade's length: at least 0, rounded half away from zero to whole milliseconds; "Fade",
// keeping the selection.
void apply_clip_fade(EditorCx& cx, std::uint64_t clip, bool fade_in, double seconds);

// The horizontal (or vertical) mirror flag inverted; "Mirror".
void on_clip_flip_toggle(EditorCx& cx, std::uint64_t clip, bool vertical);
// "Blend".
void apply_blend_mode(EditorCx& cx, std::uint64_t clip, document::ClipBlend blend);
// The switch's state as the clip's direction at the same ratio and pitch, later clips left
// where they are; "Speed".
void on_clip_reverse_toggle(EditorCx& cx, std::uint64_t clip, bool reverse);
// The switch's state as the clip's mute flag (the same state adds no step); "Clip setting".
void on_clip_mute_toggle(EditorCx& cx, std::uint64_t clip, bool mute);

// Seconds as whole milliseconds, halves away from zero, at least 0 (NaN gives 0).
base::Time fade_length(double seconds);

}  // namespace vantor_app::editor
