/*
 * Draws both kinds of settings row in a 360 px column and compares the bounds of their parts in
 * the window's JSON dump. Each row sits in a holder with an id, because child_bounds looks an
 * element up by id and then steps down to the row's own children: index 0 for the text, 1 for the
 * control's holder.
 */
#include "shell/settings/settings_rows.hpp"

#include <gtest/gtest.h>

#include "platform/ui/div.hpp"
#include "widget_window.hpp"

namespace shell::settings {
namespace {

namespace pui = platform::ui;
namespace wt = ui::widgets::testing;

// [x, y, w, h] of the index-th child of the element `id` in the dump.
std::array<float, 4> child_bounds(const pui::TestWindow& window, std::string_view id,
                                  std::size_t index) {
    const base::JsonObject* node = wt::find_node(window.dump(), id);
    EXPECT_NE(node, nullptr) << id;
    // The row is the only child of the holder that carries the id.
    const base::JsonObject* row = node->find("children")->as_array()->at(0).as_object();
    const base::JsonObject* child = row->find("children")->as_array()->at(index).as_object();
    const base::JsonArray& b = *child->find("bounds")->as_array();
    return {float(*b[0].as_double()), float(*b[1].as_double()), float(*b[2].as_double()),
            float(*b[3].as_double())};
}

// The control is 240 px wide, so 360 - 240 = 120 px remain beside it, less than the 180 px the
// text must get. The full row therefore has to put the control underneath.
TEST(SettingsRows, AWideControlWrapsBelowAndTheCompactRowKeepsOneLine) {
    wt::WidgetApp widgets;
    auto window = wt::open_tree(widgets, {360, 400}, [](pui::Window&, pui::App& app) {
        const auto control = [] {
            return pui::AnyElement(pui::div().w(pui::px(240)).h(pui::px(20)));
        };
        return pui::AnyElement(
            pui::div()
                .w(pui::px(360))
                .flex_col()
                .child(pui::div().id("wide").child(
                    build_settings_row("A label long enough to need its room",
                                       std::string("Its description"), control(), app)))
                .child(pui::div().id("compact").child(build_compact_settings_row(
                    "A label long enough to need its room", std::nullopt, control(), app))));
    });
    const auto text = child_bounds(window, "wide", 0);
    const auto holder = child_bounds(window, "wide", 1);
    EXPECT_GE(text[2], 180);
    // Index 1 is y and 3 is height: text at y 10 with height 40 puts the control at exactly 58.
    EXPECT_EQ(holder[1], text[1] + text[3] + 8);
    const auto compact_text = child_bounds(window, "compact", 0);
    const auto compact_holder = child_bounds(window, "compact", 1);
    // Index 0 is x and 2 is width, so this holds only when the control sits to the right of the
    // text.
    EXPECT_EQ(compact_holder[0], compact_text[0] + compact_text[2] + 16);
}

}  // namespace
}  // namespace shell::settings
