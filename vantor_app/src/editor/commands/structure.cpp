/*
 * Adds generated clips, tracks and folders to the open project and deletes tracks. Each command
 * passes run_edit a step label and a function that changes the project it is given and returns
 * either the selection to have afterwards or an error. The menu handlers only fix the arguments.
 * Structural edits hand back the current selection, while a generated clip becomes the new
 * selection.
 */
#include "vantor_app/editor/commands/structure.hpp"

#include <string>

#include "document/edit/generated_clips.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/tracks.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace {

using document::TrackKind;
using document::edit::EditError;
using document::history::Selection;

// Removes the track from its list unless it is the list's only one; Nothing without it.
document::edit::EditStatus remove_track(document::Sequence& sequence, std::uint64_t id) {
    for (document::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks})
        for (std::size_t i = 0; i < (*tracks)->size(); ++i) {
            if ((**tracks)[i]->id != id) continue;
            // Checked before the list is made writable, so a refusal changes nothing. Video and
            // audio are counted apart: the last video track stays even when there are several
            // audio tracks.
            if ((*tracks)->size() < 2) return std::unexpected(EditError::Nothing);
            auto& list = document::make_mut(*tracks);
            list.erase(list.begin() + std::ptrdiff_t(i));
            return {};
        }
    return std::unexpected(EditError::Nothing);
}

}  // namespace

void add_generated_clip(EditorCx& cx, std::string_view kind) {
    // Any kind other than "adjustment" gives a colour clip, which is how "matte" gets its dark
    // grey, opaque source.
    const bool adjustment = kind == "adjustment";
    const document::ClipSource source =
        adjustment ? document::ClipSource(document::AdjustmentSource{})
                   : document::ClipSource(document::ColorSource{{0.125f, 0.125f, 0.125f, 1.0f}});
    std::string name(
        ui::app_texts(adjustment ? ui::AppText::adjustment_clip : ui::AppText::colour_clip));
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // Read before the edit starts; the function below captures this and the other locals by
    // reference, so it has to run before this command returns.
    const base::Time at = tab->playhead;
    run_edit(cx, ui::AppText::step_generator_clip,
             [&](document::Project& p, const Selection&) -> EditOutcome {
                 // The track must be free for the four seconds from the playhead, the same length
                 // the clip is given below. Keep the two values in step, or the clip could outgrow
                 // the span that was checked.
                 const auto track = document::edit::free_title_track(p, {at, base::Time{4, 1}});
                 if (!track) return std::unexpected(track.error());
                 const auto clip =
                     document::edit::add_generator_clip(p, *track, at, 4, source, name);
                 if (!clip) return std::unexpected(clip.error());
                 // The ids list holds just the new clip, so it replaces whatever was selected.
                 return Selection{std::nullopt, std::nullopt, {*clip}};
             });
}

void on_new_matte(EditorCx& cx) {
    add_generated_clip(cx, "matte");
}

void on_new_adjustment(EditorCx& cx) {
    add_generated_clip(cx, "adjustment");
}

void add_track(EditorCx& cx, bool audio) {
    run_edit(cx, ui::AppText::step_add_track, [&](document::Project& p, const Selection& current) {
        const document::Sequence* sequence = active_sequence(p);
        // Counted in the project being edited, before the track is added: two video tracks make
        // the new one "V3". Without an active sequence the count is 0 and add_track decides the
        // outcome.
        const std::size_t count =
            sequence ? (audio ? sequence->audio_tracks : sequence->video_tracks)->size() : 0;
        return with_selection(
            status_of(document::edit::add_track(p, audio ? TrackKind::Audio : TrackKind::Video,
                                                (audio ? "A" : "V") + std::to_string(count + 1))),
            current);
    });
}

void on_add_video_track(EditorCx& cx) {
    add_track(cx, false);
}

void on_add_audio_track(EditorCx& cx) {
    add_track(cx, true);
}

void on_track_delete(EditorCx& cx, std::uint64_t track) {
    run_edit(cx, ui::AppText::step_delete_track,
             [&](document::Project& p, const Selection& current) {
                 // The refusal from remove_track for a missing or last track travels through
                 // with_selection as the edit's outcome.
                 return with_selection(
                     change_sequence_in_view(
                         p, [&](document::Sequence& s, auto&) { return remove_track(s, track); }),
                     current);
             });
}

void on_new_bin(EditorCx& cx) {
    run_edit(cx, ui::AppText::step_new_folder, [](document::Project& p, const Selection& current) {
        // The id comes from the same project-wide counter that numbers sequences.
        const std::uint64_t id = document::edit::fresh_id(p.timeline.next_id);
        // The name is built from the number of folders before this one is added.
        p.bins.push_back({id, numbered_name(ui::AppText::folder_default_name, p.bins.size()), {}});
        return EditOutcome(current);
    });
}

}  // namespace vantor_app::editor
