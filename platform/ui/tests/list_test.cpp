// The measured virtual list: only the rows that meet the visible box plus the overdraw are
// built, the wheel moves the rows by its pixels, rows are revealed on request and stay in
// place when rows are measured again or reset with the same count.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::bounds_of;
using testing::open_tree;

// Twelve words whose count of letters varies by row, so rows wrap to different heights.
std::string words(std::size_t ix) {
    std::string out;
    for (int w = 0; w < 12; ++w) {
        if (w) out += ' ';
        out += std::string(2 + (ix * 7 + static_cast<std::size_t>(w) * 3) % 9, 'a' + static_cast<char>(w));
    }
    return out;
}

struct Transcript {
    ListState state{2000, 120};
    std::shared_ptr<int> built = std::make_shared<int>(0);

    TestWindow open(TestApp& app) {
        return open_tree(app, {200, 400}, [this](Window&, App&) -> AnyElement {
            return div().child(list(state, [built = built](std::size_t ix, Window&, App&) -> AnyElement {
                                   ++*built;
                                   return div().id(ElementId("row", std::int64_t(ix))).child(words(ix));
                               }).id("words").w(px(160)).h(px(240)));
        });
    }
};

TEST(List, BuildsOnlyTheVisibleRowsPlusTheOverdraw) {
    TestApp app;
    Transcript t;
    TestWindow window = t.open(app);
    auto check_range = [&] {
        auto [first, last] = t.state.rendered_range();
        ASSERT_LT(first, last);
        float inner = 0;  // the rows between the first and the last
        for (std::size_t ix = first + 1; ix + 1 < last; ++ix) inner += *t.state.item_height(ix);
        EXPECT_LE(inner, 240 + 2 * 120);
        EXPECT_LT(last - first, 2000u);
    };
    check_range();
    EXPECT_GT(*t.state.item_height(0), 20.f);  // the first row wraps
    const int first_frame = *t.built;
    EXPECT_EQ(static_cast<std::size_t>(first_frame), t.state.rendered_range().second);

    // The wheel moves the rows by its pixels.
    const auto before = bounds_of(window, "words/row-3");
    window.simulate_scroll({80, 100}, ScrollDelta::pixels({0, -40}));
    window.settle();
    EXPECT_FLOAT_EQ(t.state.scroll_offset(), 40);
    EXPECT_FLOAT_EQ(bounds_of(window, "words/row-3")[1], before[1] - 40);

    window.simulate_scroll({80, 100}, ScrollDelta::pixels({0, -500}));
    window.settle();
    check_range();
    EXPECT_GT(t.state.rendered_range().first, 0u);
    EXPECT_GT(t.state.scroll_offset(), 500);
}

TEST(List, RevealedRowStaysWhenRowsAreMeasuredAgainOrReset) {
    TestApp app;
    Transcript t;
    TestWindow window = t.open(app);
    t.state.scroll_to_reveal_item(1000);
    window.window().refresh();
    EXPECT_EQ(window.settle(), 1);  // placed from the rows at the top, measured in that frame
    auto row = bounds_of(window, "words/row-1000");
    EXPECT_GE(row[1], 0);
    EXPECT_LE(row[1] + row[3], 240.5);
    EXPECT_GT(t.state.scroll_offset(), 0);

    // Rows above measured again, or a reset of the same count, leave the row where it was.
    for (bool reset : {false, true}) {
        if (reset) {
            t.state.reset(2000);
        } else {
            t.state.remeasure();
        }
        window.window().refresh();
        window.settle();
        EXPECT_EQ(bounds_of(window, "words/row-1000"), row) << reset;
    }

    // Revealing a row far above brings it into view near the top.
    t.state.scroll_to_reveal_item(3);
    window.window().refresh();
    window.settle();
    auto near_top = bounds_of(window, "words/row-3");
    EXPECT_GE(near_top[1], 0);
    EXPECT_LT(near_top[1], 20);
    EXPECT_LT(t.state.scroll_offset(), 1000);
}

TEST(List, ShortEmptyAndShrunkListsKeepThePositionInsideTheRows) {
    TestApp app;
    Transcript t;
    TestWindow window = t.open(app);
    t.state.scroll_to_reveal_item(1500);
    window.window().refresh();
    window.settle();
    EXPECT_GT(t.state.logical_scroll_top().item, 1000u);

    // Fewer rows than the old position: the last ones end at the bottom, or all start at the top.
    t.state.reset(40);
    window.window().refresh();
    window.settle();
    auto last = bounds_of(window, "words/row-39");
    EXPECT_FLOAT_EQ(last[1] + last[3], 240);
    t.state.reset(2);
    window.window().refresh();
    window.settle();
    EXPECT_EQ(t.state.logical_scroll_top(), ListOffset{});
    EXPECT_EQ(bounds_of(window, "words/row-0")[1], 0);
    EXPECT_EQ(t.state.rendered_range(), (std::pair<std::size_t, std::size_t>{0, 2}));

    t.state.reset(0);
    t.state.scroll_to_reveal_item(7);  // past the end: nothing to reveal
    window.window().refresh();
    window.settle();
    EXPECT_EQ(t.state.rendered_range(), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(t.state.scroll_offset(), 0);
}

}  // namespace
}  // namespace platform::ui
