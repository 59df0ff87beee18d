// Tooltips on the fake clock: shown after the pointer rests for the delay, near the pointer
// and inside the window, built fresh for each showing, gone on leave or press.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using testing::open_tree;

// The mark by which tip_box finds a tooltip: both tip views paint it, and nothing else in these
// trees may use it.
const Hsla kTipColor = rgb(0x101010);

// A tip of fixed size, so that the expected positions can be worked out by hand.
struct Tip {
    AnyElement render(Window&, Context<Tip>&) { return div().w(px(80)).h(px(24)).bg(kTipColor); }
};

// Nothing found means that no tooltip is painted. If several quads had the colour, the last one
// painted would be returned.
std::optional<Bounds> tip_box(const TestWindow& window) {
    std::optional<Bounds> found;
    for (const Quad* q : window.scene().all<Quad>()) {
        if (q->background.solid == kTipColor) found = q->bounds;
    }
    return found;
}

TEST(Tooltip, ShowsAfterRestingAndGoesOnLeaveOrPress) {
    TestApp app;
    // Shared because the nested builders copy their captures; every copy must count into the same
    // number.
    auto built = std::make_shared<int>(0);
    TestWindow window = open_tree(app, {300, 200}, [built](Window&, App&) -> AnyElement {
        return div().size_full().child(
            div().id("button").absolute().left(px(250)).top(px(150)).w(px(40)).h(px(40)).tooltip(
                [built](Window&, App& a) -> AnyView {
                    ++*built;
                    return a.new_entity<Tip>([](Context<Tip>&) { return Tip{}; });
                }));
    });
    window.simulate_mouse_move({270, 170});
    window.settle();
    // One millisecond short of the 500 ms delay, so the step below lands exactly on it.
    app.advance_clock(499ms);
    window.settle();
    EXPECT_EQ(tip_box(window), std::nullopt);
    app.advance_clock(1ms);
    // Asked before settling: the clock alone, with no input event, must have made the window want
    // a frame.
    EXPECT_TRUE(window.frame_requested());
    // Unhindered, the tip would lie 20 below the pointer at {270, 190}. It is 80 by 24 and the
    // window 300 by 200, so it is held to x 300 - 80 = 220 and y 200 - 24 = 176.
    window.settle();
    // Near the pointer, pushed inside the window at the bottom right.
    EXPECT_EQ(tip_box(window), (Bounds{{220, 176}, {80, 24}}));
    EXPECT_EQ(*built, 1);

    window.simulate_mouse_move({10, 10});
    window.settle();
    EXPECT_EQ(tip_box(window), std::nullopt);

    // A new rest builds a new view; moving first starts the wait again.
    window.simulate_mouse_move({260, 160});
    window.settle();
    app.advance_clock(300ms);
    window.simulate_mouse_move({262, 160});
    // 600 ms have passed since the pointer came to the button but only 300 since it last moved, so
    // nothing shows. The 200 below complete the 500.
    app.advance_clock(300ms);
    window.settle();
    EXPECT_EQ(tip_box(window), std::nullopt);
    app.advance_clock(200ms);
    window.settle();
    EXPECT_TRUE(tip_box(window));
    // The wait that was cut short built no view; only the two showings did.
    EXPECT_EQ(*built, 2);

    // Pressed where the pointer already rests, so the tip can only go because of the press, not
    // because of a move.
    window.simulate_mouse_down({262, 160});
    window.settle();
    EXPECT_EQ(tip_box(window), std::nullopt);
}

// A tooltip of text and padding, sized by its content.
struct TextTip {
    std::string text;
    AnyElement render(Window&, Context<TextTip>&) {
        // No wrapping keeps the text in a single run, and the padding of 8 on either side makes
        // the box 16 wider than it.
        return div().px(8).py(4).bg(kTipColor).text_size(12).line_height(16).whitespace_nowrap().child(text);
    }
};

