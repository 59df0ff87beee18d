/*
 * Renders the menu strip in a test window and checks its full, compact and empty forms by drawn
 * text, element ids and bounds. The menus are set on the application before the window opens,
 * because the strip takes them from there and not from an argument.
 */
#include "ui/chrome/menu_strip.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kit/menus.hpp"
#include "widget_window.hpp"

namespace ui::chrome {
namespace strip_test {
LUMORA_ACTIONS(strip_test, Open, Save, Undo)
}  // namespace strip_test

namespace {

using namespace ui::widgets::testing;
namespace pui = platform::ui;
namespace kit = platform::kit;

// File begins with a separator and has two in a row, and Edit begins with a system entry, which
// the first test expects not to be drawn.
std::vector<kit::Menu> sample_menus() {
    std::vector<kit::MenuItem> file;
    file.push_back(kit::MenuSeparator{});
    file.push_back(kit::MenuAction{"Open…", std::make_unique<strip_test::Open>()});
    file.push_back(kit::MenuSeparator{});
    file.push_back(kit::MenuSeparator{});
    file.push_back(kit::MenuAction{"Save", std::make_unique<strip_test::Save>()});
    std::vector<kit::MenuItem> edit;
    edit.push_back(kit::SystemMenu{"Services"});
    edit.push_back(kit::MenuAction{"Undo", std::make_unique<strip_test::Undo>()});
    std::vector<kit::Menu> menus;
    menus.push_back({"File", std::move(file)});
    menus.push_back({"Edit", std::move(edit)});
    return menus;
}

// The whole text must match, so "Open…" is found only with its ellipsis.
bool shows(const pui::TestWindow& window, std::string_view text) {
    const auto texts = drawn_texts(window);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(MenuStrip, OneButtonPerMenuOpensThatMenusEntries) {
    WidgetApp widgets;
    kit::set_menus(widgets.app(), sample_menus());
    pui::TestWindow window = open_tree(widgets, {600, 564}, [](pui::Window&, pui::App&) {
        return pui::div().flex_row().child(MenuStrip{});
    });
    EXPECT_TRUE(shows(window, "File"));
    EXPECT_TRUE(shows(window, "Edit"));
    const auto first = bounds_of(window, "app-menu-0");
    // Index 3 of the bounds is the height, index 2 the width.
    EXPECT_EQ(first[3], 28);
    // Ids count from zero, so this opens Edit. File's entries must stay hidden, which shows that
    // each button got its own items.
    click(window, "app-menu-1");
    window.settle();
    EXPECT_TRUE(shows(window, "Undo"));
    EXPECT_FALSE(shows(window, "Services"));
    EXPECT_FALSE(shows(window, "Open…"));
}

TEST(MenuStrip, TheCompactFormIsOneMenuButtonWithEveryMenuAsASubmenu) {
    WidgetApp widgets;
    kit::set_menus(widgets.app(), sample_menus());
    pui::TestWindow window = open_tree(widgets, {600, 564}, [](pui::Window&, pui::App&) {
        return pui::div().flex_row().child(MenuStrip{true});
    });
    // The titles are absent before the click and present after it, so they can only come from the
    // opened popup.
    EXPECT_FALSE(shows(window, "File"));
    // The compact button is an icon, so its name is read from the accessibility label and not from
    // drawn text.
    EXPECT_EQ(pui::dump_accessible_text(find_node(window.dump(), "app-menu"), "label"), "Menu");
    click(window, "app-menu");
    window.settle();
    EXPECT_TRUE(shows(window, "File"));
    EXPECT_TRUE(shows(window, "Edit"));
}

TEST(MenuStrip, WithoutMenusTheStripIsEmpty) {
    WidgetApp widgets;
    pui::TestWindow window = open_tree(widgets, {600, 200}, [](pui::Window&, pui::App&) {
        return pui::div().flex_row().child(pui::div().id("strip").child(MenuStrip{}));
    });
    EXPECT_FALSE(has_node(window, "app-menu-0"));
    // No menus are set here, and the strip must then take up no width at all.
    EXPECT_EQ(bounds_of(window, "strip")[2], 0);
}

}  // namespace
}  // namespace ui::chrome
