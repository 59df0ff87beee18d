// The monitor's numbers and bars: the picture's fit (against the canvas's own placement), the
// level meter, the frame-rate read-out and timecode frames.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "canvas/surface/monitor.hpp"
#include "vantor_app/editor/state/monitor/readouts.hpp"

namespace vantor_app::editor::monitor {
namespace {

using std::chrono::milliseconds;

TEST(MonitorReadouts, ThePictureFitsInsideTheMarginAndAgreesWithTheCanvas) {
    // Expected values follow from a margin of 12 on each side: 824 x 488 leaves 800 x 464. Width
    // limits the scale, 800 / 1920, so the height is 450, and centring gives y = (488 - 450) / 2 =
    // 19.
    EXPECT_EQ(fit_picture(1920, 1080, 824, 488), (PictureRect{12, 19, 800, 450}));
    // Taking the margins from 20 x 10 would leave negative sides, so each is held at 1. The
    // picture stays centred in the whole area, here at x = 9.5.
    const PictureRect tiny = fit_picture(1920, 1080, 20, 10);
    EXPECT_FLOAT_EQ(tiny.width, 1.0f) << "available sides are 1";
    EXPECT_FLOAT_EQ(tiny.height, 1080.0f / 1920);
    EXPECT_FLOAT_EQ(tiny.x, (20 - tiny.width) / 2);
    EXPECT_FLOAT_EQ(tiny.y, (10 - tiny.height) / 2);
    struct Size {
        std::uint32_t w, h;
    };
    // Wide, tall and very small frames are crossed with wide, tall and flat areas, so that both
    // the width and the height get to be the limiting side.
    for (const Size frame : {Size{1920, 1080}, Size{1080, 1920}, Size{640, 480}, Size{7, 3}})
        for (const Size area : {Size{824, 488}, Size{300, 900}, Size{1600, 1200}, Size{100, 30}}) {
            const auto rect =
                canvas::surface::monitor_rect(std::array{frame.w, frame.h}, area.w, area.h, 1.0);
            EXPECT_EQ(fit_picture(frame.w, frame.h, float(area.w), float(area.h)),
                      (PictureRect{rect[0], rect[1], rect[2], rect[3]}))
                << frame.w << "x" << frame.h << " in " << area.w << "x" << area.h;
        }
}

TEST(MonitorReadouts, TheMeterFillsLinearlyInDecibelsWithStrictThresholds) {
    struct Case {
        float peak;
        float fraction;
        MeterColour colour;
    };
    // The fraction is (dB + 60) / 60, held to 0..1. A peak of 0.1 is -20 dB, so 40 / 60; 4.0 is
    // about +12 dB and stops at 1. Zero and negative peaks have no finite logarithm and must give
    // an empty bar. Colour goes by the fraction, not the peak: 0.5 fills about 0.8997, which is
    // above 0.85 and therefore Warning.
    const Case cases[] = {
        {1.0f, 1.0f, MeterColour::Danger},
        {0.5f, float((20 * std::log10(0.5) + 60) / 60), MeterColour::Warning},
        {0.1f, 2.0f / 3, MeterColour::Positive},
        {0.0f, 0.0f, MeterColour::Positive},
        {-1.0f, 0.0f, MeterColour::Positive},
        {4.0f, 1.0f, MeterColour::Danger},
    };
    for (const Case& c : cases) {
        const MeterFill fill = meter_fill(c.peak);
        EXPECT_NEAR(fill.fraction, c.fraction, 1e-6) << c.peak;
        EXPECT_EQ(fill.colour, c.colour) << c.peak;
    }
    // At exactly the thresholds the lower colour holds.
    EXPECT_EQ(meter_colour(0.97f), MeterColour::Warning);
    // The next float above the threshold must already change the colour, which pins the comparison
    // as strictly greater.
    EXPECT_EQ(meter_colour(std::nextafter(0.97f, 1.0f)), MeterColour::Danger);
    EXPECT_EQ(meter_colour(0.85f), MeterColour::Positive);
    EXPECT_EQ(meter_colour(std::nextafter(0.85f, 1.0f)), MeterColour::Warning);
}

TEST(MonitorReadouts, TheFrameRateIsMeasuredWhilePlayingElseTheSequencesOwn) {
    const audio::Instant t0{};
    std::vector<audio::Instant> second;
    // 26 instants 40 ms apart enclose 25 intervals, from 0 to 1000 ms. The rate is intervals over
    // span, so 25 and not 26.
    for (int i = 0; i < 26; ++i) second.push_back(t0 + milliseconds(40 * i));
    // Neither list has a span to divide by, so the sequence's rate has to be shown even while
    // playing.
    const std::vector<audio::Instant> one{t0}, same{t0, t0};
    struct Case {
        const char* name;
        std::span<const audio::Instant> shown;
        bool playing;
        document::FrameRate rate;
        const char* text;
    };
    const Case cases[] = {
        {"stopped", second, false, {25, 1}, "25.000 fps"},
        {"26 frames over 1 s", second, true, {30, 1}, "25.000 fps"},
        {"one entry", one, true, {30, 1}, "30.000 fps"},
        {"no span", same, true, {30, 1}, "30.000 fps"},
        {"NTSC film", {}, false, {24000, 1001}, "23.976 fps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fps_text(shown_frame_rate(c.shown, c.playing, c.rate)), c.text) << c.name;
}

TEST(MonitorReadouts, TimecodeFramesFloorTowardsMinusInfinity) {
    struct Case {
        base::Time t;
        document::FrameRate rate;
        std::int64_t frame;
    };
    // 29/900 s at 30 fps is frame 0.97 and stays 0; 80 s at 30000/1001 is 2397.6 and gives 2397.
    // -1/60 s is frame -0.5, where integer division would truncate to 0 instead of -1. The last
    // product exceeds 64 bits and must saturate at INT64_MAX.
    const Case cases[] = {
        {base::Time{0}, {30, 1}, 0},       {base::Time{1, 30}, {30, 1}, 1},
        {base::Time{29, 900}, {30, 1}, 0}, {base::Time{80}, {30000, 1001}, 2397},
        {base::Time{-1, 60}, {30, 1}, -1}, {base::Time{INT64_MAX, 1}, {60000, 1001}, INT64_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timecode_frame(c.t, c.rate), c.frame) << c.t.num << "/" << c.t.den;
}

}  // namespace
}  // namespace vantor_app::editor::monitor