TEST(Tooltip, TheBoxHoldsItsTextAndStaysInsideTheWindowNearEveryEdge) {
    const Size window_size{400, 300};
    const char* texts[] = {"Copy clips", "Split at the playhead",
                           "Ripple delete the clips"};
    // The four corners, the middle, and points close to the top and right edges, so that the box
    // is pushed along one axis, both or neither.
    const Point rests[] = {{5, 5}, {395, 5}, {5, 295}, {395, 295}, {200, 150}, {200, 2}, {398, 150}};
    for (const char* text : texts) {
        for (Point rest : rests) {
            // A new application and window for each pair, so no clock time or open tooltip carries
            // over from the last.
            TestApp app;
            TestWindow window = open_tree(app, window_size, [text](Window&, App&) -> AnyElement {
                return div().id("area").size_full().tooltip([text](Window&, App& a) -> AnyView {
                    return a.new_entity<TextTip>([&](Context<TextTip>&) { return TextTip{text}; });
                });
            });
            window.simulate_mouse_move(rest);
            window.settle();
            app.advance_clock(500ms);
            window.settle();
            const std::optional<Bounds> box = tip_box(window);
            ASSERT_TRUE(box) << text;
            const std::vector<const GlyphRun*> runs = window.scene().all<GlyphRun>();
            // The area has no text of its own, so the only run is the tooltip's and runs[0] is
            // safe to read.
            ASSERT_EQ(runs.size(), 1u);
            const float text_width = runs[0]->line.width;
            // A plausible range for the text keeps the checks below meaningful: a width near 0
            // would fit anywhere. Even at 150 the box is 166 wide and fits the window's 400.
            ASSERT_GE(text_width, 45.f);
            ASSERT_LE(text_width, 150.f);
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(rest.x) + "," + std::to_string(rest.y));
            EXPECT_FLOAT_EQ(box->size.width, text_width + 16);
            EXPECT_GE(runs[0]->origin.x, box->left());
            // The small slack covers float rounding in the sums of position and width.
            EXPECT_LE(runs[0]->origin.x + text_width, box->right() + 0.01f);
            EXPECT_GE(box->left(), 0.f);
            EXPECT_GE(box->top(), 0.f);
            EXPECT_LE(box->right(), window_size.width);
            EXPECT_LE(box->bottom(), window_size.height);
        }
    }
}

// Rows of a list and the content of a scrolled box paint under an offset of their own; their
// tooltips still sit at the pointer in window coordinates, inside the window.
TEST(Tooltip, ControlsUnderAnOffsetShowTheirTooltipAtThePointer) {
    const auto tip = [](Window&, App& a) -> AnyView {
        return a.new_entity<Tip>([](Context<Tip>&) { return Tip{}; });
    };
    // The tip keeps the pointer's x and lies 20 lower unless the window of 300 by 400 stops it.
    // From {250, 130}, x is held to 300 - 80 = 220; from {40, 390}, y is held to 400 - 24 = 376.
    const struct {
        const char* what;
        Point rest;
        Point tip_at;
    } cases[] = {
        {"the fourth row of the list", {40, 170}, {40, 190}},
        {"the content of a scrolled box", {250, 130}, {220, 150}},
        {"the last row, pushed inside the window", {40, 390}, {40, 376}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp app;
        ListState rows(20, 0);
        TestWindow window = open_tree(app, {300, 400}, [&](Window&, App&) -> AnyElement {
            return div()
                .size_full()
                .flex_row()
                .child(list(rows,
                            [tip](std::size_t ix, Window&, App&) -> AnyElement {
                                return div()
                                    .id(ElementId("row", std::int64_t(ix)))
                                    .h(px(40))
                                    .tooltip(tip);
                            })
                           .id("rows")
                           .w(px(150))
                           .h(px(400)))
                .child(div()
                           .id("scroller")
                           .overflow_y_scroll()
                           .w(px(150))
                           .h(px(400))
                           .child(div().id("tall").h(px(1000)).w_full().tooltip(tip)));
        });
        // Falls on the right-hand box, x 150 to 300. Its content is 1000 high in a view of 400 and
        // can travel 600, so the shift of 300 is not cut short. The list at the left stays
        // unscrolled.
        window.simulate_scroll({250, 200}, ScrollDelta::pixels({0, -300}));
        window.settle();
        window.simulate_mouse_move(c.rest);
        window.settle();
        app.advance_clock(500ms);
        window.settle();
        // Compared exactly: a row's or the scroller's offset left in the position, or added twice,
        // would move the box.
        EXPECT_EQ(tip_box(window), (Bounds{c.tip_at, {80, 24}}));
    }
}

}  // namespace
}  // namespace platform::ui
