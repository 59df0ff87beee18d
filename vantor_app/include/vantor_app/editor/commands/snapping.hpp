#pragma once
// Snapping a pointer time onto the nearest interesting time of the sequence in view when it is
// within 8 px on screen: clip starts and ends, markers, the playhead, 0 and the In/Out range.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/time.hpp"
#include "document/sequence.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

inline constexpr double snap_reach_pixels = 8;

// The snap points of the sequence that can be nearest to t: on each track the edges of the
// clips on either side of t that are not excluded (tracks hold their clips in start order
// without overlaps, so each is searched by bisection), every marker, the playhead, 0 and the
// In/Out range's ends. The point of all of them nearest to t is among these.
std::vector<base::Time> snap_candidates(const document::Sequence& sequence,
                                        std::span<const std::uint64_t> excluded,
                                        std::optional<base::Time> playhead, base::Time t);

// 8 / zoom seconds at whole microseconds; a non-finite reach is the largest time when positive
// and 0 otherwise.
base::Time snap_threshold(double zoom);

// The point nearest to t within the threshold (equal distance allowed), the smaller of two
// equally near; none when no point is that near.
std::optional<base::Time> nearest_snap_point(std::span<const base::Time> points, base::Time t,
                                             base::Time threshold);

// t pulled onto the nearest snap point of the sequence in view, ignoring the excluded clips'
// edges and, without `to_playhead`, the playhead (a drag that carries the playhead along with
// an edge would be caught by where it last put it); the point chosen becomes the snap
// indicator, which is cleared otherwise. t unchanged with the preference "snap" off or without
// a tab or sequence in view.
base::Time snap_time(EditorCx& cx, base::Time t, std::span<const std::uint64_t> excluded,
                     bool to_playhead = true);
// The same onto the points of `sequence` in place of the one in view: a drag snaps to the
// sequence as it was at its press, not to the cuts its own steps made.
base::Time snap_time(EditorCx& cx, const document::Sequence& sequence, base::Time t,
                     std::span<const std::uint64_t> excluded, bool to_playhead = true);
// The start of a span `length` long placed at `at`, snapped as a move snaps: its start onto a
// point of `sequence`, or else its end; the snap indicator holds the point taken.
base::Time snap_span_start(EditorCx& cx, const document::Sequence& sequence, base::Time at,
                           base::Time length, std::span<const std::uint64_t> excluded);

}  // namespace vantor_app::editor
