/*
 * Checks how pixels become times and distances, and how a press, the moves after it and the
 * release change a project, its undo history, the playhead and the scroll. The arithmetic is
 * tested alone first, partly against an exact-fraction script run in Python. The drag tests then
 * build a small project, open it in a test window and call the timeline and viewer handlers in the
 * order press, moves, release. The drag in hand lives in the editor's `pending_drag` between those
 * calls, so its state has to be read before the release clears it. Results are judged by clip
 * positions, the number of history steps and the whole project written as JSON.
 */
#include "vantor_app/editor/window/pointer_drags.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "base/json_write.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/edit/lookups.hpp"
#include "document/project_json.hpp"
#include "document/title_spec.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "timeline_fixture.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/commands/pointer_tools.hpp"
#include "vantor_app/editor/commands/trims.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using document::FrameRate;
using document::history::Selection;
using platform::ui::Modifiers;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::MouseMoveEvent;
using platform::ui::Point;
using platform::ui::Size;

// Seconds as the fraction n/d in normal form, so that expected values can be written as they are
// worked out: sec(240, 100) is 12/5 s.
Time sec(std::int64_t n, std::int64_t d = 1) {
    return Time::normalize(n, d);
}

// Prints the stored numerator and denominator as they are. Compared with the oracle's text, this
// also demands that a result is in lowest terms, since Python's Fraction always is.
std::string text_of(Time t) {
    return std::to_string(t.num) + "/" + std::to_string(t.den);
}

// Seventeen significant digits: the double read back exactly.
std::string exact(double v) {
    // to_chars without a precision writes the shortest text that reads back as the same double, 24
    // characters at the longest, so 32 is enough. It writes no terminating zero, which is why the
    // string is built from the two ends.
    char buffer[32];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}

// The time under the pointer by exact fractions: the seconds as the double arithmetic gives
// them, rounded to microseconds half away from zero and saturated, then to the nearest frame
// start (halves up), kept in 64 bits by halving as the time type does.
constexpr const char* pointer_time_oracle = R"(
import sys, math
from fractions import Fraction as F
MAX = 2**63 - 1
def fit(n, d):
    g = math.gcd(n, d); n //= g; d //= g
    if abs(n) > MAX or d > MAX:
        while abs(n) > MAX or d > MAX:
            n = n >> 1 if n >= 0 else -((-n) >> 1)
            d = max(d // 2, 1)
        g = math.gcd(n, d); n //= g; d //= g
    return n, d
for line in sys.stdin.read().split('\n'):
    if not line: continue
    x, zoom, scroll, num, den = line.split()
    x, zoom, scroll = float(x), float(zoom), float(scroll)
    s = max(max(x, 0.0) / zoom + scroll, 0.0)
    if math.isinf(s):
        t = F(MAX)
    else:
        scaled = s * 1000000.0
        n = MAX if math.isinf(scaled) else int(math.copysign(math.floor(abs(F(scaled)) + F(1, 2)), scaled))
        n = min(n, MAX)
        t = F(*fit(n, 1000000))
    if num != '-':
        r = F(int(num), int(den))
        if r == 0:
            t = F(MAX)
        else:
            frames = min(math.floor(t * r + F(1, 2)), MAX)
            q = F(frames) / r
            t = F(*fit(q.numerator, q.denominator))
    print(f'{t.numerator}/{t.denominator}')
)";

// `none` stands in when there is no frame rate. The oracle's input needs two fields there, "- -",
// because the script unpacks exactly five from each line; the trace message wants a single word.
std::string rate_text(const PointerScale& scale, const char* between, const char* none) {
    if (!scale.rate) return none;
    return std::to_string(scale.rate->num) + between + std::to_string(scale.rate->den);
}

// One question to the oracle: a pointer x in the clip area, and the zoom, scroll and frame rate to
// read it with.
struct PointerCase {
    double x;
    PointerScale scale;
};

// Asks all cases of one Python process, one line in and one line out, so answers are matched to
// cases by position. The exit status is not looked at here: a script that stops early gives fewer
// lines, which the caller has to catch by comparing the counts.
std::vector<std::string> oracle_times(const std::vector<PointerCase>& cases) {
    base::test::ScratchDir dir;
    base::test::write_file(dir / "oracle.py", pointer_time_oracle);
    std::string input;
    for (const PointerCase& c : cases) {
        // The order x, zoom, scroll, rate is the one the script unpacks, while the span itself is
        // initialised as scroll, then zoom.
        input += exact(c.x) + " " + exact(c.scale.span.zoom) + " " + exact(c.scale.span.scroll) +
                 " " + rate_text(c.scale, " ", "- -") + "\n";
    }
    base::test::write_file(dir / "cases.txt", input);
    const std::string out =
        base::test::run_command(std::string(LUMORA_PYTHON) + " " + (dir / "oracle.py").string() +
                                " < " + (dir / "cases.txt").string())
            .output;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The cases are chosen for the edges of the arithmetic: an x left of the area, which counts as 0,
// values too large for 64 bits, a rate that is no whole number and a rate of zero, for which the
// oracle expects the largest time.
TEST(PointerDrags, TimeUnderThePointerAgreesWithPythonFractions) {
    std::vector<PointerCase> cases;
    // x = 1e308 at zoom 0.5 is already infinite in seconds, while at 40 or 2000 it overflows only
    // when turned into microseconds. Both ways have to saturate.
    for (const double x : {-5.0, 0.0, 0.5, 1e308})
        for (const double zoom : {0.5, 40.0, 2000.0})
            for (const double scroll : {0.0, 12.3})
                for (const FrameRate rate :
                     {FrameRate{25, 1}, FrameRate{30000, 1001}, FrameRate{0, 1}})
                    cases.push_back({x, {{scroll, zoom}, rate}});
    // The same x values without a frame rate stop after the rounding to microseconds.
    for (const double x : {-5.0, 0.0, 0.5, 1e308}) cases.push_back({x, PointerScale{}});
    const std::vector<std::string> expected = oracle_times(cases);
    // Has to stop the test when the script failed, as the loop below indexes `expected` by case.
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PointerCase& c = cases[i];
        SCOPED_TRACE("x " + exact(c.x) + " zoom " + exact(c.scale.span.zoom) + " scroll " +
                     exact(c.scale.span.scroll) + " rate " + rate_text(c.scale, "/", "none"));
        EXPECT_EQ(text_of(time_under_pointer(c.x, c.scale)), expected[i]);
    }
}

// Either input can carry the NaN: the first line has it as x, the second as the scroll, with a
// valid zoom of 40 and a frame rate.
TEST(PointerDrags, TimeUnderThePointerOfNotANumberIsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(time_under_pointer(nan, {}), Time{});
    EXPECT_EQ(time_under_pointer(10, {{nan, 40}, FrameRate{25, 1}}), Time{});
}

