// The editor window's long lists, the History and the caption list, from the keyboard: Tab and
// Shift+Tab reach rows not built yet and scroll them, and their panel, into view, Up and Down
// move a row, a focused row scrolled away keeps the focus, Enter picks the row, and assistive
// technology reads the list with its row count.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "editor_key_probe.hpp"
#include "panel_dump.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/view_handlers.hpp"
#include "vantor_app/editor/views/panels/left_panel_model.hpp"

namespace vantor_app::editor {
namespace {

using testing::CommandWindow;
using testing::ProjectBuilder;
using testing::Time;
namespace doc = document;
namespace pui = platform::ui;

constexpr std::size_t rows = 10000;

struct ListCase {
    const char* name;
    ui::AppText label;     // the list's accessible name
    const char* row_id;    // its rows' element ids, numbered from 0
    const char* scroller;  // the panel's scrolling box around it
    // A window that shows the list with `rows` rows.
    std::function<std::unique_ptr<CommandWindow>()> open;
    // What Enter on row r did.
    std::function<void(CommandWindow&, std::size_t r)> expect_picked;
};

// The window with the keys bound as the program binds them.
std::unique_ptr<CommandWindow> keyed(std::unique_ptr<CommandWindow> f) {
    testing::bind_as_the_bootstrap_does(f->w.app());
    return f;
}

std::unique_ptr<CommandWindow> history_of_steps() {
    auto f = keyed(std::make_unique<CommandWindow>());
    ui::set_advanced_mode(true, f->w.app());
    f->run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        const doc::Project project = tab.project();
        for (std::size_t i = 1; i < rows; ++i)
            tab.edits.history.push_step(ui::AppText::step_add_clip, project, {}, {});
        cx.editor.left_panel_tab = panels::left_tab_history;
        cx.notify();
    });
    return f;
}

std::unique_ptr<CommandWindow> captions_of_cues() {
    ProjectBuilder b;
    std::vector<doc::Caption> cues;
    for (std::int64_t i = 0; i < std::int64_t(rows); ++i)
        cues.push_back({Time{i}, Time{i + 1}, "cue " + std::to_string(i), std::nullopt});
    b.sequence().captions = doc::captions_to_shared_list(std::move(cues));
    auto f = keyed(std::make_unique<CommandWindow>(b));
    f->command(on_show_captions);
    return f;
}

const ListCase lists[] = {
    {"history", ui::AppText::panel_history, "history", "left-scroll", history_of_steps,
     [](CommandWindow& f, std::size_t r) { EXPECT_EQ(f.steps(), r); }},
    {"captions", ui::AppText::workspace_captions, "caption-text", "right-scroll", captions_of_cues,
     [](CommandWindow& f, std::size_t r) { EXPECT_EQ(f.tab().playhead, Time{std::int64_t(r)}); }},
};

// The list as assistive technology reads it: its row count and the row holding the focus.
struct ListFocus {
    pui::Bounds box;
    std::optional<std::size_t> count;
    std::optional<std::size_t> row;
    bool in_view = false;   // the focused row lies inside the list's box
    bool in_panel = false;  // and inside the panel's scrolling box
};

ListFocus list_focus(CommandWindow& f, const ListCase& list) {
    f.w.window->settle();
    const pui::AccessibilityTree& tree = *f.w.window->window().accessibility_tree();
    const std::string label(ui::app_texts(list.label));
    ListFocus out;
    std::optional<std::size_t> node;
    for (std::size_t i = 0; i < tree.nodes().size(); ++i) {
        const pui::AccessibilityProps& props = tree.nodes()[i].props;
        if (props.role == pui::Role::List && props.label == label) node = i;
    }
    if (!node) return out;
    const pui::Bounds box = tree.nodes()[*node].bounds;
    out.box = box;
    out.count = tree.nodes()[*node].props.item_count;
    for (std::size_t i = 0; i < tree.nodes().size(); ++i) {
        if (!tree.nodes()[i].focused) continue;
        for (std::optional<std::size_t> at = i; at; at = tree.nodes()[*at].parent) {
            const pui::AccessibilityNode& item = tree.nodes()[*at];
            if (item.props.role != pui::Role::ListItem || item.parent != node) continue;
            out.row = item.props.item_index;
            out.in_view =
                item.bounds.top() >= box.top() &&
                item.bounds.top() + item.bounds.size.height <= box.top() + box.size.height;
            const std::optional<std::vector<double>> panel =
                testing::dump_bounds(f.w.window->dump(), list.scroller);
            out.in_panel = panel && item.bounds.top() >= (*panel)[1] &&
                           item.bounds.top() + item.bounds.size.height <= (*panel)[1] + (*panel)[3];
        }
    }
    return out;
}

