/*
 * Holds the table that maps an action's type to the editor function that carries it out. Plain
 * actions and actions with a payload sit in two separate row lists, both sorted and checked once
 * in the constructor and then searched by halving. The single shared table is built on the first
 * call to editor_action_handlers, where short lambdas adapt functions that need extra arguments or
 * single fields of a payload. The code that binds listeners asks the table by type id and gets
 * null for a kind without a row.
 */
#include "vantor_app/editor/window/action_handlers.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "platform/ui/element.hpp"
#include "vantor_app/editor/commands/captions.hpp"
#include "vantor_app/editor/commands/clip_commands.hpp"
#include "vantor_app/editor/commands/clip_settings.hpp"
#include "vantor_app/editor/commands/colour_commands.hpp"
#include "vantor_app/editor/commands/drops.hpp"
#include "vantor_app/editor/commands/edit_handlers.hpp"
#include "vantor_app/editor/commands/effect_commands.hpp"
#include "vantor_app/editor/commands/export_commands.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/commands/import_relink.hpp"
#include "vantor_app/editor/commands/interchange_commands.hpp"
#include "vantor_app/editor/commands/markers.hpp"
#include "vantor_app/editor/commands/marks.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/commands/nest.hpp"
#include "vantor_app/editor/commands/project_tabs.hpp"
#include "vantor_app/editor/commands/structure.hpp"
#include "vantor_app/editor/commands/three_point.hpp"
#include "vantor_app/editor/commands/title_add.hpp"
#include "vantor_app/editor/commands/transcribe_commands.hpp"
#include "vantor_app/editor/commands/transitions.hpp"
#include "vantor_app/editor/commands/trims.hpp"
#include "vantor_app/editor/commands/view_handlers.hpp"
#include "vantor_app/editor/commands/zoom.hpp"
#include "vantor_app/editor/documents/demo_project.hpp"
#include "vantor_app/editor/documents/open_files.hpp"
#include "vantor_app/editor/documents/save_flow.hpp"
#include "vantor_app/editor/results/frame_export.hpp"
#include "vantor_app/editor/results/loudness_gains.hpp"
#include "vantor_app/editor/results/scene_cuts.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/control_actions.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/monitor_actions.hpp"
#include "vantor_app/editor/views/sheets/openers.hpp"
#include "vantor_app/editor/views/view_controls.hpp"
#include "vantor_app/editor/window/inspector_action_rows.hpp"
#include "vantor_app/editor/window/panel_action_rows.hpp"

namespace vantor_app::editor {

namespace {

// Save and Save As of the tab in view.
void save_active(EditorCx& cx, bool save_as) {
    // With no active document there is nothing to save and the action ends quietly. The document
    // is passed on by its id, not by the tab pointer.
    if (const OpenDocument* tab = cx.editor.active_document()) save(cx, tab->document_id, save_as);
}

}  // namespace

namespace {

// Used for the text of the fatal messages. The registry lookup can come back null, so a kind that
// was never registered still yields a readable message instead of a null dereference.
std::string kind_name(platform::ui::TypeId action) {
    const platform::ui::ActionDescriptor* kind = platform::ui::action_registry().find(action);
    return kind ? std::string(kind->name) : "an unregistered kind";
}

// Orders the rows by kind; a row without a handler or a kind given twice aborts.
template <class Row>
void sort_and_check(std::vector<Row>& rows) {
    // The sort serves two purposes: it puts equal kinds next to each other, which the duplicate
    // check below depends on, and it gives find_row the order its binary search needs. The order
    // in which rows were written is lost here and has no meaning afterwards.
    std::ranges::sort(rows, std::less<>{}, &Row::action);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Checked for the first row too, while the comparison below starts at the second because
        // it looks back one place.
        if (!rows[i].handler)
            platform::ui::detail::fatal("action without a handler", kind_name(rows[i].action));
        // Comparing neighbours is enough after the sort. Kinds 5, 2, 5 become 2, 5, 5, and the
        // loop aborts at i = 2, where rows 1 and 2 match.
        if (i > 0 && rows[i - 1].action == rows[i].action)
            platform::ui::detail::fatal("action handled twice", kind_name(rows[i].action));
    }
}

// The rows, then the others.
std::vector<EditorPayloadRow> joined(std::vector<EditorPayloadRow> rows,
                                     std::vector<EditorPayloadRow> others) {
    // Both lists arrive by value, so the elements of the second can be moved out rather than
    // copied, and the caller's own vectors are left alone unless it moved them in. Duplicates are
    // not looked for here; that waits for the constructor, which sees the complete list.
    rows.insert(rows.end(), std::make_move_iterator(others.begin()),
                std::make_move_iterator(others.end()));
    return rows;
}

// Requires rows in the order sort_and_check leaves them in; on an unsorted span the search could
// miss a row that is there. The pointer returned refers into the span's storage, so it lasts only
// as long as the vector behind it.
template <class Row>
const Row* find_row(std::span<const Row> rows, platform::ui::TypeId action) {
    const auto row = std::ranges::lower_bound(rows, action, std::less<>{}, &Row::action);
    // lower_bound gives the first row whose kind is not less than the one asked for, which need
    // not be a match. With kinds 2, 5, 9, asking for 6 stops at 9, and the equality test turns
    // that into null. The end test has to come first, since asking for 10 yields the end iterator,
    // which must not be dereferenced.
    return row != rows.end() && row->action == action ? &*row : nullptr;
}

}  // namespace

