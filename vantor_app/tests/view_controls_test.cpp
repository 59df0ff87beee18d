/*
 * Drives the editor's view handlers (workspace, inspector tab, tool, monitor and help column) in
 * an editor window, then checks the state they leave and that they ask for a new frame. A fixture
 * opens one tab, starts a guide and settles the window, so that a frame request seen later comes
 * from the handler under test. Handlers run inside w.run, and most expectations read the editor
 * after it returns. One test goes through a simulated click instead of calling the handler.
 */
#include "vantor_app/editor/views/view_controls.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;

struct Fixture {
    Fixture() {
        w.run([&](EditorCx& cx) {
            open_in_tab(cx, ProjectBuilder().build(), "Film",
                        static_cast<StarterGoalByte>(StarterGoal::youtube));
        });
        w.app().set_global(guide_of_goal(StarterGoal::youtube));
        // Opening the tab and setting the guide may leave a frame pending; settling here keeps
        // that from passing for the handler's own request.
        w.window->settle();
    }
    // Returns a copy. With no guide running it is the empty set, the same value as for a guide
    // with nothing ticked.
    std::set<std::string> done() {
        const EditorGuide* guide = running_guide(w.app());
        return guide ? guide->done : std::set<std::string>{};
    }
    testing::EditorWindow w;
};

TEST(ViewControls, TheWorkspaceSwitchPicksAndTicksColour) {
    struct Case {
        std::size_t segment;
        EditorWorkspace workspace;
        std::set<std::string> done;
    };
    // Only segments 1 and 3 tick a step. Segment 9 lies past the switch and ends in Edit, not in
    // the Audio set beforehand.
    const std::vector<Case> cases{
        {0, EditorWorkspace::Edit, {}},  {1, EditorWorkspace::Colour, {"colour"}},
        {2, EditorWorkspace::Audio, {}}, {3, EditorWorkspace::Captions, {"captions"}},
        {9, EditorWorkspace::Edit, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        Fixture f;
        f.w.run([&](EditorCx& cx) {
            // Starting in Audio makes segment 2 a pick of the current workspace, which must still
            // ask for a frame.
            cx.editor.workspace = EditorWorkspace::Audio;
            on_workspace_pick(cx, c.segment);
        });
        EXPECT_EQ(f.w.editor().workspace, c.workspace);
        EXPECT_EQ(f.done(), c.done);
        EXPECT_TRUE(f.w.window->frame_requested());
    }
}

// The top bar's switch in the window runs the same step, so the guide's ticks come with a click.
TEST(ViewControls, AClickOnTheTopBarsColourSegmentTicksTheGuide) {
    Fixture f;
    f.w.window->resize({1440, 900});
    f.w.window->settle();
    const auto bounds = testing::dump_bounds(f.w.window->dump(), "workspace/1");
    ASSERT_TRUE(bounds);
    // The bounds are x, y, width and height, so {100, 10, 80, 20} would be clicked at its middle,
    // (140, 20).
    f.w.window->simulate_click(platform::ui::Point{float((*bounds)[0] + (*bounds)[2] / 2),
                                                   float((*bounds)[1] + (*bounds)[3] / 2)});
    f.w.window->settle();
    EXPECT_EQ(f.w.editor().workspace, EditorWorkspace::Colour);
    EXPECT_EQ(f.done(), std::set<std::string>{"colour"});
}

TEST(ViewControls, TabsAndToolsTakeTheOfferedValueOrOnlyDrawAgain) {
    // The index counts positions in this list, not tab values: index 2 gives tab 3. Value 1 is
    // left out, so finding it afterwards proves the tab was not touched.
    const std::array<std::uint8_t, 3> tabs{0, 2, 3};
    const std::vector<PaletteTool> tools = shown_tools(true);
    struct Case {
        const char* name;
        std::size_t index;
        std::uint8_t inspector_tab;
        EditorTool tool;
    };
    // The same index goes to both handlers. Index 3 is past the three tabs, so tab 1 stays, yet it
    // still picks tools[3]; index 10 changes neither. This needs at least four tools and at most
    // ten.
    const std::vector<Case> cases{
        {"the second offered", 1, 2, tools[1].tool},
        {"the last offered", 2, 3, tools[2].tool},
        {"beyond the tabs", 3, 1, tools[3].tool},
        {"beyond both", 10, 1, EditorTool::Hand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The Markers tab (3) is offered in the advanced mode only; the inspector's render turns
        // it back into Clip in the simple mode.
        ui::set_advanced_mode(true, f.w.app());
        f.w.run([&](EditorCx& cx) {
            cx.editor.inspector_tab = 1;
            cx.editor.tool = EditorTool::Hand;
        });
        f.w.window->settle();
        f.w.run([&](EditorCx& cx) { on_inspector_tab_click(cx, tabs, c.index); });
        EXPECT_TRUE(f.w.window->frame_requested());
        // Settles between the two handlers, so the second expectation cannot be met by the first
        // one's request.
        f.w.window->settle();
        f.w.run([&](EditorCx& cx) { on_tool_pick(cx, tools, c.index); });
        EXPECT_TRUE(f.w.window->frame_requested());
        EXPECT_EQ(f.w.editor().inspector_tab, c.inspector_tab);
        EXPECT_EQ(f.w.editor().tool, c.tool);
    }
}

// The switch forgets the last frame request, so the monitor shown next is asked for even when
// nothing played (a stop of playback forgets it on its own).
TEST(ViewControls, TheMonitorSwitchStopsPlaybackPicksTheMonitorAndAsksForItsFrame) {
    for (const bool playing : {true, false})
        for (const std::size_t choice : {0u, 1u, 2u}) {
            SCOPED_TRACE("choice " + std::to_string(choice) + (playing ? ", playing" : ""));
            Fixture f;
            f.w.run([&](EditorCx& cx) {
                if (playing) cx.editor.playback.start_instant = cx.app().now();
                // Filled by hand, so an empty value afterwards can only come from the pick, also
                // when nothing played.
                cx.editor.frame_request.last = monitor::FrameRequestKey{};
                on_monitor_pick(cx, choice);
                // Checked within the same run, before a later draw could record a new request.
                EXPECT_FALSE(cx.editor.frame_request.last);
            });
            EXPECT_FALSE(f.w.editor().playing());
            // Choice 0 shows the source; 1 and 2 both clear source_shown.
            EXPECT_EQ(f.w.editor().active_document()->source_shown, choice == 0);
        }
}

TEST(ViewControls, TheHelpButtonOpensAndClosesTheHelpColumn) {
    Fixture f;
    // One fixture serves both turns, as the second toggle has to undo the first.
    for (const bool shown : {true, false}) {
        f.w.run([](EditorCx& cx) { toggle_help_panel(cx); });
        EXPECT_EQ(f.w.editor().help_shown, shown);
        EXPECT_TRUE(f.w.window->frame_requested());
        f.w.window->settle();
    }
}

}  // namespace
}  // namespace vantor_app::editor
