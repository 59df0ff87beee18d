/*
 * Carries pointer drags on the timeline and in the viewer from one mouse move to the next and ends
 * them on release. Window listeners feed both areas, and each handler picks its own kinds out of
 * the editor's single pending drag. An editing step starts from the project as it stood at the
 * drag's first step and applies the whole distance since the press, so steps do not add up. The
 * drag also keeps the tab's edit count, which must be noted after a step, or the next one takes
 * the drag's own edit for a foreign change and ends the drag.
 */
#include "vantor_app/editor/window/pointer_drags.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/frame_time.hpp"
#include "document/clip.hpp"
#include "document/edit/gestures.hpp"
#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "document/title_spec.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/window.hpp"
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/commands/inspector_edit.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/commands/pointer_tools.hpp"
#include "vantor_app/editor/commands/snapping.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/monitor/readouts.hpp"
#include "vantor_app/editor/state/timeline/timeline_rows.hpp"

namespace vantor_app::editor {

namespace {

namespace pui = platform::ui;
using base::Time;
using ui::AppText;

Time on_frame_grid(Time t, const PointerScale& scale) {
    if (!scale.rate) return t;
    return base::snap_to_frame(scale.rate->num, scale.rate->den, t);
}

// Takes seconds and returns a Time counted in millionths. Callers hand it pixel distances already
// divided by the zoom, which is in pixels per second.
Time microseconds(double seconds) {
    return base::time_from_seconds(1'000'000, seconds);
}

// The drag's origin, taken now at its first step; null without a tab, and when something else
// changed the project since the drag's last step, which then ends the drag so that its next
// step does not undo that change.
const document::Project* drag_origin(EditorCx& cx, std::optional<drag::Origin>& origin) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return nullptr;
    if (!origin) origin = drag::Origin{tab->project(), tab->edits.edit_count};
    // Example: a step leaves the count at 8 and note_step stores 8; a change from elsewhere makes
    // it 9, and the next step finds 8 against 9 and stops.
    if (origin->edit_count == tab->edits.edit_count) return &origin->project;
    // origin refers into the pending drag that ends here, so on null the callers return without
    // reading it again.
    end_pending_drag(cx);
    return nullptr;
}

// After a step: notes the tab's edit count; whether its project now differs from the origin.
bool note_step(const Editor& editor, drag::Origin& origin) {
    const OpenDocument* tab = editor.active_document();
    if (!tab) return false;
    origin.edit_count = tab->edits.edit_count;
    // Compared with the origin and not with the previous step, so a clip dragged away and back to
    // its place counts as unchanged.
    return !(tab->project() == origin.project);
}

// The clip and, when the drag takes them along, its linked clips: their edges are no snap
// points, or a trim would be caught where its own edges already are.
std::vector<std::uint64_t> trimmed_clips(const document::Sequence& sequence,
                                         const drag::Trim& trim) {
    const std::uint64_t one[] = {trim.clip};
    if (!trim.with_linked) return {trim.clip};
    return document::edit::with_linked_clips(sequence.video_tracks, sequence.audio_tracks, one);
}

// The clips on both sides of the cut a roll moves: their edges there are no snap points, or
// the cut would be caught where it already is.
std::vector<std::uint64_t> rolled_clips(const document::Sequence& s, std::uint64_t outgoing) {
    std::vector<std::uint64_t> out{outgoing};
    const auto pos = document::edit::find_clip_pos(s.video_tracks, s.audio_tracks, outgoing);
    if (!pos) return out;
    const document::ClipList& clips = document::edit::track_at(s, pos->track).clips;
    // Only a neighbour that touches shares the cut: with the outgoing clip ending at 5 s, one
    // starting at 5 s is added and one starting at 6 s is not.
    if (pos->index + 1 < clips.size() && clips[pos->index + 1].start() == clips[pos->index].end())
        out.push_back(clips[pos->index + 1]->id);
    return out;
}

std::optional<pui::Point> known_origin(const SharedBounds& bounds) {
    if (!bounds || !*bounds) return std::nullopt;
    return (*bounds)->origin;
}

// The earliest start among the clips, and the first clip's start and length when it is there.
struct MovedClips {
    Time earliest;
    // The clip whose identifier comes first in the drag's list; the move is measured and snapped
    // on it. Empty if that clip is not in the sequence although others are.
    std::optional<document::ClipRef> anchor;
};

// Each track's clips are read only in the chunks whose identifier range holds one of them.
std::optional<MovedClips> find_moved_clips(const document::Sequence& sequence,
                                           std::span<const std::uint64_t> clips) {
    const document::edit::IdSet wanted(clips);
    std::optional<MovedClips> found;
    for (const document::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **tracks)
            for (const std::size_t i :
                 track->clips.indices_of(document::ClipList::Key::id, wanted.sorted())) {
                const document::ClipRef clip = track->clips[i];
                if (!found) found = MovedClips{clip.start(), std::nullopt};
                found->earliest = std::min(found->earliest, clip.start());
                if (clip->id == clips.front() && !found->anchor) found->anchor = clip;
            }
    return found;
}

// The clips as they were at the press, moved by the whole way from there.
void move_step(EditorCx& cx, drag::Move& move, const document::Project& origin, pui::Point at) {
    // The origin's sequence has the clips at their places from before the drag; in the current
    // project earlier steps have already moved them.
    const document::Sequence* sequence = active_sequence(origin);
    if (!sequence || move.clips.empty()) return;
    const std::optional<MovedClips> found = find_moved_clips(*sequence, move.clips);
    if (!found) return;
    const Time anchor_start = found->anchor ? found->anchor->start() : found->earliest;

    const TimelineSpan span = active_span(cx.editor);
    // Where the anchor's start would land: pixels over zoom, plus scroll, less the grab offset.
    // With x 300, zoom 100, scroll 2 s and a grab offset of 0.5 s this is 3 + 2 - 0.5 = 4.5 s,
    // then put on a frame. A result below zero becomes zero.
    const Time candidate = snap_to_frame(
        cx.editor, microseconds(std::max(at.x / span.zoom + span.scroll - move.grab_offset, 0.0)));
    const Time start = found->anchor ? snap_span_start(cx, *sequence, candidate,
                                                       (*found->anchor)->duration, move.clips)
                                     : snap_time(cx, *sequence, candidate, move.clips);
    // Keeps the earliest clip at or after zero. With the anchor at 5 s, another clip at 2 s and a
    // start of 1 s, the wish is -4 s but the limit of -2 s wins, and the spacing between the clips
    // is kept.
    const Time delta = std::max(start - anchor_start, -found->earliest);

    // Stays 0, the track the drag began on, unless the pointer is over a track row of the same
    // kind; from index 0 to a row of index 2 it is 2. The indices are cast to signed before the
    // subtraction, since moving to a lower index has to give a negative number.
    std::int64_t tracks = 0;
    if (const std::optional<TimelineRow> row = track_row_at(cx.editor, at.y);
        row && row->kind == TimelineRowKind::Track && row->is_audio == move.is_audio)
        tracks = std::int64_t(row->index) - std::int64_t(move.track_index);

    // The track offset fills only one of the two fields, so clips of the other kind stay on their
    // tracks.
    const document::edit::MoveDrag edit{move.clips, delta, move.is_audio ? 0 : std::int32_t(tracks),
                                        move.is_audio ? std::int32_t(tracks) : 0};
    // The edit comes first in the condition, so it runs for a zero delta as well: that puts the
    // clips back when the pointer returns. Only a real shift completes the guide step.
    if (document::edit::apply_move_drag(cx, AppText::step_move_clips, origin, edit) &&
        !(delta == Time{} && tracks == 0))
        complete_guide_step(cx, "arrange");
}

// One step of an editing drag: `step` edits the origin, then the drag notes what it left.
template <class D, class Step>
void editing_step(EditorCx& cx, D& d, bool& changed, Step step) {
    const document::Project* origin = drag_origin(cx, d.origin);
    if (!origin) return;
    step(*origin);
    // Overwritten on each step, so the flag tells how the drag stands now and not whether it ever
    // changed something; changed_document reads it on release.
    changed = note_step(cx.editor, *d.origin);
}

// The point at is measured from the track area, past the headers and the ruler; area_point is
// measured from the corner of the whole area and serves the marquee alone. A ViewerDrag matches no
// branch, which matters because both move handlers see the same events.
void timeline_step(EditorCx& cx, TimelineDrag& pending, pui::Point at, pui::Modifiers modifiers,
                   pui::Point area_point) {
    const PointerScale scale = pointer_scale(cx.editor);
    std::visit(
        [&]<class D>(D& d) {
            if constexpr (std::is_same_v<D, drag::Scrub>) {
                seek(cx, time_under_pointer(at.x, scale));
            } else if constexpr (std::is_same_v<D, drag::Move>) {
                editing_step(cx, d, d.moved, [&](const document::Project& origin) {
                    move_step(cx, d, origin, at);
                });
            } else if constexpr (std::is_same_v<D, drag::Trim>) {
                editing_step(cx, d, d.changed, [&](const document::Project& origin) {
                    const document::Sequence* sequence = active_sequence(origin);
                    // This return leaves only the lambda; editing_step still notes the step.
                    if (!sequence) return;
                    // The playhead follows the edge, so it is no snap point for it.
                    const Time target = snap_time(cx, *sequence, time_under_pointer(at.x, scale),
                                                  trimmed_clips(*sequence, d), false);
                    const document::edit::TrimEdge edge = d.end_edge
                                                              ? document::edit::TrimEdge::End
                                                              : document::edit::TrimEdge::Start;
                    document::edit::apply_trim_drag(cx, AppText::step_trim, origin,
                                                    {d.clip, d.mode, edge, target, d.with_linked});
                    playhead_to_clip(cx, d.clip, d.end_edge);
                });
            } else if constexpr (std::is_same_v<D, drag::Roll>) {
                editing_step(cx, d, d.changed, [&](const document::Project& origin) {
                    const document::Sequence* sequence = active_sequence(origin);
                    if (!sequence) return;
                    // The playhead follows the cut, so it is no snap point for it either.
                    const Time target = snap_time(cx, *sequence, time_under_pointer(at.x, scale),
                                                  rolled_clips(*sequence, d.clip), false);
                    document::edit::apply_roll_drag(cx, AppText::step_roll, origin, d.clip, target);
                    // Unlike a trim, which goes by the clip's edge, a roll puts the playhead on
                    // the snapped target itself.
                    if (OpenDocument* tab = cx.editor.active_document()) tab->playhead = target;
                    cx.notify();
                });
            } else if constexpr (std::is_same_v<D, drag::Slip>) {
                editing_step(cx, d, d.changed, [&](const document::Project& origin) {
                    // Press minus pointer, so a drag to the right gives a negative delta: 50 px at
                    // zoom 100 is -0.5 s. It is not rounded to frames here, unlike the slide
                    // below.
                    const Time delta = microseconds((d.press_x - at.x) / scale.span.zoom);
                    document::edit::apply_slip_drag(cx, AppText::step_slip, origin, d.clip, delta);
                    playhead_to_clip(cx, d.clip, false);
                });
            } else if constexpr (std::is_same_v<D, drag::Slide>) {
                editing_step(cx, d, d.changed, [&](const document::Project& origin) {
                    // A distance that rounds to zero has no value and becomes a zero delta, which
                    // still has to be applied so that an earlier slide is taken back.
                    const Time delta = slide_step(at.x, d.press_x, scale).value_or(Time{});
                    document::edit::apply_slide_drag(cx, AppText::step_slide, origin, d.clip,
                                                     delta);
                });
            } else if constexpr (std::is_same_v<D, drag::Hand>) {
                OpenDocument* tab = cx.editor.active_document();
                if (!tab) return;
                // Counted from d.scroll and d.press_x, which the steps leave alone: scroll 10 s
                // and 200 px to the right at zoom 100 give 8 s. It stops at zero.
                tab->scroll = std::max(d.scroll - (at.x - d.press_x) / scale.span.zoom, 0.0);
                cx.notify();
            } else if constexpr (std::is_same_v<D, drag::Marquee>) {
                d.current = area_point;
                select_in_rect(cx, modifiers, d.anchor, d.current);
            }
        },
        pending);
}

// These are the kinds that go through editing_step. A new one has to be added here, or its merge
// time is not cleared on release.
bool is_editing(const TimelineDrag& drag) {
    return std::holds_alternative<drag::Move>(drag) || std::holds_alternative<drag::Trim>(drag) ||
           std::holds_alternative<drag::Roll>(drag) || std::holds_alternative<drag::Slip>(drag) ||
           std::holds_alternative<drag::Slide>(drag);
}

bool changed_document(const TimelineDrag& drag) {
    return std::visit(
        []<class D>(const D& d) {
            // Move calls its flag moved; the other kinds are recognised by a member named changed,
            // and one without it counts as unchanged.
            if constexpr (std::is_same_v<D, drag::Move>)
                return d.moved;
            else if constexpr (requires { d.changed; })
                return d.changed;
            else
                return false;
        },
        drag);
}

void close_merge_window(Editor& editor) {
    if (OpenDocument* tab = editor.active_document())
        tab->edits.history.set_merge_time(std::nullopt);
}

// The title's x and y by the delta over the picture's size, within their range.
void move_title(document::TitleSource& title, double dx, double dy, double width, double height) {
    // Title positions are fractions of the picture: 192 px on a width of 1920 adds 0.1 to x. Width
    // and height must not be zero, which the caller sees to.
    document::TitleSpec spec = document::read_title_spec(title.fields);
    spec.x += dx / width;
    spec.y += dy / height;
    spec.sanitize();
    for (const auto& [key, value] : document::write_title_spec(spec))
        title.fields.insert(key, value);
}

// The position at the playhead's offset into the clip moved by the delta.
void move_position(document::ClipBody& clip, Time offset, double dx, double dy) {
    document::Param& position = document::make_mut(clip.transform).position;
    // Reading and storing use the same offset, so the delta is added to the value that holds at
    // that moment. A value that is not a point is left as it is.
    const document::Value value = position.value_at(offset);
    const auto* point = std::get_if<document::Point>(&value);
    if (!point) return;
    store_param_value(position, offset, document::Point{point->x + dx, point->y + dy});
}

template <class Event, class Handler>
void on_window_event(pui::Window& window, const pui::WeakEntity<Editor>& editor, Handler handler) {
    window.on_mouse_event<Event>(
        [editor, handler](const Event& event, pui::Phase phase, pui::Window& w, pui::App& app) {
            // An event is delivered in more than one phase; acting in just one keeps a step from
            // running twice.
            if (phase != pui::Phase::Bubble) return;
            (void)editor.update(app, [&](Editor& record, pui::Context<Editor>& ecx) {
                EditorCx cx(record, w, ecx);
                handler(cx, event);
            });
        });
}

// A move with the primary button held runs `carry_on`; one without ends the pending drag.
template <class CarryOn>
void on_pointer_move(pui::Window& window, const pui::WeakEntity<Editor>& editor, CarryOn carry_on) {
    // A release outside the window may not arrive. The next move without the button then ends the
    // drag, which would otherwise stick to the pointer.
    on_window_event<pui::MouseMoveEvent>(
        window, editor, [carry_on](EditorCx& cx, const pui::MouseMoveEvent& event) {
            if (event.pressed_button == pui::MouseButton::left())
                carry_on(cx, event);
            else
                end_pending_drag(cx);
        });
}

template <class Release>
void on_primary_release(pui::Window& window, const pui::WeakEntity<Editor>& editor,
                        Release release) {
    on_window_event<pui::MouseUpEvent>(window, editor,
                                       [release](EditorCx& cx, const pui::MouseUpEvent& event) {
                                           if (event.button == pui::MouseButton::left())
                                               release(cx);
                                       });
}

}  // namespace

