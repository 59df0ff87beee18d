/*
 * Sets and clears the in and out points, either on the source being viewed or on the active
 * sequence. Source marks are written straight to the tab's source, while sequence marks go through
 * set_range and become an edit with a history label. The sequence keeps both points as one
 * optional range, so moving one end means working out the other from the current range or from the
 * sequence's length.
 */
#include "vantor_app/editor/commands/marks.hpp"

#include <algorithm>
#include <optional>

#include "document/edit/edit_error.hpp"
#include "document/edit/project_access.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace {

using base::Time;
using base::TimeRange;
using document::history::Selection;

// A range that holds time, else none.
std::optional<TimeRange> range_between(Time start, Time end) {
    // Equal times count as empty: 5 to 5 gives no range, just as 6 to 5 does.
    if (!(start < end)) return std::nullopt;
    return TimeRange::between(start, end);
}

// Commits the sequence in view's range as `range` gives it from the current one.
template <class NewRange>
void set_range(EditorCx& cx, ui::AppText label, NewRange new_range) {
    run_edit(cx, label, [&](document::Project& p, const Selection& current) -> EditOutcome {
        // Without an active sequence nothing is changed, and the selection is handed on as it came
        // in both cases.
        if (document::Sequence* s = document::edit::active_sequence_mut(p))
            s->in_out = new_range(*s);
        return current;
    });
}

// The clip under t on the track with the id, video tracks searched first.
std::optional<document::ClipRef> clip_on_track(const document::Sequence& sequence,
                                               std::optional<std::uint64_t> id, Time t) {
    if (!id) return std::nullopt;
    for (const document::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **tracks)
            if (track->id == *id) return track->clip_at(t);
    return std::nullopt;
}

std::optional<document::ClipRef> clip_on_any_track(const document::TrackList& tracks, Time t) {
    for (const auto& track : *tracks)
        if (auto clip = track->clip_at(t)) return clip;
    return std::nullopt;
}

}  // namespace

void mark_in_out(EditorCx& cx, bool out) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    if (tab->source_shown) {
        // While the source is shown the sequence's range is never touched here, even if no source
        // is loaded.
        if (tab->source) (out ? tab->source->out : tab->source->in) = tab->source->position;
        cx.notify();
        return;
    }
    const Time p = tab->playhead;
    set_range(cx, out ? ui::AppText::step_mark_out : ui::AppText::step_mark_in,
              [&](const document::Sequence& s) {
                  // Take a sequence of length 10 without a range: mark in at 4 gives 4 to 10, and
                  // mark out at 6 then gives 4 to 6. Mark in at 7 lies past that end, so the end
                  // goes back to the length and the range becomes 7 to 10. Mark out at 2 with a
                  // start of 4 moves the start to 2 as well, which is an empty span and so removes
                  // the range. Mark in at or beyond the sequence's end removes it likewise.
                  const Time length = document::Sequence::duration(s.video_tracks, s.audio_tracks);
                  const Time start = s.in_out ? s.in_out->start : Time{};
                  const Time end = s.in_out ? s.in_out->end() : length;
                  if (out) return range_between(p < start ? p : start, p);
                  return range_between(p, p < end ? end : std::max(length, p));
              });
}

void on_mark_in(EditorCx& cx) {
    mark_in_out(cx, false);
}

void on_mark_out(EditorCx& cx) {
    mark_in_out(cx, true);
}

void on_clear_in_out(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // Both conditions are needed to clear the source marks; otherwise the sequence's range is
    // cleared.
    if (tab->source_shown && tab->source) {
        tab->source->in.reset();
        tab->source->out.reset();
        cx.notify();
        return;
    }
    set_range(cx, ui::AppText::step_clear_in_out,
              [](const document::Sequence&) { return std::optional<TimeRange>(); });
}

void on_mark_clip(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence) return;
    const Time t = tab->playhead;
    // The targeted tracks win over the others, and video wins over audio at both stages. A clip on
    // the targeted audio track is therefore taken before one on an untargeted video track.
    std::optional<document::ClipRef> clip = clip_on_track(*sequence, tab->target_video_track, t);
    if (!clip) clip = clip_on_track(*sequence, tab->target_audio_track, t);
    if (!clip) clip = clip_on_any_track(sequence->video_tracks, t);
    if (!clip) clip = clip_on_any_track(sequence->audio_tracks, t);
    if (!clip) {
        cx.show_toast(
            document::edit::edit_error_message(document::edit::EditError::NoClipAtPlayhead));
        return;
    }
    // The span is copied out before the edit starts, so the callback does not need the clip
    // reference.
    const TimeRange span = clip->range();
    set_range(cx, ui::AppText::step_mark_in,
              [&](const document::Sequence&) { return std::optional(span); });
}

}  // namespace vantor_app::editor
