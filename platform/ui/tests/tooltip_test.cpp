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

const Hsla kTipColor = rgb(0x101010);

struct Tip {
    AnyElement render(Window&, Context<Tip>&) { return div().w(px(80)).h(px(24)).bg(kTipColor); }
};

std::optional<Bounds> tip_box(const TestWindow& window) {
    std::optional<Bounds> found;
    for (const Quad* q : window.scene().all<Quad>()) {
        if (q->background.solid == kTipColor) found = q->bounds;
    }
    return found;
}

TEST(Tooltip, ShowsAfterRestingAndGoesOnLeaveOrPress) {
    TestApp app;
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
    app.advance_clock(499ms);
    window.settle();
    EXPECT_EQ(tip_box(window), std::nullopt);
    app.advance_clock(1ms);
    EXPECT_TRUE(window.frame_requested());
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
    app.advance_clock(300ms);
    window.settle();
    EXPECT_EQ(tip_box(window), std::nullopt);
    app.advance_clock(200ms);
    window.settle();
    EXPECT_TRUE(tip_box(window));
    EXPECT_EQ(*built, 2);

    window.simulate_mouse_down({262, 160});
    window.settle();
    EXPECT_EQ(tip_box(window), std::nullopt);
}

}  // namespace
}  // namespace platform::ui
