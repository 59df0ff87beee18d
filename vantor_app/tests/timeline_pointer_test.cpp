// The timeline area and the monitor hand the pointer to the editor's commands: a press on the
// ruler seeks, on a clip selects, the secondary button opens the clip menu, a wheel turn with
// Ctrl zooms, a press on the picture starts its drag and a click on the timecode opens its
// entry. The clip menu opens at the pointer, switches sides at the window's edges, runs its
// rows and closes on a press elsewhere, but not during a drag. A track header's secondary button
// opens its menu.

#include <gtest/gtest.h>

#include <variant>

#include "editor_window_fixture.hpp"
#include "platform/kit/components/text_input.hpp"
#include "project_builder.hpp"
#include "vantor_app/editor/views/clip_menu.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using base::Time;
using testing::dump_bounds;

constexpr std::uint64_t clip_id = 1000;
constexpr std::uint64_t v1_track = 2;

// A 1400 x 800 editor with clip 1000 on V1 from 0 to 10 s.
struct PointerWindow {
    testing::EditorWindow w;

    // The size is set before the document opens, and the last settle lays everything out, so that
    // positions can be read at once.
    PointerWindow() {
        ai::testing::ProjectBuilder builder;
        builder.add(v1_track, clip_id, Time{0}, Time{10});
        w.window->resize({1400, 800});
        w.open(builder.build());
        w.window->settle();
    }
    // Needs an open document, which the constructor provides. Tests call it again after an action
    // to read the current state.
    const OpenDocument& tab() { return *w.editor().active_document(); }
    // Lays the window out first, so the numbers (left, top, width, height) include the latest
    // change. An unknown id records a failure and returns four zeros, which keeps the callers'
    // indexing valid.
    std::vector<double> bounds(std::string_view id) {
        w.window->settle();
        const auto b = dump_bounds(w.window->dump(), id);
        EXPECT_TRUE(b) << id;
        return b.value_or(std::vector<double>{0, 0, 0, 0});
    }
    // The window point of time t in the ruler, or in the row of track `track`.
    pui::Point at(double seconds, std::optional<std::uint64_t> track) {
        const std::vector<double> area = bounds("timeline-area");
        // The time at the scroll position lies 216 pixels from the area's left edge. With scroll 0
        // and zoom 50, 3 s is at 216 + 150 = 366 pixels from that edge.
        const float x = float(area[0] + 216 + (seconds - tab().scroll) * tab().zoom);
        if (!track) return {x, float(area[1] + 15)};
        // The track's header shares its height with the row, so the middle of the header gives the
        // height for a press on a clip.
        const std::vector<double> row = bounds("track-head-" + std::to_string(*track));
        return {x, float(row[1] + row[3] / 2)};
    }
    // Queued tasks run first, so that the layout after them shows what they changed.
    void settle() {
        w.test.run_until_parked();
        w.window->settle();
    }
    // Button down and up at the same point with no move between, so it can't turn into a drag.
    void press(pui::Point p, pui::MouseButton button = pui::MouseButton::left()) {
        w.window->simulate_mouse_down(p, button);
        w.window->simulate_mouse_up(p, button);
        settle();
    }
    void click(std::string_view id) {
        const std::vector<double> b = bounds(id);
        w.window->simulate_click({float(b[0] + b[2] / 2), float(b[1] + b[3] / 2)});
        settle();
    }
    bool menu_open() { return w.editor().open_menu == clip_context_menu; }
};

// Each block opens its own window, so the selection, playhead or menu of one case can't affect the
// next.
TEST(TimelinePointer, TheAreaHandsPressesAndWheelTurnsToTheCommands) {
    {
        SCOPED_TRACE("the ruler seeks");
        PointerWindow p;
        p.press(p.at(5, std::nullopt));
        // The pixel is computed as a float, yet the playhead must come out at exactly five
        // seconds.
        EXPECT_EQ(p.tab().playhead, (Time{5, 1}));
    }
    {
        SCOPED_TRACE("a clip is selected");
        PointerWindow p;
        p.press(p.at(3, v1_track));
        EXPECT_EQ(p.tab().edits.selection.clips, std::vector<std::uint64_t>{clip_id});
    }
    {
        SCOPED_TRACE("the secondary button opens the clip menu at the pointer");
        PointerWindow p;
        const pui::Point point = p.at(3, v1_track);
        p.press(point, pui::MouseButton::right());
        EXPECT_TRUE(p.menu_open());
        // The secondary press selects the clip under it too, so the menu's actions have a clip to
        // work on.
        EXPECT_EQ(p.tab().edits.selection.clips, std::vector<std::uint64_t>{clip_id});
        const std::vector<double> menu = p.bounds("clip-menu");
        EXPECT_EQ(menu[0], point.x);
        // Low in the window, it may open upwards.
        EXPECT_TRUE(menu[1] == point.y || menu[1] + menu[3] == point.y) << menu[1];
    }
    {
        SCOPED_TRACE("Ctrl and the wheel zoom");
        PointerWindow p;
        const double zoom = p.tab().zoom;
        pui::Modifiers ctrl;
        ctrl.control = true;
        p.w.window->simulate_scroll(p.at(3, v1_track), pui::ScrollDelta::lines({0, -1}), ctrl);
        p.settle();
        // Only a change is required; the direction of the zoom isn't checked here.
        EXPECT_NE(p.tab().zoom, zoom);
    }
}

