#include "media/frame_rate.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace media {
namespace {

using Kind = FrameCadence::Kind;

TEST(FrameRateFromSampleTable, Cases) {
    struct Case {
        const char* name;
        std::uint32_t timescale;
        std::vector<SampleRun> runs;
        std::optional<FrameRate> rate;
        Kind cadence;
    };
    const Case cases[] = {
        {"ntsc", 30000, {{300, 1001}}, FrameRate{30000, 1001}, Kind::Constant},
        {"lone trailing sample left out",
         600,
         {{299, 20}, {1, 7}},
         FrameRate{30, 1},
         Kind::Constant},
        {"lone sample used", 600, {{1, 20}}, FrameRate{30, 1}, Kind::Constant},
        {"small spread is constant",
         90000,
         {{10, 3003}, {10, 3010}},
         FrameRate{30000, 1001},
         Kind::Constant},
        {"variable, unsnapped", 600, {{100, 20}, {100, 21}}, FrameRate{7317, 250}, Kind::Variable},
        {"zero timescale", 0, {{10, 20}}, std::nullopt, Kind::Unknown},
        {"empty", 600, {}, std::nullopt, Kind::Unknown},
        {"only zero runs", 600, {{0, 20}, {5, 0}}, std::nullopt, Kind::Unknown},
        {"below 0.01 fps", 1, {{5, 1000}}, std::nullopt, Kind::Constant},
    };
    for (const Case& c : cases) {
        const SampleTableRate r = frame_rate_from_sample_table(c.timescale, c.runs);
        EXPECT_EQ(r.frame_rate, c.rate) << c.name;
        EXPECT_EQ(r.cadence.kind, c.cadence) << c.name;
    }
    const SampleTableRate v =
        frame_rate_from_sample_table(600, std::vector<SampleRun>{{100, 20}, {100, 21}});
    EXPECT_DOUBLE_EQ(v.cadence.lowest_fps, 600.0 / 21);
    EXPECT_DOUBLE_EQ(v.cadence.highest_fps, 30.0);
}

TEST(FrameRateFromSampleTable, VariableAveragesSnapToStandardRates) {
    // 29.98 fps on average: 3 frames of 1/30 s and 1 of a slightly longer span, 0.033 % off
    // 30000/1001; and 25.01 fps snaps to 25
    EXPECT_EQ(snap_frame_rate(29.98), (FrameRate{30000, 1001}));
    EXPECT_EQ(snap_frame_rate(25.01), (FrameRate{25, 1}));
    const SampleTableRate r = frame_rate_from_sample_table(
        2500000, std::vector<SampleRun>{{50, 99000}, {50, 100920}, {1, 100000}});
    EXPECT_EQ(r.cadence.kind, Kind::Variable);
    EXPECT_EQ(r.frame_rate, (FrameRate{25, 1}));
}

TEST(SnapFrameRate, NominalRates) {
    EXPECT_EQ(snap_frame_rate(29.97), (FrameRate{30000, 1001}));
    EXPECT_EQ(snap_frame_rate(29.9), (FrameRate{299, 10}));
    EXPECT_EQ(snap_frame_rate(0.0), std::nullopt);
    EXPECT_EQ(snap_frame_rate(-25.0), std::nullopt);
    EXPECT_EQ(snap_frame_rate(1.0 / 0.0), std::nullopt);
    EXPECT_EQ(snap_frame_rate(0.0 / 0.0), std::nullopt);
    EXPECT_EQ(snap_frame_rate(0.0001), std::nullopt);
    EXPECT_EQ(snap_frame_rate(5000.0), std::nullopt);
}

}  // namespace
}  // namespace media
