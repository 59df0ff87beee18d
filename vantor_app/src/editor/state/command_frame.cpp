/*
 * Holds the common frame in which editing commands run. run_edit applies a command to a clone of
 * the active project, commits the clone to the history and then calls document_changed, which
 * brings everything that depends on the document up to date. A refused edit drops the clone and
 * leaves the open document alone. Around this stand small lookups for the active project, its
 * sequence and its tracks, which give null or nothing when no document is open.
 */
#include "vantor_app/editor/state/command_frame.hpp"

#include "base/frame_time.hpp"
#include "document/edit/editor_access.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/project_access.hpp"
#include "document/history/commit.hpp"
#include "ui/i18n/plural.hpp"
#include "vantor_app/editor/state/media_links.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {

namespace {

using document::TrackList;

bool holds_track(const TrackList& tracks, std::uint64_t id) {
    for (const auto& track : *tracks)
        if (track->id == id) return true;
    return false;
}

std::optional<std::uint64_t> first_track(const TrackList& tracks) {
    if (tracks->empty()) return std::nullopt;
    return tracks->front()->id;
}

// Keeps a target found among the tracks of either kind. Otherwise it takes the first track of the
// fallback list, or becomes empty if that list is empty.
void keep_or_fall_back(std::optional<std::uint64_t>& target, const document::Sequence& sequence,
                       const TrackList& fallback) {
    if (target && (holds_track(sequence.video_tracks, *target) ||
                   holds_track(sequence.audio_tracks, *target)))
        return;
    target = first_track(fallback);
}

}  // namespace

const document::Project* active_project(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    return tab ? &tab->project() : nullptr;
}

const document::Sequence* active_sequence(const document::Project& project) {
    const std::optional<std::size_t> index = document::edit::active_index(project);
    return index ? (*project.timeline.sequences)[*index].get() : nullptr;
}

const document::Track* track_holding(const document::Sequence& sequence, std::uint64_t clip) {
    const auto place =
        document::edit::find_clip_pos(sequence.video_tracks, sequence.audio_tracks, clip);
    return place ? &document::edit::track_at(sequence, place->track) : nullptr;
}

// Gives one entry per clip that was found, not per track: two clips on track 7 give 7 twice. Clips
// that are on no track, or on one of another kind, are left out.
std::vector<std::uint64_t> tracks_holding(const document::Sequence& sequence,
                                          std::span<const std::uint64_t> clips,
                                          std::optional<document::TrackKind> kind) {
    std::vector<std::uint64_t> tracks;
    for (const std::uint64_t clip : clips)
        if (const document::Track* track = track_holding(sequence, clip);
            track && (!kind || track->kind == *kind))
            tracks.push_back(track->id);
    return tracks;
}

// None for a document without a file path, so callers must handle unsaved projects.
std::optional<std::filesystem::path> project_folder(const OpenDocument& tab) {
    if (!tab.path || !tab.path->has_filename()) return std::nullopt;
    return tab.path->parent_path();
}

document::history::Selection selection_snapshot(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    return tab ? tab->edits.selection : document::history::Selection{};
}

// Negative times are raised to zero before snapping. With no active sequence there is no frame
// rate, and the time comes back unchanged.
base::Time snap_to_frame(const Editor& editor, base::Time time) {
    const document::Project* project = active_project(editor);
    const document::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    if (!sequence) return time;
    const document::FrameRate rate = sequence->video.rate;
    return base::snap_to_frame(rate.num, rate.den, time < base::Time{} ? base::Time{} : time);
}

// The count is that of the existing things, so with 2 present the new name gets the number 3.
std::string numbered_name(ui::AppText text, std::size_t count) {
    const std::string n = std::to_string(count + 1);
    return ui::fill_placeholders(ui::app_texts(text), {{"n", n}});
}

// Drops what the active sequence no longer holds before comparing, so a selection that prunes to
// the current one does not raise change_count. No history step is made.
void set_selection(EditorCx& cx, document::history::Selection selection) {
    if (OpenDocument* tab = cx.editor.active_document()) {
        const document::Project& project = tab->project();
        document::history::Selection pruned = document::history::prune_selection(
            std::move(selection), project.timeline.sequences, project.active);
        if (pruned != tab->edits.selection) {
            tab->edits.selection = std::move(pruned);
            ++tab->edits.change_count;
        }
    }
    cx.notify();
}

