/*
 * Lists which editor command runs for each kind of payload action. An entry ties one payload type
 * to a handler, which unpacks the payload's fields and passes them with the editor context to a
 * command function. The handlers keep no state, and most just forward; the bin row picks between
 * two commands, and the media row switches on the requested use. Nothing is run here: the caller
 * receives the rows as a vector.
 */
#include "vantor_app/editor/window/panel_action_rows.hpp"

#include "vantor_app/editor/commands/captions.hpp"
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/commands/inspector_controls.hpp"
#include "vantor_app/editor/commands/listener_bodies.hpp"
#include "vantor_app/editor/commands/markers.hpp"
#include "vantor_app/editor/commands/media_commands.hpp"
#include "vantor_app/editor/commands/sequence_switch.hpp"
#include "vantor_app/editor/commands/structure.hpp"
#include "vantor_app/editor/commands/title_add.hpp"
#include "vantor_app/editor/commands/title_commands.hpp"
#include "vantor_app/editor/commands/transcript_edits.hpp"
#include "vantor_app/editor/commands/transitions.hpp"
#include "vantor_app/editor/state/panel_actions.hpp"

namespace vantor_app::editor {

namespace {

namespace edits = vantor_edits;

// One payload type serves five requests on a media item, told apart by a.use. The switch has no
// default, so a compiler that warns about unhandled enumerators can point here when MediaUse
// grows. A value that matches no case falls out at the end and does nothing.
void use_media(EditorCx& cx, const edits::UseMedia& a) {
    switch (a.use) {
        case edits::MediaUse::look_at:
            return open_media_in_source(cx, a.media);
        case edits::MediaUse::append:
            return append_media(cx, a.media);
        case edits::MediaUse::put_at_playhead:
            return place_media_at_playhead(cx, a.media);
        case edits::MediaUse::reveal:
            return reveal_media(cx, a.media);
        case edits::MediaUse::remove:
            return remove_media(cx, a.media);
    }
}

}  // namespace

// The handlers capture nothing and take what they need from cx and the payload, so a row does not
// depend on any data of this function after it returns.
std::vector<EditorPayloadRow> panel_action_rows() {
    // The braced list goes through the vector's initializer_list constructor, which copies its
    // elements, so EditorPayloadRow has to stay copyable.
    return {
        handles_payload<edits::ShowBin>([](EditorCx& cx, const edits::ShowBin& a) {
            // An empty bin asks for all media. The test is for presence, not for the value held,
            // and the dereference happens only in the branch where there is one.
            a.bin ? on_media_bin_pick(cx, *a.bin) : on_media_bin_all(cx);
        }),
        handles_payload<edits::PickMediaFilter>(
            [](EditorCx& cx, const edits::PickMediaFilter& a) {
                // The payload names the filter by position, so its sender and this command must
                // count in the same order; the left tabs below work the same way.
                on_media_filter_click(cx, a.position);
            }),
        handles_payload<edits::UseMedia>(use_media),
        handles_payload<edits::PickLeftTab>(
            [](EditorCx& cx, const edits::PickLeftTab& a) { on_left_tab_click(cx, a.position); }),
        handles_payload<edits::AddTitle>(
            [](EditorCx& cx, const edits::AddTitle& a) { add_title(cx, a.style); }),
        handles_payload<edits::AddGeneratedClip>(
            [](EditorCx& cx, const edits::AddGeneratedClip& a) { add_generated_clip(cx, a.kind); }),
        handles_payload<edits::AddTransition>(
            [](EditorCx& cx, const edits::AddTransition& a) { add_default_transition(cx, a.kind); }),
        handles_payload<edits::PickHistoryStep>(
            [](EditorCx& cx, const edits::PickHistoryStep& a) { on_history_step_pick(cx, a.index); }),
        handles_payload<edits::PickMarker>(
            [](EditorCx& cx, const edits::PickMarker& a) { on_marker_row_pick(cx, a.marker); }),
        handles_payload<edits::DeleteMarker>(
            [](EditorCx& cx, const edits::DeleteMarker& a) { on_marker_delete(cx, a.marker); }),
        handles_payload<edits::PickSourcePatch>(
            [](EditorCx& cx, const edits::PickSourcePatch& a) { on_source_patch_pick(cx, a.track); }),
        handles_payload<edits::DeleteTrack>(
            [](EditorCx& cx, const edits::DeleteTrack& a) { on_track_delete(cx, a.track); }),
        handles_payload<edits::ShowSequence>([](EditorCx& cx, const edits::ShowSequence& a) {
            on_sequence_menu_pick(cx, a.sequence);
        }),
        handles_payload<edits::SetBlendMode>([](EditorCx& cx, const edits::SetBlendMode& a) {
            // The clip comes with the payload and is not looked up here, so the sender decides
            // which clip the mode is meant for.
            apply_blend_mode(cx, a.clip, a.blend);
        }),
        handles_payload<edits::PickTitleFont>([](EditorCx& cx, const edits::PickTitleFont& a) {
            on_title_font_pick(cx, a.clip, a.family);
        }),
        handles_payload<edits::ToggleCaptionsShown>(
            [](EditorCx& cx, const edits::ToggleCaptionsShown&) { on_captions_track_toggle(cx); }),
        handles_payload<edits::SetCaptionsShown>([](EditorCx& cx, const edits::SetCaptionsShown& a) {
            // Carries the wanted state, so sending it twice asks for the same result;
            // ToggleCaptionsShown above has no field to say which state is wanted.
            on_captions_visible_set(cx, a.shown);
        }),
        handles_payload<edits::SetCaptionBox>(
            [](EditorCx& cx, const edits::SetCaptionBox& a) { on_caption_box_toggle(cx, a.boxed); }),
        handles_payload<edits::SetCaptionSize>(
            [](EditorCx& cx, const edits::SetCaptionSize& a) { on_caption_size_pick(cx, a.size); }),
        handles_payload<edits::DeleteCaption>(
            [](EditorCx& cx, const edits::DeleteCaption& a) { on_caption_delete(cx, a.row); }),
        handles_payload<edits::PickCaptionText>([](EditorCx& cx, const edits::PickCaptionText& a) {
            // Four fields go over by position, so a change to the command's parameter order has to
            // be followed here.
            on_caption_text_edit_start(cx, a.row, a.text, a.start, a.open_entry);
        }),
        handles_payload<edits::CutSelectedWords>(
            [](EditorCx& cx, const edits::CutSelectedWords&) { remove_selected_words(cx); }),
        handles_payload<edits::CaptionsFromTranscript>(
            [](EditorCx& cx, const edits::CaptionsFromTranscript&) { captions_from_transcript(cx); }),
    };
}

}  // namespace vantor_app::editor
