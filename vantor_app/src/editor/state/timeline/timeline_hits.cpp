/*
 * Maps positions in the timeline to what lies there: times, rows, clips, transitions and drop
 * points. The functions that take a span, track or row work on plain values; those that take the
 * editor fetch the active sequence, scroll and zoom first and then call them. Their x counts from
 * the right edge of the track headers and their y from below the ruler. timeline_drop_point makes
 * that conversion itself from a window point.
 */
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

#include <algorithm>
#include <cmath>

#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace {

// Video tracks are searched before audio tracks. The pointer returned doesn't own the track, so it
// must not outlive the sequence.
const document::Track* track_with_id(const document::Sequence& sequence, std::uint64_t id) {
    for (const document::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **tracks)
            if (track->id == id) return track.get();
    return nullptr;
}

const document::Sequence* sequence_in_view(const Editor& editor) {
    const document::Project* project = active_project(editor);
    return project ? active_sequence(*project) : nullptr;
}

// The track of the track row under y, with the row.
std::optional<std::pair<TimelineRow, const document::Track*>> track_under(const Editor& editor,
                                                                          float y) {
    const std::optional<TimelineRow> row = track_row_at(editor, y);
    if (!row || row->kind != TimelineRowKind::Track) return std::nullopt;
    // The dereference holds because track_row_at finds a row only when there is a sequence in
    // view.
    const document::Track* track = track_with_id(*sequence_in_view(editor), row->track_id);
    if (!track) return std::nullopt;
    return std::pair{*row, track};
}

}  // namespace

// Zoom is pixels per second and scroll is the time in seconds at x = 0. With zoom 50 and scroll 2,
// x = 150 gives 150 / 50 + 2 = 5 seconds. A negative or NaN result becomes zero.
base::Time time_at_x(TimelineSpan span, double x) {
    const double seconds = x / span.zoom + span.scroll;
    return base::time_from_seconds(1'000'000, seconds > 0 ? seconds : 0.0);
}

// The inverse of time_at_x: 5 seconds at zoom 50 and scroll 2 gives 150. Nothing is clamped, so a
// time before the scroll position comes out negative.
float x_of_time(TimelineSpan span, base::Time t) {
    return static_cast<float>((t.seconds() - span.scroll) * span.zoom);
}

// Each row owns its top edge but not its bottom one, so a y on the border of two rows finds the
// lower row. With top 40 and height 60, 100 already belongs to the next row.
std::optional<TimelineRow> row_at(const TimelineRows& rows, float y, float vertical_scroll) {
    const float at = y + vertical_scroll;
    for (const TimelineRow& row : rows.rows)
        if (row.top <= at && at < row.top + row.height) return row;
    return std::nullopt;
}

// The first clip in track order within the tolerance wins, so close to a cut the clip listed first
// may answer for an x just past its end.
std::optional<ClipHit> clip_hit(const document::Track& track, TimelineSpan span, float x) {
    for (const document::ClipRef clip : track.clips) {
        const float left = x_of_time(span, clip.start());
        const float right = x_of_time(span, clip.end());
        if (!(left - clip_hit_tolerance <= x && x <= right + clip_hit_tolerance)) continue;
        // Capping the zone at a third of the width leaves short clips a body to grab: a clip 12
        // pixels wide has edge zones of at most 4. An x left of the clip but within the tolerance
        // counts as the start edge, and one past its right side as the end edge.
        const float zone = std::min((right - left) / 3, clip_edge_zone);
        const ClipZone hit = x - left <= zone    ? ClipZone::StartEdge
                             : right - x <= zone ? ClipZone::EndEdge
                                                 : ClipZone::Body;
        return ClipHit{clip->id, hit, track.id};
    }
    return std::nullopt;
}

std::optional<std::uint64_t> transition_hit(const document::Track& track, const TimelineRow& row,
                                            TimelineSpan span, float vertical_scroll, float x,
                                            float y) {
    if (track.transitions->empty()) return std::nullopt;
    // Transitions answer only around the middle of the row's height, which leaves the rest of the
    // cut to clip hits. The row's top is in content coordinates, so the vertical scroll is taken
    // off to compare it with y.
    const float middle = row.top + row.height * 0.5f - vertical_scroll;
    if (!(std::abs(y - middle) <= transition_hit_reach)) return std::nullopt;
    for (const auto& transition : *track.transitions)
        if (std::abs(x_of_time(span, transition->at) - x) <= transition_hit_reach)
            return transition->id;
    return std::nullopt;
}

// In the Captions workspace the row shows even without captions; elsewhere it appears once the
// sequence has some.
bool captions_row_shown(EditorWorkspace workspace, const document::Sequence& sequence) {
    return workspace == EditorWorkspace::Captions || !sequence.captions->empty();
}

std::optional<TimelineRows> active_timeline_rows(const Editor& editor) {
    const document::Sequence* sequence = sequence_in_view(editor);
    if (!sequence) return std::nullopt;
    return timeline_rows(sequence->video_tracks, sequence->audio_tracks,
                         captions_row_shown(editor.workspace, *sequence));
}

TimelineSpan active_span(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    return tab ? TimelineSpan{tab->scroll, tab->zoom} : TimelineSpan{};
}

std::optional<TimelineRow> track_row_at(const Editor& editor, float y) {
    const std::optional<TimelineRows> rows = active_timeline_rows(editor);
    if (!rows) return std::nullopt;
    // Relies on there being an active document whenever there is a sequence in view.
    return row_at(*rows, y, editor.active_document()->vertical_scroll);
}

std::optional<ClipHit> clip_hit_at(const Editor& editor, float x, float y) {
    const auto under = track_under(editor, y);
    if (!under) return std::nullopt;
    return clip_hit(*under->second, active_span(editor), x);
}

std::optional<std::uint64_t> transition_hit_at(const Editor& editor, float x, float y) {
    const auto under = track_under(editor, y);
    if (!under) return std::nullopt;
    return transition_hit(*under->second, under->first, active_span(editor),
                          editor.active_document()->vertical_scroll, x, y);
}

// The left and top edges are inside, the right and bottom ones outside. Without a bounds cell, or
// with an empty one, no point is over the timeline.
bool over_timeline(const Editor& editor, platform::ui::Point point) {
    const auto& bounds = editor.timeline_bounds;
    if (!bounds || !*bounds) return false;
    const platform::ui::Bounds& b = **bounds;
    return point.x >= b.origin.x && point.x < b.origin.x + b.size.width && point.y >= b.origin.y &&
           point.y < b.origin.y + b.size.height;
}

std::optional<TimelineDropPoint> timeline_drop_point(const Editor& editor,
                                                     platform::ui::Point point) {
    if (!over_timeline(editor, point) || !editor.active_document()) return std::nullopt;
    const platform::ui::Point origin = (*editor.timeline_bounds)->origin;
    // A point over the track headers is clamped to zero, so it drops at the time on the left edge
    // of the view. The row can be empty while the time is still returned, and the caller has to
    // handle that.
    const float x = std::max(point.x - origin.x - track_header_width, 0.0f);
    return TimelineDropPoint{snap_to_frame(editor, time_at_x(active_span(editor), x)),
                             track_row_at(editor, point.y - origin.y - timeline_ruler_height)};
}

}  // namespace vantor_app::editor
