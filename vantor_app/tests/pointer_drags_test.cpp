#include "vantor_app/editor/pointer_drags.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"

namespace vantor_app::editor {
namespace {

using base::Time;
using document::FrameRate;
using platform::ui::Point;
using platform::ui::Size;

std::string text_of(Time t) {
    return std::to_string(t.num) + "/" + std::to_string(t.den);
}

// Seventeen significant digits: the double read back exactly.
std::string exact(double v) {
    char buffer[32];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}

// The time under the pointer by exact fractions: the seconds as the double arithmetic gives
// them, rounded to microseconds half away from zero and saturated, then to the nearest frame
// start (halves up), kept in 64 bits by halving as the time type does.
constexpr const char* pointer_time_oracle = R"(
import sys, math
from fractions import Fraction as F
MAX = 2**63 - 1
def fit(n, d):
    g = math.gcd(n, d); n //= g; d //= g
    if abs(n) > MAX or d > MAX:
        while abs(n) > MAX or d > MAX:
            n = n >> 1 if n >= 0 else -((-n) >> 1)
            d = max(d // 2, 1)
        g = math.gcd(n, d); n //= g; d //= g
    return n, d
for line in sys.stdin.read().split('\n'):
    if not line: continue
    x, zoom, scroll, num, den = line.split()
    x, zoom, scroll = float(x), float(zoom), float(scroll)
    s = max(max(x, 0.0) / zoom + scroll, 0.0)
    if math.isinf(s):
        t = F(MAX)
    else:
        scaled = s * 1000000.0
        n = MAX if math.isinf(scaled) else int(math.copysign(math.floor(abs(F(scaled)) + F(1, 2)), scaled))
        n = min(n, MAX)
        t = F(*fit(n, 1000000))
    if num != '-':
        r = F(int(num), int(den))
        if r == 0:
            t = F(MAX)
        else:
            frames = min(math.floor(t * r + F(1, 2)), MAX)
            q = F(frames) / r
            t = F(*fit(q.numerator, q.denominator))
    print(f'{t.numerator}/{t.denominator}')
)";

std::string rate_text(const PointerScale& scale, const char* between, const char* none) {
    if (!scale.rate) return none;
    return std::to_string(scale.rate->num) + between + std::to_string(scale.rate->den);
}

struct PointerCase {
    double x;
    PointerScale scale;
};

std::vector<std::string> oracle_times(const std::vector<PointerCase>& cases) {
    base::test::ScratchDir dir;
    base::test::write_file(dir / "oracle.py", pointer_time_oracle);
    std::string input;
    for (const PointerCase& c : cases) {
        input += exact(c.x) + " " + exact(c.scale.zoom) + " " + exact(c.scale.scroll) + " " +
                 rate_text(c.scale, " ", "- -") + "\n";
    }
    base::test::write_file(dir / "cases.txt", input);
    const std::string out =
        base::test::run_command(std::string(LUMORA_PYTHON) + " " + (dir / "oracle.py").string() +
                                " < " + (dir / "cases.txt").string())
            .output;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(PointerDrags, TimeUnderThePointerAgreesWithPythonFractions) {
    std::vector<PointerCase> cases;
    for (const double x : {-5.0, 0.0, 0.5, 1e308})
        for (const double zoom : {0.5, 40.0, 2000.0})
            for (const double scroll : {0.0, 12.3})
                for (const FrameRate rate :
                     {FrameRate{25, 1}, FrameRate{30000, 1001}, FrameRate{0, 1}})
                    cases.push_back({x, {zoom, scroll, rate}});
    for (const double x : {-5.0, 0.0, 0.5, 1e308}) cases.push_back({x, PointerScale{}});
    const std::vector<std::string> expected = oracle_times(cases);
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PointerCase& c = cases[i];
        SCOPED_TRACE("x " + exact(c.x) + " zoom " + exact(c.scale.zoom) + " scroll " +
                     exact(c.scale.scroll) + " rate " + rate_text(c.scale, "/", "none"));
        EXPECT_EQ(text_of(time_under_pointer(c.x, c.scale)), expected[i]);
    }
}

TEST(PointerDrags, TimeUnderThePointerOfNotANumberIsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(time_under_pointer(nan, {}), Time{});
    EXPECT_EQ(time_under_pointer(10, {40, nan, FrameRate{25, 1}}), Time{});
}

TEST(PointerDrags, ThePointerReadsTheTabInViewOrFortyAndZero) {
    testing::EditorWindow w;
    const PointerScale none = pointer_scale(w.editor());
    EXPECT_EQ(none.zoom, 40);
    EXPECT_EQ(none.scroll, 0);
    EXPECT_FALSE(none.rate);

    w.open(ai::testing::ProjectBuilder({30000, 1001}).build());
    w.run([](EditorCx& cx) {
        cx.editor.active_document()->zoom = 125;
        cx.editor.active_document()->scroll = 3.5;
    });
    const PointerScale scale = pointer_scale(w.editor());
    EXPECT_EQ(scale.zoom, 125);
    EXPECT_EQ(scale.scroll, 3.5);
    EXPECT_EQ(scale.rate, (FrameRate{30000, 1001}));
}

TEST(PointerDrags, TimelinePointsLeaveOutTheHeadersAndTheRuler) {
    struct Case {
        Point window, origin, expected;
    };
    const std::vector<Case> cases{
        {{216, 30}, {0, 0}, {0, 0}},
        {{300, 100}, {10, 20}, {74, 50}},
        {{5, 5}, {0, 0}, {-211, -25}},
    };
    for (const Case& c : cases) EXPECT_EQ(timeline_point(c.window, c.origin), c.expected);
}

TEST(PointerDrags, SlidesBelowHalfAFrameAddUp) {
    // At 100 px a second and 25 frames a second a frame is 4 px: 1.9 px rounds to no frame,
    // 2 px (half a frame) to one.
    const PointerScale scale{100, 0, FrameRate{25, 1}};
    struct Case {
        double x, last_x;
        std::optional<Time> step;
    };
    const std::vector<Case> cases{
        {101.9, 100, std::nullopt},   {98.1, 100, std::nullopt}, {102, 100, Time{1, 25}},
        {98, 100, Time{-1, 25}},      {112, 100, Time{3, 25}},   {100, 100, std::nullopt},
        {100.001, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(exact(c.x) + " from " + exact(c.last_x));
        EXPECT_EQ(slide_step(c.x, c.last_x, scale), c.step);
    }
    // Without a frame grid any whole microsecond counts.
    EXPECT_EQ(slide_step(100.001, 100, PointerScale{100, 0, std::nullopt}), (Time{1, 100000}));
}

TEST(PointerDrags, TheViewerFitsThePictureWithinItsMargins) {
    struct Case {
        std::uint32_t width, height;
        Size viewer;
        double expected;
    };
    const std::vector<Case> cases{
        // 400 x 225 shown: 4.8 sequence pixels per point.
        {1920, 1080, {424, 324}, 4.8},
        // Height-bound: 1080 rows into 300 points.
        {1920, 1080, {1000, 324}, 3.6},
        // A viewer smaller than its margins still shows one point.
        {1920, 1080, {10, 10}, 1920},
        // A zero format counts as 1 x 1.
        {0, 0, {424, 324}, 1.0 / 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                     exact(c.viewer.width) + " x " + exact(c.viewer.height));
        EXPECT_NEAR(viewer_fit(c.width, c.height, c.viewer), c.expected, c.expected * 1e-6);
    }
}

}  // namespace
}  // namespace vantor_app::editor
