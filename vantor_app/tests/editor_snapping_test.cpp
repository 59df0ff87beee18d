/*
 * Checks which time an edit lands on when it comes near a clip edge, a marker, the playhead, the
 * range or 0. The first test goes through snap_time with a whole sequence, the preference and the
 * indicator the editor shows. The others try the parts it rests on: choosing the nearest of
 * several points, and turning the zoom into a reach in seconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "timeline_fixture.hpp"
#include "vantor_app/editor/commands/snapping.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::TimelineWindow;

// Times are exact fractions, so sec(408, 100) is 4.08 s with no rounding and the limit of the
// reach can be tested precisely.
Time sec(std::int64_t n, std::int64_t d = 1) {
    return Time::normalize(n, d);
}

// At 100 px/s the reach is 0.08 s. V1 holds a clip from 2 s to 4 s (id 10) and A1 one from
// 5 s to 6 s (id 11); a marker at 8 s, the playhead at 9 s, In/Out 11 s to 12 s.
ProjectBuilder snap_project() {
    ProjectBuilder b({30, 1}, 1, 1);
    b.add(2, 10, sec(2), sec(2));
    b.add(3, 11, sec(5), sec(1));
    b.marker(sec(8), "M");
    // The range is a start and a duration: 11 s plus 1 s puts its end at 12 s.
    b.sequence().in_out = base::TimeRange{sec(11), sec(1)};
    return b;
}

TEST(Snapping, SnapTimeAgainstThePointsOfTheSequence) {
    struct Case {
        const char* name;
        Time t;
        std::vector<std::uint64_t> excluded;
        bool snap_on;
        Time returned;
        std::optional<Time> indicator;
    };
    // The limit belongs to the reach: 4.08 s is exactly 0.08 s from the edge at 4 s and snaps,
    // while 2.09 s is 0.09 s from 2 s and stays.
    const std::vector<Case> cases{
        {"0.07 s from a clip edge snaps", sec(207, 100), {}, true, sec(2), sec(2)},
        {"0.09 s away does not", sec(209, 100), {}, true, sec(209, 100), {}},
        {"exactly 8 px away snaps", sec(408, 100), {}, true, sec(4), sec(4)},
        {"an excluded clip's edges are no points", sec(201, 100), {10}, true, sec(201, 100), {}},
        {"other clips still are", sec(501, 100), {10}, true, sec(5), sec(5)},
        {"a marker", sec(797, 100), {}, true, sec(8), sec(8)},
        {"the playhead", sec(903, 100), {}, true, sec(9), sec(9)},
        {"0", sec(5, 100), {}, true, sec(0), sec(0)},
        {"the range's end", sec(1196, 100), {}, true, sec(12), sec(12)},
        {"off", sec(207, 100), {}, false, sec(207, 100), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(snap_project());
        f.set_preferences([&](shell::Preferences& p) { p.snap = c.snap_on; });
        Time returned;
        f.run([&](EditorCx& cx) {
            // A leftover indicator is planted first, so the rows that do not snap prove that it
            // gets cleared.
            cx.editor.snap_indicator = sec(99);
            cx.editor.active_document()->playhead = sec(9);
            returned = snap_time(cx, c.t, c.excluded);
        });
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(f.editor().snap_indicator, c.indicator);
    }
}

TEST(Snapping, ATieTakesTheEarlierPoint) {
    const std::vector<Time> points{sec(1), sec(2), sec(21, 10)};
    // 2.05 s is 0.05 s from both 2 s and 2.1 s, and the earlier wins.
    EXPECT_EQ(nearest_snap_point(points, sec(205, 100), sec(1, 10)), sec(2));
    EXPECT_EQ(nearest_snap_point(points, sec(3, 2), sec(1, 2)), sec(1));
    EXPECT_EQ(nearest_snap_point(points, sec(3, 2), sec(49, 100)), std::nullopt);
    // With the points in reverse the answer is still 2 s, so "earlier" means earlier in time, not
    // first in the list.
    const std::vector<Time> later_first{sec(21, 10), sec(2)};
    EXPECT_EQ(nearest_snap_point(later_first, sec(205, 100), sec(1, 10)), sec(2));
}

TEST(Snapping, AnEmptySequenceStillSnapsToZero) {
    TimelineWindow f(ProjectBuilder({30, 1}, 1, 1));
    Time returned;
    f.run([&](EditorCx& cx) { returned = snap_time(cx, sec(3, 100), {}); });
    EXPECT_EQ(returned, sec(0));
}

// The reach is 8 px divided by the zoom: 8 / 3 is rounded to 2.666667 s. A zoom of 0 gives the
// largest whole number of seconds, and one of -0.0 gives 0.
TEST(Snapping, ThresholdsAtWholeMicroseconds) {
    EXPECT_EQ(snap_threshold(100), sec(8, 100));
    EXPECT_EQ(snap_threshold(3), sec(2666667, 1000000));
    EXPECT_EQ(snap_threshold(0), sec(INT64_MAX));
    EXPECT_EQ(snap_threshold(-0.0), sec(0));
}

}  // namespace
}  // namespace vantor_app::editor