void report_refusal(EditorCx& cx, std::string_view message) {
    const OpenDocument* tab = cx.editor.active_document();
    // The id 0 stands in when no tab is open, so the message is still reported.
    document::edit::report_refused_edit(cx, tab ? tab->document_id : 0, message);
}

// The selection counts only when the edit succeeded; otherwise the edit's error is passed on.
EditOutcome with_selection(const document::edit::EditStatus& status,
                           document::history::Selection selection) {
    if (!status) return std::unexpected(status.error());
    return selection;
}

document::edit::EditStatus change_sequence_in_view(document::Project& project,
                                                   const SequenceStep& step) {
    document::Sequence* sequence = document::edit::active_sequence_mut(project);
    if (!sequence) return std::unexpected(document::edit::EditError::Nothing);
    // The step draws new ids from a copy of the counter. It is written back only on success, so a
    // failed step uses up no ids.
    document::edit::IdCounter counter = project.timeline.next_id;
    document::edit::EditStatus status = step(*sequence, counter);
    if (status) project.timeline.next_id = counter;
    return status;
}

// Returns true only if the project really changed. A refusal is reported to the user here, so
// callers need not show it again.
bool run_edit(EditorCx& cx, document::history::StepLabel label, const ProjectEdit& edit) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return false;
    const DocumentId id = tab->document_id;
    document::Project copy = document::clone_project(tab->project());
    // The edit sees the current selection and returns the one to store with the step.
    EditOutcome selection = edit(copy, tab->edits.selection);
    if (!selection) {
        report_refusal(cx, document::edit::edit_error_message(selection.error()));
        return false;
    }
    // A label held as an app text makes an ordinary step; one held as a string goes through the AI
    // variant.
    const document::history::CommitResult result =
        std::holds_alternative<ui::AppText>(label)
            ? document::history::commit_history_step(tab->edits, std::get<ui::AppText>(label),
                                                     std::move(copy), std::move(*selection),
                                                     cx.now())
            : document::history::commit_history_step_ai(
                  tab->edits, std::get<std::string>(std::move(label)), std::move(copy),
                  std::move(*selection), cx.now());
    if (const auto* refused = std::get_if<document::history::Refused>(&result)) {
        report_refusal(cx, refused->message);
        return false;
    }
    // Nothing differs, so a redraw is enough and the change steps are not run.
    if (!std::get<document::history::Committed>(result).changed) {
        cx.notify();
        return false;
    }
    document_changed(cx, id);
    return true;
}

// Does nothing without a pending drag, so it can be called at any time. The snap mark and the
// merge time of the active history end together with the drag.
void end_pending_drag(EditorCx& cx) {
    if (!cx.editor.pending_drag) return;
    cx.editor.pending_drag.reset();
    cx.editor.snap_indicator.reset();
    if (OpenDocument* tab = cx.editor.active_document())
        tab->edits.history.set_merge_time(std::nullopt);
    cx.notify();
}

// Needed after each change, because an edit or undo may have removed a track that was targeted.
void revalidate_targets(OpenDocument& tab) {
    const document::Sequence* sequence = active_sequence(tab.project());
    if (!sequence) return;
    keep_or_fall_back(tab.target_video_track, *sequence, sequence->video_tracks);
    keep_or_fall_back(tab.target_audio_track, *sequence, sequence->audio_tracks);
}

// Must follow every change to a project. The tab may be in the background or already closed, so
// each part runs only where it applies.
void document_changed(EditorCx& cx, DocumentId id) {
    if (OpenDocument* tab = cx.editor.find_tab(id)) {
        // The last autosave no longer matches the document, so the next one has to write again.
        tab->journal_kept = false;
        revalidate_targets(*tab);
        // Toast, media links and change steps concern the document in view; a background tab skips
        // them.
        if (tab == cx.editor.active_document()) {
            dismiss_stale_toast(cx);
            refresh_media_links(cx);
            for (const ChangeStep& step : cx.editor.change_steps) step(cx);
        }
    }
    refresh_unsaved_flag(cx.editor);
    cx.notify();
}

}  // namespace vantor_app::editor
