// A strip's rack: slots in effect order, lanes by ascending parameter in graph frames, and the
// latency of the enabled slots.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/session/effect_rack.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace audio {
namespace {

TEST(EffectRack, SlotsLanesAndLatency) {
    const std::vector<SessionEffect> effects = {
        {.settings = document::Gain{},
         .automation = {{5, {{96000, 1}}}, {2, {{48000, 2}, {0, std::nanf("")}, {0, 3}}}}},
        {.settings = document::Limiter{}, .enabled = false},
        {.settings = document::Limiter{}},
    };
    const auto rack = build_effect_rack(effects, 44100, 2, FrameRates::of(44100, 48000));
    ASSERT_EQ(rack.size(), 3u);
    ASSERT_EQ(rack[0].lanes.size(), 2u);
    EXPECT_EQ(rack[0].lanes[0].param, 2u);
    EXPECT_EQ(rack[0].lanes[1].param, 5u);
    ASSERT_EQ(rack[0].lanes[0].points.size(), 2u);
    EXPECT_EQ(rack[0].lanes[0].points[0].frame, 0u);
    EXPECT_EQ(rack[0].lanes[0].points[0].value, 3);
    EXPECT_EQ(rack[0].lanes[0].points[1].frame, 44100u);
    EXPECT_EQ(rack[0].lanes[1].points[0].frame, 88200u);
    EXPECT_FALSE(rack[1].enabled);
    EXPECT_TRUE(rack[2].enabled);
    // 5 ms at 44.1 kHz, counted once: the disabled limiter adds nothing.
    EXPECT_EQ(rack_latency(rack), 220u);
}

}  // namespace
}  // namespace audio
