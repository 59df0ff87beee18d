/*
 * Checks that a canvas with GPU work in flight asks its UI window for another frame, since a
 * finished frame is only presented by a later draw.
 */
#include <gtest/gtest.h>

#include "canvas_gpu_fixture.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace canvas::surface {
namespace {

using namespace testing;
using namespace platform::ui;

struct Blank {
    AnyElement render(Window&, Context<Blank>&) { return div().size_full(); }
};

TEST(GpuCanvasWindow, PendingWorkAsksTheWindowForAnotherFrame) {
    TestApp app;
    TestWindow window = open_test_window<Blank>(app, {}, [](Window&, App& a) {
        return a.new_entity<Blank>([](Context<Blank>&) { return Blank{}; });
    });
    // The window must have no request of its own left, or the check after the draw would pass
    // without the canvas.
    window.settle();
    ASSERT_FALSE(window.frame_requested());
    GpuCanvas<TestView> canvas(TestView{});
    canvas.draw(validated_device(), 64, 64, 1, window.window());
    EXPECT_TRUE(window.frame_requested());
    gpu::wait_device(validated_device().device);
}

}  // namespace
}  // namespace canvas::surface