// Over the header or the ruler the result is negative; time_under_pointer clamps x, but y is
// passed on as it is.
pui::Point timeline_point(pui::Point window_point, pui::Point area_origin) {
    return window_point - area_origin - pui::Point{track_header_width, timeline_ruler_height};
}

PointerScale pointer_scale(const Editor& editor) {
    PointerScale scale{active_span(editor), std::nullopt};
    if (const document::Project* project = active_project(editor))
        if (const document::Sequence* sequence = active_sequence(*project))
            scale.rate = sequence->video.rate;
    return scale;
}

Time time_under_pointer(double x, const PointerScale& scale) {
    return on_frame_grid(time_at_x(scale.span, std::max(x, 0.0)), scale);
}

// Rounds the distance and puts the sign back afterwards, so 30 px to the left and 30 px to the
// right give steps of equal size whichever way the rounding goes.
std::optional<Time> slide_step(double x, double press_x, const PointerScale& scale) {
    const Time step = on_frame_grid(microseconds(std::abs(x - press_x) / scale.span.zoom), scale);
    if (step == Time{}) return std::nullopt;
    return x < press_x ? -step : step;
}

// Picture pixels per screen pixel: a picture 1920 wide shown 960 wide gives 2, so 10 px of pointer
// travel move it by 20. The lower limits of 1 keep the result above zero and the divisor away from
// it.
double viewer_fit(std::uint32_t width, std::uint32_t height, pui::Size viewer) {
    const monitor::PictureRect shown =
        monitor::fit_picture(width, height, viewer.width, viewer.height);
    return double(std::max(width, 1u)) / std::max(double(shown.width), 1.0);
}

