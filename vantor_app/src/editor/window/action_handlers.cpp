#include "vantor_app/editor/window/action_handlers.hpp"

#include <algorithm>

#include "platform/ui/element.hpp"
#include "vantor_app/editor/commands/captions.hpp"
#include "vantor_app/editor/commands/clip_commands.hpp"
#include "vantor_app/editor/commands/clip_settings.hpp"
#include "vantor_app/editor/commands/colour_commands.hpp"
#include "vantor_app/editor/commands/edit_handlers.hpp"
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
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/views/sheets/openers.hpp"

namespace vantor_app::editor {

namespace {

// Save and Save As of the tab in view.
void save_active(EditorCx& cx, bool save_as) {
    if (const OpenDocument* tab = cx.editor.active_document()) save(cx, tab->document_id, save_as);
}

}  // namespace

EditorActionHandlers::EditorActionHandlers(std::vector<EditorActionRow> rows)
    : rows_(std::move(rows)) {
    std::ranges::sort(rows_, {}, &EditorActionRow::action);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].handler)
            platform::ui::detail::fatal("action without a handler", rows_[i].action);
        if (i > 0 && rows_[i - 1].action == rows_[i].action)
            platform::ui::detail::fatal("action handled twice", rows_[i].action);
    }
}

EditorActionHandler EditorActionHandlers::find(std::string_view action) const {
    const auto row = std::ranges::lower_bound(rows_, action, {}, &EditorActionRow::action);
    return row != rows_.end() && row->action == action ? row->handler : nullptr;
}

