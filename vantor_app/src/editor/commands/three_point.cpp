/*
 * Places marked source material into the timeline and removes a marked range from it. Both pairs
 * of commands share one function with a flag, collect their times before the edit begins, and let
 * run_edit apply the change. Missing marks are answered with a toast and no edit. Only a placement
 * that succeeds advances the guide and turns the view away from the source.
 */
#include "vantor_app/editor/commands/three_point.hpp"

#include "document/edit/placing.hpp"
#include "document/edit/ranges.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

namespace {

using document::edit::EditError;
using document::history::Selection;

}  // namespace

void insert_or_overwrite(EditorCx& cx, bool overwrite) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    if (!tab->source) {
        cx.show_toast(document::edit::edit_error_message(EditError::NoSource));
        return;
    }
    const document::Sequence* sequence = active_sequence(tab->project());
    // The sequence's marked range takes precedence over the playhead.
    const std::optional<base::TimeRange> range = sequence ? sequence->in_out : std::nullopt;
    // With a range of 10 to 15, the media lands at 10 with 15 as its sequence end; without a range
    // it lands at the playhead with no sequence end. An unset source in point falls back to the
    // source's current position, while an unset out point is passed on as unset.
    const document::edit::MediaPlacement placement{
        .media = tab->source->media,
        .source_start = tab->source->in.value_or(tab->source->position),
        .source_out = tab->source->out,
        .at = range ? range->start : tab->playhead,
        .sequence_out = range ? std::optional(range->end()) : std::nullopt,
        .video_track = tab->target_video_track,
        .audio_track = tab->target_audio_track,
        .mode =
            overwrite ? document::edit::PlaceMode::Overwrite : document::edit::PlaceMode::Insert,
    };
    // The id is kept because the tab is looked up afresh after the edit instead of reusing the
    // earlier pointer.
    const DocumentId id = tab->document_id;
    const bool placed = run_edit(
        cx, overwrite ? ui::AppText::step_overwrite : ui::AppText::step_insert,
        [&](document::Project& p, const Selection&) -> EditOutcome {
            const document::edit::IdsResult clips = document::edit::place_media(p, placement);
            if (!clips) return std::unexpected(clips.error());
            // All clips made by the placement become the selection.
            return Selection{std::nullopt, std::nullopt, *clips};
        });
    if (!placed) return;
    complete_guide_step(cx, "place");
    if (OpenDocument* placed_tab = cx.editor.find_tab(id)) placed_tab->source_shown = false;
}

void on_insert_edit(EditorCx& cx) {
    insert_or_overwrite(cx, false);
}

void on_overwrite_edit(EditorCx& cx) {
    insert_or_overwrite(cx, true);
}

void lift_or_extract(EditorCx& cx, bool extract) {
    const document::Project* project = active_project(cx.editor);
    const document::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    // Unlike placing, this has no fallback to the playhead: both marks are required.
    if (!sequence || !sequence->in_out) {
        cx.show_toast(document::edit::edit_error_message(EditError::NeedsInOut));
        return;
    }
    // Copied by value, so the function below does not depend on the sequence in the project shown
    // before the edit.
    const base::TimeRange range = *sequence->in_out;
    run_edit(cx, extract ? ui::AppText::step_extract : ui::AppText::step_lift,
             [&](document::Project& p, const Selection&) {
                 return with_selection(
                     change_sequence_in_view(
                         p,
                         [&](document::Sequence& s, auto& counter) {
                             return extract ? document::edit::extract_range(s, counter, range)
                                            : document::edit::lift_range(s, counter, range);
                         }),
                     {});
             });
}

void on_lift(EditorCx& cx) {
    lift_or_extract(cx, false);
}

void on_extract(EditorCx& cx) {
    lift_or_extract(cx, true);
}

}  // namespace vantor_app::editor
