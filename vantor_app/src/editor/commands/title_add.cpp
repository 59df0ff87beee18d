#include "vantor_app/editor/commands/title_add.hpp"

#include "document/edit/generated_clips.hpp"
#include "vantor_app/editor/commands/frame.hpp"
#include "vantor_app/editor/commands/guide.hpp"
#include "vantor_app/editor/title_templates.hpp"

namespace vantor_app::editor {

void add_title(EditorCx& cx, std::string_view style) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const document::TitleSpec spec = title_layer_for_style(style);
    const base::TimeRange span{tab->playhead, base::Time{spec.roll ? 10 : 4, 1}};
    const bool added =
        run_edit(cx, ui::AppText::step_title,
                 [&](document::Project& p, const document::history::Selection&) -> EditOutcome {
                     const auto track = document::edit::free_title_track(p, span);
                     if (!track) return std::unexpected(track.error());
                     const auto clip =
                         document::edit::add_title_clip(p, *track, span.start, span.duration, spec);
                     if (!clip) return std::unexpected(clip.error());
                     return document::history::Selection{std::nullopt, std::nullopt, {*clip}};
                 });
    if (!added) return;
    cx.editor.workspace = EditorWorkspace::Edit;
    cx.editor.inspector_tab = 1;
    complete_guide_step(cx, "title");
}

void on_new_title(EditorCx& cx) {
    add_title(cx, "headline");
}

}  // namespace vantor_app::editor
