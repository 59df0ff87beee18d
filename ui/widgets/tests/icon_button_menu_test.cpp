/*
 * Drives icon buttons and menus in a test window and judges them by three views of the drawn
 * frame: the node dump with its styles and accessible texts, the scene's quads and sprites, and
 * the texts drawn. Builders run again for later frames, so what handlers record lives behind
 * shared pointers that the test reads afterwards. After input the tests settle the window before
 * they look, as the dump and the scene describe the last frame drawn. Tooltips depend on time,
 * which the tests advance by hand on the app's clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/kit/theme.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/menu.hpp"
#include "widget_window.hpp"

namespace ui::widgets {

// The action has to be a named type at namespace level, because the buttons carry an instance of
// it and the parent element picks its handler by that type.
LUMORA_ACTIONS(widgets_test, Ping)

namespace {

using namespace ui::widgets::testing;
using namespace std::chrono_literals;
namespace pui = platform::ui;
using platform::kit::Theme;
using platform::kit::ThemeKey;

// Counts clicks and dispatched actions apart, so a test can tell which of the two routes a press
// took.
struct Hit {
    int clicks = 0;
    int actions = 0;
};

// Selected and disabled at once must show both: the fill of the first and the faded icon of the
// second.
TEST(IconButton, SelectedAndDisabledShowsTheFillAndTheDimmedIcon) {
    WidgetApp w;
    pui::TestWindow window = open_tree(w, {200, 80}, [](pui::Window&, pui::App&) {
        return pui::div().p(20).child(
            IconButton("lock", "lock").selected().disabled().tooltip("Lock"));
    });
    const Theme& theme = Theme::global(w.app());
    const pui::Hsla fg = theme.colour(ThemeKey::Foreground);
    const pui::Hsla muted = theme.colour(ThemeKey::MutedForeground);
    const base::JsonObject* node = find_node(window.dump(), "lock");
    ASSERT_NE(node, nullptr);
    const base::JsonObject* style = node->find("style")->as_object();
    // A disabled button sets no cursor of its own, which the dump shows as a missing entry and not
    // as a default value.
    EXPECT_EQ(style->find("cursor"), nullptr);
    bool selected_fill = false;
    // The fill may be any quad of the scene, so all are searched for the foreground at 12 % of its
    // own alpha; an opaque foreground gives alpha 0.12.
    for (const pui::Quad* q : window.scene().all<pui::Quad>())
        selected_fill |= q->background.solid == fg.with_alpha(fg.a * 0.12f);
    EXPECT_TRUE(selected_fill);
    const auto sprites = window.scene().all<pui::MonoSprite>();
    // The icon is the sole sprite in this window; stopping here on another count keeps the index
    // below in range.
    ASSERT_EQ(sprites.size(), 1u);
    // Being disabled wins over being selected for the icon: it takes the muted colour at 45 % of
    // its alpha, not the foreground.
    EXPECT_EQ(sprites[0]->color, muted.with_alpha(muted.a * 0.45f));
    EXPECT_EQ(pui::dump_accessible_text(node, "role"), "button");
    EXPECT_EQ(pui::dump_accessible_text(node, "label"), "Lock");
    EXPECT_EQ(pui::dump_accessible_flag(node, "disabled"), true);
}

// The first button has both a click handler and an action, the second an action alone. The parent
// counts the actions that reach it.
TEST(IconButton, OnClickBeatsTheActionAndAnActionAloneIsDispatched) {
    WidgetApp w;
    auto hit = std::make_shared<Hit>();
    // The builder stores the parent's focus handle here, which lets the test focus the parent once
    // the window is open.
    auto host = std::make_shared<pui::FocusHandle>();
    pui::TestWindow window = open_tree(w, {200, 80}, [hit, host](pui::Window& win, pui::App&) {
        *host = win.keyed_focus_handle("host");
        return pui::div()
            .track_focus(*host)
            .p(20)
            .flex_row()
            .on_action<Ping>([hit](const Ping&, pui::Window&, pui::App&) { ++hit->actions; })
            .child(IconButton("both", "play")
                       .action(std::make_unique<Ping>())
                       .on_click([hit](const pui::ClickEvent&, pui::Window&, pui::App&) {
                           ++hit->clicks;
                       }))
            .child(IconButton("action", "pause").action(std::make_unique<Ping>()));
    });
    window.window().focus(*host);  // the action goes along the focus path
    // The new focus needs a drawn frame before the clicks rely on it.
    window.settle();
    click(window, "both");
    window.settle();
    EXPECT_EQ(hit->clicks, 1);
    // Zero is the point of the first half: with a click handler present the action must not be
    // sent as well.
    EXPECT_EQ(hit->actions, 0);
    click(window, "action");
    window.settle();
    EXPECT_EQ(hit->actions, 1);
}

// Follows one tooltip through showing, hiding on a press, staying hidden, and coming back after
// the pointer has left and returned.
TEST(IconButton, TooltipBeatsTipAndAPressHidesItUntilThePointerLeaves) {
    WidgetApp w;
    pui::TestWindow window = open_tree(w, {300, 200}, [](pui::Window&, pui::App&) {
        return pui::div().p(20).child(IconButton("cut", "scissors")
                                          .tooltip("Razor")
                                          .tip({"Blade tool", "Cuts clips", {}, {}}));
    });
    const pui::Point at = centre_of(window, "cut");
    window.simulate_mouse_move(at);
    window.settle();
    // Passes the tooltip's delay on the test clock without real waiting: the clock moves, the due
    // tasks run, and settle() then draws what they changed.
    w.test.advance_clock(600ms);
    w.test.run_until_parked();
    window.settle();
    auto texts = drawn_texts(window);
    EXPECT_NE(std::ranges::find(texts, "Razor"), texts.end());
    EXPECT_EQ(std::ranges::find(texts, "Blade tool"), texts.end());
    window.simulate_mouse_down(at);
    window.simulate_mouse_up(at);
    window.settle();
    // The pointer has not moved since the press, so waiting the same 600 ms again must not bring
    // the tooltip back.
    w.test.advance_clock(600ms);
    w.test.run_until_parked();
    window.settle();
    texts = drawn_texts(window);
    EXPECT_EQ(std::ranges::find(texts, "Razor"), texts.end());
    // This point is inside the window but off the button. The frame drawn here lets the button
    // notice that the pointer left, without which the return below would count as the same stay.
    window.simulate_mouse_move({290, 190});
    window.settle();
    window.simulate_mouse_move(at);
    window.settle();
    w.test.advance_clock(600ms);
    w.test.run_until_parked();
    window.settle();
    texts = drawn_texts(window);
    EXPECT_NE(std::ranges::find(texts, "Razor"), texts.end());
}

}  // namespace
}  // namespace ui::widgets

namespace ui::components::menu {
namespace {

using namespace ui::widgets::testing;
namespace pui = platform::ui;

// Both menus fit beside each other, 20 + 200 + 20 + 360 = 600 of 800 px, so the widths come from
// the menu's own limits and not from the window.
TEST(Menu, AnEmptyMenuIs200WideAndALongLabelStopsAt360WithTheCapWhole) {
    WidgetApp w;
    pui::TestWindow window = open_tree(w, {800, 300}, [](pui::Window&, pui::App&) {
        return pui::div()
            .p(20)
            .flex_row()
            .items_start()
            .gap(20)
            .child(pui::div().id("empty").child(Menu{}))
            .child(pui::div().id("long").child(Menu{}.item(
                {"export", "Export the selected range of the active sequence as a movie file",
                 "secondary-shift-e", nullptr, std::nullopt, false, false})));
    });
    EXPECT_EQ(bounds_of(window, "empty")[2], 200);
    EXPECT_EQ(bounds_of(window, "long")[2], 360);
    // The label has to give way to the shortcut: some text ends in an ellipsis while
    // "secondary-shift-e" is still drawn in full as Ctrl+Shift+E.
    bool shortened = false, cap = false;
    for (const std::string& t : drawn_texts(window)) {
        shortened |= t.ends_with("…");
        cap |= t == "Ctrl+Shift+E";
    }
    EXPECT_TRUE(shortened);
    EXPECT_TRUE(cap);
}

TEST(Menu, LabelsAlignWithAndWithoutIconsAndDisabledRowsIgnoreClicks) {
    WidgetApp w;
    auto chosen = std::make_shared<std::vector<std::string>>();
    pui::TestWindow window = open_tree(w, {400, 300}, [chosen](pui::Window&, pui::App&) {
        // The id is captured by value, since the handler runs long after the builder has returned.
        auto pick = [chosen](std::string id) {
            return menu_handler([chosen, id](pui::Window&, pui::App&) { chosen->push_back(id); });
        };
        return pui::div().p(20).child(
            Menu{}
                .item({"cut", "Cut", "secondary-x", pick("cut"), "scissors", false, false})
                .item({"copy", "Copy", std::nullopt, pick("copy"), std::nullopt, false, false})
                .separator()
                .separator()
                .item({"delete", "Delete", std::nullopt, pick("delete"), "trash", true, true}));
    });
    // Cut has an icon and Copy has none, yet their labels start at the same x, so the icon's
    // column is kept free in rows without one.
    EXPECT_EQ(bounds_of(window, "cut/label")[0], bounds_of(window, "copy/label")[0]);
    // A row is 32 px high and a separator takes 9, and two in a row are both kept: with Copy at y
    // 60, Delete starts at 60 + 32 + 9 + 9 = 110.
    EXPECT_EQ(bounds_of(window, "copy")[1] + 32 + 9 + 9, bounds_of(window, "delete")[1]);
    // The disabled row is clicked first, so the later click on Copy also proves that the menu
    // still responds after it.
    click(window, "delete");
    window.settle();
    click(window, "copy");
    window.settle();
    EXPECT_EQ(*chosen, std::vector<std::string>{"copy"});
    const base::JsonObject* disabled = find_node(window.dump(), "delete");
    EXPECT_EQ(disabled->find("style")->as_object()->find("cursor"), nullptr);
    EXPECT_EQ(pui::dump_accessible_text(disabled, "role"), "menu item");
    EXPECT_EQ(pui::dump_accessible_flag(disabled, "disabled"), true);
    // An enabled row leaves the flag out altogether, hence nullopt and not false.
    EXPECT_EQ(pui::dump_accessible_flag(find_node(window.dump(), "copy"), "disabled"),
              std::nullopt);
}

}  // namespace
}  // namespace ui::components::menu
