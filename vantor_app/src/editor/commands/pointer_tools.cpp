/*
 * Turns pointer presses on the timeline and in the viewer into selections, seeks, cuts and drags.
 * on_timeline_mouse_down converts the position, deals with the ruler, the captions row and double
 * clicks, and then hands the press to the active tool. A press that begins a drag only records it
 * in the editor's pending_drag, together with the values at the moment of the press. Hits and
 * selection changes work on clip ids, and the linked preference decides whether a clip brings its
 * linked partners along.
 */
#include "vantor_app/editor/commands/pointer_tools.hpp"

#include <algorithm>
#include <cmath>

#include "document/edit/gestures.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "shell/preferences.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/commands/sequence_switch.hpp"
#include "vantor_app/editor/commands/snapping.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

namespace vantor_app::editor {

namespace {

namespace pui = platform::ui;
using document::edit::TrimMode;
using document::history::Selection;

constexpr base::Time title_length{4};

// Null when there is no active project or it has no active sequence.
const document::Sequence* sequence_in_view(const Editor& editor) {
    const document::Project* project = active_project(editor);
    return project ? active_sequence(*project) : nullptr;
}

std::optional<document::ClipRef> find_in(const document::Sequence& sequence, std::uint64_t clip) {
    return document::edit::find_clip(sequence.video_tracks, sequence.audio_tracks, clip);
}

bool contains(std::span<const std::uint64_t> ids, std::uint64_t id) {
    return std::ranges::find(ids, id) != ids.end();
}

// The press in clip-area coordinates; none before the timeline's first layout.
std::optional<pui::Point> clip_area_point(const Editor& editor, pui::Point window_point) {
    // The track header and the ruler are taken off, so a negative x means a press on the header
    // and a negative y one on the ruler. Callers rely on those signs.
    const auto& bounds = editor.timeline_bounds;
    if (!bounds || !*bounds) return std::nullopt;
    return pui::Point{window_point.x - (*bounds)->origin.x - track_header_width,
                      window_point.y - (*bounds)->origin.y - timeline_ruler_height};
}

// Builds a fresh selection, which also drops any selected transition.
void select_clips(EditorCx& cx, std::vector<std::uint64_t> clips) {
    set_selection(cx, Selection{std::nullopt, std::nullopt, std::move(clips)});
}

// A double click on a clip; false when it hit none, so that it counts as a single press.
bool open_clip_source(EditorCx& cx, float x, float y) {
    const std::optional<ClipHit> hit = clip_hit_at(cx.editor, x, y);
    if (!hit) return false;
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    const std::optional<document::ClipRef> clip = find_in(*sequence, hit->clip);
    // The press did hit a clip, so it counts as handled even though the clip cannot be looked up.
    if (!clip) return true;
    select_clips(cx, {hit->clip});
    // What opens depends on the clip's source: media is shown in the source view at the clip's own
    // in point, a nested sequence becomes the one in view, and a title brings up the text tab. For
    // other sources the clip is just selected.
    if (const auto* media = std::get_if<document::MediaSource>(&(*clip)->source)) {
        monitor::stop_playback(cx);
        OpenDocument& tab = *cx.editor.active_document();
        tab.source = SourceView{media->media, std::nullopt, std::nullopt, (*clip)->source_in};
        tab.source_shown = true;
    } else if (const auto* nested = std::get_if<document::SequenceSource>(&(*clip)->source)) {
        switch_sequence(cx, nested->sequence);
    } else if (std::holds_alternative<document::TitleSource>((*clip)->source)) {
        cx.editor.workspace = EditorWorkspace::Edit;
        cx.editor.inspector_tab = inspector_text_tab;
    }
    cx.notify();
    return true;
}

void track_select_forward(EditorCx& cx, const pui::MouseDownEvent& event, float y, base::Time t,
                          float x) {
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    if (!sequence) return;
    // Without Shift only the track under the pointer is searched. With Shift, or with no row under
    // the pointer, the scope stays empty and clips on all tracks are taken.
    std::optional<std::uint64_t> scope;
    if (!event.modifiers.shift)
        if (const std::optional<TimelineRow> row = track_row_at(cx.editor, y))
            scope = row->track_id;
    const std::vector<std::uint64_t> after = document::edit::clips_ending_after(
        sequence->video_tracks, sequence->audio_tracks, scope, t);
    // Linked partners are added after the search, so the result can reach onto tracks outside the
    // scope.
    std::vector<std::uint64_t> clips = with_linked_if_enabled(cx, *sequence, after);
    if (clips.empty()) return set_selection(cx, {});
    select_clips(cx, clips);
    // The id is read before the list is moved into the drag. The first clip serves as the grabbed
    // one, whose track and start the move is measured from.
    const std::uint64_t grabbed = clips.front();
    start_move_drag(cx, grabbed, std::move(clips), x);
}

void razor(EditorCx& cx, const pui::MouseDownEvent& event, float x, float y, base::Time t) {
    const std::optional<ClipHit> hit = clip_hit_at(cx.editor, x, y);
    if (!hit) return;
    // Holding Alt cuts the hit clip alone even when the linked preference is on.
    const bool linked =
        shell::Preferences::global_or_default(cx.app()).linked && !event.modifiers.alt;
    const base::Time cut = snap_time(cx, t, {});
    // The press starts no drag, so the snap mark is cleared at once rather than left on screen.
    cx.editor.snap_indicator.reset();
    if (document::edit::split_clip_at_pointer(cx, ui::AppText::step_split, hit->clip, cut, linked))
        complete_guide_step(cx, "split");
}

// A press on a clip's body: without Shift the clip's group (or the selection holding it)
// starts moving; with Shift the group leaves or joins the selection.
void body_press(EditorCx& cx, const pui::MouseDownEvent& event, std::uint64_t clip, float x) {
    // Say 1, 2 and 3 are selected and 4 is linked to 5. A plain press on 2 drags all three, and
    // one on 4 selects and drags 4 and 5. With Shift, 4 brings the selection to 1, 2, 3, 4, 5, and
    // a second Shift press on it takes 4 and 5 out again.
    const document::Sequence& sequence = *sequence_in_view(cx.editor);
    const std::uint64_t one[] = {clip};
    const std::vector<std::uint64_t> group = with_linked_if_enabled(cx, sequence, one);
    Selection selection = selection_snapshot(cx.editor);
    const bool selected = contains(selection.clips, clip);
    if (!event.modifiers.shift) {
        std::vector<std::uint64_t> list = selected ? selection.clips : group;
        select_clips(cx, list);
        start_move_drag(cx, clip, std::move(list), x);
        return;
    }
    if (selected) {
        std::erase_if(selection.clips, [&](std::uint64_t id) { return contains(group, id); });
    } else {
        // Part of the group may be selected already, so each id is checked to keep the list free
        // of duplicates.
        for (const std::uint64_t id : group)
            if (!contains(selection.clips, id)) selection.clips.push_back(id);
    }
    selection.transition.reset();
    set_selection(cx, std::move(selection));
}

void default_tool_press(EditorCx& cx, const pui::MouseDownEvent& event, float x, float y,
                        pui::Point area_point) {
    Editor& editor = cx.editor;
    // Transitions are tested before clips, so where the two overlap the transition gets the press.
    if (const std::optional<std::uint64_t> transition = transition_hit_at(editor, x, y)) {
        set_selection(cx, Selection{*transition, std::nullopt, {}});
        editor.inspector_tab = inspector_effects_tab;
        return;
    }
    const std::optional<ClipHit> hit = clip_hit_at(editor, x, y);
    if (!hit) {
        // A press on empty space starts a marquee. Shift keeps the present selection, since
        // select_in_rect adds to it under the same key.
        if (!event.modifiers.shift) set_selection(cx, {});
        editor.pending_drag = drag::Marquee{area_point, area_point};
        return;
    }
    const bool on_edge = hit->zone != ClipZone::Body;
    const bool end_edge = hit->zone == ClipZone::EndEdge;
    switch (editor.tool) {
        case EditorTool::RollingEdit:
            // A roll is recorded by the clip to the left of the cut. The start edge therefore
            // needs the previous clip, and with a gap before the hit clip the press does nothing.
            // The end edge uses the hit clip itself, and a press on the body falls through to
            // body_press.
            if (hit->zone == ClipZone::StartEdge) {
                if (const auto previous =
                        clip_touches_previous(*sequence_in_view(editor), hit->clip))
                    editor.pending_drag = drag::Roll{*previous};
                return;
            }
            if (end_edge) {
                select_clips(cx, {hit->clip});
                editor.pending_drag = drag::Roll{hit->clip};
                return;
            }
            break;
        case EditorTool::Slip:
            select_clips(cx, {hit->clip});
            editor.pending_drag = drag::Slip{hit->clip, x};
            return;
        case EditorTool::Slide:
            select_clips(cx, {hit->clip});
            editor.pending_drag = drag::Slide{hit->clip, x};
            return;
        default:
            if (on_edge) {
                // The ripple and rate stretch tools fix their own mode. For the remaining tools
                // that get here, an edge drag trims plainly in advanced mode and ripples
                // otherwise.
                const TrimMode mode = editor.tool == EditorTool::RippleEdit ? TrimMode::Ripple
                                      : editor.tool == EditorTool::RateStretch
                                          ? TrimMode::RateStretch
                                      : ui::advanced_mode_enabled(cx.app()) ? TrimMode::Plain
                                                                            : TrimMode::Ripple;
                select_clips(cx, {hit->clip});
                // The preference is read at the press and kept in the drag, so it holds for the
                // whole trim.
                const bool linked = shell::Preferences::global_or_default(cx.app()).linked;
                editor.pending_drag = drag::Trim{hit->clip, mode, end_edge, linked};
                return;
            }
    }
    body_press(cx, event, hit->clip, x);
}

}  // namespace

// Gives the clip before this one on the same track if it ends exactly where this one starts, and
// nothing for the first clip or across a gap. Clips at 0-2 and 2-5 touch; with the second starting
// at 2.04 they do not.
std::optional<std::uint64_t> clip_touches_previous(const document::Sequence& sequence,
                                                   std::uint64_t clip) {
    const auto pos =
        document::edit::find_clip_pos(sequence.video_tracks, sequence.audio_tracks, clip);
    if (!pos || pos->index == 0) return std::nullopt;
    const document::ClipRef previous =
        document::edit::clip_at(sequence, {pos->track, pos->index - 1});
    if (previous.end() != document::edit::clip_at(sequence, *pos).start()) return std::nullopt;
    return previous->id;
}

// With the preference off the ids come back as given; otherwise the clips linked to them are
// included.
std::vector<std::uint64_t> with_linked_if_enabled(EditorCx& cx, const document::Sequence& sequence,
                                                  std::span<const std::uint64_t> clips) {
    if (!shell::Preferences::global_or_default(cx.app()).linked)
        return {clips.begin(), clips.end()};
    return document::edit::with_linked_clips(sequence.video_tracks, sequence.audio_tracks, clips);
}

base::Time press_time(const Editor& editor, float x) {
    return snap_to_frame(editor, time_at_x(active_span(editor), x));
}

void on_timeline_mouse_down(EditorCx& cx, const pui::MouseDownEvent& event) {
    Editor& editor = cx.editor;
    // Closing a menu does not use up the press, which goes on to act on the timeline below.
    if (editor.open_menu != no_menu) {
        editor.open_menu = no_menu;
        cx.notify();
    }
    cx.window.focus(editor.editing_focus);
    const std::optional<pui::Point> at = clip_area_point(editor, event.position);
    if (!at || at->x < 0) return;
    // The offsets are added back for the marquee, whose points are measured from the timeline's
    // corner; select_in_rect expects that form and subtracts them itself.
    const pui::Point area_point{at->x + track_header_width, at->y + timeline_ruler_height};
    const float x = at->x;
    const float y = at->y;
    monitor::stop_playback(cx);
    const base::Time t = press_time(editor, x);
    if (y < 0) {
        // The source flag is cleared before seek, which would otherwise move the source's position
        // instead of the sequence's playhead.
        if (OpenDocument* tab = editor.active_document()) tab->source_shown = false;
        seek(cx, t);
        editor.pending_drag = drag::Scrub{};
        return;
    }
    // A press on the captions row only seeks, whichever tool is active.
    if (const auto row = track_row_at(editor, y); row && row->kind == TimelineRowKind::Captions)
        return seek(cx, t);
    // This comes before the tools, so a double click opens a clip under any of them. If it hits no
    // clip, it goes on as a plain press.
    if (event.click_count >= 2 && open_clip_source(cx, x, y)) return;
    switch (editor.tool) {
        case EditorTool::TrackSelectForward:
            return track_select_forward(cx, event, y, t, x);
        case EditorTool::Razor:
            return razor(cx, event, x, y, t);
        case EditorTool::Hand: {
            const OpenDocument* tab = editor.active_document();
            // The scroll at the press is kept with x as the starting point for panning; without a
            // document it is 0.
            editor.pending_drag = drag::Hand{tab ? tab->scroll : 0.0, x};
            return;
        }
        case EditorTool::Type:
            document::edit::add_title_at_pointer(cx, ui::AppText::step_title, t, title_length);
            editor.inspector_tab = inspector_text_tab;
            // The tool places one title and gives way to Select, so the next press does not add
            // another.
            editor.tool = EditorTool::Select;
            cx.notify();
            return;
        default:
            return default_tool_press(cx, event, x, y, area_point);
    }
}

void on_timeline_context_click(EditorCx& cx, const pui::MouseDownEvent& event) {
    const std::optional<pui::Point> at = clip_area_point(cx.editor, event.position);
    if (!at || at->x < 0 || at->y < 0) return;
    const std::optional<ClipHit> hit = clip_hit_at(cx.editor, at->x, at->y);
    if (!hit) return;
    // A clip outside the selection replaces it, with its linked partners if enabled. A clip inside
    // leaves the selection whole, so the menu opens on all of it.
    if (!contains(selection_snapshot(cx.editor).clips, hit->clip)) {
        const std::uint64_t one[] = {hit->clip};
        select_clips(cx, with_linked_if_enabled(cx, *sequence_in_view(cx.editor), one));
    }
    cx.editor.open_menu = clip_context_menu;
    // The menu takes the window position, not the clip-area point used for the hit.
    cx.editor.menu_position = event.position;
    cx.notify();
}

void on_viewer_drag_start(EditorCx& cx, const pui::MouseDownEvent& event) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab || tab->source_shown || tab->edits.selection.clips.empty()) return;
    const document::Sequence* sequence = active_sequence(tab->project());
    if (!sequence) return;
    // Only the first selected clip is considered, and it is looked up on the video tracks alone,
    // so a selection that starts with an audio clip begins no drag.
    const std::uint64_t first = tab->edits.selection.clips.front();
    for (const auto& track : *sequence->video_tracks)
        for (const document::ClipRef clip : track->clips) {
            if (clip->id != first) continue;
            const document::ClipSource& source = clip->source;
            // Only media, nested sequences and titles can be dragged in the viewer; the search
            // ends at the clip in either case.
            if (std::holds_alternative<document::MediaSource>(source) ||
                std::holds_alternative<document::SequenceSource>(source) ||
                std::holds_alternative<document::TitleSource>(source))
                cx.editor.pending_drag = drag::ViewerDrag{first, event.position};
            return;
        }
}