const EditorActionHandlers& editor_action_handlers() {
    static const EditorActionHandlers table({
        {"vantor::Undo", on_undo},
        {"vantor::Redo", on_redo},
        {"vantor::SelectAll", on_select_all},
        {"vantor::Deselect", on_deselect},
        {"vantor::ToggleSnap", on_toggle_snap},
        {"vantor::ToggleLinked", on_toggle_linked},
        {"vantor::Cancel", on_cancel},
        {"vantor::ToolSelect", on_tool_select},
        {"vantor::ToolForward", on_tool_forward},
        {"vantor::ToolRipple", on_tool_ripple},
        {"vantor::ToolRoll", on_tool_roll},
        {"vantor::ToolSlip", on_tool_slip},
        {"vantor::ToolSlide", on_tool_slide},
        {"vantor::ToolRazor", on_tool_razor},
        {"vantor::ToolStretch", on_tool_stretch},
        {"vantor::ToolHand", on_tool_hand},
        {"vantor::ToolText", on_tool_text},
        {"vantor::WorkspaceEdit", on_workspace_edit},
        {"vantor::WorkspaceColour", on_workspace_colour},
        {"vantor::WorkspaceAudio", on_workspace_audio},
        {"vantor::WorkspaceCaptions", on_show_captions},
        {"vantor::ShowCaptions", on_show_captions},
        {"vantor::ShowEffects", on_show_effects},
        {"vantor::ToggleLoop", on_toggle_loop},
        {"vantor::ToggleSafeAreas", on_toggle_safe_areas},
        {"vantor::FullScreen", on_full_screen},
        {"vantor::CloseMenu", on_close_menu},
        {"vantor::PlayPause", on_play_pause},
        {"vantor::SplitAtPlayhead", on_split_at_playhead},
        {"vantor::SplitAllTracks", on_split_all_tracks},
        {"vantor::Delete", on_delete},
        {"vantor::RippleDelete", on_ripple_delete},
        {"vantor::Copy", on_copy},
        {"vantor::Cut", on_cut},
        {"vantor::Paste", on_paste},
        {"vantor::Duplicate", on_duplicate},
        {"vantor::ExportFrame", start_frame_export},
        {"vantor::InsertEdit", on_insert_edit},
        {"vantor::OverwriteEdit", on_overwrite_edit},
        {"vantor::Lift", on_lift},
        {"vantor::Extract", on_extract},
        {"vantor::ExtendEdit", on_extend_edit},
        {"vantor::RippleStart", on_ripple_start},
        {"vantor::RippleEnd", on_ripple_end},
        {"vantor::FreezeFrame", on_freeze_frame},
        {"vantor::ToggleLink", on_toggle_link},
        {"vantor::ToggleEnabled", on_toggle_enabled},
        {"vantor::PasteAttributes", on_paste_attributes},
        {"vantor::MarkIn", on_mark_in},
        {"vantor::MarkOut", on_mark_out},
        {"vantor::ClearInOut", on_clear_in_out},
        {"vantor::MarkClip", on_mark_clip},
        {"vantor::Nest", on_nest},
        {"vantor::AddMarker", on_add_marker},
        {"vantor::AddCaption", on_add_caption},
        {"vantor::ClearCaptions", on_clear_captions},
        {"vantor::DefaultTransition", on_default_transition},
        {"vantor::DefaultAudioTransition", on_default_audio_transition},
        {"vantor::NewMatte", on_new_matte},
        {"vantor::NewTitle", on_new_title},
        {"vantor::NewAdjustment", on_new_adjustment},
        {"vantor::AddVideoTrack", on_add_video_track},
        {"vantor::AddAudioTrack", on_add_audio_track},
        {"vantor::NewBin", on_new_bin},
        {"vantor::StepForward", [](EditorCx& cx) { step_frames(cx, 1); }},
        {"vantor::StepBack", [](EditorCx& cx) { step_frames(cx, -1); }},
        {"vantor::NextEdit", [](EditorCx& cx) { go_to_edit(cx, true); }},
        {"vantor::PrevEdit", [](EditorCx& cx) { go_to_edit(cx, false); }},
        {"vantor::GoStart",
         [](EditorCx& cx) {
             monitor::stop_playback(cx);
             seek(cx, base::Time{});
         }},
        {"vantor::GoEnd", go_to_end},
        {"vantor::GoIn", [](EditorCx& cx) { go_to_mark(cx, false); }},
        {"vantor::GoOut", [](EditorCx& cx) { go_to_mark(cx, true); }},
        {"vantor::ShuttleBack", on_shuttle_back},
        {"vantor::ShuttleForward", on_shuttle_forward},
        {"vantor::ShuttleStop", [](EditorCx& cx) { monitor::stop_playback(cx); }},
        {"vantor::ZoomIn", [](EditorCx& cx) { zoom_by(cx, zoom_in_factor); }},
        {"vantor::ZoomOut", [](EditorCx& cx) { zoom_by(cx, zoom_out_factor); }},
        {"vantor::ZoomFit", on_zoom_fit},
        {"vantor::Save", [](EditorCx& cx) { save_active(cx, false); }},
        {"vantor::SaveAs", [](EditorCx& cx) { save_active(cx, true); }},
        {"vantor::Open", on_open},
        {"vantor::OpenDemo", open_demo},
        {"vantor::ShowStart", show_start_screen},
        {"vantor::NewProject", sheets::on_new_project},
        {"vantor::NewSequence", sheets::on_new_sequence},
        {"vantor::SequenceSettings", sheets::on_sequence_settings},
        {"vantor::SpeedDialog", sheets::on_speed_dialog},
        {"vantor::Import", import_media},
        {"vantor::Relink", on_relink},
        {"vantor::LoadLut", on_load_lut},
        {"vantor::ExportTimeline", [](EditorCx& cx) { export_timeline_file(cx, "fcpxml"); }},
        {"vantor::ExportPremiereXml", [](EditorCx& cx) { export_timeline_file(cx, "xml"); }},
        {"vantor::ImportTimeline", on_import_timeline},
        {"vantor::ExportCaptions", on_export_captions},
        {"vantor::ImportCaptions", on_import_captions},
        {"vantor::Export", on_export},
        {"vantor::ShowQueue", on_show_queue},
        {"vantor::Transcribe", on_transcribe},
        {"vantor::DetectScenes", start_scene_detection},
        {"vantor::Normalize",
         [](EditorCx& cx) { start_loudness_job(cx, LoudnessMode::normalise); }},
        {"vantor::MatchLoudness",
         [](EditorCx& cx) { start_loudness_job(cx, LoudnessMode::match); }},
        {"vantor::CopyColour", on_copy_colour},
        {"vantor::ResetColour", on_reset_colour},
    });
    return table;
}

}  // namespace vantor_app::editor