void on_timeline_pointer_move(EditorCx& cx, const pui::MouseMoveEvent& event) {
    const std::optional<pui::Point> origin = known_origin(cx.editor.timeline_bounds);
    if (!origin || !cx.editor.pending_drag) return;
    timeline_step(cx, *cx.editor.pending_drag, timeline_point(event.position, *origin),
                  event.modifiers, event.position - *origin);
}

void on_timeline_pointer_up(EditorCx& cx) {
    // Taken out first, so whatever runs below finds no drag pending. Viewer drags are taken too:
    // of the two release handlers, the first to run does the work and the other returns.
    const std::optional<TimelineDrag> ended = std::exchange(cx.editor.pending_drag, std::nullopt);
    if (!ended) return;
    cx.editor.snap_indicator.reset();
    if (is_editing(*ended) || std::holds_alternative<drag::ViewerDrag>(*ended))
        close_merge_window(cx.editor);
    if (changed_document(*ended)) complete_guide_step(cx, "trim");
    cx.notify();
}

void on_viewer_pointer_move(EditorCx& cx, const pui::MouseMoveEvent& event) {
    auto* viewer =
        cx.editor.pending_drag ? std::get_if<drag::ViewerDrag>(&*cx.editor.pending_drag) : nullptr;
    const SharedBounds& bounds = cx.editor.viewer_bounds;
    const OpenDocument* tab = cx.editor.active_document();
    if (!viewer || !bounds || !*bounds || !tab) return;
    const document::Project* origin = drag_origin(cx, viewer->origin);
    if (!origin) return;
    const pui::Point delta = event.position - viewer->press;
    const document::Sequence* sequence = active_sequence(*origin);
    // Without a sequence, or with a stored size of 0, the size is 1, so move_title does not divide
    // by zero.
    const double width = sequence ? std::max(sequence->video.width, 1u) : 1;
    const double height = sequence ? std::max(sequence->video.height, 1u) : 1;
    const double scale = viewer_fit(std::uint32_t(width), std::uint32_t(height), (*bounds)->size);
    const double dx = delta.x * scale;
    const double dy = delta.y * scale;
    const Time playhead = tab->playhead;
    edit_clip_from(cx, *origin, viewer->clip, AppText::step_position, CommitForm::KeepSelection,
                   [&](document::ClipBody& clip, Time start) {
                       // A title is placed by its own fields, as fractions; other clips are placed
                       // by the position in their transform.
                       if (auto* title = std::get_if<document::TitleSource>(&clip.source))
                           return move_title(*title, dx, dy, width, height);
                       // With the clip starting at 4 s, a playhead at 6 s gives an offset of 2 s;
                       // one at 3 s gives 0 and not a negative offset.
                       move_position(clip, std::max(playhead - start, Time{}), dx, dy);
                   });
    note_step(cx.editor, *viewer->origin);
}

void on_viewer_pointer_up(EditorCx& cx) {
    if (!cx.editor.pending_drag ||
        !std::holds_alternative<drag::ViewerDrag>(*cx.editor.pending_drag))
        return;
    cx.editor.pending_drag.reset();
    close_merge_window(cx.editor);
    cx.notify();
}

// The element is placed absolutely with size 0, so it takes no room; it exists for its second
// callback, which registers on the window. As the listeners belong to the window and not to an
// area, a drag goes on when the pointer leaves the area it began in.
pui::AnyElement pointer_drag_listeners(pui::WeakEntity<Editor> editor) {
    return pui::canvas([](pui::Bounds, pui::Window&, pui::App&) { return 0; },
                       [editor](pui::Bounds, int&, pui::Window& window, pui::App&) {
                           on_pointer_move(window, editor, on_timeline_pointer_move);
                           on_pointer_move(window, editor, on_viewer_pointer_move);
                           on_primary_release(window, editor, on_timeline_pointer_up);
                           on_primary_release(window, editor, on_viewer_pointer_up);
                       })
        .absolute()
        .size(pui::px(0))
        .into_element();
}

}  // namespace vantor_app::editor
