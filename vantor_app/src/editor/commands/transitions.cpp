/*
 * Puts transitions on cuts near the playhead and changes the direction of existing ones. The two
 * default commands differ only in the kind they pass to add_default_transition, which derives the
 * track kind, picks the tracks to search, finds the nearest cut and runs the edit.
 */
#include "vantor_app/editor/commands/transitions.hpp"

#include <cmath>
#include <vector>

#include "document/edit/lookups.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/transitions.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/commands/edit_handlers.hpp"
#include "vantor_app/editor/commands/inspector_edit.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

namespace {

using base::Time;
using document::TrackKind;
using document::edit::EditError;
using document::history::Selection;

}  // namespace

// A length that is not above zero, as from a preference of 0 or less, falls back to Time{1, 1}, so
// the caller always gets a positive length.
Time default_transition_length(double seconds) {
    const Time length = base::time_from_seconds(1000, seconds);
    return Time{} < length ? length : Time{1, 1};
}

// A cross fade is looked for on audio tracks, every other kind on video tracks. Tracks that hold
// selected clips come first; the target track of that kind counts only when the selection yields
// none.
void add_default_transition(EditorCx& cx, const document::TransitionKind& kind) {
    const TrackKind tracks_kind =
        kind.type == document::TransitionType::CrossFade ? TrackKind::Audio : TrackKind::Video;
    const Time length = default_transition_length(
        shell::Preferences::global_or_default(cx.app()).transition_seconds);
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence) return;
    std::vector<std::uint64_t> tracks =
        tracks_holding(*sequence, tab->edits.selection.clips, tracks_kind);
    const std::optional<std::uint64_t>& target =
        tracks_kind == TrackKind::Audio ? tab->target_audio_track : tab->target_video_track;
    if (tracks.empty() && target) tracks.push_back(*target);
    auto cut = document::edit::nearest_edit_point(*sequence, tab->playhead, tracks_kind, tracks);
    // A second search with an empty track list, so that a selected or targeted track without a
    // suitable cut does not end the command at once. The toast appears only if this finds nothing
    // either.
    if (!cut) cut = document::edit::nearest_edit_point(*sequence, tab->playhead, tracks_kind, {});
    if (!cut) {
        cx.show_toast(document::edit::edit_error_message(EditError::NoEditNear));
        return;
    }
    const bool added = run_edit(cx, ui::AppText::step_transition,
                                [&](document::Project& p, const Selection&) -> EditOutcome {
                                    const auto transition = document::edit::add_transition(
                                        p, cut->first, cut->second, kind, length);
                                    if (!transition) return std::unexpected(transition.error());
                                    // The new transition becomes the selection, in place of the
                                    // clips that were selected before.
                                    return Selection{*transition, std::nullopt, {}};
                                });
    // The guide moves on only after an edit that went through; a refused transition leaves its
    // step open.
    if (added) complete_guide_step(cx, "transition");
}

void on_default_transition(EditorCx& cx) {
    add_default_transition(
        cx, preferred_transition_kind(shell::Preferences::global_or_default(cx.app()).transition));
}

void on_default_audio_transition(EditorCx& cx) {
    add_default_transition(cx, {document::TransitionType::CrossFade, {}});
}

// Writes the direction into the parameters of the transition with the given id, as a number and
// without checking its range here. The optional time handed to the callback is not needed for
// this.
void on_transition_direction_pick(EditorCx& cx, std::uint64_t transition, std::uint32_t direction) {
    edit_transition_in_view(cx, transition, ui::AppText::step_transition, CommitForm::WithSelection,
                            [&](document::Transition& t, std::optional<Time>) {
                                t.params["direction"] = document::Param::number(direction);
                            });
}

}  // namespace vantor_app::editor