// With no document open the scale falls back to 40 px a second from 0 and has no frame grid. Once
// a tab is open, all three values come from it.
TEST(PointerDrags, ThePointerReadsTheTabInViewOrFortyAndZero) {
    testing::EditorWindow w;
    const PointerScale none = pointer_scale(w.editor());
    EXPECT_EQ(none.span.zoom, 40);
    EXPECT_EQ(none.span.scroll, 0);
    EXPECT_FALSE(none.rate);

    w.open(ai::testing::ProjectBuilder({30000, 1001}).build());
    w.run([](EditorCx& cx) {
        cx.editor.active_document()->zoom = 125;
        cx.editor.active_document()->scroll = 3.5;
    });
    const PointerScale scale = pointer_scale(w.editor());
    EXPECT_EQ(scale.span.zoom, 125);
    EXPECT_EQ(scale.span.scroll, 3.5);
    EXPECT_EQ(scale.rate, (FrameRate{30000, 1001}));
}

// The headers are 216 points wide and the ruler 30 high. For the second case x is 300 - 10 - 216 =
// 74 and y is 100 - 20 - 30 = 50. Points over the headers or the ruler come out negative and are
// not clamped, which lets a caller tell them apart.
TEST(PointerDrags, TimelinePointsLeaveOutTheHeadersAndTheRuler) {
    struct Case {
        Point window, origin, expected;
    };
    const std::vector<Case> cases{
        {{216, 30}, {0, 0}, {0, 0}},
        {{300, 100}, {10, 20}, {74, 50}},
        {{5, 5}, {0, 0}, {-211, -25}},
    };
    for (const Case& c : cases) EXPECT_EQ(timeline_point(c.window, c.origin), c.expected);
}