void press(CommandWindow& f, std::string_view keys) {
    ASSERT_TRUE(f.w.window->simulate_keystrokes(keys));
    f.w.window->settle();
}

// Presses `keys`, then expects the focus on row r, in view in the list and in its panel.
void expect_step(CommandWindow& f, const ListCase& list, std::string_view keys, std::size_t r) {
    press(f, keys);
    const ListFocus focus = list_focus(f, list);
    ASSERT_EQ(focus.row, r) << keys;
    EXPECT_TRUE(focus.in_view) << keys << " to row " << r;
    EXPECT_TRUE(focus.in_panel) << keys << " to row " << r;
}

TEST(ListKeys, TabShiftTabAndTheArrowsReachEveryRowOfALongList) {
    for (const ListCase& list : lists) {
        SCOPED_TRACE(list.name);
        const std::unique_ptr<CommandWindow> window = list.open();
        CommandWindow& f = *window;
        ASSERT_EQ(list_focus(f, list).count, rows);
        const std::size_t built = testing::dump_count_numbered(f.w.window->dump(), list.row_id);
        ASSERT_GT(built, 3u);
        ASSERT_LT(built, 100u);
        // Tab comes to the list at its first row, wherever the tab stops before it are.
        for (int tabs = 0; tabs < 300 && !list_focus(f, list).row; ++tabs) press(f, "tab");
        ASSERT_EQ(list_focus(f, list).row, 0u);
        // Past the rows built at first, then back onto rows built no longer.
        const std::size_t far = built + 20;
        for (std::size_t r = 1; r <= far; ++r) expect_step(f, list, "tab", r);
        EXPECT_FALSE(testing::dump_node(f.w.window->dump(), std::string(list.row_id) + "-0"));
        for (std::size_t r = far; r-- > far - built - 10;) expect_step(f, list, "shift-tab", r);
        const std::size_t at = far - built - 10;
        expect_step(f, list, "down", at + 1);
        expect_step(f, list, "up", at);
        expect_step(f, list, "up", at - 1);
        // Up at the first row stays there.
        for (std::size_t r = at - 1; r-- > 0;) expect_step(f, list, "up", r);
        expect_step(f, list, "up", 0);
        expect_step(f, list, "down", 1);
        expect_step(f, list, "enter", 1);
        list.expect_picked(f, 1);
    }
}

// The wheel scrolls the focused row far out of view: it keeps the focus, and Tab and Shift+Tab
// go on from it to rows not built, brought into view.
TEST(ListKeys, AFocusedRowScrolledAwayKeepsTheFocus) {
    for (const ListCase& list : lists) {
        SCOPED_TRACE(list.name);
        const std::unique_ptr<CommandWindow> window = list.open();
        CommandWindow& f = *window;
        for (int tabs = 0; tabs < 300 && !list_focus(f, list).row; ++tabs) press(f, "tab");
        expect_step(f, list, "down", 1);
        // The wheel over the panel brings the list's top to the panel's.
        const std::optional<std::vector<double>> panel =
            testing::dump_bounds(f.w.window->dump(), list.scroller);
        ASSERT_TRUE(panel);
        const pui::Point over_panel{float((*panel)[0] + (*panel)[2] / 2), float((*panel)[1] + 8)};
        f.w.window->simulate_scroll(
            over_panel,
            pui::ScrollDelta::pixels({0, float((*panel)[1]) - list_focus(f, list).box.top()}));
        const pui::Bounds box = list_focus(f, list).box;
        const pui::Point centre{box.left() + box.size.width / 2, box.top() + 40};
        for (const auto& [keys, from, to] : {std::tuple{"tab", 1u, 2u}, {"shift-tab", 2u, 1u}}) {
            for (int i = 0; i < 20; ++i) {
                f.w.window->simulate_scroll(centre, pui::ScrollDelta::pixels({0, -2000}));
                f.w.window->settle();
            }
            const ListFocus away = list_focus(f, list);
            EXPECT_EQ(away.row, from);
            EXPECT_FALSE(away.in_view);
            const std::string id = std::string(list.row_id) + "-";
            EXPECT_TRUE(testing::dump_focused(f.w.window->dump(), id + std::to_string(from)));
            EXPECT_FALSE(testing::dump_node(f.w.window->dump(), id + std::to_string(to)));
            expect_step(f, list, keys, to);
        }
    }
}

}  // namespace
}  // namespace vantor_app::editor
