/*
 * Tests in three layers how a row hides items that do not fit and offers them in a "more" menu.
 * The planning function gets widths and room as plain numbers, and the measuring record is checked
 * for which reports call for another frame. The last tests open a real row, where the first frame
 * measures with everything shown and a later one hides. They share a Row of settings that the
 * builder reads at each rebuild, so changing it takes effect after a refresh. Several also check
 * that no further frame is requested, since a plan that kept changing its own measurements would
 * redraw forever.
 */
#include "ui/widgets/overflow.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "widget_window.hpp"

namespace ui::components::overflow {
namespace {

using namespace ui::widgets::testing;
namespace pui = platform::ui;

// Makes a record that looks as if a frame had already been measured; without the flag the plan
// would hide nothing.
Measure measured(std::vector<std::optional<float>> widths, float available) {
    Measure m;
    m.widths = std::move(widths);
    m.measured = true;
    m.available = available;
    return m;
}

// With a gap of 8, three items of 100 need 316. Hiding one leaves 100 + 8 + 100 = 208 plus 36 for
// the more button and its gap, 244 in all, so 250 is enough and 200 is not.
TEST(OverflowPlan, HidesUntilTheRowFitsFromTheEndThatPacksAway) {
    const struct {
        std::vector<std::optional<float>> widths;
        // Items marked false stay in view whatever the room is; if the rest cannot make up for it,
        // the row is too wide.
        std::vector<bool> hideable;
        float available;
        // False hides from index 0 upwards, true from the last item downwards.
        bool from_end;
        std::vector<bool> hidden;
        // Set when the row still does not fit after everything hideable is gone, as with 244 px
        // needed and 200 available.
        bool too_wide;
    } cases[] = {
        {{100, 100, 100}, {true, true, true}, 250, false, {true, false, false}, false},  // 244 fits
        {{100, 100, 100}, {true, true, true}, 250, true, {false, false, true}, false},
        {{100, 100, 100},
         {true, true, true},
         315.5f,
         false,
         {false, false, false},
         false},  // 316 = +0.5
        {{100, 100, 100}, {true, true, true}, 315.4f, false, {true, false, false}, false},
        {{100, 100, 100}, {false, true, false}, 250, false, {false, true, false}, false},
        {{100, 100, 100}, {false, true, false}, 200, false, {false, true, false}, true},
        {{100, 100, 100}, {false, false, false}, 50, false, {false, false, false}, true},
        {{100, 100, 100}, {true, true, true}, 20, false, {true, true, true}, true},
        {{100, std::nullopt, 100}, {true, true, true}, 216, false, {false, false, false}, false},
        {{}, {}, 0, false, {}, false},
    };
    // Of the less obvious rows, the one with an unknown width needs at most 100 + 8 + 8 + 100 =
    // 216 when that item counts as nothing, so it hides none, and the empty row is not too wide
    // even in no room.
    for (const auto& c : cases) {
        const OverflowPlan plan =
            plan_overflow(measured(c.widths, c.available), c.hideable, 8, c.from_end);
        EXPECT_EQ(plan.hidden, c.hidden) << c.available;
        EXPECT_EQ(plan.too_wide, c.too_wide) << c.available;
    }
    // Widths alone are not enough: until the room has been measured the plan must show everything,
    // or items would vanish on a guess.
    Measure fresh;
    fresh.widths = {100, 100, 100};
    EXPECT_EQ(plan_overflow(fresh, {true, true, true}, 8, false).hidden,
              (std::vector<bool>{false, false, false}));
    // The same 244 as in the table, asked for directly: two items, the gap between them and 36 for
    // the button.
    EXPECT_EQ(overflow_total_width(std::vector<std::optional<float>>{100, 100, 100},
                                   {true, false, false}, 8),
              244);
}

// The record functions return whether something changed enough to need a new frame.
TEST(OverflowMeasure, ShrunkWidthsAreNotRecordedAndHalfPixelsAreNoChange) {
    Measure m;
    m.widths.resize(2);
    EXPECT_TRUE(m.record_item_width(0, 100, false));
    // A difference of exactly 0.5 is no change, and the stored 100 stays. Had 100.5 replaced it,
    // the 101 below would be just 0.5 away and would be ignored as well, letting a width creep
    // unnoticed.
    EXPECT_FALSE(m.record_item_width(0, 100.5f, false));
    EXPECT_TRUE(m.record_item_width(0, 101, false));
    // A row too wide even with everything hideable hidden shrinks its items: what they measure
    // then is not their width, and storing it would let the plan flip every frame.
    EXPECT_FALSE(m.record_item_width(1, 40, true));
    EXPECT_EQ(m.widths[1], std::nullopt);
    EXPECT_TRUE(m.record_item_width(5, 10, false));  // beyond the list: only a new frame
    EXPECT_EQ(m.widths.size(), 2u);
    // The first report counts as a change even when the room is 0, because it is what marks the
    // record as measured.
    EXPECT_TRUE(m.record_available_width(0));
    EXPECT_TRUE(m.measured);
    EXPECT_FALSE(m.record_available_width(0.5f));
    // Measured against the stored 0 this is 0.6, more than half a pixel; against an accepted 0.5
    // it would have been 0.1.
    EXPECT_TRUE(m.record_available_width(0.6f));
}

// The settings of one test row, shared between the test and the builder; the menu handlers add to
// the choices in the same object.
struct Row {
    float width = 200;
    std::size_t items = 3;
    bool panel = false;
    bool align_start = false;
    // When false, just item 1 gets a menu entry, and an item without an entry cannot be hidden.
    bool entries = true;
    std::optional<float> limit_x;
    std::vector<std::string> chosen;
};

// A fixed 100 by 28 px, so the arithmetic of the plan tests holds for the real row too. The id
// shows in the dump as item-0, item-1 and so on.
pui::AnyElement button_item(std::size_t i) {
    return pui::div()
        .id(pui::ElementId("item", std::int64_t(i)))
        .w(pui::px(100))
        .h(pui::px(28))
        .bg(pui::rgb(0x808080));
}

// Opens a window around one OverflowRow. Passing false for settle leaves out the frames that would
// fold the row, so that a test can look at the first one.
pui::TestWindow row_window(WidgetApp& w, std::shared_ptr<Row> row, bool settle = true) {
    return open_tree(
        w, {600, 300},
        [row](pui::Window&, pui::App&) {
            OverflowRow r("tools", 8, 0);
            for (std::size_t i = 0; i < row->items; ++i) {
                std::optional<menu::MenuItem> entry;
                if (row->entries || i == 1) {
                    const std::string id = "entry-" + std::to_string(i);
                    entry =
                        menu::MenuItem{id,
                                       "Tool " + std::to_string(i),
                                       std::nullopt,
                                       menu::menu_handler([row, id](pui::Window&, pui::App&) { row->chosen.push_back(id); }),
                                       std::nullopt,
                                       false,
                                       false};
                }
                // The row's setters are used on an rvalue and hand the row back, so each result
                // has to be assigned again.
                r = std::move(r).item(button_item(i), std::move(entry));
            }
            if (row->panel) {
                r = std::move(r).panel_builder(
                    pui::make_shared_fn<std::vector<pui::AnyElement>(pui::Window&, pui::App&)>(
                        [n = row->items](pui::Window&, pui::App&) {
                            // Builds a panel for each item, shown or hidden; picking the hidden
                            // ones is left to the row.
                            std::vector<pui::AnyElement> v;
                            for (std::size_t i = 0; i < n; ++i)
                                v.push_back(pui::div()
                                                .id(pui::ElementId("panel", std::int64_t(i)))
                                                .w(pui::px(40))
                                                .h(pui::px(20)));
                            return v;
                        }));
            }
            if (row->align_start) r = std::move(r).align_start();
            if (row->limit_x) r = std::move(r).limit_x(*row->limit_x);
            // The 10 px padding on both sides is added to the size here, so the row itself gets
            // exactly row->width by 28 px.
            return pui::div()
                .p(10)
                .w(pui::px(row->width + 20))
                .h(pui::px(48))
                .flex_row()
                .child(std::move(r));
        },
        settle);
}

// Looks inside the row's own group alone, because a match elsewhere in the window would not mean
// that the item is shown in the row. A missing group counts as not shown, so tests pair it with an
// item that must be there.
bool shown_in_group(const pui::TestWindow& window, std::size_t i) {
    const base::JsonObject* group = find_node(window.dump(), "tools-group");
    if (!group) return false;
    return find_node(base::JsonValue(*group), "item-" + std::to_string(i)) != nullptr;
}

// Hiding item 0 still needs 244 px; hiding item 1 too leaves 100 + 36 = 136, which fits into 140.
TEST(OverflowRow, FoldsIntoTheMoreMenuInIndexOrderAndAChoiceClosesFirst) {
    WidgetApp w;
    auto row = std::make_shared<Row>();
    row->width = 140;  // room for one item and the more button
    pui::TestWindow window = row_window(w, row);
    EXPECT_FALSE(shown_in_group(window, 0));
    EXPECT_FALSE(shown_in_group(window, 1));
    EXPECT_TRUE(shown_in_group(window, 2));
    // The plan has come to rest: the narrower content did not trigger another measurement.
    EXPECT_FALSE(window.frame_requested());
    click(window, "tools-more-button");
    window.settle();
    EXPECT_TRUE(has_node(window, "entry-0"));
    EXPECT_LT(bounds_of(window, "entry-0")[1], bounds_of(window, "entry-1")[1]);
    // Item 2 is visible in the row, so the menu must not offer it a second time.
    EXPECT_FALSE(has_node(window, "entry-2"));
    click(window, "entry-1");
    window.settle();
    EXPECT_EQ(row->chosen, std::vector<std::string>{"entry-1"});
    EXPECT_FALSE(has_node(window, "entry-0"));  // closed
}

// The row could be 400 px wide, enough for all three items; the limit alone makes it fold like the
// 140 px row above.
TEST(OverflowRow, WithALimitTheRoomEndsAtThatWindowX) {
    WidgetApp w;
    auto row = std::make_shared<Row>();
    row->width = 400;
    row->limit_x = 150;  // the row starts at x 10: 140 px of room
    pui::TestWindow window = row_window(w, row);
    EXPECT_FALSE(shown_in_group(window, 0));
    EXPECT_FALSE(shown_in_group(window, 1));
    EXPECT_TRUE(shown_in_group(window, 2));
    EXPECT_TRUE(has_node(window, "tools-more-button"));
    EXPECT_FALSE(window.frame_requested());
}

TEST(OverflowRow, AllFittingShowsNoMoreButtonAndStartPackingHidesTheLast) {
    {
        WidgetApp w;
        auto row = std::make_shared<Row>();
        row->width = 400;
        pui::TestWindow window = row_window(w, row);
        EXPECT_FALSE(has_node(window, "tools-more-button"));
        for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(shown_in_group(window, i));
    }
    {
        WidgetApp w;
        auto row = std::make_shared<Row>();
        // Room for two items and the button, 244 of 250 px. Packed to the start, the row drops
        // item 2 where the default would drop item 0.
        row->width = 250;
        row->align_start = true;
        pui::TestWindow window = row_window(w, row);
        EXPECT_TRUE(shown_in_group(window, 0));
        EXPECT_TRUE(shown_in_group(window, 1));
        EXPECT_FALSE(shown_in_group(window, 2));
    }
}

// Items 0 and 2 with the button need 244 px and get 150, so they are squeezed. Their shrunken
// widths must not be recorded, or the plan would change from frame to frame.
TEST(OverflowRow, EntrylessItemsNeverHideAndATooWideRowSettles) {
    WidgetApp w;
    auto row = std::make_shared<Row>();
    row->width = 150;
    row->entries = false;  // only item 1 has an entry
    pui::TestWindow window = row_window(w, row);
    EXPECT_TRUE(shown_in_group(window, 0));
    EXPECT_FALSE(shown_in_group(window, 1));
    EXPECT_TRUE(shown_in_group(window, 2));
    EXPECT_FALSE(window.frame_requested());
    // Draws one more frame by hand, to show that a drawn squeezed row asks for nothing either.
    window.draw();
    EXPECT_FALSE(window.frame_requested());
}

TEST(OverflowRow, PanelModeShowsOnlyTheHiddenItemsPanels) {
    WidgetApp w;
    auto row = std::make_shared<Row>();
    row->width = 140;
    row->panel = true;
    pui::TestWindow window = row_window(w, row);
    EXPECT_TRUE(shown_in_group(window, 0));  // a panel row hides from the end
    EXPECT_FALSE(shown_in_group(window, 2));
    click(window, "tools-more-button");
    window.settle();
    // Item 0 is in the row, so its panel is left out although the builder returned it.
    EXPECT_FALSE(has_node(window, "panel-0"));
    EXPECT_TRUE(has_node(window, "panel-1"));
    EXPECT_TRUE(has_node(window, "panel-2"));
}

// Nothing is known before the first frame, so it overflows on purpose, measures, and asks for the
// frame that folds.
TEST(OverflowRow, TheFirstFrameHidesNothingAndAShorterListKeepsTheFirstWidths) {
    WidgetApp w;
    auto row = std::make_shared<Row>();
    row->width = 140;
    pui::TestWindow window = row_window(w, row, false);
    window.draw();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(shown_in_group(window, i));
    EXPECT_TRUE(window.frame_requested());
    window.settle();
    EXPECT_FALSE(shown_in_group(window, 0));
    row->items = 2;
    // The settings are plain data that nothing watches, so the window has to be told to rebuild.
    window.window().refresh();
    // A single draw, not settle(): two items need 208 px of 140, and item 0 can be hidden at once
    // just because its width was kept. A row that forgot its widths would show both in this frame.
    window.draw();
    EXPECT_FALSE(shown_in_group(window, 0));  // the first widths stay known
    EXPECT_TRUE(shown_in_group(window, 1));
}

}  // namespace
}  // namespace ui::components::overflow
