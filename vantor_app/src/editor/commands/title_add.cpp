/*
 * Adds a styled title clip at a given time or at the playhead. The style supplies both the look
 * and the length, and the edit either uses the caller's track or searches for a free one. The
 * editor moves to the title's controls and the guide advances only after the edit has succeeded.
 */
#include "vantor_app/editor/commands/title_add.hpp"

#include "document/edit/generated_clips.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/title_templates.hpp"

namespace vantor_app::editor {

base::Time title_length(std::string_view style) {
    // A rolling title lasts 10 seconds and any other 4.
    return base::Time{title_layer_for_style(style).roll ? 10 : 4, 1};
}

void add_title_at(EditorCx& cx, std::string_view style, base::Time start,
                  std::optional<std::uint64_t> track) {
    if (!cx.editor.active_document()) return;
    const document::TitleSpec spec = title_layer_for_style(style);
    const base::TimeRange span{start, title_length(style)};
    const bool added =
        run_edit(cx, ui::AppText::step_title,
                 [&](document::Project& p, const document::history::Selection&) -> EditOutcome {
                     // A given track is taken as it is; the search for a free one over the whole
                     // span runs only without it. Both cases yield an IdResult, so one error check
                     // covers them.
                     const auto on = track ? document::edit::IdResult(*track)
                                           : document::edit::free_title_track(p, span);
                     if (!on) return std::unexpected(on.error());
                     const auto clip =
                         document::edit::add_title_clip(p, *on, span.start, span.duration, spec);
                     if (!clip) return std::unexpected(clip.error());
                     return document::history::Selection{std::nullopt, std::nullopt, {*clip}};
                 });
    // A failed edit leaves the workspace and inspector tab where the user had them.
    if (!added) return;
    cx.editor.workspace = EditorWorkspace::Edit;
    cx.editor.inspector_tab = 1;
    complete_guide_step(cx, "title");
}

void add_title(EditorCx& cx, std::string_view style) {
    if (const OpenDocument* tab = cx.editor.active_document())
        add_title_at(cx, style, tab->playhead, std::nullopt);
}

void on_new_title(EditorCx& cx) {
    add_title(cx, "headline");
}

}  // namespace vantor_app::editor
