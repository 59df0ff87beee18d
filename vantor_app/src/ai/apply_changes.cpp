/*
 * Turns each checked AI tool call into one undoable edit of the document in view and answers the
 * call. Each overload of apply_ai_change supplies only its texts and an edit; apply_in_view runs
 * that edit on a copy of the project, commits the copy to the history and finishes the request. An
 * edit returns the selection to store with the step, or an error, in which case the copy is
 * dropped and the document stays as it was. Each path through apply_in_view finishes the request
 * exactly once, so an edit must not finish it itself.
 */
#include "vantor_app/ai/apply_changes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "document/edit/ai_lookups.hpp"
#include "document/edit/deleting.hpp"
#include "document/edit/generated_clips.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/markers.hpp"
#include "document/edit/moving.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/ranges.hpp"
#include "document/edit/transitions.hpp"
#include "document/edit/trimming.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/title_templates.hpp"

namespace vantor_app::ai {
namespace {

using base::Time;
using document::Project;
using document::Sequence;
using document::edit::EditError;
using document::history::Selection;
using shell::ai::ToolError;
using shell::ai::ToolErrorCode;
using shell::ai::ToolOutput;
using ui::AppText;

using EditResult = std::expected<Selection, EditError>;

// What a tool says when its edit went through and when it did not.
struct Texts {
    // Goes into the undo label in the interface language, whereas the two texts below are fixed
    // English and go back to the caller of the tool.
    AppText step;
    std::string success;
    // A view, not a copy, so it must point at text that outlives the call, such as a literal.
    // `success` is a string because the captions tool builds its text from a count.
    std::string_view nothing;
};

constexpr std::string_view kNothingChanged = "Nothing changed.";

void finish_failed(const PendingAiRequest& request, std::string_view message) {
    shell::ai::finish_ai_request(request,
                                 std::unexpected(ToolError{ToolErrorCode::Failed, std::string(message)}));
}

// The common procedure: `edit(project, selection)` changes the working copy and gives the
// selection to store.
template <class Edit>
void apply_in_view(std::optional<DocumentId> document, const PendingAiRequest& request,
                   AiEditor& editor, const Texts& texts, Edit edit) {
    // Checked at the moment of the edit, since the user may have changed tabs or closed the
    // document after the call was made. The dereferences below rely on it.
    if (!document_in_view(editor, document)) {
        finish_failed(request, kNotInViewMessage);
        return;
    }
    document::history::DocumentEdits& edits = *editor.document(*document);
    const std::string label = ui::fill_placeholders(ui::app_texts(AppText::step_by_ai),
                                                    {{"step", ui::app_texts(texts.step)}});
    // The edit works on a copy, so one that fails halfway, such as a trim whose start succeeds and
    // whose end does not, leaves nothing behind in the document.
    Project project = document::clone_project(edits.history.current_document());
    // Without an active sequence the edit is not called at all. The edits and helpers here
    // dereference the active sequence without a check and depend on this.
    EditResult selection = document::edit::active_index(project)
                               ? edit(project, edits.selection)
                               : EditResult(std::unexpected(EditError::Nothing));
    if (!selection) {
        // The exact reason, such as a locked track, is reported to the editor, while the tool's
        // caller gets the tool's own general text.
        document::edit::report_refused_edit(editor, *document,
                                            document::edit::edit_error_message(selection.error()));
        finish_failed(request, texts.nothing);
        return;
    }
    const auto result = document::history::commit_history_step_ai(
        edits, label, std::move(project), std::move(*selection), editor.now());
    // The history can still refuse an edit that succeeded on the copy. This has to be ruled out
    // before the std::get below, which throws when the result holds the other alternative.
    if (const auto* refused = std::get_if<document::history::Refused>(&result)) {
        document::edit::report_refused_edit(editor, *document, refused->message);
        finish_failed(request, texts.nothing);
        return;
    }
    // Called for any accepted commit, even one that changed nothing. Only the answer depends on
    // `changed`: a trim to the place where the edge already is reports failure with the `nothing`
    // text.
    editor.document_changed(*document);
    if (std::get<document::history::Committed>(result).changed)
        shell::ai::finish_ai_request(request, ToolOutput{texts.success, std::nullopt, std::nullopt});
    else
        finish_failed(request, texts.nothing);
}

// Runs a step on the sequence in view with the project's counter, kept on success.
template <class Step>
auto on_sequence(Project& project, Step step) {
    // The step gets a copy of the counter beside the sequence. It must be written back after a
    // success, or later steps would hand out ids that are already taken; after a failure the
    // project's counter stays untouched.
    document::edit::IdCounter counter = project.timeline.next_id;
    auto result = step(*document::edit::active_sequence_mut(project), counter);
    if (result) project.timeline.next_id = counter;
    return result;
}

const Sequence& sequence_in(const Project& project) {
    // Needs a project with an active sequence, which apply_in_view has made sure of before an edit
    // runs.
    return *(*project.timeline.sequences)[*document::edit::active_index(project)];
}

std::optional<Time> clip_end(const Project& project, ClipId id) {
    const Sequence& s = sequence_in(project);
    const auto clip = document::edit::find_clip(s.video_tracks, s.audio_tracks, id);
    // None for an id in neither the video nor the audio tracks, for instance a clip deleted since
    // the call was checked.
    if (!clip) return std::nullopt;
    return clip->end();
}

// Seconds as a time of whole milliseconds: halves away from zero, saturated; +inf the largest
// time, any other value that is not finite 0.
Time millisecond_time(double seconds) {
    // For example, 0.0625 seconds is 62.5 ms and becomes 63 ms.
    return base::time_from_seconds(1000, seconds);
}

}  // namespace

bool document_in_view(AiEditor& editor, std::optional<DocumentId> document) {
    // The test for an id comes first because two empty optionals compare equal: with no tab open
    // and no id given, the comparison alone would pass. The last test makes sure the editor still
    // holds the document.
    return document && editor.active_document() == document && editor.document(*document);
}

void apply_ai_change(const MarkerChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App&) {
    // Capturing by reference works here and in the overloads below because apply_in_view calls the
    // edit before it returns and does not keep it.
    apply_in_view(document, request, editor, {AppText::step_marker, "Marker added.", kNothingChanged},
                  [&](Project& p, const Selection& current) -> EditResult {
                      // The new marker's id is not used: the user's selection stays as it is.
                      const auto marker = document::edit::add_marker(p, change.at, change.name);
                      if (!marker) return std::unexpected(marker.error());
                      return current;
                  });
}

void apply_ai_change(const SplitChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App&) {
    apply_in_view(document, request, editor,
                  {AppText::step_split, "Split.", "Nothing was cut: no clip is there."},
                  [&](Project& p, const Selection& current) -> EditResult {
                      const auto pieces = on_sequence(
                          p, [&](Sequence& s, document::edit::IdCounter& counter) {
                              // With a clip named, only split_clip runs on it; otherwise the cut
                              // is made across the tracks at that time. Both draw ids for the new
                              // pieces from the counter.
                              if (change.clip)
                                  return document::edit::split_clip(s, counter, *change.clip,
                                                                    change.at, true);
                              return document::edit::split_tracks_at(s, counter, change.at, {});
                          });
                      if (!pieces) return std::unexpected(pieces.error());
                      return current;
                  });
}

void apply_ai_change(const TrimChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app) {
    using document::edit::TrimEdge;
    const auto mode =
        change.ripple ? document::edit::TrimMode::Ripple : document::edit::TrimMode::Plain;
    // With linked selection on, the clip's picture and sound keep together, as in a drag.
    const auto trim = shell::Preferences::global_or_default(app).linked
                          ? document::edit::trim_clip_with_linked
                          : document::edit::trim_clip;
    // Start and end are trimmed in one edit, so both make a single undo step and a failure of
    // either discards both.
    apply_in_view(
        document, request, editor,
        {AppText::step_trim, "Trimmed as far as the media and the neighbours allow.",
         kNothingChanged},
        [&](Project& p, const Selection& current) -> EditResult {
            // How far the start trim moved the clip's end: a rippled start trim carries the
            // later material along by what it really trimmed, which the media may have held.
            Time end_moved;
            if (change.start) {
                const auto before = clip_end(p, change.clip);
                if (!before) return std::unexpected(EditError::Nothing);
                const auto point = trim(p, change.clip, TrimEdge::Start, *change.start, mode);
                if (!point) return std::unexpected(point.error());
                // Measured from the clip itself, as the trim may stop short of the time asked for.
                // It is zero when the end stayed put.
                end_moved = *before - *clip_end(p, change.clip);
            }
            if (change.end) {
                // The requested end is a time from before the start trim, so it shifts with the
                // material. Take a clip from 2 s to 10 s, rippled to start at 4 s and end at 8 s:
                // the start trim pulls the end to 8 s, `end_moved` is 2 s, and the end is trimmed
                // to 6 s. Without the shift the clip would keep 2 s too much.
                const auto point =
                    trim(p, change.clip, TrimEdge::End, *change.end - end_moved, mode);
                if (!point) return std::unexpected(point.error());
            }
            return current;
        });
}

void apply_ai_change(const MoveChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App&) {
    apply_in_view(document, request, editor, {AppText::step_move_clips, "Moved.", kNothingChanged},
                  [&](Project& p, const Selection&) -> EditResult {
                      Selection moved;
                      const auto status = on_sequence(
                          p, [&](Sequence& s, document::edit::IdCounter& counter)
                                 -> document::edit::EditStatus {
                              // The start promised is absolute: measured from where the clip
                              // is now, not where it was when the call was checked.
                              const auto clip = document::edit::find_clip(
                                  s.video_tracks, s.audio_tracks, change.clip);
                              if (!clip) return std::unexpected(EditError::Nothing);
                              // The linked clips move by the same distance, so picture and sound
                              // stay in step. The same list then becomes the selection, replacing
                              // what was selected before.
                              moved.clips = document::edit::with_linked_clips(
                                  s.video_tracks, s.audio_tracks, {&change.clip, 1});
                              // A clip now at 5 s with a promised start of 8 s gives a shift of +3
                              // s, applied to the whole group; an earlier start gives a negative
                              // one.
                              return document::edit::move_clips(
                                  s, counter, moved.clips, change.start - clip->start(),
                                  change.video_tracks, change.audio_tracks);
                          });
                      if (!status) return std::unexpected(status.error());
                      return moved;
                  });
}

void apply_ai_change(const DeleteChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App&) {
    const AppText step = change.close_gap ? AppText::step_delete_close_gap : AppText::step_delete;
    apply_in_view(document, request, editor,
                  {step, "Deleted.", "Nothing changed: a clip may be on a locked track."},
                  [&](Project& p, const Selection&) -> EditResult {
                      // Deleting makes no new clips through the counter, so the sequence is edited
                      // directly instead of through on_sequence.
                      Sequence& s = *document::edit::active_sequence_mut(p);
                      const auto status =
                          change.close_gap ? document::edit::ripple_delete_clips(s, change.clips)
                                           : document::edit::delete_clips(s, change.clips);
                      if (!status) return std::unexpected(status.error());
                      // An empty selection, so that the stored step does not refer to clips that
                      // are gone.
                      return Selection{};
                  });
}

void apply_ai_change(const TransitionChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App&) {
    apply_in_view(document, request, editor,
                  {AppText::step_transition, "Transition added.", kNothingChanged},
                  [&](Project& p, const Selection&) -> EditResult {
                      // The transition's length is rounded to whole milliseconds first; the track,
                      // time and kind are passed on as checked.
                      const auto id = document::edit::add_transition(
                          p, change.track, change.at, change.kind, millisecond_time(change.seconds));
                      if (!id) return std::unexpected(id.error());
                      // Selects the new transition alone, with no clips.
                      return Selection{*id, std::nullopt, {}};
                  });
}

void apply_ai_change(const VolumeChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App&) {
    apply_in_view(
        document, request, editor, {AppText::step_clip_setting, "Volume set.", kNothingChanged},
        [&](Project& p, const Selection& current) -> EditResult {
            Sequence& s = *document::edit::active_sequence_mut(p);
            // Gives the track's id and the clip's place in it, but not which of the two lists
            // holds the track, so both are searched below.
            const auto place = document::edit::locate_clip(s.video_tracks, s.audio_tracks, change.clip);
            if (!place) return std::unexpected(EditError::Nothing);
            for (document::TrackList* list : {&s.video_tracks, &s.audio_tracks}) {
                for (std::size_t i = 0; i < (*list)->size(); ++i) {
                    if ((**list)[i]->id != place->first) continue;
                    // Has to come before the make_mut calls: this edit writes to the clip
                    // directly, so no editing function refuses a locked track on its behalf.
                    if ((**list)[i]->locked) return std::unexpected(EditError::Locked);
                    // The list, the track and the clip's audio are shared with other copies of the
                    // project. Each level is made this copy's own from the outside in, so the
                    // write does not reach the document or its history.
                    document::Track& track = document::make_mut(document::make_mut(*list)[i]);
                    // Replaces the whole parameter with one fixed level in decibels, whatever it
                    // held before.
                    document::make_mut(track.clips.edit_body(place->second).audio).volume_db =
                        document::Param::number(change.db);
                    return current;
                }
            }
            return std::unexpected(EditError::Nothing);
        });
}

void apply_ai_change(const TitleChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App&) {
    apply_in_view(document, request, editor, {AppText::step_title, "Title added.", kNothingChanged},
                  [&](Project& p, const Selection&) -> EditResult {
                      // The style supplies the complete layer; only its text is replaced.
                      document::TitleSpec title = editor::title_layer_for_style(change.style);
                      title.text = change.text;
                      const Time duration = millisecond_time(change.seconds);
                      // Looks for room for the full length: a 3 s title at 10 s needs 10 s to 13
                      // s. The search and the insertion must use the same rounded duration, or the
                      // clip could outgrow the room found for it.
                      const auto track =
                          document::edit::free_title_track(p, {change.start, duration});
                      if (!track) return std::unexpected(track.error());
                      const auto clip = document::edit::add_title_clip(p, *track, change.start,
                                                                       duration, title);
                      if (!clip) return std::unexpected(clip.error());
                      return Selection{std::nullopt, std::nullopt, {*clip}};
                  });
}

void apply_ai_change(const CaptionsChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App&) {
    // Counts only the captions that this call brings, not those already in the sequence.
    apply_in_view(document, request, editor,
                  {AppText::step_import_captions,
                   std::to_string(change.captions.size()) + " captions added.", kNothingChanged},
                  [&](Project& p, const Selection& current) -> EditResult {
                      // The setter below takes the full list, so the existing captions are
                      // collected first and the new ones appended: 4 present and 3 new make 7.
                      // Passing only the new ones would drop the others.
                      std::vector<document::Caption> captions =
                          document::collect_captions(*sequence_in(p).captions);
                      captions.insert(captions.end(), change.captions.begin(),
                                      change.captions.end());
                      const auto status =
                          document::edit::set_active_sequence_captions(p, std::move(captions));
                      if (!status) return std::unexpected(status.error());
                      return current;
                  });
}

}  // namespace vantor_app::ai
