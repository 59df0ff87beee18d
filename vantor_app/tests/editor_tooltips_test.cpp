// Tooltips in the editor window: each shows next to the control the pointer rests on and inside
// the window, for a control at the window's right edge and for a media card, a row of a list.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <tuple>

#include "editor_window_fixture.hpp"
#include "project_builder.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using namespace std::chrono_literals;
using ai::testing::ProjectBuilder;
using testing::dump_bounds;
using testing::EditorWindow;

using DrawnRun = std::tuple<std::string, float, float>;

std::set<DrawnRun> drawn_runs(const pui::TestWindow& window) {
    std::set<DrawnRun> runs;
    for (const pui::GlyphRun* run : window.scene().all<pui::GlyphRun>())
        runs.emplace(run->line.text, run->origin.x, run->origin.y);
    return runs;
}

TEST(EditorTooltips, ATooltipSitsBelowThePointerInsideTheWindow) {
    const pui::Size size{1400, 900};
    for (const char* control : {"export", "media-100"}) {
        SCOPED_TRACE(control);
        EditorWindow w;
        w.window->resize(size);
        ProjectBuilder b;
        b.add(2, 7, {0, 1}, {4, 1});
        w.open(b.build());
        w.window->settle();
        const auto box = dump_bounds(w.window->dump(), control);
        ASSERT_TRUE(box);
        const pui::Point rest{float((*box)[0] + (*box)[2] / 2), float((*box)[1] + (*box)[3] / 2)};
        w.window->simulate_mouse_move(rest);
        w.window->settle();
        const std::set<DrawnRun> before = drawn_runs(*w.window);
        w.test.advance_clock(500ms);
        w.window->settle();

        std::size_t shown = 0;
        for (const pui::GlyphRun* run : w.window->scene().all<pui::GlyphRun>()) {
            if (before.contains({run->line.text, run->origin.x, run->origin.y})) continue;
            ++shown;
            SCOPED_TRACE(run->line.text);
            EXPECT_GE(run->origin.x, 0.f);
            EXPECT_LE(run->origin.x + run->line.width, size.width);
            EXPECT_GE(run->origin.y, rest.y);
            EXPECT_LE(run->origin.y, rest.y + 80);
            EXPECT_LE(run->origin.y + run->line_height, size.height);
        }
        EXPECT_GT(shown, 0u);
    }
}

}  // namespace
}  // namespace vantor_app::editor
