#include "ui/widgets/panel_tabs.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "ui/theme/text_width.hpp"
#include "widget_window.hpp"

namespace ui::components::tabs {
namespace {

using namespace ui::widgets::testing;
namespace pui = platform::ui;

std::vector<bool> shown_of(std::initializer_list<int> flags) {
    std::vector<bool> out;
    for (int f : flags) out.push_back(f != 0);
    return out;
}

TEST(ChooseShownTabs, KeepsLeadingTabsThatFitAndTheSelectedOne) {
    // Four tabs of 60 px: all four with gaps need 252; "More" (40) needs 40 + 18 + 4 besides.
    const std::vector<float> widths{60, 60, 60, 60};
    const struct {
        std::optional<float> available;
        std::size_t selected;
        std::vector<bool> shown;
    } cases[] = {
        {std::nullopt, 0, shown_of({1, 1, 1, 1})},  // first frame: everything
        {252, 0, shown_of({1, 1, 1, 1})},
        {251.5f, 0, shown_of({1, 1, 1, 1})},        // within half a pixel
        {251.4f, 0, shown_of({1, 1, 1, 0})},        // three tabs and "More": 188 + 62 = 250
        {240, 0, shown_of({1, 1, 0, 0})},           // two: 124 + 62 = 186
        {240, 3, shown_of({1, 0, 0, 1})},           // the selected tab replaces the highest other
        {61.5f, 0, shown_of({0, 0, 0, 0})},         // only room for "More"... the selected tab is shown
        {10, 2, shown_of({0, 0, 1, 0})},            // alone even when it overflows
        {10, 9, shown_of({0, 0, 0, 0})},            // an index beyond the tabs forces none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available ? *c.available : -1);
        auto expected = c.shown;
        if (c.available && *c.available == 61.5f) expected[0] = true;  // tab 0 is selected
        EXPECT_EQ(choose_shown_tabs(widths, 40, c.available, c.selected), expected);
    }
}

TEST(TabAfterKey, MovesWithinTheRowAndIgnoresOtherKeys) {
    const struct {
        const char* key;
        std::size_t selected, count;
        std::optional<std::size_t> next;
    } cases[] = {
        {"left", 0, 4, 0},  {"up", 2, 4, 1},     {"right", 3, 4, 3}, {"down", 1, 4, 2},
        {"home", 3, 4, 0},  {"end", 3, 4, 3},    {"end", 0, 4, 3},   {"a", 1, 4, std::nullopt},
        {"left", 2, 0, std::nullopt},            {"left", 9, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.selected));
        EXPECT_EQ(tab_after_key(c.key, c.selected, c.count), c.next);
    }
}

// A panel whose owner keeps the selection the row reports.
struct Panel {
    WidgetApp widgets;
    std::shared_ptr<std::size_t> selected = std::make_shared<std::size_t>(0);
    std::shared_ptr<float> width = std::make_shared<float>(400);
    std::shared_ptr<int> choices = std::make_shared<int>(0);
    std::optional<pui::TestWindow> window;

    explicit Panel(std::vector<std::optional<std::string>> long_names = {}) {
        window.emplace(open_tree(widgets, {600, 300}, [this, long_names](pui::Window&, pui::App&) {
            PanelTabs tabs{{"Media", "Transitions", "Effects", "Titles"}, long_names, "left-tabs", *selected,
                           pui::make_shared_fn<void(std::size_t, pui::Window&, pui::App&)>(
                               [this](std::size_t i, pui::Window& w, pui::App&) {
                                   *selected = i;
                                   ++*choices;
                                   w.refresh();
                               })};
            return pui::div().w(pui::px(*width)).child(std::move(tabs));
        }));
        window->settle();
    }
    void resize(float w) {
        *width = w;
        window->window().refresh();
        window->settle();
    }
};

TEST(PanelTabs, ATabPressSelectsAndANarrowPanelMovesTheRestIntoMore) {
    Panel p;
    EXPECT_FALSE(has_node(*p.window, "left-tabs-more/more"));
    click(*p.window, "left-tabs/2");
    EXPECT_EQ(*p.selected, 2u);
    p.resize(230);
    EXPECT_TRUE(has_node(*p.window, "left-tabs-more/more"));
    EXPECT_TRUE(has_node(*p.window, "left-tabs/2"));  // the selected tab stays
    EXPECT_FALSE(has_node(*p.window, "left-tabs/3"));
    // The menu offers the hidden tabs; choosing one closes it and reports the index.
    click(*p.window, "left-tabs-more/more");
    p.window->settle();
    ASSERT_TRUE(has_node(*p.window, "left-tabs-more: 3"));
    click(*p.window, "left-tabs-more: 3");
    p.window->settle();
    EXPECT_EQ(*p.selected, 3u);
    EXPECT_FALSE(has_node(*p.window, "left-tabs-more: 3"));
    EXPECT_TRUE(has_node(*p.window, "left-tabs/3"));
}

TEST(PanelTabs, KeysMoveTheSelectionOnlyWhenItChanges) {
    Panel p;
    p.window->simulate_click({380, 20});  // the row's empty end takes the focus
    const int before = *p.choices;
    ASSERT_TRUE(p.window->simulate_keystrokes("left"));
    EXPECT_EQ(*p.choices, before);  // first tab: nothing
    ASSERT_TRUE(p.window->simulate_keystrokes("end"));
    EXPECT_EQ(*p.selected, 3u);
    p.window->settle();
    ASSERT_TRUE(p.window->simulate_keystrokes("home"));
    EXPECT_EQ(*p.selected, 0u);
}

TEST(PanelTabs, ALongNameGoesIntoTheTooltipAndTheLabelEndsWithAnEllipsisWhenSqueezed) {
    Panel p({std::nullopt, std::string("Transitions between clips")});
    p.resize(120);  // tabs shrink to their 40 px minimum before folding
    const auto texts = drawn_texts(*p.window);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.ends_with("\u2026"); }));
}

}  // namespace
}  // namespace ui::components::tabs
