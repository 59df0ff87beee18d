// The canvas's view: the timing curve against an mpmath bisection, animated views, the
// viewport on resize and at a display scale, and the refresh around a lost device.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "canvas/surface/surface_refresh.hpp"
#include "canvas_gpu_fixture.hpp"

namespace canvas::surface {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// All samples go to one Python process, which prints one y for each in the order given, so the
// writing loop and the reading loop must walk them alike.
TEST(CanvasView, TheTimingCurveAgreesWithAnExactBisection) {
    std::mt19937_64 random(7);
    // x1 and x2 stay within 0 to 1, so x never falls along the curve and the bisection has a
    // single crossing to find. y1 and y2 may run from -1 to 2, which covers curves that overshoot.
    std::uniform_real_distribution<double> unit(0, 1), wide(-1, 2);
    struct Sample {
        TimingCurve curve;
        double x;
    };
    std::vector<Sample> samples;
    for (int i = 0; i < 200; ++i)
        samples.push_back({{unit(random), wide(random), unit(random), wide(random)}, unit(random)});
    // These can be checked by hand: symmetry gives 0.5 at 0.5, equal x and y controls give 0.3 at
    // 0.3, and the last lies so near 0 that y is about 1.1e-10.
    samples.push_back({{0.42, 0, 0.58, 1}, 0.5});
    samples.push_back({{0, 0, 1, 1}, 0.3});
    samples.push_back({{0.9, 0.1, 0.1, 0.9}, 1e-9});

    std::ostringstream values;
    // Seventeen significant digits carry a double through text unchanged, so Python works on the
    // same numbers.
    values.precision(17);
    for (const Sample& s : samples)
        values << s.curve.x1 << ' ' << s.curve.y1 << ' ' << s.curve.x2 << ' ' << s.curve.y2 << ' '
               << s.x << ' ';
    // The shell gets the program inside single quotes, so its text must hold none. The 200
    // halvings run down to the limit of 40-digit arithmetic, far below the 1e-6 allowed.
    const std::string program =
        "import sys, mpmath\n"
        "mpmath.mp.dps = 40\n"
        "v = [mpmath.mpf(t) for t in sys.argv[1:]]\n"
        "def at(p1, p2, t): return 3*p1*(1-t)**2*t + 3*p2*(1-t)*t**2 + t**3\n"
        "for i in range(0, len(v), 5):\n"
        "    x1, y1, x2, y2, x = v[i:i+5]\n"
        "    lo, hi = mpmath.mpf(0), mpmath.mpf(1)\n"
        "    for _ in range(200):\n"
        "        mid = (lo + hi) / 2\n"
        "        if at(x1, x2, mid) < x: lo = mid\n"
        "        else: hi = mid\n"
        "    print(mpmath.nstr(at(y1, y2, lo), 20))\n";
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " -c '" + program + "' " +
                                             values.str());
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream exact(run.output);
    for (const Sample& s : samples) {
        double expected = 0;
        ASSERT_TRUE(exact >> expected);
        EXPECT_NEAR(timing_curve_y(s.curve, s.x), expected, 1e-6)
            << s.curve.x1 << ' ' << s.curve.y1 << ' ' << s.curve.x2 << ' ' << s.curve.y2 << " at "
            << s.x;
    }
}

TEST(CanvasView, AnimatedViewsZoomGeometricallyTurnTheShortWayAndHoldTheirPivot) {
    const double degree = std::numbers::pi / 180;
    ViewAnimation zoom{.from = {.centre = {0, 0}, .zoom = 1}, .to = {.centre = {0, 0}, .zoom = 4}};
    // Halfway from 1 to 4 is the geometric mean 2; a straight blend would give 2.5.
    EXPECT_NEAR(interpolate_view(zoom, 0.5, {50, 50}).zoom, 2.0, 1e-12);

    // The short way from 350 to 10 degrees is 20 degrees forward: halfway is 360 and a quarter is
    // 355. Blending the raw numbers would pass 180, where the cosine is -1.
    ViewAnimation turn{.from = {.rotation = 350 * degree}, .to = {.rotation = 10 * degree}};
    const double half = interpolate_view(turn, 0.5, {}).rotation;
    EXPECT_NEAR(std::cos(half), 1.0, 1e-12) << "passes 0 degrees";
    EXPECT_NEAR(interpolate_view(turn, 0.25, {}).rotation, 355 * degree, 1e-12);

    // About an anchor, the picture point under it stays there.
    ViewAnimation anchored{.anchor = ViewPoint{30, 20},
                           .from = {.centre = {10, 10}, .zoom = 1},
                           .to = {.centre = {-5, 0}, .zoom = 3, .rotation = 0.5}};
    for (const double e : {0.0, 0.3, 0.7, 1.0}) {
        const CanvasView v = interpolate_view(anchored, e, {100, 100});
        // Picture point (20, 10) of the start view sits at (30, 20).
        const double c = std::cos(v.rotation), s = std::sin(v.rotation);
        // At e = 1 the given end centre (-5, 0) would put this point near x = 33.3, so an anchored
        // animation has to work out its centre from the anchor instead of blending the two
        // centres.
        EXPECT_NEAR(v.centre.x + v.zoom * (c * 20 - s * 10), 30, 1e-9) << e;
        EXPECT_NEAR(v.centre.y + v.zoom * (s * 20 + c * 10), 20, 1e-9) << e;
    }

    // About the middle, the ends are the two views.
    ViewAnimation middle{.from = {.centre = {10, 10}, .zoom = 1},
                         .to = {.centre = {40, -20}, .zoom = 2, .rotation = 1}};
    const CanvasView end = interpolate_view(middle, 1, {50, 50});
    EXPECT_NEAR(end.centre.x, 40, 1e-9);
    EXPECT_NEAR(end.centre.y, -20, 1e-9);
    const CanvasView start = interpolate_view(middle, 0, {50, 50});
    EXPECT_NEAR(start.centre.x, 10, 1e-9);
    EXPECT_NEAR(start.centre.y, 10, 1e-9);

    CanvasViewState state;
    const auto t0 = Clock::time_point{} + milliseconds(1000);
    state.animation = ViewAnimation{
        .from = middle.from, .to = middle.to, .start = t0, .duration = milliseconds(200)};
    EXPECT_TRUE(state.advance(t0 - milliseconds(5)));
    EXPECT_EQ(state.view.zoom, 1) << "a negative elapsed time counts as 0";
    // Reaching the duration still reports true for this last step, sets the view to exactly the
    // end view and drops the animation; the call after it reports false.
    EXPECT_TRUE(state.advance(t0 + milliseconds(200)));
    EXPECT_EQ(state.view, middle.to);
    EXPECT_FALSE(state.animation);
    EXPECT_FALSE(state.advance(t0 + milliseconds(300)));
}