// Establishes the invariant both lookups rely on: sorted, unique kinds, each with a handler. Code
// that adds rows after construction would have to restore it. The two lists are checked
// separately, so a kind counts as repeated only within its own list.
EditorActionHandlers::EditorActionHandlers(std::vector<EditorActionRow> rows,
                                           std::vector<EditorPayloadRow> payload_rows)
    : rows_(std::move(rows)), payload_rows_(std::move(payload_rows)) {
    sort_and_check(rows_);
    sort_and_check(payload_rows_);
}

// Null means that no row exists and never that a row has an empty handler, because the constructor
// aborts on those.
EditorActionHandler EditorActionHandlers::find(platform::ui::TypeId action) const {
    const EditorActionRow* row = find_row(rows(), action);
    return row ? row->handler : nullptr;
}

// Returns a pointer to the handler stored in the row, not a copy, so null can stand for a missing
// row. A caller that keeps the handler beyond the table's life has to copy it, as payload_listener
// does by taking it by value.
const EditorPayloadHandler* EditorActionHandlers::find_payload(platform::ui::TypeId action) const {
    const EditorPayloadRow* row = find_row(payload_rows(), action);
    return row ? &row->handler : nullptr;
}

// The function-local static is built once, on the first call, and its initialisation is
// thread-safe. Rows may be listed in any order. Two kinds may share one function, as
// WorkspaceCaptions and ShowCaptions do, but one kind may not appear twice. For go_to_edit, true
// belongs to the next edit; for go_to_mark, true belongs to the out mark. A row alone does not
// make an action reachable through bind_action_listeners: the kind must also stand in that
// function's kind lists.
const EditorActionHandlers& editor_action_handlers() {
    static const EditorActionHandlers table({
        handles<vantor::Undo>(on_undo),
        handles<vantor::Redo>(on_redo),
        handles<vantor::SelectAll>(on_select_all),
        handles<vantor::Deselect>(on_deselect),
        handles<vantor::ToggleSnap>(on_toggle_snap),
        handles<vantor::ToggleLinked>(on_toggle_linked),
        handles<vantor::Cancel>(on_cancel),
        handles<vantor::ToolSelect>(on_tool_select),
        handles<vantor::ToolForward>(on_tool_forward),
        handles<vantor::ToolRipple>(on_tool_ripple),
        handles<vantor::ToolRoll>(on_tool_roll),
        handles<vantor::ToolSlip>(on_tool_slip),
        handles<vantor::ToolSlide>(on_tool_slide),
        handles<vantor::ToolRazor>(on_tool_razor),
        handles<vantor::ToolStretch>(on_tool_stretch),
        handles<vantor::ToolHand>(on_tool_hand),
        handles<vantor::ToolText>(on_tool_text),
        handles<vantor::WorkspaceEdit>(on_workspace_edit),
        handles<vantor::WorkspaceColour>(on_workspace_colour),
        handles<vantor::WorkspaceAudio>(on_workspace_audio),
        handles<vantor::WorkspaceCaptions>(on_show_captions),
        handles<vantor::ShowCaptions>(on_show_captions),
        handles<vantor::ShowEffects>(on_show_effects),
        handles<vantor::ToggleLoop>(on_toggle_loop),
        handles<vantor::ToggleSafeAreas>(on_toggle_safe_areas),
        handles<vantor::ToggleHelp>(toggle_help_panel),
        handles<vantor::FullScreen>(on_full_screen),
        handles<vantor::CloseMenu>(on_close_menu),
        handles<vantor::PlayPause>(on_play_pause),
        handles<vantor::SplitAtPlayhead>(on_split_at_playhead),
        handles<vantor::SplitAllTracks>(on_split_all_tracks),
        handles<vantor::Delete>(on_delete),
        handles<vantor::RippleDelete>(on_ripple_delete),
        handles<vantor::Copy>(on_copy),
        handles<vantor::Cut>(on_cut),
        handles<vantor::Paste>(on_paste),
        handles<vantor::Duplicate>(on_duplicate),
        handles<vantor::ExportFrame>(start_frame_export),
        handles<vantor::InsertEdit>(on_insert_edit),
        handles<vantor::OverwriteEdit>(on_overwrite_edit),
        handles<vantor::Lift>(on_lift),
        handles<vantor::Extract>(on_extract),
        handles<vantor::ExtendEdit>(on_extend_edit),
        handles<vantor::RippleStart>(on_ripple_start),
        handles<vantor::RippleEnd>(on_ripple_end),
        handles<vantor::FreezeFrame>(on_freeze_frame),
        handles<vantor::ToggleLink>(on_toggle_link),
        handles<vantor::ToggleEnabled>(on_toggle_enabled),
        handles<vantor::PasteAttributes>(on_paste_attributes),
        handles<vantor::MarkIn>(on_mark_in),
        handles<vantor::MarkOut>(on_mark_out),
        handles<vantor::ClearInOut>(on_clear_in_out),
        handles<vantor::MarkClip>(on_mark_clip),
        handles<vantor::Nest>(on_nest),
        handles<vantor::AddMarker>(on_add_marker),
        handles<vantor::AddCaption>(on_add_caption),
        handles<vantor::ClearCaptions>(on_clear_captions),
        handles<vantor::DefaultTransition>(on_default_transition),
        handles<vantor::DefaultAudioTransition>(on_default_audio_transition),
        handles<vantor::NewMatte>(on_new_matte),
        handles<vantor::NewTitle>(on_new_title),
        handles<vantor::NewAdjustment>(on_new_adjustment),
        handles<vantor::AddVideoTrack>(on_add_video_track),
        handles<vantor::AddAudioTrack>(on_add_audio_track),
        handles<vantor::NewBin>(on_new_bin),
        handles<vantor::StepForward>([](EditorCx& cx) { step_frames(cx, 1); }),
        handles<vantor::StepBack>([](EditorCx& cx) { step_frames(cx, -1); }),
        handles<vantor::NextEdit>([](EditorCx& cx) { go_to_edit(cx, true); }),
        handles<vantor::PrevEdit>([](EditorCx& cx) { go_to_edit(cx, false); }),
        handles<vantor::GoStart>([](EditorCx& cx) {
            // Playback is halted before the jump, so the seek does not start from a running
            // transport.
            monitor::stop_playback(cx);
            // A value-initialised time stands for the start of the timeline.
            seek(cx, base::Time{});
        }),
        handles<vantor::GoEnd>(go_to_end),
        handles<vantor::GoIn>([](EditorCx& cx) { go_to_mark(cx, false); }),
        handles<vantor::GoOut>([](EditorCx& cx) { go_to_mark(cx, true); }),
        handles<vantor::ShuttleBack>(on_shuttle_back),
        handles<vantor::ShuttleForward>(on_shuttle_forward),
        handles<vantor::ShuttleStop>([](EditorCx& cx) { monitor::stop_playback(cx); }),
        handles<vantor::ZoomIn>([](EditorCx& cx) { zoom_by(cx, zoom_in_factor); }),
        handles<vantor::ZoomOut>([](EditorCx& cx) { zoom_by(cx, zoom_out_factor); }),
        handles<vantor::ZoomFit>(on_zoom_fit),
        handles<vantor::Save>([](EditorCx& cx) { save_active(cx, false); }),
        handles<vantor::SaveAs>([](EditorCx& cx) { save_active(cx, true); }),
        handles<vantor::Open>(on_open),
        handles<vantor::OpenDemo>(open_demo),
        handles<vantor::ShowStart>(show_start_screen),
        handles<vantor::NewProject>(sheets::on_new_project),
        handles<vantor::NewSequence>(sheets::on_new_sequence),
        handles<vantor::SequenceSettings>(sheets::on_sequence_settings),
        handles<vantor::SpeedDialog>(sheets::on_speed_dialog),
        handles<vantor::Import>(import_media),
        handles<vantor::Relink>(on_relink),
        handles<vantor::LoadLut>(on_load_lut),
        handles<vantor::ExportTimeline>([](EditorCx& cx) { export_timeline_file(cx, "fcpxml"); }),
        handles<vantor::ExportPremiereXml>([](EditorCx& cx) { export_timeline_file(cx, "xml"); }),
        handles<vantor::ImportTimeline>(on_import_timeline),
        handles<vantor::ExportCaptions>(on_export_captions),
        handles<vantor::ImportCaptions>(on_import_captions),
        handles<vantor::Export>(on_export),
        handles<vantor::ShowQueue>(on_show_queue),
        handles<vantor::Transcribe>(on_transcribe),
        handles<vantor::DetectScenes>(start_scene_detection),
        handles<vantor::Normalize>(
            [](EditorCx& cx) { start_loudness_job(cx, LoudnessMode::normalise); }),
        handles<vantor::MatchLoudness>(
            [](EditorCx& cx) { start_loudness_job(cx, LoudnessMode::match); }),
        handles<vantor::CopyColour>(on_copy_colour),
        handles<vantor::ResetColour>(on_reset_colour),
    }, joined(joined({
        handles_payload<vantor_edits::PickEffect>(
            [](EditorCx& cx, const vantor_edits::PickEffect& a) { on_effect_pick(cx, a.effect); }),
        handles_payload<vantor_edits::PickLook>([](EditorCx& cx, const vantor_edits::PickLook& a) {
            // The clip comes from the action itself, so the look goes to the clip the control
            // named and this adapter consults no selection.
            on_colour_look_pick(cx, a.clip, a.look);
        }),
        handles_payload<vantor_edits::SetLookAmount>(
            [](EditorCx& cx, const vantor_edits::SetLookAmount& a) {
                update_editor_look_amount(cx, a.clip, a.value);
            }),
        handles_payload<vantor_edits::SetColourBasic>(
            [](EditorCx& cx, const vantor_edits::SetColourBasic& a) {
                // Passes on which control was moved (name and at) along with the new value, so one
                // action kind serves a whole group of colour controls.
                update_editor_colour_basic(cx, a.clip, a.name, a.at, a.value);
            }),
        handles_payload<vantor_edits::SetColourCurve>(
            [](EditorCx& cx, const vantor_edits::SetColourCurve& a) {
                // The index tells which curve the value replaces; it is handed on without a range
                // check here.
                update_editor_colour_curves(cx, a.clip, a.index, a.value);
            }),
        handles_payload<vantor_edits::ClearLut>([](EditorCx& cx, const vantor_edits::ClearLut& a) {
            update_editor_clear_lut(cx, a.clip);
        }),
        handles_payload<vantor_edits::ScrubSource>(
            [](EditorCx& cx, const vantor_edits::ScrubSource& a) {
                // The position is in seconds and is forwarded unchanged, neither clamped nor
                // rounded at this point.
                on_source_scrub(cx, a.seconds);
            }),
        handles_payload<vantor_edits::EditTimecode>(
            [](EditorCx& cx, const vantor_edits::EditTimecode&) { on_timecode_edit_start(cx); }),
        handles_payload<vantor_edits::DropEffectOnViewer>(
            [](EditorCx& cx, const vantor_edits::DropEffectOnViewer& a) {
                // This row ends the local payload list. The inspector rows are appended to it
                // first and the panel rows after that, giving a single vector, so a kind given by
                // two of these three sources also aborts in the constructor.
                on_drop_effect_payload(cx, a.drag);
            }),
    }, inspector_action_rows()), panel_action_rows()));
    // The reference stays good until static destruction at exit, so callers can hold it without
    // owning the table.
    return table;
}

}  // namespace vantor_app::editor
