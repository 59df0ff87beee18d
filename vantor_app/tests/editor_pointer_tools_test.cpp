/*
 * Presses the mouse at chosen points of a timeline window and checks which row, clip zone, gesture
 * or command results. The tests place clips at known times, so a pixel follows from the zoom and
 * scroll, and most presses go through one helper that sends a mouse down without a release. The
 * gesture a press starts therefore stays pending in the editor, where its kind and starting values
 * can be read. The hit tests come first, then one group for each tool or kind of click.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "timeline_fixture.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/pointer_tools.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using document::history::Selection;
using platform::ui::Modifiers;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Point;
using testing::timeline_origin;
using testing::TimelineWindow;

// A time as the fraction n/d of a second, so frame times are exact: sec(61, 30) is 61 frames at 30
// fps.
Time sec(std::int64_t n, std::int64_t d = 1) {
    return Time::normalize(n, d);
}

// At 100 px/s from 0: V1 (row 0 to 60) holds clip 10 (1 s to 3 s, x 100 to 300), clip 12 right
// after it (3 s to 5 s) and clip 13 after a gap (6 s to 7 s); A1 (row 60 to 112) holds clip 11,
// linked to clip 10, over the same span.
ProjectBuilder tools_project() {
    // With one video and one audio track the ids are 2 for V1 and 3 for A1. With two video tracks,
    // 3 is V2.
    ProjectBuilder b({30, 1}, 1, 1);
    // The last argument is the link: 10 and 11 share 1, so they are selected, moved and split
    // together where a tool respects links.
    b.add(2, 10, sec(1), sec(2), "Clip", 1);
    b.add(3, 11, sec(1), sec(2), "Clip", 1);
    b.add(2, 12, sec(3), sec(2));
    b.add(2, 13, sec(6), sec(1));
    return b;
}

// A window point from clip-area coordinates.
Point at(float x, float y) {
    // Adds the header column's width and the ruler's height. A negative x thus lands in the header
    // column and a negative y in the ruler.
    return {timeline_origin.x + track_header_width + x,
            timeline_origin.y + timeline_ruler_height + y};
}

// A timeline window with a tool picked and short helpers for a press, a selection and the state
// they leave.
struct Tools : TimelineWindow {
    explicit Tools(const ProjectBuilder& b = tools_project(), EditorTool tool = EditorTool::Select)
        : TimelineWindow(b) {
        // The tool is set after the window exists, as it belongs to the editor state and not to
        // the project.
        run([&](EditorCx& cx) { cx.editor.tool = tool; });
    }
    void press(float x, float y, Modifiers keys = {}, int clicks = 1) {
        run([&](EditorCx& cx) {
            // Only the mouse down is sent. Without a move or release the drag keeps the values it
            // started with.
            on_timeline_mouse_down(cx, MouseDownEvent{MouseButton::left(), at(x, y), keys, clicks});
        });
    }
    void select(Selection s) {
        run([&](EditorCx& cx) { set_selection(cx, std::move(s)); });
    }
    const Selection& selection() { return tab().edits.selection; }
    // Empty when the press started no gesture, so check it before reading the variant inside.
    const std::optional<TimelineDrag>& drag() { return editor().pending_drag; }
};

TEST(TimelineHits, PressTimesAndTheHeaderColumn) {
    Tools f;
    f.run([](EditorCx& cx) {
        // Neither value is left at its default, so a time worked out without the scroll or the
        // zoom comes out wrong.
        cx.editor.active_document()->zoom = 30;
        cx.editor.active_document()->scroll = 2;
    });
    // y of -10 is in the ruler, but x of -1 is still over the header, so the press must not scrub
    // and the playhead stays at 0.
    f.press(-1, -10);
    EXPECT_EQ(f.tab().playhead, sec(0)) << "215 px into the area is the header column";
    EXPECT_FALSE(f.drag());
    f.press(1, -10);
    // 2 s of scroll plus 1 px at 30 px/s is 2 + 1/30 = 61/30 s.
    EXPECT_EQ(f.tab().playhead, sec(61, 30)) << "217 px is scroll + 1 / zoom";
    EXPECT_TRUE(f.drag() && std::holds_alternative<drag::Scrub>(*f.drag()));
}

// A video row is 60 px high and an audio row 52 px. The highest video track is on top, so with two
// of them V2 takes 0 to 60 and V1 starts at 60. A row includes its top pixel but not its bottom
// one: 60 is already A1 and 112 is no row. With 60 px of vertical scroll, y 0 falls on what was at
// 60.
TEST(TimelineHits, RowsFromTheTop) {
    struct Case {
        const char* name;
        std::size_t video;
        float vertical_scroll;
        float y;
        std::optional<std::uint64_t> track;
    };
    const std::vector<Case> cases{
        {"V1 on top with one video track", 1, 0, 0, 2},
        {"A1 at 60", 1, 0, 60, 3},
        {"A1 ends at 112", 1, 0, 112, std::nullopt},
        {"V2 at 0 with two video tracks", 2, 0, 0, 3},
        {"V1 at 60", 2, 0, 60, 2},
        {"scrolled rows", 2, 60, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineWindow f(ProjectBuilder({30, 1}, c.video, 1));
        f.run([&](EditorCx& cx) {
            cx.editor.active_document()->vertical_scroll = c.vertical_scroll;
        });
        const std::optional<TimelineRow> row = track_row_at(f.editor(), c.y);
        // The row is reduced to an optional id, so "no row" can be compared in the same way as a
        // track.
        EXPECT_EQ(row ? std::optional(row->track_id) : std::nullopt, c.track);
    }
}

// The clip's width is 2 s times the zoom: 12 px from x 6 to 18 at zoom 6, and 60 px from 30 to 90
// at zoom 30. The edge zones shrink from 7 px to 4 px on the narrow clip, so a body is left
// between them to grab. A pixel just outside the start still counts as the edge.
TEST(TimelineHits, ClipZones) {
    struct Case {
        const char* name;
        double zoom;
        float x;
        std::optional<ClipZone> zone;
    };
    // Clip 10 spans 1 s to 3 s.
    const std::vector<Case> cases{
        {"12 px wide: 4 px start zone", 6, 6 + 4, ClipZone::StartEdge},
        {"12 px wide: body after it", 6, 6 + 5, ClipZone::Body},
        {"12 px wide: 4 px end zone", 6, 18 - 4, ClipZone::EndEdge},
        {"60 px wide: 7 px start zone", 30, 30 + 7, ClipZone::StartEdge},
        {"60 px wide: body at 8 px", 30, 30 + 8, ClipZone::Body},
        {"1 px before the start is its edge", 100, 99, ClipZone::StartEdge},
        {"2 px before the start is nothing", 100, 98, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tools f;
        f.run([&](EditorCx& cx) { cx.editor.active_document()->zoom = c.zoom; });
        // y 10 is in V1's row, so the zones depend on x alone.
        const std::optional<ClipHit> hit = clip_hit_at(f.editor(), c.x, 10);
        EXPECT_EQ(hit ? std::optional(hit->zone) : std::nullopt, c.zone);
        if (hit) {
            EXPECT_EQ(hit->clip, 10u);
        }
    }
}

TEST(PointerTools, AToolOnAZone) {
    struct Case {
        const char* name;
        EditorTool tool;
        bool advanced;
        float x;
        std::function<bool(const TimelineDrag&)> started;
        std::vector<std::uint64_t> selected;
    };
    // Builds a check for a trim of clip 10 with the given mode and edge. The inner lambda copies
    // both values, because it is called after this one has returned.
    const auto trim = [](document::edit::TrimMode mode, bool end) {
        return [=](const TimelineDrag& d) {
            const auto* t = std::get_if<drag::Trim>(&d);
            return t && t->clip == 10 && t->mode == mode && t->end_edge == end;
        };
    };
    using enum document::edit::TrimMode;
    // At 100 px/s clip 10 covers x 100 to 300, so 101 is on its start edge, 299 on its end edge
    // and 150 on its body, while 550 is in the gap before clip 13. Trims, slip, slide and roll
    // select clip 10 alone; a move takes its linked clip 11 too.
    const std::vector<Case> cases{
        {"Select on an edge in the simple mode ripples",
         EditorTool::Select,
         false,
         101,
         trim(Ripple, false),
         {10}},
        {"Select on an edge in the advanced mode trims plainly",
         EditorTool::Select,
         true,
         299,
         trim(Plain, true),
         {10}},
        {"Ripple Edit", EditorTool::RippleEdit, true, 299, trim(Ripple, true), {10}},
        {"Rate Stretch", EditorTool::RateStretch, true, 101, trim(RateStretch, false), {10}},
        {"Slip anywhere on the clip",
         EditorTool::Slip,
         true,
         150,
         [](const TimelineDrag& d) {
             const auto* s = std::get_if<drag::Slip>(&d);
             // The press is kept in clip-area pixels, without the header's width.
             return s && s->clip == 10 && s->press_x == 150;
         },
         {10}},
        {"Slide",
         EditorTool::Slide,
         true,
         101,
         [](const TimelineDrag& d) { return std::holds_alternative<drag::Slide>(d); },
         {10}},
        {"Rolling Edit on the end edge rolls the clip's own cut",
         EditorTool::RollingEdit,
         true,
         299,
         [](const TimelineDrag& d) {
             // A roll is named by the clip before the cut. At 299 that is clip 10, whose end meets
             // the start of clip 12 at 3 s.
             const auto* r = std::get_if<drag::Roll>(&d);
             return r && r->clip == 10;
         },
         {10}},
        {"the body moves the clip with its linked clip",
         EditorTool::Select,
         false,
         150,
         [](const TimelineDrag& d) {
             const auto* m = std::get_if<drag::Move>(&d);
             // The grab offset is the press time less the clip's start: 150 px is 1.5 s, and 1.5 -
             // 1 = 0.5 s. The moved flag stays false until the pointer moves, which tells a plain
             // click from a drag.
             return m && m->clips == std::vector<std::uint64_t>{10, 11} && !m->is_audio &&
                    m->track_index == 0 && std::abs(m->grab_offset - 0.5) < 1e-12 && !m->moved;
         },
         {10, 11}},
        {"Hand pans from the press",
         EditorTool::Hand,
         true,
         150,
         [](const TimelineDrag& d) {
             const auto* h = std::get_if<drag::Hand>(&d);
             // Panning needs the scroll and the pointer position at the press, since later
             // positions are measured from them.
             return h && h->scroll == 0 && h->press_x == 150;
         },
         {}},
        {"empty space starts a marquee",
         EditorTool::Select,
         false,
         550,
         [](const TimelineDrag& d) {
             const auto* m = std::get_if<drag::Marquee>(&d);
             // Marquee corners are relative to the timeline area, so they include the header and
             // the ruler but not the area's origin in the window.
             const Point p{track_header_width + 550, timeline_ruler_height + 10};
             return m && m->anchor == p && m->current == p;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tools f(tools_project(), c.tool);
        // The mode belongs to the app and changes what Select does on an edge, so it is set for
        // every case before the press.
        ui::set_advanced_mode(c.advanced, f.w.app());
        f.press(c.x, 10);
        // The check on the next line reads through the optional, so the case stops here if no
        // gesture started.
        ASSERT_TRUE(f.drag());
        EXPECT_TRUE(c.started(*f.drag()));
        EXPECT_EQ(f.selection().clips, c.selected);
    }
}

TEST(PointerTools, RollingEditOnAStartEdge) {
    struct Case {
        const char* name;
        float x;
        std::optional<std::uint64_t> rolls;
    };
    // 303 is 3 px into clip 12, and the cut there belongs to clip 10, which ends at 3 s. 601 is 1
    // px into clip 13; clip 12 ends at 5 s, so no cut is there to roll.
    const std::vector<Case> cases{
        {"a clip right after another rolls the cut of the one before", 303, 10},
        {"a clip after a gap does nothing", 601, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tools f(tools_project(), EditorTool::RollingEdit);
        // Clip 13 is selected beforehand so that a press that changed the selection would show.
        f.select({std::nullopt, std::nullopt, {13}});
        f.press(c.x, 10);
        // Null both when no drag started and when the drag is of another kind.
        const auto* roll = f.drag() ? std::get_if<drag::Roll>(&*f.drag()) : nullptr;
        EXPECT_EQ(roll ? std::optional(roll->clip) : std::nullopt, c.rolls);
        EXPECT_EQ(f.selection().clips, std::vector<std::uint64_t>{13}) << "the selection stays";
    }
}

TEST(PointerTools, TrackSelectForwardTakesClipsEndingAfterThePress) {
    ProjectBuilder b({30, 1}, 1, 1);
    // The press at 1000 px is 10 s. Clip 20 runs from 8 s to 12 s and is taken although it starts
    // earlier. Clip 21 ends at 8 s and clip 22 at exactly 10 s, so both are left out. Clip 23
    // starts at 11 s and is taken.
    b.add(2, 20, sec(8), sec(4));
    b.add(2, 21, sec(6), sec(2));
    b.add(3, 22, sec(0), sec(10));
    b.add(3, 23, sec(11), sec(1));
    struct Case {
        const char* name;
        float y;
        Modifiers keys;
        std::vector<std::uint64_t> selected;
    };
    // The rows end at 112 px, so y 200 is on no track and the tool then acts on all of them, as
    // with Shift.
    const std::vector<Case> cases{
        {"the track under the pointer", 10, {}, {20}},
        {"all tracks with Shift", 10, {.shift = true}, {20, 23}},
        {"all tracks below the last row", 200, {}, {20, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tools f(b, EditorTool::TrackSelectForward);
        f.press(1000, c.y, c.keys);
        EXPECT_EQ(f.selection().clips, c.selected);
        ASSERT_TRUE(f.drag());
        const auto* move = std::get_if<drag::Move>(&*f.drag());
        ASSERT_TRUE(move);
        // The same press already begins a move of the clips it selected.
        EXPECT_EQ(move->clips, c.selected);
    }
}

TEST(PointerTools, RazorSplitsWithLinkedClipsUnlessAltIsHeld) {
    struct Case {
        const char* name;
        Modifiers keys;
        bool linked;
        std::size_t v1_clips;
        std::size_t a1_clips;
    };
    // V1 starts with 3 clips and A1 with 1. The split always adds one on V1; A1 gets a second only
    // when links are on and Alt is not held.
    const std::vector<Case> cases{
        {"linked on", {}, true, 4, 2},
        {"linked on with Alt", {.alt = true}, true, 4, 1},
        {"linked off", {}, false, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tools f(tools_project(), EditorTool::Razor);
        // Linking is a preference and not part of the project, so it is set for each case.
        f.set_preferences([&](shell::Preferences& p) { p.linked = c.linked; });
        f.press(203, 10, c.keys);
        EXPECT_EQ((*f.sequence().video_tracks)[0]->clips.size(), c.v1_clips);
        EXPECT_EQ((*f.sequence().audio_tracks)[0]->clips.size(), c.a1_clips);
        // 203 px is 2.03 s, or 60.9 frames at 30 fps, which rounds to frame 61. Rounding down
        // would give 2 s. The clip found at 1 s is the left half, so its end is the cut.
        EXPECT_EQ((*f.sequence().video_tracks)[0]->clip_at(sec(1))->end(), sec(61, 30))
            << "the cut is on the frame grid and snaps no further";
        EXPECT_FALSE(f.editor().snap_indicator);
    }
}

TEST(PointerTools, TheTypeToolAddsATitleAndGoesBackToSelect) {
    Tools f(tools_project(), EditorTool::Type);
    // 800 px is 8 s, after the last clip's end at 7 s, so the title lands on free space.
    f.press(800, 10);
    EXPECT_EQ(f.editor().tool, EditorTool::Select);
    EXPECT_EQ(f.editor().inspector_tab, inspector_text_tab);
    ASSERT_EQ(f.selection().clips.size(), 1u);
    EXPECT_EQ(f.tab().edits.history.steps().size(), 2u);
}

TEST(PointerTools, DoubleClicks) {
    ProjectBuilder b = tools_project();
    b.clip(2, 30, sec(8), sec(1)).source = document::TitleSource{};
    document::ClipBody& media = b.clip(2, 31, sec(10), sec(1));
    // The source position expected below is this in point, not the frame under the pointer: the
    // press at 10.5 s is half a second into the clip, yet the monitor opens at 42 s and not 42.5
    // s.
    media.source_in = sec(42);
    Tools f(b);
    f.press(1050, 10, {}, 2);
    EXPECT_TRUE(f.tab().source_shown);
    ASSERT_TRUE(f.tab().source);
    EXPECT_EQ(f.tab().source->media, 100u);
    EXPECT_EQ(f.tab().source->position, sec(42));
    EXPECT_EQ(f.selection().clips, std::vector<std::uint64_t>{31});
    EXPECT_FALSE(f.drag()) << "a double click starts no gesture";

    // Both values are moved away from what the first double click left, so the next checks show
    // what the title's double click does: it goes back to the Edit workspace but does not open the
    // source monitor.
    f.run([](EditorCx& cx) {
        cx.editor.workspace = EditorWorkspace::Colour;
        cx.editor.active_document()->source_shown = false;
    });
    // 850 px is 8.5 s, inside the title clip 30.
    f.press(850, 10, {}, 2);
    EXPECT_EQ(f.editor().workspace, EditorWorkspace::Edit);
    EXPECT_EQ(f.editor().inspector_tab, inspector_text_tab);
    EXPECT_FALSE(f.tab().source_shown);

    f.press(550, 10, {}, 2);
    EXPECT_TRUE(f.drag() && std::holds_alternative<drag::Marquee>(*f.drag()))
        << "a double click on nothing is a single press";
}

TEST(PointerTools, ShiftClicksRemoveOrAddTheGroup) {
    ProjectBuilder b = tools_project();
    b.marker(sec(9), "M");
    Tools f(b);
    const std::uint64_t marker = (*f.sequence().markers)[0]->id;
    // The marker is selected along with the clips to show that a Shift click changes the clips
    // alone.
    f.select({std::nullopt, marker, {12, 10, 11}});
    // The press is on clip 10, which is selected, so it goes out together with its linked clip 11.
    f.press(150, 10, {.shift = true});
    EXPECT_EQ(f.selection().clips, std::vector<std::uint64_t>{12});
    EXPECT_EQ(f.selection().marker, marker) << "the marker stays";
    EXPECT_FALSE(f.drag());
    // y 70 is in A1's row, so this press is on clip 11. The pressed clip is added first and its
    // partner after it, behind what was already selected.
    f.press(150, 70, {.shift = true});
    EXPECT_EQ(f.selection().clips, (std::vector<std::uint64_t>{12, 11, 10}));
}

TEST(PointerTools, AMarqueeSelectsTheSameClipsEitherWay) {
    // Corners relative to the timeline area: clip-area x 250 to 350, both rows.
    const Point a{track_header_width + 250, timeline_ruler_height + 30};
    // The rectangle crosses clip 10, which ends at x 300, clip 12, which starts there, and clip 11
    // on A1. Clip 13 starts at 600 and stays out.
    const Point b{track_header_width + 350, timeline_ruler_height + 80};
    for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
        Tools f;
        f.run([&](EditorCx& cx) { select_in_rect(cx, {}, first, second); });
        // Clips are listed by track, V1 before A1, whichever corner came first.
        EXPECT_EQ(f.selection().clips, (std::vector<std::uint64_t>{10, 12, 11}));
    }
    Tools f;
    f.select({std::nullopt, std::nullopt, {13}});
    // Both corners are the same point, on clip 11. An empty rectangle still takes the clip under
    // it, and Shift keeps 13. Unlike a Shift click, the marquee does not add the linked clip 10.
    const Point c{track_header_width + 150, timeline_ruler_height + 70};
    f.run([&](EditorCx& cx) { select_in_rect(cx, {.shift = true}, c, c); });
    EXPECT_EQ(f.selection().clips, (std::vector<std::uint64_t>{13, 11}));
}

TEST(PointerTools, ContextClickOpensTheClipMenu) {
    Tools f;
    // Another clip is selected first: a right press on an unselected clip replaces the selection
    // with that clip and its partner, so the menu acts on what was pressed.
    f.select({std::nullopt, std::nullopt, {12}});
    f.run([](EditorCx& cx) {
        on_timeline_context_click(cx, MouseDownEvent{MouseButton::right(), at(150, 10), {}, 1});
    });
    EXPECT_EQ(f.editor().open_menu, clip_context_menu);
    // The position is kept as a window point, the same one the event carried.
    EXPECT_EQ(f.editor().menu_position, at(150, 10));
    EXPECT_EQ(f.selection().clips, (std::vector<std::uint64_t>{10, 11}));
    f.press(550, 10);
    EXPECT_EQ(f.editor().open_menu, no_menu) << "the next press closes it";
}

TEST(PointerTools, ATransitionUnderThePointerWins) {
    ProjectBuilder b = tools_project();
    document::Transition t;
    t.id = 50;
    // The transition sits on the cut between clips 10 and 12.
    t.at = sec(3);
    t.duration = sec(1);
    document::make_mut(b.track(2).transitions).push_back(document::share(t));
    Tools f(b);
    // 305 px is 3.05 s, which is also 5 px into clip 12. The selection must hold the transition
    // and no clip.
    f.press(305, 35);
    EXPECT_EQ(f.selection(), (Selection{50, std::nullopt, {}}));
    EXPECT_EQ(f.editor().inspector_tab, inspector_effects_tab);
}

}  // namespace
}  // namespace vantor_app::editor
