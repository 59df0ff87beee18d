// Element animations on the fake clock: frames until the end, eased progress, restart on a
// new id, and endless repeats.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using testing::open_tree;

TEST(Animation, RequestsFramesUntilDoneAndRestartsUnderANewId) {
    TestApp app;
    auto id = std::make_shared<std::string>("coach-0");
    // Each build of the tree appends its progress here, so back() is the value of the latest draw.
    auto seen = std::make_shared<std::vector<float>>();
    TestWindow window = open_tree(app, {100, 100}, [id, seen](Window&, App&) -> AnyElement {
        return with_animation(ElementId(*id), Animation{160ms}, div().w(px(10)).h(px(10)),
                              [seen](Div d, float progress) {
                                  seen->push_back(progress);
                                  return std::move(d).opacity(progress);
                              });
    });
    struct Step {
        std::chrono::milliseconds advance;
        float progress;
        bool more;
    };
    EXPECT_TRUE(window.frame_requested());
    // Progress is elapsed time over 160 ms: 80 gives 0.5, 159 falls just short of the end, and 160
    // gives 1 and stops asking for frames. At 260 ms it stays at 1.
    for (const Step& s : {Step{80ms, 0.5f, true}, Step{79ms, 159.f / 160, true}, Step{1ms, 1.f, false},
                          Step{100ms, 1.f, false}}) {
        app.advance_clock(s.advance);
        window.draw();
        EXPECT_FLOAT_EQ(seen->back(), s.progress);
        EXPECT_EQ(window.frame_requested(), s.more);
    }
    *id = "coach-1";
    // The clock has not moved since the last draw, so a progress of 0 shows that the new id began
    // an animation of its own and did not inherit the finished one.
    window.draw();
    EXPECT_FLOAT_EQ(seen->back(), 0.f);
    EXPECT_TRUE(window.frame_requested());
}

TEST(Animation, EasesAndRepeats) {
    TestApp app;
    auto seen = std::make_shared<std::vector<float>>();
    TestWindow window = open_tree(app, {100, 100}, [seen](Window&, App&) -> AnyElement {
        return with_animation("pulse", Animation{100ms, false, ease_in_out}, div(), [seen](Div d, float p) {
            seen->push_back(p);
            return d;
        });
    });
    // 125 ms is 25 ms into the second pass of a 100 ms cycle, so the easing receives 0.25. A frame
    // is still wanted because the repeat has no end.
    app.advance_clock(125ms);
    window.draw();
    EXPECT_FLOAT_EQ(seen->back(), ease_in_out(0.25f));
    EXPECT_TRUE(window.frame_requested());
}

}  // namespace
}  // namespace platform::ui
