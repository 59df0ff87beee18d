// The editor without a pointer: Tab walks its controls from the top bar on, each a named control
// for a screen reader that wears the focus ring while it has the focus; Enter and Space press
// the focused button and the arrows choose a panel's tab; F1 shows the help and F10 the main
// menu, whose Escape hands the focus back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "editor_key_probe.hpp"
#include "editor_window_fixture.hpp"
#include "panel_dump.hpp"
#include "project_builder.hpp"
#include "shell/menus/app_menus.hpp"
#include "ui/theme/colours.hpp"
#include "vantor_app/editor/state/actions.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ai::testing::ProjectBuilder;
using base::Time;

// Clip 10 on V1 and its sound on A1; the playhead at 1 s.
document::Project one_clip_project() {
    ProjectBuilder b;
    b.add(5, 30, Time{0, 1}, Time{4, 1});
    b.add(2, 10, Time{0, 1}, Time{4, 1});
    return b.build();
}

// A focused control as a screen reader finds it.
struct Stop {
    pui::Role role = pui::Role::Generic;
    std::string label;
    pui::Bounds bounds;
    friend bool operator==(const Stop& a, const Stop& b) {
        return a.role == b.role && a.label == b.label;
    }
};

std::ostream& operator<<(std::ostream& out, const Stop& s) {
    return out << pui::role_name(s.role) << " '" << s.label << "'";
}

struct FocusWindow {
    testing::EditorWindow w;
    FocusWindow() {
        testing::bind_as_the_bootstrap_does(w.app());
        shell::build_app_menus(w.app());
        w.window->resize({1440, 900});
        w.open(one_clip_project());
        w.run([](EditorCx& cx) { cx.editor.active_document()->playhead = Time{1, 1}; });
        w.window->settle();
    }
    const Editor& editor() { return w.editor(); }
    void press(std::string_view keys) {
        ASSERT_TRUE(w.window->simulate_keystrokes(keys)) << keys;
        w.window->settle();
    }
    // The node that has the keyboard focus; none when it has no accessibility record.
    std::optional<Stop> focused() {
        const auto& tree = w.window->window().accessibility_tree();
        if (!tree) return std::nullopt;
        for (const pui::AccessibilityNode& node : tree->nodes())
            if (node.focused) return Stop{node.props.role, node.props.label, node.bounds};
        return std::nullopt;
    }
    // Whether the focus ring is painted around the box, or (a tab list's) inside it.
    bool ring_at(const Stop& at) {
        const pui::Hsla ring = ui::theme_colours(w.app()).focus_ring;
        const pui::Bounds& b = at.bounds;
        const auto near = [](float x, float y) { return std::abs(x - y) < 1; };
        for (const pui::Shadow* s : w.window->scene().all<pui::Shadow>()) {
            if (s->shadow.color != ring) continue;
            const pui::Bounds& r = s->bounds;
            if (at.role == pui::Role::TabList) {
                if (r.left() >= b.left() + 4 && r.right() <= b.right() - 4 &&
                    r.top() >= b.top() + 4 && r.bottom() <= b.bottom() - 4)
                    return true;
            } else if (near(r.origin.x, b.origin.x) && near(r.origin.y, b.origin.y) &&
                       near(r.size.width, b.size.width) && near(r.size.height, b.size.height)) {
                return true;
            }
        }
        return false;
    }
    // Tab from the window's root until the focus comes back to the first stop.
    std::vector<Stop> walk() {
        w.window->window().focus(editor().root_focus);
        w.window->settle();
        std::vector<Stop> stops;
        for (int i = 0; i < 200; ++i) {
            press("tab");
            const std::optional<Stop> at = focused();
            EXPECT_TRUE(at) << "Tab " << i + 1 << " focused an element a screen reader cannot find";
            if (!at) break;
            if (!stops.empty() && *at == stops.front()) break;
            EXPECT_FALSE(at->label.empty()) << "Tab " << i + 1 << " reached a " << *at;
            if (at->role == pui::Role::Button || at->role == pui::Role::TabList ||
                at->role == pui::Role::RadioGroup) {
                EXPECT_TRUE(ring_at(*at)) << *at << " wears no ring";
            }
            stops.push_back(*at);
        }
        return stops;
    }
};

bool in_order(const std::vector<Stop>& walk, const std::vector<Stop>& wanted) {
    auto at = walk.begin();
    for (const Stop& want : wanted) {
        at = std::find(at, walk.end(), want);
        if (at == walk.end()) return false;
    }
    return true;
}

Stop button(std::string label) { return {pui::Role::Button, std::move(label), {}}; }

// The top bar left to right, then the left panel, the monitor, the inspector, the tool row and
// the timeline with its track headers.
TEST(EditorFocusWalk, TabNamesEachControlFromTheTopBarOnAndRingsIt) {
    FocusWindow f;
    const std::vector<Stop> stops = f.walk();
    const std::vector<Stop> top_bar{button("Menu"),
                                    button("Home"),
                                    button("Undo"),
                                    button("Redo"),
                                    {pui::Role::RadioGroup, "Workspace", {}},
                                    {pui::Role::RadioGroup, "Interface", {}},
                                    button("Help"),
                                    button("Export"),
                                    {pui::Role::TabList, "Media", {}}};
    ASSERT_GE(stops.size(), top_bar.size());
    EXPECT_EQ(std::vector<Stop>(stops.begin(), stops.begin() + top_bar.size()), top_bar);
    const std::vector<Stop> later{{pui::Role::TabList, "Media", {}},
                                  button("Previous frame"),
                                  button("Play"),
                                  button("Next frame"),
                                  {pui::Role::TabList, "Clip", {}},
                                  {pui::Role::RadioGroup, "Tools", {}},
                                  button("Snap"),
                                  button("Zoom out"),
                                  button("Show everything"),
                                  button("Zoom in"),
                                  {pui::Role::Generic, "Timeline", {}},
                                  button("Mute"),
                                  button("Solo")};
    EXPECT_TRUE(in_order(stops, later)) << ::testing::PrintToString(stops);
}

