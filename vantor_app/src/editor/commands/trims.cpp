/*
 * Trims clips to the playhead and inserts freeze frames. Extend edit looks for the clip edge
 * closest to the playhead and moves it there, while the ripple commands leave the choice of clips
 * to ripple_trim_to_playhead. Each command reads the playhead from the active tab first and then
 * makes its change in a run_edit callback. The trims keep the current selection, whereas a freeze
 * frame selects the new still.
 */
#include "vantor_app/editor/commands/trims.hpp"

#include <optional>
#include <vector>

#include "document/edit/deleting.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/trimming.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace {

using base::Time;
using document::edit::EditError;
using document::edit::TrimEdge;
using document::history::Selection;

struct NearestEdge {
    std::uint64_t clip = 0;
    TrimEdge edge = TrimEdge::Start;
    Time distance;
};

// Subtracts the smaller time from the larger, so the result is not negative whichever side of the
// playhead an edge is on.
Time distance(Time a, Time b) {
    return a < b ? b - a : a - b;
}

// A locked track is left out even when it is a target. With no target set, every unlocked track
// takes part; once either target is set, only the targeted tracks do, so a lone video target
// excludes all audio tracks.
bool takes_part(const document::Track& track, const OpenDocument& tab) {
    if (track.locked) return false;
    if (!tab.target_video_track && !tab.target_audio_track) return true;
    return track.id == tab.target_video_track || track.id == tab.target_audio_track;
}

// Compares both edges of every clip on the tracks that take part, video tracks before audio. Only
// a strictly smaller distance replaces the best so far, so on a tie the edge met first wins. Where
// one clip ends at 5 and the next starts at 5, with the playhead at 6, both are 1 away and the end
// of the earlier-listed clip is taken. Returns nothing if there are no clips to consider.
std::optional<NearestEdge> nearest_edge(const document::Sequence& sequence,
                                        const OpenDocument& tab) {
    std::optional<NearestEdge> nearest;
    const auto consider = [&](std::uint64_t clip, TrimEdge edge, Time at) {
        const Time d = distance(at, tab.playhead);
        if (!nearest || d < nearest->distance) nearest = NearestEdge{clip, edge, d};
    };
    for (const document::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **tracks) {
            if (!takes_part(*track, tab)) continue;
            for (const document::ClipRef clip : track->clips) {
                consider(clip->id, TrimEdge::Start, clip.start());
                consider(clip->id, TrimEdge::End, clip.end());
            }
        }
    return nearest;
}

// end_side is passed on to the ripple trim: false for the start command, true for the end command.
void ripple_to_playhead(EditorCx& cx, bool end_side) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const Time playhead = tab->playhead;
    run_edit(cx, ui::AppText::step_ripple_trim,
             [&](document::Project& p, const Selection& current) {
                 return with_selection(
                     document::edit::ripple_trim_to_playhead(p, playhead, end_side), current);
             });
}

}  // namespace

void on_extend_edit(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const document::Sequence* sequence = active_sequence(tab->project());
    if (!sequence) {
        cx.show_toast(document::edit::edit_error_message(EditError::Nothing));
        return;
    }
    const std::optional<NearestEdge> edge = nearest_edge(*sequence, *tab);
    if (!edge) {
        cx.show_toast(document::edit::edit_error_message(EditError::NoEditNear));
        return;
    }
    const Time playhead = tab->playhead;
    // With the linked preference on, the trim also covers the clips linked to this one; otherwise
    // only the clip itself is trimmed. Both functions take the same arguments, so the call below
    // serves either.
    const auto trim = shell::Preferences::global_or_default(cx.app()).linked
                          ? document::edit::trim_clip_with_linked
                          : document::edit::trim_clip;
    // The edge travels as a clip id and a side, not as a reference to the clip, because the edit
    // works on the project passed to the callback.
    run_edit(cx, ui::AppText::step_trim, [&](document::Project& p, const Selection& current) {
        return with_selection(
            status_of(trim(p, edge->clip, edge->edge, playhead, document::edit::TrimMode::Plain)),
            current);
    });
}

void on_ripple_start(EditorCx& cx) {
    ripple_to_playhead(cx, false);
}

void on_ripple_end(EditorCx& cx) {
    ripple_to_playhead(cx, true);
}

// Tries the target video track first and, if that fails, tries again with no track given. Only
// when the second try fails too is an error returned, and it is the error of that second try.
void on_freeze_frame(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const Time playhead = tab->playhead;
    const std::optional<std::uint64_t> target = tab->target_video_track;
    run_edit(cx, ui::AppText::step_freeze_frame,
             [&](document::Project& p, const Selection&) -> EditOutcome {
                 // The first try runs on a copy of its own, so that the second starts from the
                 // project as it was whatever the first changed before it failed.
                 document::Project first = document::clone_project(p);
                 document::edit::IdResult still =
                     document::edit::freeze_frame(first, playhead, target);
                 // The copy replaces the project only after success, which carries over the still
                 // together with everything else the first try changed.
                 if (still)
                     p = std::move(first);
                 else
                     still = document::edit::freeze_frame(p, playhead, std::nullopt);
                 if (!still) return std::unexpected(still.error());
                 return Selection{std::nullopt, std::nullopt, {*still}};
             });
}

}  // namespace vantor_app::editor
