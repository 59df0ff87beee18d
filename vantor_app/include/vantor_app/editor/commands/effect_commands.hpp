#pragma once
// Picture effects: adding a catalogue effect to clips (the effects browser's pick), and the
// effects inspector's edits of one effect of a clip: on or off, up one place, removed, a
// parameter's value and its animation. Each finds the clip again by id (edit_clip_in_view)
// and commits one step; an effect that is gone changes nothing.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/time.hpp"
#include "document/effect_catalog.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Appends the effect with its default parameters to each clip in order, one step named after
// the effect; the first refusal (a clip gone or locked) is reported and nothing changes. A
// step turns the inspector to its Effects tab and ticks the guide step "effect"; background
// removal also starts checking the people model on a thread of its own.
void add_effect(EditorCx& cx, const document::EffectDef& def, std::span<const std::uint64_t> clips);

// The effects browser's pick: the catalogue effect for the selected clips on video tracks
// ("Select a video clip first." without one). Background removal does nothing when the people
// model has no files for this computer, and otherwise goes through start_people_cutout, which
// adds the effect at once or after the model's download; the monitor's frame is then asked for
// again, whether or not the effect could be added.
void on_effect_pick(EditorCx& cx, std::string_view id);
// The same for the clip the program monitor shows at the playhead: the enabled clip of the
// topmost shown video track there ("There is no clip at the playhead." without one).
void add_effect_under_playhead(EditorCx& cx, std::string_view id);
// The same for one clip (an effect dropped on it): nothing for a clip that is not on a video
// track.
void add_effect_to_video_clip(EditorCx& cx, std::string_view id, std::uint64_t clip);

// "Effect".
void on_effect_enabled_toggle(EditorCx& cx, std::uint64_t clip, std::uint64_t effect, bool on);
// Swaps the effect with the one before it; the first stays, and then no step is made.
// "Effect".
void on_effect_move_up(EditorCx& cx, std::uint64_t clip, std::uint64_t effect);
// "Remove effect".
void on_effect_remove(EditorCx& cx, std::uint64_t clip, std::uint64_t effect);
// The parameter (added when missing) stored at `t`: a key when it has keys, else the constant.
// "Effect", keeping the selection.
void update_editor_effect_param(EditorCx& cx, std::uint64_t clip, std::uint64_t effect,
                                std::string_view name, base::Time t, double value);
// Toggles the parameter's animation at `t` (remove every key, or add one); a missing parameter
// starts from its definition's default. "Keyframe".
void on_effect_keyframe_toggle(EditorCx& cx, std::uint64_t clip, std::uint64_t effect,
                               std::string_view name, base::Time t);

}  // namespace vantor_app::editor