// Looks up the grabbed clip's kind and track position and records the move. If the clip is in
// neither track list, no drag begins.
void start_move_drag(EditorCx& cx, std::uint64_t grabbed, std::vector<std::uint64_t> clips,
                     float x) {
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    if (!sequence) return;
    for (const bool is_audio : {false, true}) {
        const auto& tracks = *(is_audio ? sequence->audio_tracks : sequence->video_tracks);
        for (std::size_t index = 0; index < tracks.size(); ++index)
            for (const document::ClipRef clip : tracks[index]->clips) {
                if (clip->id != grabbed) continue;
                const TimelineSpan span = active_span(cx.editor);
                // The offset is the time from the clip's start to the pointer, which lets the clip
                // keep its place under the pointer. With a zoom of 50, a scroll of 10 s and x at
                // 100 the pointer is at 12 s, so a clip starting at 11.5 s has an offset of 0.5 s.
                const double offset = x / span.zoom + span.scroll - clip.start().seconds();
                cx.editor.pending_drag =
                    drag::Move{std::move(clips), is_audio, index, offset, false};
                return;
            }
    }
}

void select_in_rect(EditorCx& cx, pui::Modifiers modifiers, pui::Point first, pui::Point second) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    if (!tab || !sequence) return;
    // A coordinate that is NaN takes the other corner's value, which leaves the rectangle without
    // extent on that axis instead of failing the comparisons below.
    const auto pick = [](float a, float b) { return std::isnan(a) ? b : a; };
    const float x0 = pick(first.x, second.x), x1 = pick(second.x, first.x);
    const float y0 = pick(first.y, second.y), y1 = pick(second.y, first.y);
    const float left = std::min(x0, x1) - track_header_width;
    const float right = std::max(x0, x1) - track_header_width;
    // Rows are laid out in unscrolled coordinates, so the vertical scroll is added to the
    // pointer's y. The horizontal scroll is dealt with by x_of_time through the span.
    const float top = std::min(y0, y1) - timeline_ruler_height + tab->vertical_scroll;
    const float bottom = std::max(y0, y1) - timeline_ruler_height + tab->vertical_scroll;
    const TimelineSpan span{tab->scroll, tab->zoom};
    const TimelineRows rows = *active_timeline_rows(cx.editor);
    std::vector<std::uint64_t> found;
    for (const TimelineRow& row : rows.rows) {
        if (row.kind != TimelineRowKind::Track) continue;
        // Touching is enough, for rows here and for clips below: a row from 40 to 80 is taken by a
        // rectangle from 80 to 120.
        if (!(row.top <= bottom && row.top + row.height >= top)) continue;
        const auto& tracks = *(row.is_audio ? sequence->audio_tracks : sequence->video_tracks);
        for (const document::ClipRef clip : tracks[row.index]->clips)
            if (x_of_time(span, clip.start()) <= right && x_of_time(span, clip.end()) >= left)
                found.push_back(clip->id);
    }
    Selection selection;
    // Shift starts from the present selection, adding only the clips not yet in it. Without Shift
    // the selection is new, so an empty rectangle clears everything, a selected transition
    // included.
    if (modifiers.shift) {
        selection = tab->edits.selection;
        for (const std::uint64_t id : found)
            if (!contains(selection.clips, id)) selection.clips.push_back(id);
    } else {
        selection.clips = std::move(found);
    }
    set_selection(cx, std::move(selection));
}

}  // namespace vantor_app::editor