TEST(EditorFocusWalk, EnterAndSpacePressTheFocusedButton) {
    FocusWindow f;
    f.w.window->window().dispatch_action(vantor::AddVideoTrack{});
    f.w.window->settle();
    const auto steps = [&] { return f.editor().active_document()->edits.history.current(); };
    ASSERT_EQ(steps(), 1u);
    f.w.window->window().focus(f.editor().root_focus);
    ASSERT_TRUE(testing::tab_to(*f.w.window, "undo"));
    f.press("enter");
    EXPECT_EQ(steps(), 0u) << "Enter on Undo undoes";
    ASSERT_TRUE(testing::tab_to(*f.w.window, "redo"));
    f.press("space");
    EXPECT_EQ(steps(), 1u) << "Space on Redo redoes";
    EXPECT_TRUE(testing::dump_focused(f.w.window->dump(), "redo")) << "the focus stays";
}

// Whether a screen reader hears Undo and Redo as usable: a disabled node has no "enabled" state.
TEST(EditorFocusWalk, UndoAndRedoSayWhenTheyCannotBeUsed) {
    FocusWindow f;
    const auto disabled = [&](const char* id) {
        const base::JsonObject* node = testing::dump_node(f.w.window->dump(), id);
        EXPECT_EQ(node ? pui::dump_accessible_text(node, "role") : std::nullopt, "button") << id;
        return node && pui::dump_accessible_flag(node, "disabled").value_or(false);
    };
    EXPECT_TRUE(disabled("undo")) << "nothing to undo";
    EXPECT_TRUE(disabled("redo"));
    f.w.window->window().dispatch_action(vantor::AddVideoTrack{});
    f.w.window->settle();
    EXPECT_FALSE(disabled("undo"));
    EXPECT_TRUE(disabled("redo"));
    f.w.window->window().focus(f.editor().root_focus);
    ASSERT_TRUE(testing::tab_to(*f.w.window, "undo"));
    f.press("enter");
    EXPECT_TRUE(disabled("undo"));
    EXPECT_FALSE(disabled("redo"));
}

TEST(EditorFocusWalk, TheArrowsChooseTheLeftPanelsTab) {
    FocusWindow f;
    f.w.window->window().focus(f.editor().root_focus);
    ASSERT_TRUE(testing::tab_to(*f.w.window, "left-tabs"));
    const std::uint8_t first = f.editor().left_panel_tab;
    f.press("right");
    EXPECT_NE(f.editor().left_panel_tab, first);
    ASSERT_TRUE(f.focused());
    EXPECT_EQ(f.focused()->role, pui::Role::TabList);
    EXPECT_NE(f.focused()->label, "Media") << "named by the tab it shows";
    f.press("home");
    EXPECT_EQ(f.editor().left_panel_tab, first);
}

TEST(EditorFocusWalk, F1ShowsAndHidesTheHelpFromTheTimeline) {
    FocusWindow f;
    f.w.window->window().focus(f.editor().editing_focus);
    f.press("f1");
    EXPECT_TRUE(f.editor().help_shown);
    EXPECT_TRUE(testing::dump_node(f.w.window->dump(), "help-column"));
    f.press("f1");
    EXPECT_FALSE(f.editor().help_shown);
}

// The main menu's entries as a screen reader finds them.
std::vector<std::string> menu_items(FocusWindow& f) {
    std::vector<std::string> items;
    if (const auto& tree = f.w.window->window().accessibility_tree())
        for (const pui::AccessibilityNode& node : tree->nodes())
            if (node.props.role == pui::Role::MenuItem) items.push_back(node.props.label);
    return items;
}

TEST(EditorFocusWalk, F10OpensTheMainMenuAndEscapeGivesTheFocusBack) {
    FocusWindow f;
    ASSERT_TRUE(testing::tab_to(*f.w.window, "timeline-area"));
    f.press("f10");
    const std::vector<std::string> items = menu_items(f);
    ASSERT_FALSE(items.empty()) << "F10 opens the menu";
    EXPECT_FALSE(testing::dump_focused(f.w.window->dump(), "timeline-area"));
    // Its first entry is lit: Enter opens that submenu at once.
    f.press("enter");
    EXPECT_GT(menu_items(f).size(), items.size());
    f.press("escape escape");
    EXPECT_TRUE(menu_items(f).empty());
    EXPECT_TRUE(testing::dump_focused(f.w.window->dump(), "timeline-area"));
    // F10 again, and F10 once more closes it.
    f.press("f10");
    EXPECT_FALSE(menu_items(f).empty());
    f.press("f10");
    EXPECT_TRUE(menu_items(f).empty());
    EXPECT_TRUE(testing::dump_focused(f.w.window->dump(), "timeline-area"));
}

TEST(EditorFocusWalk, EnterOnTheMenuButtonOpensTheMenu) {
    FocusWindow f;
    f.w.window->window().focus(f.editor().root_focus);
    ASSERT_TRUE(testing::tab_to(*f.w.window, "app-menu"));
    f.press("enter");
    EXPECT_FALSE(menu_items(f).empty());
    f.press("escape");
    EXPECT_TRUE(menu_items(f).empty());
    EXPECT_TRUE(testing::dump_focused(f.w.window->dump(), "app-menu"));
}

}  // namespace
}  // namespace vantor_app::editor
