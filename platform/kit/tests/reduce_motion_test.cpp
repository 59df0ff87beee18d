/*
 * Checks that switching the reduced-motion setting asks an open window for a new frame, and that
 * setting the value it already has does not.
 */
#include "platform/kit/reduce_motion.hpp"

#include <gtest/gtest.h>

#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {
namespace {

struct Blank {
    ui::AnyElement render(ui::Window&, ui::Context<Blank>&) { return ui::div(); }
};

TEST(ReduceMotion, AChangeDrawsTheWindowsAgain) {
    ui::TestApp test;
    ui::App& app = test.app();
    EXPECT_FALSE(reduce_motion(app));
    ui::TestWindow window = ui::open_test_window<Blank>(test, {}, [](ui::Window&, ui::App& a) {
        return a.new_entity<Blank>([](ui::Context<Blank>&) { return Blank{}; });
    });
    test.run_until_parked();
    window.settle();
    // The window must be idle first, or a frame left over from opening it would pass for the
    // effect of the setting.
    ASSERT_FALSE(window.frame_requested());

    set_reduce_motion(app, false);
    EXPECT_FALSE(window.frame_requested());

    set_reduce_motion(app, true);
    EXPECT_TRUE(reduce_motion(app));
    EXPECT_TRUE(window.frame_requested());
    // Settling uses up the requested frame, so the next check sees only what the repeated call
    // does.
    window.settle();

    set_reduce_motion(app, true);
    EXPECT_FALSE(window.frame_requested());
    set_reduce_motion(app, false);
    EXPECT_FALSE(reduce_motion(app));
    EXPECT_TRUE(window.frame_requested());
}

}  // namespace
}  // namespace platform::kit
