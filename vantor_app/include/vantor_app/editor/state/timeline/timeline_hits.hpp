#pragma once
// Where things are on the timeline: the time under an x and the x of a time, the row, clip and
// transition under a point, for the view state of a tab. Points are in clip-area coordinates
// (x from the right edge of the track headers, y from the bottom of the ruler). The pure forms
// take the rows and view values; the editor forms lay out the sequence in view. And where a
// window point lands on the timeline, for a drop.

#include <cstdint>
#include <optional>

#include "base/time.hpp"
#include "document/sequence.hpp"
#include "platform/ui/geometry.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/timeline/timeline_rows.hpp"

namespace vantor_app::editor {

// The horizontal view: scroll is the time in seconds at x = 0, zoom the pixels per second.
struct TimelineSpan {
    double scroll = 0;
    double zoom = 40;
};

enum class ClipZone : std::uint8_t { Body = 0, StartEdge = 1, EndEdge = 2 };

struct ClipHit {
    std::uint64_t clip = 0;
    ClipZone zone = ClipZone::Body;
    std::uint64_t track = 0;
    friend bool operator==(const ClipHit&, const ClipHit&) = default;
};

// The widest edge zone of a clip, and the tolerance outside each end that still hits it.
inline constexpr float clip_edge_zone = 7;
inline constexpr float clip_hit_tolerance = 1;
// A transition is hit within this many pixels of its cut and of its row's middle line.
inline constexpr float transition_hit_reach = 11;

// x / zoom + scroll seconds, below 0 taken as 0, at whole microseconds (halves away from zero).
// Not yet on the frame grid.
base::Time time_at_x(TimelineSpan span, double x);
// (seconds - scroll) x zoom.
float x_of_time(TimelineSpan span, base::Time t);

// The first row with top <= y + vertical_scroll < top + height.
std::optional<TimelineRow> row_at(const TimelineRows& rows, float y, float vertical_scroll);

// The first clip of the track with L - 1 <= x <= R + 1, where L and R are the x of its start
// and end; its zone is the start edge within min((R - L) / 3, 7) of L (tried first), else the
// end edge within that of R, else the body.
std::optional<ClipHit> clip_hit(const document::Track& track, TimelineSpan span, float x);

// The track's first transition whose cut lies within 11 px of x, when y is within 11 px of the
// middle line of its row.
std::optional<std::uint64_t> transition_hit(const document::Track& track, const TimelineRow& row,
                                            TimelineSpan span, float vertical_scroll, float x,
                                            float y);

// The captions row shows in the Captions workspace and whenever the sequence has a caption.
bool captions_row_shown(EditorWorkspace workspace, const document::Sequence& sequence);

// The rows of the sequence in view of the tab in view; none without one.
std::optional<TimelineRows> active_timeline_rows(const Editor& editor);
// The view of the tab in view; the defaults (zoom 40, scroll 0) without one.
TimelineSpan active_span(const Editor& editor);

// The row under y of the sequence in view; none without a tab or sequence in view.
std::optional<TimelineRow> track_row_at(const Editor& editor, float y);
// The clip under the point on the track of the row under y.
std::optional<ClipHit> clip_hit_at(const Editor& editor, float x, float y);
// The transition under the point on the track of the row under y.
std::optional<std::uint64_t> transition_hit_at(const Editor& editor, float x, float y);

// The point (window coordinates) lies in the timeline area's last laid-out bounds, the left and
// top edges included.
bool over_timeline(const Editor& editor, platform::ui::Point point);

// Where a drop at a window point lands on the timeline: the time under it on the frame grid
// (the track headers counting as the clip area's left edge) and the row under it, if any.
struct TimelineDropPoint {
    base::Time at;
    std::optional<TimelineRow> row;
};
// None unless the point is over the timeline of a tab in view.
std::optional<TimelineDropPoint> timeline_drop_point(const Editor& editor,
                                                     platform::ui::Point point);

}  // namespace vantor_app::editor