// A step of nullopt means that the pointer has not gone far enough yet. The caller can then keep
// the old press position, so that the next move is measured from there and small moves are not
// lost.
TEST(PointerDrags, SlidesBelowHalfAFrameAddUp) {
    // At 100 px a second and 25 frames a second a frame is 4 px: 1.9 px rounds to no frame,
    // 2 px (half a frame) to one.
    const PointerScale scale{{0, 100}, FrameRate{25, 1}};
    struct Case {
        double x, press_x;
        std::optional<Time> step;
    };
    // Half a frame rounds away from zero on both sides: 102 gives +1/25 s and 98 gives -1/25 s.
    // 112 is 12 px, three frames.
    const std::vector<Case> cases{
        {101.9, 100, std::nullopt},   {98.1, 100, std::nullopt}, {102, 100, Time{1, 25}},
        {98, 100, Time{-1, 25}},      {112, 100, Time{3, 25}},   {100, 100, std::nullopt},
        {100.001, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(exact(c.x) + " from " + exact(c.press_x));
        EXPECT_EQ(slide_step(c.x, c.press_x, scale), c.step);
    }
    // Without a frame grid any whole microsecond counts.
    EXPECT_EQ(slide_step(100.001, 100, PointerScale{{0, 100}, std::nullopt}), (Time{1, 100000}));
}

// The result is in sequence pixels per viewer point: the larger of the two ratios of picture side
// to viewer side, after 24 points of margin are taken off each viewer side. For 424 x 324 that is
// 1920 / 400 = 4.8 and 1080 / 300 = 3.6, so the width decides.
TEST(PointerDrags, TheViewerFitsThePictureWithinItsMargins) {
    struct Case {
        std::uint32_t width, height;
        Size viewer;
        double expected;
    };
    const std::vector<Case> cases{
        // 400 x 225 shown: 4.8 sequence pixels per point.
        {1920, 1080, {424, 324}, 4.8},
        // Height-bound: 1080 rows into 300 points.
        {1920, 1080, {1000, 324}, 3.6},
        // A viewer smaller than its margins still shows one point.
        {1920, 1080, {10, 10}, 1920},
        // A zero format counts as 1 x 1.
        {0, 0, {424, 324}, 1.0 / 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                     exact(c.viewer.width) + " x " + exact(c.viewer.height));
        // The tolerance is relative, since the expected values run from 1/300 to 1920 and one
        // absolute tolerance would be too loose for the first or too tight for the last.
        EXPECT_NEAR(viewer_fit(c.width, c.height, c.viewer), c.expected, c.expected * 1e-6);
    }
}

// At 100 px a second from 0, 30 frames a second. Rows from the top: V2 (0 to 60), V1 (60 to
// 120), A1 (120 to 172). V1 holds clip 10 (1 s to 3 s, source from 5 s) and clip 12 right after
// it (3 s to 5 s); V2 holds clip 20 (8 s to 9 s); A1 holds clip 30 (1 s to 2 s).
ProjectBuilder drags_project() {
    // Two video tracks and one audio track. The clips below go by track id: 2 is V1, 3 is V2 and 4
    // is A1.
    ProjectBuilder b({30, 1}, 2, 1);
    // Starting 5 s into its source leaves clip 10 with earlier material, which the slip tests need
    // to move into.
    b.clip(2, 10, sec(1), sec(2)).source_in = sec(5);
    b.add(2, 12, sec(3), sec(2));
    b.add(3, 20, sec(8), sec(1));
    b.add(4, 30, sec(1), sec(1));
    return b;
}

// The middles of the three rows, measured from below the ruler: 30 in 0 to 60, 90 in 60 to 120 and
// 146 in 120 to 172.
constexpr float v2_row = 30;
constexpr float v1_row = 90;
constexpr float a1_row = 146;

// A window on the drags project, with helpers that call the timeline's handlers directly in
// clip-area coordinates. Each helper is one event, so a test spells out the whole press, moves and
// release itself.
struct Drags : testing::TimelineWindow {
    explicit Drags(const ProjectBuilder& b = drags_project(), EditorTool tool = EditorTool::Select)
        : TimelineWindow(b) {
        run([&](EditorCx& cx) { cx.editor.tool = tool; });
        // Advanced mode makes the Select tool's trim leave the clips after it where they are.
        // Without it the same trim ripples, as the linked trim test shows, and the expected
        // positions here would be different.
        ui::set_advanced_mode(true, w.app());
    }
    // A window point from clip-area coordinates.
    static Point at(float x, float y) {
        // Adds back what the timeline leaves out for its headers and ruler. A negative y therefore
        // lands in the ruler, which is how the scrub cases press at -10.
        return {testing::timeline_origin.x + track_header_width + x,
                testing::timeline_origin.y + timeline_ruler_height + y};
    }
    void press(float x, float y) {
        run([&](EditorCx& cx) {
            on_timeline_mouse_down(cx, MouseDownEvent{MouseButton::left(), at(x, y), {}, 1});
        });
    }
    // A pointer move 16 ms after the last one.
    void move(float x, float y, Modifiers keys = {}) {
        // Moves merge into one undo step by the time between them, so the test clock has to
        // advance as it would in a real drag. A gap of 600 ms is enough to start a new step.
        w.test.advance_clock(std::chrono::milliseconds(16));
        run([&](EditorCx& cx) {
            on_timeline_pointer_move(cx, MouseMoveEvent{at(x, y), MouseButton::left(), keys});
        });
    }
    void release() {
        run([](EditorCx& cx) { on_timeline_pointer_up(cx); });
    }
    // An opened project already counts as one step, so 1 means that nothing was committed and 2
    // that there was one change.
    std::size_t steps() { return tab().edits.history.steps().size(); }
    // The lookup's result is dereferenced unchecked, so the id has to be on one of the sequence's
    // tracks.
    document::ClipRef clip(std::uint64_t id) {
        return *document::edit::find_clip(sequence().video_tracks, sequence().audio_tracks, id);
    }
    // The track holding the clip.
    std::uint64_t track_of(std::uint64_t id) {
        // Video and audio tracks are both searched, so a clip that ended up on the wrong kind of
        // track would be found and reported there.
        for (const document::TrackList* tracks :
             {&sequence().video_tracks, &sequence().audio_tracks})
            for (const auto& track : **tracks)
                for (const document::ClipRef c : track->clips)
                    if (c->id == id) return track->id;
        // No track holds the clip; the tests compare against the ids 2 to 4, so 0 fails them.
        return 0;
    }
    // The whole project as JSON. Comparing two such texts catches a change anywhere in what would
    // be saved, not only in the clips a test looks at.
    std::string project_text() {
        return base::write_json(*document::write_project_value(tab().project()));
    }
};

TEST(PointerDrags, AContinuousDragIsOneUndoStepAndUndoRestoresTheProject) {
    struct Case {
        const char* name;
        // A pause before the move of that index.
        std::optional<std::size_t> pause_before;
        bool release_and_press_again;
        std::size_t steps;
    };
    const std::vector<Case> cases{
        {"60 moves 16 ms apart", std::nullopt, false, 1},
        {"a pause of 0.6 s", 30, false, 2},
        {"a new drag right after a release", 30, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drags f;
        const std::string before = f.project_text();
        // 850 px is 8.5 s, the middle of clip 20, far enough from both its edges to start a move
        // and not a trim.
        f.press(850, v2_row);
        float x = 850;
        for (std::size_t i = 0; i < 60; ++i) {
            // An empty optional equals no index, so the first case never enters this branch.
            if (c.pause_before == i) {
                if (c.release_and_press_again) {
                    f.release();
                    // The new press is where the pointer has got to. After 30 moves x is 970, or
                    // 9.7 s, and clip 20 then lies from 9.2 s to 10.2 s, so it is hit again.
                    f.press(x, v2_row);
                } else {
                    f.w.test.advance_clock(std::chrono::milliseconds(600));
                }
            }
            x += 4;
            f.move(x, v2_row);
        }
        f.release();
        // 60 moves of 4 px are 240 px, or 2.4 s. The total has to be the same however the drag was
        // split up.
        EXPECT_EQ(f.clip(20).start(), sec(8) + sec(240, 100));
        EXPECT_EQ(f.steps(), 1 + c.steps);
        // Undoing exactly as many steps as were expected has to bring back the first project; a
        // step too few or too many would show in the text.
        for (std::size_t i = 0; i < c.steps; ++i) f.run([](EditorCx& cx) { on_undo(cx); });
        EXPECT_EQ(f.project_text(), before);
    }
}

TEST(PointerDrags, MovesSnapStopAtZeroAndKeepTheirKindOfTrack) {
    struct Case {
        const char* name;
        std::function<void(ProjectBuilder&)> extra;
        std::vector<std::uint64_t> selected;
        // The press and the move, in clip-area coordinates.
        Point from, to;
        std::uint64_t clip;
        Time start;
        std::uint64_t track;
        bool moved;
    };
    // In the second case clip 10 would end at 8.0667 s. The marker at 243/30 = 8.1 s is 3.3 px
    // away and clip 20's start at 8 s is 6.7 px away, so the nearer marker wins and the start
    // becomes 6.1 s. In the third case the pointer goes 5.5 s to the left, but both clips start at
    // 1 s and stop at 0 together.
    const std::vector<Case> cases{
        // Clip 10 pressed at 1.5 s and moved by 5.0667 s: its start 6.0667 s is 6.7 px from
        // clip 20's ... (6 s is no point) -- see rows below.
        {"a snapped start beats a snapped end",
         [](ProjectBuilder& b) {
             // The drag would put clip 10 from 6.0667 s to 8.0667 s. Its end then falls exactly on
             // the marker at 242/30 s, yet the start is taken to this clip's 6 s, though that is
             // 6.7 px away.
             b.add(3, 21, sec(6), sec(1, 2));
             b.marker(sec(242, 30), "M");
         },
         {10},
         {150, v1_row},
         {150 + 506.67f, v1_row},
         10,
         sec(6),
         2,
         true},
        {"the end snaps when the start does not",
         [](ProjectBuilder& b) { b.marker(sec(243, 30), "M"); },
         {10},
         {150, v1_row},
         {150 + 506.67f, v1_row},
         10,
         sec(183, 30),
         2,
         true},
        {"the earliest clip stops at 0",
         nullptr,
         {10, 30},
         {150, v1_row},
         {-400, v1_row},
         30,
         sec(0),
         4,
         true},
        {"onto the row above", nullptr, {20}, {850, v2_row}, {850, v1_row}, 20, sec(8), 2, true},
        {"audio over a video row changes only the time",
         nullptr,
         {30},
         {150, a1_row},
         {250, v1_row},
         30,
         sec(2),
         4,
         true},
        {"the same start on the same row commits nothing",
         nullptr,
         {20},
         {850, v2_row},
         {851, v2_row},
         20,
         sec(8),
         3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a project of its own, as `extra` changes it. A case given nullptr has an
        // empty function, which must not be called.
        ProjectBuilder b = drags_project();
        if (c.extra) c.extra(b);
        Drags f(b);
        // Selected before the press, so that pressing one of several selected clips carries them
        // all; the third case presses clip 10 and looks at clip 30.
        f.run([&](EditorCx& cx) {
            set_selection(cx, Selection{std::nullopt, std::nullopt, c.selected});
        });
        f.press(c.from.x, c.from.y);
        // Makes sure that the press started a move, since the std::get below throws for any other
        // kind of drag.
        ASSERT_TRUE(f.editor().pending_drag &&
                    std::holds_alternative<drag::Move>(*f.editor().pending_drag));
        f.move(c.to.x, c.to.y);
        EXPECT_EQ(f.clip(c.clip).start(), c.start);
        EXPECT_EQ(f.track_of(c.clip), c.track);
        // Read while the button is still down. In the last case 1 px is 0.3 frames, which rounds
        // to the same start, so `moved` stays false and no step is added.
        EXPECT_EQ(std::get<drag::Move>(*f.editor().pending_drag).moved, c.moved);
        EXPECT_EQ(f.steps(), c.moved ? 2u : 1u);
    }
}

// The whole points from `from` to `to`, both included.
std::vector<float> points_between(int from, int to) {
    std::vector<float> out;
    // The loop has no condition of its own and ends on reaching `to`, so equal ends give one
    // point. Counting in whole numbers makes that comparison exact.
    for (int x = from;; x += from < to ? 1 : -1) {
        out.push_back(float(x));
        if (x == to) return out;
    }
}

TEST(PointerDrags, EdgesCutsAndShownParts) {
    struct Case {
        const char* name;
        EditorTool tool;
        Point from;
        std::vector<float> moves;
        // Clip 10's start, length and source in, clip 12's start, and the playhead.
        Time start, duration, source_in, next_start, playhead;
        // What the drag's own state says about having changed the project; the release goes by it.
        bool changed;
    };
    // A trimmed edge goes to the pointer's own time, not by the distance travelled: from 298 to
    // 250 the end lands at 2.5 s, where 48 px of travel would give 2.52 s. At 205 it would be at
    // 2.05 s, but clip 30's end at 2 s is 5 px away and catches it. The slip moves the pointer 0.5
    // s to the right, so the source in goes from 5 s back to 4.5 s while the clip stays in place.
    const std::vector<Case> cases{
        {"a trim of the end puts the playhead a frame before the edge",
         EditorTool::Select,
         {298, v1_row},
         {250},
         sec(1),
         sec(3, 2),
         sec(5),
         sec(3),
         sec(5, 2) - sec(1, 30),
         true},
        {"a trim snaps onto a point",
         EditorTool::Select,
         {298, v1_row},
         {205},
         sec(1),
         sec(1),
         sec(5),
         sec(3),
         sec(2) - sec(1, 30),
         true},
        {"a roll moves the cut and puts the playhead on it",
         EditorTool::RollingEdit,
         {298, v1_row},
         {350},
         sec(1),
         sec(5, 2),
         sec(5),
         sec(7, 2),
         sec(7, 2),
         true},
        {"a slip to the right shows an earlier part",
         EditorTool::Slip,
         {200, v1_row},
         {250},
         sec(1),
         sec(2),
         sec(9, 2),
         sec(3),
         sec(1),
         true},
        // 2 px is 0.6 frames: the fourth move slides by one frame.
        {"slides below half a frame add up",
         EditorTool::Slide,
         {200, v1_row},
         {200.5f, 201, 201.5f, 202},
         sec(31, 30),
         sec(2),
         sec(5),
         sec(91, 30),
         sec(0),
         true},
        // The playhead that follows the edge or cut, and the cut itself, catch no slow drag.
        // Clip 12's end carried to 5.46 s, on the frame at 82/15 s.
        {"a trim a point at a time follows the pointer",
         EditorTool::Select,
         {498, v1_row},
         points_between(499, 546),
         sec(1),
         sec(2),
         sec(5),
         sec(3),
         sec(82, 15) - sec(1, 30),
         true},
        {"a roll a point at a time follows the pointer",
         EditorTool::RollingEdit,
         {298, v1_row},
         points_between(299, 346),
         sec(1),
         sec(37, 15),
         sec(5),
         sec(52, 15),
         sec(52, 15),
         true},
        {"a slide below half a frame changes nothing",
         EditorTool::Slide,
         {200, v1_row},
         {200.5f, 201.5f},
         sec(1),
         sec(2),
         sec(5),
         sec(3),
         sec(0),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drags f(drags_project(), c.tool);
        f.press(c.from.x, c.from.y);
        // The drag is left open after the last move, because the state read at the end exists only
        // until the release.
        for (const float x : c.moves) f.move(x, c.from.y);
        const document::ClipRef clip = f.clip(10);
        EXPECT_EQ(clip.start(), c.start);
        EXPECT_EQ(clip->duration, c.duration);
        EXPECT_EQ(clip->source_in, c.source_in);
        EXPECT_EQ(f.clip(12).start(), c.next_start);
        EXPECT_EQ(f.tab().playhead, c.playhead);
        // The visitor has to compile for every kind of drag. Those without a `changed` member drop
        // the first return and count as unchanged.
        const bool changed = std::visit(
            [](const auto& d) {
                if constexpr (requires { d.changed; }) return d.changed;
                return false;
            },
            *f.editor().pending_drag);
        EXPECT_EQ(changed, c.changed);
    }
}

// Playhead, scroll and selection may all move here, but none of them is an edit, so the history
// still has its single step at the end.
TEST(PointerDrags, ScrubPanAndMarqueeChangeNoProject) {
    Drags f;
    f.run([](EditorCx& cx) { cx.editor.active_document()->scroll = 2; });
    f.press(100, -10);
    f.move(-50, -10);
    EXPECT_EQ(f.tab().playhead, sec(2)) << "left of the clip area scrubs to the scroll position";
    f.move(155, -10);
    // 155 px after a scroll of 2 s is 3.55 s, or 106.5 frames, and the half rounds up to frame
    // 107.
    EXPECT_EQ(f.tab().playhead, sec(107, 30));
    f.release();

    f.run([](EditorCx& cx) { cx.editor.tool = EditorTool::Hand; });
    f.press(300, v1_row);
    f.move(400, v1_row);
    // The timeline follows the hand: 100 px to the right is 1 s, which takes the scroll from 2 s
    // to 1 s. The next move, 4 s from the press, would give -2 s and stops at 0.
    EXPECT_EQ(f.tab().scroll, 1);
    f.move(700, v1_row);
    EXPECT_EQ(f.tab().scroll, 0) << "never before 0";
    f.release();

    f.run([](EditorCx& cx) {
        cx.editor.tool = EditorTool::Select;
        cx.editor.active_document()->scroll = 0;
    });
    // From the empty middle of V2 leftwards and down over V1 and A1 from 1.5 s to 7 s.
    f.press(700, v2_row);
    f.move(150, a1_row);
    // Touching the marquee is enough: clips 10 and 30 begin at 1 s, before its left side at 1.5 s.
    // Clip 20 starts at 8 s, to the right of it, and is left out.
    EXPECT_EQ(f.tab().edits.selection.clips, (std::vector<std::uint64_t>{10, 12, 30}));
    // A reference into the pending drag, so it may be used only before the release below.
    const auto& marquee = std::get<drag::Marquee>(*f.editor().pending_drag);
    // The marquee keeps its corner from the timeline's own origin, headers and ruler included: 216
    // + 150 and 30 + 146.
    EXPECT_EQ(marquee.current, (Point{track_header_width + 150, timeline_ruler_height + a1_row}));
    f.release();
    EXPECT_EQ(f.steps(), 1u);
}

TEST(PointerDrags, TheReleaseEndsTheDragAndTicksTrimOnlyAfterAChange) {
    struct Case {
        const char* name;
        EditorTool tool;
        Point from;
        float to;
        std::set<std::string> done;
    };
    // 851 is 0.3 frames from the press and changes nothing, so its release ticks nothing. The
    // scrub and the pan do move the playhead or the scroll, but they are no edits and tick nothing
    // either.
    const std::vector<Case> cases{
        {"a move", EditorTool::Select, {850, v2_row}, 950, {"arrange", "trim"}},
        {"a move that changed nothing", EditorTool::Select, {850, v2_row}, 851, {}},
        {"a trim", EditorTool::Select, {298, v1_row}, 250, {"trim"}},
        {"a scrub", EditorTool::Select, {100, -10}, 250, {}},
        {"a pan", EditorTool::Hand, {100, v1_row}, 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drags f(drags_project(), c.tool);
        f.run([](EditorCx& cx) {
            cx.editor.active_document()->goal = static_cast<StarterGoalByte>(StarterGoal::holiday);
        });
        // The guide has to be running before the drag, as the check at the end reads its finished
        // steps.
        f.w.app().set_global(guide_of_goal(StarterGoal::holiday));
        f.press(c.from.x, c.from.y);
        f.move(c.to, c.from.y);
        f.release();
        EXPECT_FALSE(f.editor().pending_drag);
        EXPECT_FALSE(f.editor().snap_indicator);
        // Clearing the merge time keeps the next change out of this drag's undo step, even when it
        // follows within milliseconds.
        EXPECT_FALSE(f.tab().edits.history.merge_time());
        EXPECT_EQ(running_guide(f.w.app())->done, c.done);
    }
}

// A 1920 x 1080 picture in a 424 x 324 viewer shows 400 points wide: 4.8 pixels a point.
TEST(PointerDrags, TheViewerDragMovesThePicture) {
    // Clip 40 lies from 10 s to 14 s. Its key times count from the clip's start, so the position
    // goes from 0 at 10 s to 100 at 12 s.
    const auto keyed = [](ProjectBuilder& b) {
        document::Param position = document::Param::point(0, 0);
        position.keys = {
            document::Keyframe{
                sec(0), document::Point{0, 0}, document::Interpolation::Linear, {}, {}},
            document::Keyframe{
                sec(2), document::Point{100, 0}, document::Interpolation::Linear, {}, {}}};
        document::make_mut(b.clip(3, 40, sec(10), sec(4)).transform).position = position;
    };
    // The name differs from the text, so a drag that wrote the title anew and took its name from
    // the text would be noticed.
    const auto title = [](ProjectBuilder& b) {
        document::Clip clip = document::Clip::create(
            40,
            document::TitleSource{
                document::write_title_spec(document::TitleSpec::default_with_text("Hello"))},
            sec(10), sec(4));
        clip.name = "Opening";
        ASSERT_TRUE(b.track(3).insert_clip(clip).has_value());
    };
    struct Case {
        const char* name;
        std::function<void(ProjectBuilder&)> extra;
        std::uint64_t clip;
        Time playhead;
        Point to;
        std::function<void(const document::ClipRef&)> check;
        std::string toast;
    };
    const std::vector<Case> cases{
        {"a title moves by the delta over the picture's size",
         title,
         40,
         sec(0),
         {110, 95},
         [](const document::ClipRef& clip) {
             const auto spec =
                 document::read_title_spec(std::get<document::TitleSource>(clip->source).fields);
             // A title's place is a fraction of the picture: 10 points are 48 pixels, and 48 /
             // 1920 adds 0.025 to the 0.5 it started from.
             EXPECT_DOUBLE_EQ(spec.x, 0.5 + 10 * 4.8 / 1920);
             EXPECT_DOUBLE_EQ(spec.y, 0.5 - 5 * 4.8 / 1080);
             EXPECT_EQ(clip->name, "Opening") << "the title keeps its name";
         },
         ""},
        {"a title stops at 2",
         title,
         40,
         sec(0),
         {1100, 100},
         [](const document::ClipRef& clip) {
             // 1000 points are 4800 pixels, 2.5 picture widths, which would put x at 3.
             EXPECT_EQ(
                 document::read_title_spec(std::get<document::TitleSource>(clip->source).fields).x,
                 2);
         },
         ""},
        {"a keyed position gains a key at the playhead's offset",
         keyed,
         40,
         sec(11),
         {110, 100},
         [](const document::ClipRef& clip) {
             const auto& keys = clip->transform->position.keys;
             ASSERT_EQ(keys.size(), 3u);
             // The playhead at 11 s is 1 s into the clip, so the new key falls between the two old
             // ones.
             EXPECT_EQ(keys[1].time, sec(1));
             // The drag starts from the position shown at that time, 50, halfway between the two
             // keys, and adds 48.
             EXPECT_EQ(keys[1].value, (document::Value{document::Point{50 + 10 * 4.8, 0}}));
             EXPECT_EQ(keys[1].ease_in, (document::Ease{1.0 / 3, 1}));
         },
         ""},
        {"a key at the offset is replaced",
         keyed,
         40,
         sec(10),
         {110, 100},
         [](const document::ClipRef& clip) {
             const auto& keys = clip->transform->position.keys;
             // The playhead is at the clip's start, where a key already lies. Its value changes
             // and the count stays at two.
             ASSERT_EQ(keys.size(), 2u);
             EXPECT_EQ(keys[0].value, (document::Value{document::Point{10 * 4.8, 0}}));
         },
         ""},
        {"a position without keys changes its value",
         nullptr,
         10,
         sec(0),
         {110, 95},
         [](const document::ClipRef& clip) {
             // Without keys the playhead does not matter: it is at 0 s here, before clip 10 even
             // begins. Dragging up 5 points gives a negative y, -24.
             EXPECT_EQ(clip->transform->position.value,
                       (document::Value{document::Point{10 * 4.8, -5 * 4.8}}));
             EXPECT_TRUE(clip->transform->position.keys.empty());
         },
         ""},
        {"a locked clip",
         [](ProjectBuilder& b) { b.track(2).locked = true; },
         10,
         sec(0),
         {110, 95},
         [](const document::ClipRef& clip) {
             EXPECT_EQ(clip->transform->position.value, (document::Value{document::Point{0, 0}}));
         },
         "That track is locked. Unlock it first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b = drags_project();
        if (c.extra) c.extra(b);
        Drags f(b);
        const std::uint64_t id = c.clip;
        f.run([&](EditorCx& cx) {
            // The bounds are set by hand so that the scale is 4.8 whatever the window's layout
            // would make of the viewer.
            cx.editor.viewer_bounds = std::make_shared<std::optional<platform::ui::Bounds>>(
                platform::ui::Bounds{{0, 0}, {424, 324}});
            cx.editor.active_document()->playhead = c.playhead;
            // The drag is put in place directly, with the press at 100, 100. Each target in the
            // table is therefore read as a distance from there.
            cx.editor.pending_drag = drag::ViewerDrag{id, {100, 100}};
            on_viewer_pointer_move(cx, MouseMoveEvent{c.to, MouseButton::left(), {}});
        });
        c.check(f.clip(id));
        EXPECT_EQ(f.toast(), c.toast);
        // A refused drag shows a message and must leave the history alone; an empty toast stands
        // for a change that was made.
        EXPECT_EQ(f.steps(), c.toast.empty() ? 2u : 1u);
        f.run([](EditorCx& cx) { on_viewer_pointer_up(cx); });
        EXPECT_FALSE(f.editor().pending_drag);
        EXPECT_FALSE(f.tab().edits.history.merge_time());
    }
    Drags f;
    f.run([](EditorCx& cx) {
        cx.editor.viewer_bounds = std::make_shared<std::optional<platform::ui::Bounds>>(
            platform::ui::Bounds{{0, 0}, {424, 324}});
        // No clip has this id. The move has to refuse with a message and not look into a clip that
        // is gone.
        cx.editor.pending_drag = drag::ViewerDrag{999, {100, 100}};
        on_viewer_pointer_move(cx, MouseMoveEvent{{110, 100}, MouseButton::left(), {}});
    });
    EXPECT_EQ(f.toast(), "There is nothing to change.");
}

// Through the window's own listeners, on the timeline as the layout places it.
TEST(PointerDrags, TheWindowCarriesTheDragAndAMoveWithTheButtonUpEndsIt) {
    Drags f;
    // The layout has to run first, as it fills in the timeline's bounds that the points below are
    // worked out from.
    f.w.window->settle();
    const auto& bounds = f.editor().timeline_bounds;
    ASSERT_TRUE(bounds && *bounds);
    const Point origin = (*bounds)->origin;
    const TimelineSpan span = active_span(f.editor());
    const std::optional<TimelineRows> rows = active_timeline_rows(f.editor());
    ASSERT_TRUE(rows);
    // Looked up by track id, because the rows' tops and heights come from the layout here and not
    // from the constants used above.
    const auto v2 = std::ranges::find(rows->rows, 3u, &TimelineRow::track_id);
    ASSERT_NE(v2, rows->rows.end());
    // Turns a time on V2 into a window point by the tab's real zoom and scroll, in the middle of
    // the row.
    const auto window_point = [&](Time t) {
        return Point{origin.x + track_header_width + x_of_time(span, t),
                     origin.y + timeline_ruler_height + v2->top + v2->height / 2};
    };
    f.w.run([&](EditorCx& cx) {
        on_timeline_mouse_down(
            cx, MouseDownEvent{MouseButton::left(), window_point(sec(17, 2)), {}, 1});
    });
    // The press was at 8.5 s and this is 9.5 s, so the clip moves by 1 s.
    f.w.window->simulate_mouse_move(window_point(sec(19, 2)), MouseButton::left());
    EXPECT_EQ(f.clip(20).start(), sec(9));
    EXPECT_TRUE(f.editor().pending_drag);
    EXPECT_EQ(f.steps(), 2u);

    // No button is held in this move. It has to end the drag before it is used as a position,
    // otherwise the clip would follow to 9.5 s.
    f.w.window->simulate_mouse_move(window_point(sec(10)), std::nullopt);
    EXPECT_FALSE(f.editor().pending_drag) << "the release never came";
    EXPECT_EQ(f.clip(20).start(), sec(9));
    f.w.run([](EditorCx& cx) { on_undo(cx); });
    EXPECT_EQ(f.clip(20).start(), sec(8)) << "undo works at once";

    f.w.run([&](EditorCx& cx) {
        on_timeline_mouse_down(
            cx, MouseDownEvent{MouseButton::left(), window_point(sec(17, 2)), {}, 1});
    });
    f.w.window->simulate_mouse_up(window_point(sec(17, 2)));
    EXPECT_FALSE(f.editor().pending_drag) << "the release ends it";
}

// The pointer's way from the press to `to` and back, a step of 20 points at a time.
std::vector<float> out_and_back(float from, float to) {
    // The way ends exactly at `from` only if the distance is a multiple of 20, as in all the calls
    // here: from 300 to 480 gives 320 to 480, then 460 down to 300. From 0 to 30 it would give 20
    // and then 10.
    std::vector<float> out;
    const float step = from < to ? 20 : -20;
    for (float x = from + step; (step > 0 ? x <= to : x >= to); x += step) out.push_back(x);
    for (float x = to - step; (step > 0 ? x >= from : x <= from); x -= step) out.push_back(x);
    return out;
}

TEST(PointerDrags, ADragThatComesBackLeavesTheProjectAsItWas) {
    struct Case {
        const char* name;
        EditorTool tool;
        Point from;
        float to;
    };
    // The targets are far enough to run into a limit or another clip. The slip goes 7 s to the
    // right with only 5 s of source before clip 10, so it stops at source 0. If the stopped moves
    // were simply added up, the way back would end at 7 s instead of 5 s.
    const std::vector<Case> cases{
        {"a move over the next clip", EditorTool::Select, {150, v1_row}, 350},
        {"a slip past the start of the source", EditorTool::Slip, {200, v1_row}, 900},
        {"a slide against the next clip", EditorTool::Slide, {200, v1_row}, 600},
        {"a roll to the end of the next clip", EditorTool::RollingEdit, {300, v1_row}, 600},
        {"a rippled trim", EditorTool::RippleEdit, {300, v1_row}, 100},
        {"a stretch", EditorTool::RateStretch, {300, v1_row}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drags f(drags_project(), c.tool);
        const std::string before = f.project_text();
        f.press(c.from.x, c.from.y);
        ASSERT_TRUE(f.editor().pending_drag);
        for (const float x : out_and_back(c.from.x, c.to)) f.move(x, c.from.y);
        f.release();
        EXPECT_EQ(f.project_text(), before);
        // A drag whose end equals its beginning must not leave an empty step for the user to undo.
        EXPECT_EQ(f.steps(), 1u) << "no undo step";
    }

    // A title dragged in the viewer beyond its range and back.
    ProjectBuilder b = drags_project();
    document::Clip title = document::Clip::create(
        40,
        document::TitleSource{
            document::write_title_spec(document::TitleSpec::default_with_text("Hello"))},
        sec(10), sec(4));
    ASSERT_TRUE(b.track(3).insert_clip(title).has_value());
    Drags f(b);
    const std::string before = f.project_text();
    f.run([](EditorCx& cx) {
        cx.editor.viewer_bounds = std::make_shared<std::optional<platform::ui::Bounds>>(
            platform::ui::Bounds{{0, 0}, {424, 324}});
        cx.editor.pending_drag = drag::ViewerDrag{40, {100, 100}};
    });
    // The title's x passes its limit of 2 on the way out and has to come back to 0.5, so the limit
    // must not eat into the distance from the press.
    for (const float x : out_and_back(100, 1100))
        f.run([&](EditorCx& cx) {
            on_viewer_pointer_move(cx, MouseMoveEvent{{x, 100}, MouseButton::left(), {}});
        });
    f.run([](EditorCx& cx) { on_viewer_pointer_up(cx); });
    EXPECT_EQ(f.project_text(), before) << "the title";
    EXPECT_EQ(f.steps(), 1u) << "the title";
}

// Where a clip lies on its track.
struct Span {
    // Gives track contents a form that can be compared as a list; the stream operator makes a
    // failed comparison print fractions.
    Time start, end;
    friend bool operator==(const Span&, const Span&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Span& s) {
        return o << "{" << text_of(s.start) << ", " << text_of(s.end) << "}";
    }
};

TEST(PointerDrags, AChangeTheDragDidNotMakeEndsItAndStays) {
    Drags f;
    f.press(850, v2_row);
    f.move(900, v2_row);
    EXPECT_EQ(f.clip(20).start(), sec(17, 2));
    // Extend Edit at 0 s takes clip 10's start there while the button is held.
    f.run([](EditorCx& cx) { on_extend_edit(cx); });
    // An assertion, since the rest means nothing unless the other command really changed the
    // project during the drag.
    ASSERT_EQ(f.clip(10).start(), sec(0));
    // The first move after the foreign change ends the drag and is not applied: clip 20 would
    // otherwise start at 9 s.
    f.move(950, v2_row);
    EXPECT_FALSE(f.editor().pending_drag);
    EXPECT_EQ(f.clip(10).start(), sec(0)) << "the other change stays";
    EXPECT_EQ(f.clip(20).start(), sec(17, 2)) << "where the drag left it";
    // The opened project, the drag's move and the extend edit. Neither change is merged into the
    // other or taken back.
    EXPECT_EQ(f.steps(), 3u);
}

// At 20 px a second from 0, 30 frames a second. V1 (rows 0 to 60) holds clips 1, 2 and 3 of
// 10 s each from 0 s; A1 (60 to 112) their sounds 11, 12 and 13, each linked to its picture;
// A2 (112 to 164) is empty.
ProjectBuilder three_clips() {
    // One video track with id 2 and two audio tracks with ids 3 and 4. The last argument of `add`
    // is the link, which a picture and its sound share: clips 2 and 12 both carry 2.
    ProjectBuilder b({30, 1}, 1, 2);
    for (std::uint64_t i = 1; i <= 3; ++i) {
        b.add(2, i, sec(10 * std::int64_t(i - 1)), sec(10), "Clip", i);
        b.add(3, 10 + i, sec(10 * std::int64_t(i - 1)), sec(10), "Clip", i);
    }
    return b;
}

// The same with clip 3 2 s later, from 22 s to 32 s.
ProjectBuilder three_clips_with_a_gap() {
    ProjectBuilder b = three_clips();
    // The video track is replaced by an empty one with the same id and filled again. The sounds
    // are not touched, so sound 13 still starts at 20 s while picture 3 starts at 22 s, and only
    // the picture of clip 2 has room to grow.
    b.track(2) = document::Track::create(2, document::TrackKind::Video, "V1");
    b.add(2, 1, sec(0), sec(10), "Clip", 1);
    b.add(2, 2, sec(10), sec(10), "Clip", 2);
    b.add(2, 3, sec(22), sec(10), "Clip", 3);
    return b;
}

// The middles of the rows: 30 in 0 to 60, 86 in 60 to 112 and 138 in 112 to 164.
constexpr float three_v1 = 30;
constexpr float three_a1 = 86;
constexpr float three_a2 = 138;

// The same helpers on the three linked clips, at 20 px a second and with linked selection on. A
// test that wants other settings changes them after construction.
struct ThreeClips : Drags {
    explicit ThreeClips(const ProjectBuilder& b = three_clips()) : Drags(b) {
        run([](EditorCx& cx) { cx.editor.active_document()->zoom = 20; });
        set_preferences([](shell::Preferences& p) { p.linked = true; });
    }
    // The clips of one track in the track's order. An unknown id gives the same empty list as an
    // empty track.
    std::vector<Span> spans(std::uint64_t track) {
        std::vector<Span> out;
        for (const document::TrackList* tracks :
             {&sequence().video_tracks, &sequence().audio_tracks})
            for (const auto& t : **tracks)
                if (t->id == track)
                    for (const document::ClipRef c : t->clips) out.push_back({c.start(), c.end()});
        return out;
    }
};

// What a move overwrites is settled by where its clips lie in the end. Clips it only passed over
// have to come back whole, also on a track the drag has left again.
TEST(PointerDrags, AMoveOverwritesOnlyWhereItsClipsLand) {
    using Spans = std::vector<Span>;
    const Spans v1{{sec(0), sec(10)}, {sec(10), sec(20)}, {sec(20), sec(30)}};
    const Spans a1{{sec(0), sec(10)}, {sec(10), sec(20)}, {sec(20), sec(30)}};
    struct Case {
        const char* name;
        std::vector<std::uint64_t> selected;
        float press_y;
        // Pointer positions after the press at 15 s (300 px).
        std::vector<Point> moves;
        Spans v1, a1, a2;
    };
    std::vector<Point> over_and_back;
    for (const float x : out_and_back(300, 480)) over_and_back.push_back({x, three_v1});
    std::vector<Point> over_then_short = over_and_back;
    // The full way is 320 to 480 and back to 300, 18 points. Without the last five it ends at 400,
    // 100 px or 5 s from the press.
    over_then_short.resize(over_then_short.size() - 5);
    std::vector<Point> diagonal;
    // The sound goes over sound 13 on its own row first and changes rows only at 420. It ends at
    // 440, 7 s from the press, so it lies from 17 s to 27 s on A2 and sound 13 is whole again.
    for (float x = 320; x <= 400; x += 20) diagonal.push_back({x, three_a1});
    diagonal.push_back({420, three_a2});
    diagonal.push_back({440, three_a2});
    // In the second case clip 2 reached 19 s to 29 s at the far end, but comes to rest from 15 s
    // to 25 s. Clip 3 therefore loses only its first 5 s, and the linked sounds do the same.
    const std::vector<Case> cases{
        {"9 s over the next clip and back", {}, three_v1, over_and_back, v1, a1, {}},
        {"9 s over the next clip and back to 5 s",
         {},
         three_v1,
         over_then_short,
         {{sec(0), sec(10)}, {sec(15), sec(25)}, {sec(25), sec(30)}},
         {{sec(0), sec(10)}, {sec(15), sec(25)}, {sec(25), sec(30)}},
         {}},
        {"a sound over the next one and down to the track below",
         {12},
         three_a1,
         diagonal,
         v1,
         {{sec(0), sec(10)}, {sec(20), sec(30)}},
         {{sec(17), sec(27)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeClips f;
        // Checks that the row constants really hit the tracks they are named for, so that a
        // changed row height fails here and not as a wrong clip position later.
        for (const auto& [y, track] : {std::pair{three_v1, 2u}, {three_a1, 3u}, {three_a2, 4u}}) {
            const std::optional<TimelineRow> row = track_row_at(f.editor(), y);
            ASSERT_TRUE(row && row->track_id == track) << y;
        }
        const std::string before = f.project_text();
        // With nothing selected beforehand the press itself picks clip 2 and, by the link, its
        // sound. The third case selects the sound alone, and the picture stays where it is.
        if (!c.selected.empty())
            f.run([&](EditorCx& cx) {
                set_selection(cx, Selection{std::nullopt, std::nullopt, c.selected});
            });
        f.press(300, c.press_y);
        for (const Point p : c.moves) f.move(p.x, p.y);
        f.release();
        EXPECT_EQ(f.spans(2), c.v1);
        EXPECT_EQ(f.spans(3), c.a1);
        EXPECT_EQ(f.spans(4), c.a2);
        if (c.v1 == v1 && c.a1 == a1) {
            EXPECT_EQ(f.steps(), 1u) << "no undo step";
        } else {
            EXPECT_EQ(f.steps(), 2u) << "one undo step";
            f.run([](EditorCx& cx) { on_undo(cx); });
        }
        // Holds for both branches: either the drag came back by itself or one undo took it back,
        // picture and sound together.
        EXPECT_EQ(f.project_text(), before);
    }
}

TEST(PointerDrags, TrimmingALinkedClipTrimsItsSound) {
    using Spans = std::vector<Span>;
    struct Case {
        const char* name;
        bool advanced;
        bool linked;
        // Clip 3 moved 2 s later, leaving a gap after clip 2.
        bool gap;
        // Clip 2's end dragged to this x.
        float to;
        Spans v1, a1;
        std::string toast;
    };
    const Spans a1{{sec(0), sec(10)}, {sec(10), sec(20)}, {sec(20), sec(30)}};
    // 360 px is 18 s. In the last case 420 px is 21 s, which picture 2 could reach, as clip 3
    // starts at 22 s, but sound 12 is held by sound 13 at 20 s. Then neither of them may change.
    const std::vector<Case> cases{
        {"a plain trim 2 s shorter",
         true,
         true,
         false,
         360,
         {{sec(0), sec(10)}, {sec(10), sec(18)}, {sec(20), sec(30)}},
         {{sec(0), sec(10)}, {sec(10), sec(18)}, {sec(20), sec(30)}},
         ""},
        {"a rippled trim closes up picture and sound",
         false,
         true,
         false,
         360,
         {{sec(0), sec(10)}, {sec(10), sec(18)}, {sec(18), sec(28)}},
         {{sec(0), sec(10)}, {sec(10), sec(18)}, {sec(18), sec(28)}},
         ""},
        {"without linked selection the sound stays",
         true,
         false,
         false,
         360,
         {{sec(0), sec(10)}, {sec(10), sec(18)}, {sec(20), sec(30)}},
         a1,
         ""},
        {"a sound that cannot follow refuses the trim",
         true,
         true,
         true,
         420,
         {{sec(0), sec(10)}, {sec(10), sec(20)}, {sec(22), sec(32)}},
         a1,
         "There is no room for that there."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeClips f(c.gap ? three_clips_with_a_gap() : three_clips());
        // Overrides what the fixture has set; with advanced mode off the Select tool's trim
        // ripples.
        ui::set_advanced_mode(c.advanced, f.w.app());
        f.set_preferences([&](shell::Preferences& p) { p.linked = c.linked; });
        // Picture and sound are both selected in each case, so in the third one it is the
        // preference and not the selection that keeps the sound out of the trim.
        f.run([](EditorCx& cx) {
            set_selection(cx, Selection{std::nullopt, std::nullopt, {2, 12}});
        });
        // 398 px is 2 px before clip 2's end at 400, close enough to take the edge; the assertion
        // makes sure that it did.
        f.press(398, three_v1);
        ASSERT_TRUE(f.editor().pending_drag &&
                    std::holds_alternative<drag::Trim>(*f.editor().pending_drag));
        const bool shorter = c.to < 398;
        // Steps of 10 px towards the target, either 390 down to 360 or 400 up to 420, so that a
        // refusal comes in the middle of a drag and not on a single jump.
        for (float x = shorter ? 390 : 400; shorter ? x >= c.to : x <= c.to;
             x += shorter ? -10 : 10)
            f.move(x, three_v1);
        f.release();
        EXPECT_EQ(f.spans(2), c.v1);
        EXPECT_EQ(f.spans(3), c.a1);
        EXPECT_EQ(f.toast(), c.toast);
        EXPECT_EQ(f.steps(), c.toast.empty() ? 2u : 1u) << "one undo step";
    }
}

TEST(PointerDrags, ExtendEditTrimsTheLinkedSoundToo) {
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        ThreeClips f;
        f.set_preferences([&](shell::Preferences& p) { p.linked = linked; });
        f.run([](EditorCx& cx) {
            // 18 s is inside clip 2, whose end at 20 s is the edge nearest to the playhead and the
            // one expected to move.
            cx.editor.active_document()->playhead = sec(18);
            on_extend_edit(cx);
        });
        EXPECT_EQ(f.clip(2).end(), sec(18));
        EXPECT_EQ(f.clip(12).end(), linked ? sec(18) : sec(20));
        // Extend Edit leaves a gap and does not ripple, and the sound's trim is part of the same
        // undo step as the picture's.
        EXPECT_EQ(f.clip(3).start(), sec(20));
        EXPECT_EQ(f.steps(), 2u);
    }
    // Clip 3 starts 2 s later: clip 2's end can go on, its sound's cannot.
    ThreeClips f(three_clips_with_a_gap());
    f.run([](EditorCx& cx) {
        // 21 s lies in the gap on V1, but on A1 sound 13 is in the way. The command refuses as a
        // whole and does not trim the picture alone.
        cx.editor.active_document()->playhead = sec(21);
        on_extend_edit(cx);
    });
    EXPECT_EQ(f.toast(), "There is no room for that there.");
    EXPECT_EQ(f.clip(2).end(), sec(20));
    EXPECT_EQ(f.steps(), 1u);
}

}  // namespace
}  // namespace vantor_app::editor