TEST(TimelinePointer, TheMonitorStartsThePictureDragAndOpensTheTimecodeEntry) {
    PointerWindow p;
    // Selects the clip in the editor's state instead of by a press, so this test doesn't depend on
    // the timeline's own handling.
    p.w.run([](EditorCx& cx) { cx.editor.active_document()->edits.selection.clips = {clip_id}; });
    p.settle();
    const std::vector<double> viewer = p.bounds("viewer");
    // Only the button down is sent, as the drag is to be seen while it is still pending.
    p.w.window->simulate_mouse_down(
        {float(viewer[0] + viewer[2] / 2), float(viewer[1] + viewer[3] / 2)});
    ASSERT_TRUE(p.w.editor().pending_drag);
    EXPECT_TRUE(std::holds_alternative<drag::ViewerDrag>(*p.w.editor().pending_drag));
    // The button is never released, so the drag is cleared by hand. Otherwise the click on the
    // timecode would come while it is still pending.
    p.w.run([](EditorCx& cx) { cx.editor.pending_drag.reset(); });

    EXPECT_FALSE(p.w.editor().timecode_entry);
    p.click("timecode");
    ASSERT_TRUE(p.w.editor().timecode_entry);
    // The entry opens already filled with the playhead's time, which is still zero here.
    EXPECT_EQ(p.w.app().read(p.w.editor().timecode_entry->input).text(), "00:00:00:00");
    EXPECT_EQ(p.bounds("timecode-entry")[2], 140);
}

// Checks on which side of the point the menu opens. At x = 1390 only 10 pixels are left in the
// 1400 wide window, so the menu must end at the point instead of starting there; y = 790 of 800
// does the same for the height.
TEST(ClipMenu, ItSwitchesSidesAtTheWindowsEdges) {
    PointerWindow p;
    const struct {
        const char* name;
        pui::Point at;
        bool left_of_point, above_point;
    } cases[] = {
        {"middle", {600, 300}, false, false},
        {"right edge", {1390, 300}, true, false},
        {"bottom edge", {600, 790}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the menu's state directly, because the points of these cases don't lie on a clip.
        p.w.run([&](EditorCx& cx) {
            cx.editor.open_menu = clip_context_menu;
            cx.editor.menu_position = c.at;
            cx.notify();
        });
        const std::vector<double> menu = p.bounds("clip-menu");
        // The half pixel allows for rounding in the layout. Where false is expected, the menu has
        // to reach past the point.
        EXPECT_EQ(menu[0] + menu[2] <= c.at.x + 0.5, c.left_of_point);
        EXPECT_EQ(menu[1] + menu[3] <= c.at.y + 0.5, c.above_point);
        EXPECT_LE(menu[0] + menu[2], 1400);
        EXPECT_LE(menu[1] + menu[3], 800);
    }
}

TEST(ClipMenu, ARowRunsItsActionAndClosesTheMenu) {
    PointerWindow p;
    p.press(p.at(3, v1_track), pui::MouseButton::right());
    ASSERT_TRUE(p.menu_open());
    p.click("menu-ripple-delete");
    EXPECT_FALSE(p.menu_open());
    const document::Sequence& sequence = *(*p.tab().project().timeline.sequences)[0];
    EXPECT_TRUE((*sequence.video_tracks)[0]->clips.empty()) << "the clip was deleted";

    // Adding or removing a row means changing this number.
    ASSERT_EQ(clip_menu_rows().size(), 12u);
    // Works in both directions: the row for ripple delete must be marked destructive, and no other
    // row may be.
    for (const ClipMenuRow& row : clip_menu_rows())
        EXPECT_EQ(row.destructive, row.id == "menu-ripple-delete") << row.id;
}

TEST(ClipMenu, APressOutsideClosesItUnlessADragIsUnderWay) {
    for (const bool dragging : {false, true}) {
        SCOPED_TRACE(dragging ? "dragging" : "not dragging");
        PointerWindow p;
        p.press(p.at(3, v1_track), pui::MouseButton::right());
        ASSERT_TRUE(p.menu_open());
        // The drag is put in after the menu has opened, so that both exist when the press comes.
        if (dragging) p.w.run([](EditorCx& cx) { cx.editor.pending_drag = drag::Scrub{}; });
        const std::vector<double> inspector = p.bounds("inspector");
        // The inspector serves as a place outside the menu.
        p.w.window->simulate_mouse_down(
            {float(inspector[0] + inspector[2] / 2), float(inspector[1] + inspector[3] / 2)});
        p.settle();
        // The menu stays open exactly in the case with a drag.
        EXPECT_EQ(p.menu_open(), dragging);
    }
}

TEST(TrackMenu, TheSecondaryButtonOnAHeaderOffersDeleteTrackWhichIsOneStep) {
    PointerWindow p;
    const std::vector<double> head = p.bounds("track-head-" + std::to_string(v1_track));
    const pui::Point on_name{float(head[0] + 60), float(head[1] + head[3] / 2)};
    // The primary button goes first, while no menu is open, to show that it doesn't open one.
    p.press(on_name);
    EXPECT_FALSE(dump_bounds(p.w.window->dump(), "track-delete")) << "the primary button";
    p.press(on_name, pui::MouseButton::right());
    ASSERT_TRUE(dump_bounds(p.w.window->dump(), "track-delete"));
    // Counted before the deletion, so the check below can demand exactly one more step in the
    // history.
    const std::size_t steps = p.tab().edits.history.steps().size();
    p.click("track-delete");
    EXPECT_FALSE(dump_bounds(p.w.window->dump(), "track-delete"));
    const OpenDocument& tab = p.tab();
    ASSERT_EQ(tab.edits.history.steps().size(), steps + 1);
    EXPECT_EQ(document::history::label_text(tab.edits.history.steps().back().label),
              "Delete track");
    const document::Sequence& sequence = *(*tab.project().timeline.sequences)[0];
    // Looks for the id instead of counting tracks, so it holds however many tracks the project
    // started with.
    for (const auto& track : *sequence.video_tracks) EXPECT_NE(track->id, v1_track);
}

}  // namespace
}  // namespace vantor_app::editor