TEST(CanvasView, TheViewportKeepsThePictureCentredAndSizesTheDraw) {
    CanvasViewState state;
    state.view.centre = {100, 50};
    state.animation = ViewAnimation{.from = {.centre = {0, 0}}, .to = {.centre = {10, 10}}};
    // The move of (100, 50) is half of (201 - 1, 101 - 1), so a fresh state counts as a 1 x 1
    // viewport.
    ASSERT_TRUE(state.take_viewport(201, 101, 1));
    EXPECT_EQ(state.view.centre, (ViewPoint{200, 100}));
    EXPECT_TRUE(state.take_viewport(301, 161, 1));
    EXPECT_EQ(state.view.centre, (ViewPoint{250, 130}));
    // Both ends of the running animation shift by the same half growth, (100 / 2, 60 / 2), as the
    // view; otherwise the next step would undo the recentring.
    EXPECT_EQ(state.animation->from.centre, (ViewPoint{150, 80}));
    EXPECT_EQ(state.animation->to.centre, (ViewPoint{160, 90}));
    EXPECT_FALSE(state.take_viewport(301, 161, 1)) << "nothing changed";
    EXPECT_FALSE(state.take_viewport(301, 161, std::nan(""))) << "an odd scale counts as 1";
    EXPECT_TRUE(state.take_viewport(301, 161, 2));
    EXPECT_EQ(state.view.centre, (ViewPoint{250, 130})) << "a new scale alone moves nothing";

    struct Case {
        Viewport viewport;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> expected;
    };
    // Each side is multiplied by the scale and rounded, halves upward: 600.25 x 2 = 1200.5 gives
    // 1201. A side that rounds to 0 gives no size at all, and one too large is held to the
    // greatest 32-bit value.
    const Case cases[] = {
        {{600, 400, 2}, std::pair{1200u, 800u}},
        {{600.25, 400.75, 2}, std::pair{1201u, 802u}},
        {{600, 0.2, 1}, std::nullopt},
        {{1e12, 10, 1}, std::pair{4294967295u, 10u}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draw_size(c.viewport), c.expected)
            << c.viewport.width << " x " << c.viewport.height;
}

TEST(CanvasView, ALostDeviceIsLoggedOnceAndDrawsNothingFromThenOn) {
    base::test::LogCapture log;
    gpu::GpuDevice device = gpu::testing::validated_device();
    // A cell of its own keeps the loss set below off the device the tests share.
    device.lost = std::make_shared<gpu::LostCell>();
    testing::TestView view;
    *view.frame = testing::frame_of(4, 4, 1, [](auto, auto) {
        return std::array<std::uint8_t, 4>{0, 0, 255, 255};
    });
    GpuCanvas<testing::TestView> canvas(view);
    SurfaceRefresh refresh;
    testing::FrameRequests requests;
    const auto now = Clock::now();
    const auto draw = [&](std::optional<std::pair<double, double>> size) {
        return refresh.refresh(canvas.core(), &device, size, 1, now, requests.callback());
    };
    EXPECT_EQ(draw(std::nullopt).kind, CanvasOutput::Kind::Nothing) << "not laid out yet";
    EXPECT_EQ(draw(std::pair{64.0, 0.0}).kind, CanvasOutput::Kind::Nothing) << "a zero side";
    (void)draw(std::pair{64.0, 48.0});
    EXPECT_EQ(canvas.core().frames_drawn(), 1u);
    gpu::wait_device(device.device);
    device.lost->set("the driver reset");
    // Two draws after the loss, so that a message repeated on each refresh would show up in the
    // count of records.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(draw(std::pair{64.0, 48.0}).kind, CanvasOutput::Kind::Nothing);
    EXPECT_EQ(refresh.lost_reason(), "graphics device lost");
    EXPECT_EQ(canvas.core().mode(), CanvasMode::Off);
    EXPECT_EQ(canvas.core().frames_drawn(), 1u);
    std::vector<base::test::LogRecord> lost;
    for (const auto& r : testing::canvas_records(log))
        if (r.level == spdlog::level::err) lost.push_back(r);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].text,
              "canvas: nothing to draw, the graphics device was lost: the driver reset");
}

}  // namespace
}  // namespace canvas::surface
