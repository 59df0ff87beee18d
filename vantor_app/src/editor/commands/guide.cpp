/*
 * Puts the editor into the state a guide step expects. prepare_for_guide maps a preparation to one
 * function, and those functions set a panel or inspector tab, switch the workspace or select a
 * clip to work on, as the lesson needs. They make no edit to the project themselves.
 */
#include "vantor_app/editor/commands/guide.hpp"

#include "document/edit/project_access.hpp"
#include "vantor_app/editor/commands/view_handlers.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace {

namespace pui = platform::ui;

bool any_size(std::uint32_t, std::uint32_t) {
    return true;
}

// Strictly wider than high: 1920 by 1080 passes, 1080 by 1080 does not.
bool landscape(std::uint32_t width, std::uint32_t height) {
    return height < width;
}

}  // namespace

// Takes the first match in list order, on video tracks only, and replaces the selection with that
// one clip. If nothing matches, the selection stays as it was.
void select_first_media_clip(EditorCx& cx,
                             const pui::Fn<bool(std::uint32_t, std::uint32_t)>& test) {
    const document::Project* project = active_project(cx.editor);
    const document::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    if (!sequence) return;
    for (const auto& track : *sequence->video_tracks) {
        for (const document::ClipRef clip : track->clips) {
            const auto* source = std::get_if<document::MediaSource>(&clip->source);
            // A clip without a media source has no stored size to test and is passed over, as is
            // one whose media item cannot be found.
            if (!source) continue;
            const document::MediaItem* item =
                document::edit::find_media(project->timeline.media, source->media);
            if (item && test(item->width, item->height)) {
                set_selection(cx, {std::nullopt, std::nullopt, {clip->id}});
                return;
            }
        }
    }
}

void prepare_edit_workspace(EditorCx& cx) {
    on_workspace_edit(cx);
}

void prepare_audio_workspace(EditorCx& cx) {
    on_workspace_audio(cx);
}

void prepare_titles_panel(EditorCx& cx) {
    // Set before the workspace switch, so the panel is already on its tab when that command runs.
    cx.editor.left_panel_tab = 1;
    on_workspace_edit(cx);
}

void prepare_effects_panel(EditorCx& cx) {
    cx.editor.left_panel_tab = 2;
    on_workspace_edit(cx);
}

void prepare_colour_lesson(EditorCx& cx) {
    select_first_media_clip(cx, any_size);
    on_workspace_colour(cx);
}

void prepare_captions_lesson(EditorCx& cx) {
    on_show_captions(cx);
}

void prepare_speed_lesson(EditorCx& cx) {
    cx.editor.inspector_tab = 0;
    on_workspace_edit(cx);
    select_first_media_clip(cx, any_size);
}

void prepare_framing_lesson(EditorCx& cx) {
    cx.editor.inspector_tab = 0;
    on_workspace_edit(cx);
    // With only square or portrait clips on the video tracks nothing matches, and the lesson
    // starts with the old selection.
    select_first_media_clip(cx, landscape);
}

void prepare_for_guide(EditorCx& cx, GuidePreparation preparation) {
    // There is no default case, so a compiler can warn when a new preparation is not handled here.
    switch (preparation) {
        case GuidePreparation::edit_workspace:
            return prepare_edit_workspace(cx);
        case GuidePreparation::titles_panel:
            return prepare_titles_panel(cx);
        case GuidePreparation::effects_panel:
            return prepare_effects_panel(cx);
        case GuidePreparation::audio_workspace:
            return prepare_audio_workspace(cx);
        case GuidePreparation::captions_lesson:
            return prepare_captions_lesson(cx);
        case GuidePreparation::colour_lesson:
            return prepare_colour_lesson(cx);
        case GuidePreparation::framing_lesson:
            return prepare_framing_lesson(cx);
        case GuidePreparation::speed_lesson:
            return prepare_speed_lesson(cx);
    }
}

}  // namespace vantor_app::editor
