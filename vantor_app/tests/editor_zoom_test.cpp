/*
 * Puts a timeline into a known view, runs a zoom or wheel command on it and compares the view that
 * results. Zoom is in pixels per second and scroll is the time in seconds at the left edge, so a
 * time t is drawn (t - scroll) * zoom pixels from that edge. The expected scrolls follow from
 * keeping one time, that of the playhead, the right edge or the pointer, at the same pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "timeline_fixture.hpp"
#include "vantor_app/editor/commands/zoom.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using platform::ui::ScrollDelta;
using platform::ui::ScrollWheelEvent;
using testing::timeline_origin;
using testing::TimelineWindow;

// The cases fill this by position, so the order of the fields matters. `vertical` is a row offset
// in pixels, unlike `scroll`, which is in seconds.
struct View {
    double zoom = 100;
    double scroll = 0;
    float vertical = 0;
    Time playhead;
};

// Writes the fields straight into the active tab instead of going through the commands under test.
void set_view(TimelineWindow& f, const View& v) {
    f.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.zoom = v.zoom;
        tab.scroll = v.scroll;
        tab.vertical_scroll = v.vertical;
        tab.playhead = v.playhead;
    });
}

// With the playhead at 2 s and 100 px/s, it sits 200 px from the left. At 200 px/s those 200 px
// are 1 s, so the scroll becomes 1. Zoom stays within 0.5 and 2000.
TEST(TimelineZoom, ZoomByKeepsThePlayheadsPlace) {
    struct Case {
        const char* name;
        View from;
        std::vector<double> factors;
        double zoom;
        double scroll;
    };
    const std::vector<Case> cases{
        {"three ZoomIns from 100", {100, 0, 0, Time{}}, {1.5, 1.5, 1.5}, 337.5, 0},
        {"ZoomIn at 2000 stays", {2000, 0, 0, Time{}}, {1.5}, 2000, 0},
        {"ZoomOut at 0.5 stays", {0.5, 0, 0, Time{}}, {2.0 / 3.0}, 0.5, 0},
        {"the playhead at the left edge keeps the scroll", {100, 5, 0, Time{5}}, {1.5}, 150, 5},
        // Off screen to the right the right edge (800 px, 13 s) keeps its time.
        {"the playhead off screen right", {100, 5, 0, Time{60}}, {2}, 200, 13 - 800.0 / 200},
        {"the playhead 2 s in keeps its time", {100, 0, 0, Time{2}}, {2}, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(ProjectBuilder{});
        set_view(f, c.from);
        // The factors are applied one after another to the same tab: 100 * 1.5 * 1.5 * 1.5 =
        // 337.5.
        for (const double factor : c.factors) f.run([&](EditorCx& cx) { zoom_by(cx, factor); });
        EXPECT_DOUBLE_EQ(f.tab().zoom, c.zoom);
        EXPECT_DOUBLE_EQ(f.tab().scroll, c.scroll);
    }
}

// The fitted span is the length plus 5 %, so 60 s gets 63 s. The limit matters for 1e6 s: 800 px
// would give about 0.0008 px/s, and the zoom stops at 0.5 instead.
TEST(TimelineZoom, FitShowsTheSequenceWithRoom) {
    struct Case {
        const char* name;
        std::optional<double> length;
        float width;
        double zoom;
    };
    const std::vector<Case> cases{
        {"empty shows 10.5 s", 0.0, 800, 800 / 10.5},
        {"60 s shows 63 s", 60.0, 800, 800 / 63.0},
        {"a 90 px view counts as 100 px", 60.0, 90, 100 / 63.0},
        {"no sequence shows 31.5 s", std::nullopt, 800, 800 / 31.5},
        {"a very long sequence stops at 0.5", 1e6, 800, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineSpan span = fit_span(c.length, c.width);
        EXPECT_DOUBLE_EQ(span.zoom, c.zoom);
        EXPECT_EQ(span.scroll, 0);
    }
    // The cases above call the calculation directly; this part checks that the command applies it
    // to the tab and drops the old scroll of 7 s.
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{60});
    TimelineWindow f(b);
    set_view(f, {300, 7, 0, Time{}});
    f.run([](EditorCx& cx) { on_zoom_fit(cx); });
    EXPECT_DOUBLE_EQ(f.tab().zoom, 800 / 63.0);
    EXPECT_EQ(f.tab().scroll, 0);
}

TEST(TimelineZoom, TheWheelZoomsScrollsSidewaysOrScrollsTheRows) {
    // The pointer is 200 px right of the track headers, which is 2 s into the view at 100 px/s.
    const float pointer_x = timeline_origin.x + track_header_width + 200;
    const platform::ui::Point pointer{pointer_x, timeline_origin.y + 100};
    struct Case {
        const char* name;
        ScrollDelta delta;
        platform::ui::Modifiers keys;
        View from;
        View to;
    };
    // One wheel line counts as 30 px, and the zoom grows by e^(px / 200), here to about 116.2. The
    // pointer was over 1 + 2 = 3 s; 200 px now span about 1.72 s, so the scroll must be about
    // 1.28.
    const double zoomed = 100 * std::exp(30.0 / 200);
    const std::vector<Case> cases{
        {"Ctrl and one line zooms around the pointer",
         ScrollDelta::lines({0, 1}),
         {.control = true},
         {100, 1, 0, Time{}},
         {zoomed, 200 / 100.0 + 1 - 200 / zoomed, 0, Time{}}},
        {"Alt zooms too, ignoring the sideways part",
         ScrollDelta::pixels({50, -40}),
         {.alt = true},
         {100, 0, 0, Time{}},
         {100 * std::exp(-40.0 / 200), 0, 0, Time{}}},
        {"a sideways swipe scrolls the time",
         ScrollDelta::pixels({-50, 10}),
         {},
         {100, 1, 0, Time{}},
         {100, 1.5, 0, Time{}}},
        {"Shift with a vertical wheel scrolls the time",
         ScrollDelta::pixels({0, -30}),
         {.shift = true},
         {100, 1, 0, Time{}},
         {100, 1.3, 0, Time{}}},
        {"scrolling left past 0 stops at 0",
         ScrollDelta::pixels({500, 0}),
         {},
         {100, 1, 0, Time{}},
         {100, 0, 0, Time{}}},
        {"a vertical wheel scrolls the rows",
         ScrollDelta::lines({0, -2}),
         {},
         {100, 1, 5, Time{}},
         {100, 1, 65, Time{}}},
        {"the rows stop at 0",
         ScrollDelta::pixels({0, 80}),
         {},
         {100, 1, 5, Time{}},
         {100, 1, 0, Time{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(ProjectBuilder{});
        set_view(f, c.from);
        f.run([&](EditorCx& cx) {
            on_timeline_scroll_wheel(cx, ScrollWheelEvent{pointer, c.delta, c.keys});
        });
        EXPECT_NEAR(f.tab().zoom, c.to.zoom, 1e-9);
        EXPECT_NEAR(f.tab().scroll, c.to.scroll, 1e-9);
        EXPECT_EQ(f.tab().vertical_scroll, c.to.vertical);
    }
}

TEST(TimelineZoom, TheWheelWaitsForTheFirstLayout) {
    TimelineWindow f(ProjectBuilder{});
    f.w.run([](EditorCx& cx) {
        // The shared bounds hold no value, as before a layout. With bounds, this 50 px wheel step
        // would have moved the rows.
        cx.editor.timeline_bounds = std::make_shared<std::optional<platform::ui::Bounds>>();
        on_timeline_scroll_wheel(cx,
                                 ScrollWheelEvent{{300, 300}, ScrollDelta::pixels({0, -50}), {}});
    });
    EXPECT_EQ(f.tab().vertical_scroll, 0);
}

}  // namespace
}  // namespace vantor_app::editor
