/*
 * Connects the inspector, mixer and transcript actions to the commands that carry them out. Each
 * row ties one payload type to a small function that unpacks the payload's fields and passes them
 * to a command along with the editor context. The rows keep no state and make no checks, so limits
 * and missing clips or tracks are matters for the commands.
 */
#include "vantor_app/editor/window/inspector_action_rows.hpp"

#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/commands/effect_commands.hpp"
#include "vantor_app/editor/commands/inspector_controls.hpp"
#include "vantor_app/editor/commands/mixer_commands.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/commands/title_commands.hpp"
#include "vantor_app/editor/commands/transitions.hpp"
#include "vantor_app/editor/state/clip_actions.hpp"
#include "vantor_app/editor/state/effect_actions.hpp"
#include "vantor_app/editor/state/mixer_actions.hpp"
#include "vantor_app/editor/state/title_actions.hpp"
#include "vantor_app/editor/state/transcript_actions.hpp"

namespace vantor_app::editor {

namespace edits = vantor_edits;

// Builds a new list on each call. To add an action, add a row with its payload type and keep the
// lambda to unpacking; the order of arguments matters, since neighbouring fields can have types
// that convert silently. In the SetTitleSwitch row, Shadow picks the shadow toggle and any other
// value the box toggle, so a third switch would need its own case.
std::vector<EditorPayloadRow> inspector_action_rows() {
    return {
        // The clip inspector.
        handles_payload<edits::SetClipParam>([](EditorCx& cx, const edits::SetClipParam& a) {
            // `which` selects the parameter, so one row covers all the clip parameters sent this
            // way; `at` goes along with the value.
            apply_clip_param(cx, a.clip, a.which, a.at, a.value);
        }),
        handles_payload<edits::ToggleClipParamKeyframe>(
            [](EditorCx& cx, const edits::ToggleClipParamKeyframe& a) {
                // Passes no `at`, unlike the position keyframe further down, so the command has to
                // find the moment itself.
                toggle_clip_param_keyframe(cx, a.clip, a.which);
            }),
        handles_payload<edits::SetClipFade>([](EditorCx& cx, const edits::SetClipFade& a) {
            // One action serves both fades, told apart by the `fade_in` flag.
            apply_clip_fade(cx, a.clip, a.fade_in, a.seconds);
        }),
        handles_payload<edits::SetClipPosition>([](EditorCx& cx, const edits::SetClipPosition& a) {
            // Changes a single axis per action; moving a clip on two axes takes two of them.
            apply_clip_position(cx, a.clip, a.at, a.axis, a.value);
        }),
        handles_payload<edits::TogglePositionKeyframe>(
            [](EditorCx& cx, const edits::TogglePositionKeyframe& a) {
                toggle_position_keyframe(cx, a.clip, a.at);
            }),
        handles_payload<edits::PickFitMode>([](EditorCx& cx, const edits::PickFitMode& a) {
            // Besides the choice, the payload brings its own `fill_scale`, so the scale is settled
            // by the sender and not here.
            on_fit_mode_pick(cx, a.clip, a.choice, a.fill_scale);
        }),
        handles_payload<edits::ToggleClipFlip>([](EditorCx& cx, const edits::ToggleClipFlip& a) {
            // Carries only the direction and no on or off value, so the command must work out the
            // new state from the clip.
            on_clip_flip_toggle(cx, a.clip, a.vertical);
        }),
        handles_payload<edits::SetClipCrop>([](EditorCx& cx, const edits::SetClipCrop& a) {
            // One edge per action, with the other three not mentioned in the call.
            on_crop_change(cx, a.clip, a.edge, a.value);
        }),
        handles_payload<edits::AddSlowZoom>(
            [](EditorCx& cx, const edits::AddSlowZoom& a) { on_slow_zoom_toggle(cx, a.clip); }),
        handles_payload<edits::PickSpeedPreset>([](EditorCx& cx, const edits::PickSpeedPreset& a) {
            // Hands on the position of the picked segment, not a speed. The segments shown and the
            // presets behind the command must therefore stay in the same order.
            on_speed_preset_pick(cx, a.clip, a.segment);
        }),
        handles_payload<edits::SetClipReverse>([](EditorCx& cx, const edits::SetClipReverse& a) {
            // Despite the command's name, the wanted state is passed in `on`, so sending the same
            // action twice asks for the same state twice.
            on_clip_reverse_toggle(cx, a.clip, a.on);
        }),
        handles_payload<edits::SetClipMute>(
            [](EditorCx& cx, const edits::SetClipMute& a) { on_clip_mute_toggle(cx, a.clip, a.on); }),
        // The title inspector.
        handles_payload<edits::SetTitleText>([](EditorCx& cx, const edits::SetTitleText& a) {
            // The whole text is sent, not the single change that was typed.
            commit_title_input(cx, a.clip, a.text);
        }),
        handles_payload<edits::SetTitleNumber>([](EditorCx& cx, const edits::SetTitleNumber& a) {
            // `field` says which number is meant, so a new numeric title field can reuse this row.
            on_title_number_change(cx, a.clip, a.field, a.value);
        }),
        handles_payload<edits::PickTitleAlign>([](EditorCx& cx, const edits::PickTitleAlign& a) {
            on_title_align_pick(cx, a.clip, a.segment);
        }),
        handles_payload<edits::ToggleTitleStyle>(
            [](EditorCx& cx, const edits::ToggleTitleStyle& a) {
                on_title_style_toggle(cx, a.clip, a.style);
            }),
        handles_payload<edits::SetTitleSwitch>([](EditorCx& cx, const edits::SetTitleSwitch& a) {
            (a.which == TitleSwitch::Shadow ? on_title_shadow_toggle : on_title_box_toggle)(
                cx, a.clip, a.on);
        }),
        handles_payload<edits::PickTitleColour>([](EditorCx& cx, const edits::PickTitleColour& a) {
            // `target` tells which part of the title gets the colour, so one colour action serves
            // them all.
            on_title_colour_pick(cx, a.clip, a.target, a.colour);
        }),
        handles_payload<edits::PickTitleMotion>([](EditorCx& cx, const edits::PickTitleMotion& a) {
            // `enter` tells the two motions of a title apart, in the way `fade_in` does for fades.
            on_title_motion_pick(cx, a.clip, a.enter, a.motion);
        }),
        // The effects inspector and the transition panel.
        handles_payload<edits::SetEffectEnabled>(
            [](EditorCx& cx, const edits::SetEffectEnabled& a) {
                // An effect is addressed by clip and effect together, here and in the rows that
                // follow.
                on_effect_enabled_toggle(cx, a.clip, a.effect, a.on);
            }),
        handles_payload<edits::MoveEffectUp>([](EditorCx& cx, const edits::MoveEffectUp& a) {
            // Only the upward move has a row; an effect goes down when the one below it is moved
            // up.
            on_effect_move_up(cx, a.clip, a.effect);
        }),
        handles_payload<edits::RemoveEffect>([](EditorCx& cx, const edits::RemoveEffect& a) {
            on_effect_remove(cx, a.clip, a.effect);
        }),
        handles_payload<edits::SetEffectParam>([](EditorCx& cx, const edits::SetEffectParam& a) {
            // The parameter is found by name, so this row needs no change when an effect gains a
            // parameter.
            update_editor_effect_param(cx, a.clip, a.effect, a.name, a.at, a.value);
        }),
        handles_payload<edits::ToggleEffectKeyframe>(
            [](EditorCx& cx, const edits::ToggleEffectKeyframe& a) {
                // Takes the same name and `at` as the parameter row above, but no value, so the
                // command has to supply the one to keep.
                on_effect_keyframe_toggle(cx, a.clip, a.effect, a.name, a.at);
            }),
        handles_payload<edits::PickTransitionDirection>(
            [](EditorCx& cx, const edits::PickTransitionDirection& a) {
                // Transitions are addressed by their own id, with no clip alongside.
                on_transition_direction_pick(cx, a.transition, a.direction);
            }),
        handles_payload<edits::PickTransitionKind>(
            [](EditorCx& cx, const edits::PickTransitionKind& a) {
                // The payload has only a type, while the command takes a pair-like value; the
                // second part is left at its default by the empty braces.
                on_transition_kind_pick(cx, a.transition, {a.type, {}});
            }),
        handles_payload<edits::SetTransitionDuration>(
            [](EditorCx& cx, const edits::SetTransitionDuration& a) {
                on_transition_duration_change(cx, a.transition, a.seconds);
            }),
        handles_payload<edits::RemoveTransition>(
            [](EditorCx& cx, const edits::RemoveTransition& a) {
                on_transition_remove_click(cx, a.transition);
            }),
        // The mixer.
        handles_payload<edits::PickTrackRole>([](EditorCx& cx, const edits::PickTrackRole& a) {
            on_track_role_pick(cx, a.track, a.role);
        }),
        handles_payload<edits::SetTrackVolume>([](EditorCx& cx, const edits::SetTrackVolume& a) {
            // The volume is passed on in decibels as it came, with no conversion or clamping at
            // this point.
            update_editor_track_volume(cx, a.track, a.db);
        }),
        handles_payload<edits::SetTrackPan>([](EditorCx& cx, const edits::SetTrackPan& a) {
            update_editor_track_pan(cx, a.track, a.pan);
        }),
        handles_payload<edits::SetTrackDuck>([](EditorCx& cx, const edits::SetTrackDuck& a) {
            on_track_duck_toggle(cx, a.track, a.on);
        }),
        handles_payload<edits::SetDuckAmount>([](EditorCx& cx, const edits::SetDuckAmount& a) {
            // Addressed by track and given in decibels, separately from the on and off switch in
            // the row above. Changing the amount here therefore doesn't switch ducking on.
            update_editor_duck_amount(cx, a.track, a.db);
        }),
        handles_payload<edits::ToggleSoundPreset>(
            [](EditorCx& cx, const edits::ToggleSoundPreset& a) {
                // Sends only the preset's identity, so whether it is put on or taken off is
                // decided by the command.
                on_track_sound_preset_toggle(cx, a.track, a.preset);
            }),
        // The transcript's word chips.
        handles_payload<edits::ClickTranscriptWord>(
            [](EditorCx& cx, const edits::ClickTranscriptWord& a) {
                // `extend` separates a plain click from one that stretches the selection, so both
                // arrive through the same row.
                on_transcript_word_click(cx, a.word, a.extend);
            }),
    };
}

}  // namespace vantor_app::editor
