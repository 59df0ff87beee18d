// The bus processing order and the frame conversions of a build.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/session/bus_order.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "audio/session/frame_rates.hpp"

namespace audio {
namespace {

// Takes the list by value so that each bus can be moved into its shared handle; the positions stay
// those of the list, which the expected orders below rely on.
std::vector<document::Shared<SessionBus>> buses(std::vector<SessionBus> list) {
    std::vector<document::Shared<SessionBus>> out;
    for (auto& b : list) out.push_back(document::share(std::move(b)));
    return out;
}

// The expected orders hold positions in the list, not bus ids: in "backward chain" bus 3 feeds 2
// and 2 feeds 1, so the order is {2, 1, 0}.
TEST(BusOrder, EveryBusBeforeWhatItFeeds) {
    struct Case {
        const char* name;
        std::vector<SessionBus> buses;
        std::vector<std::size_t> order;
    };
    // Buses that don't feed each other are pinned too: three independent ones come out last to
    // first. A send counts as feeding just as an output does. Targets 8 and 9 exist nowhere, so
    // that case comes out as two independent buses, {1, 0}.
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"independent", {{.id = 1}, {.id = 2}, {.id = 3}}, {2, 1, 0}},
        {"chain by output", {{.id = 1, .output = 2}, {.id = 2, .output = 3}, {.id = 3}}, {0, 1, 2}},
        {"backward chain", {{.id = 1}, {.id = 2, .output = 1}, {.id = 3, .output = 2}}, {2, 1, 0}},
        {"send then output",
         {{.id = 1, .output = 3, .sends = {{.bus = 2}}}, {.id = 2, .output = 3}, {.id = 3}},
         {0, 1, 2}},
        {"unknown targets ignored",
         {{.id = 1, .output = 9, .sends = {{.bus = 8}}}, {.id = 2}},
         {1, 0}},
    };
    for (const Case& c : cases) {
        const auto list = buses(c.buses);
        const auto r = order_buses(list);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(*r, c.order) << c.name;
    }
}

TEST(BusOrder, LoopsAreRefused) {
    // A loop closed by a send and an output, a bus that feeds itself, and a three-bus loop behind
    // a bus that has no part in it.
    const std::vector<std::vector<SessionBus>> loops = {
        {{.id = 1, .sends = {{.bus = 2}}}, {.id = 2, .output = 1}},
        {{.id = 1, .output = 1}},
        {{.id = 5},
         {.id = 1, .output = 2},
         {.id = 2, .output = 3},
         {.id = 3, .sends = {{.bus = 1}}}},
    };
    for (const auto& l : loops) {
        const auto list = buses(l);
        const auto r = order_buses(list);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text(), "damaged audio data: buses feed each other in a loop");
    }
}

// The result is x * graph / description, rounded down: one frame at 48000 is 0.92 of a frame at
// 44100, so 0.
TEST(FrameRates, ConvertsWithAWideProduct) {
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint32_t graph, description;
        std::uint64_t x, want;
    };
    // A rate of 0 counts as 1: 96000 * 1 / 48000 is 2. A result above 64 bits stays at the largest
    // value. For 2^62 the product with 48000 passes 64 bits while the quotient still fits, so the
    // product has to be wider than the result.
    const Case cases[] = {
        {44100, 48000, 48000, 44100},
        {44100, 48000, 1, 0},
        {96000, 48000, 100, 200},
        {48000, 48000, top, top},
        {48000, 44100, top, top},
        {0, 0, 7, 7},
        {0, 48000, 96000, 2},
        {48000, 0, 2, 96000},
        {48000, 44100, std::uint64_t{1} << 62,
         (static_cast<unsigned __int128>(1) << 62) * 48000 / 44100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameRates::of(c.graph, c.description).convert(c.x), c.want)
            << c.graph << "/" << c.description << " " << c.x;
}

TEST(FrameRates, LanesConvertedCleanedAndSorted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The points with NaN and infinity must go, leaving four of the six. Frame 1 converts to 0 and
    // so ties with the later point at 0; values 2 then 4 show that sorting follows the conversion
    // and keeps the input order of ties.
    const std::vector<AutomationPoint> lane = {
        {48000, 1, AutomationCurve::Hold},   {1, 2, AutomationCurve::Linear},
        {500, nan, AutomationCurve::Linear}, {48000, 3, AutomationCurve::Smooth},
        {0, inf, AutomationCurve::Linear},   {0, 4, AutomationCurve::Linear}};
    const auto out = convert_lane(lane, FrameRates::of(44100, 48000));
    ASSERT_EQ(out.size(), 4u);
    const std::uint64_t frames[] = {0, 0, 44100, 44100};
    const float values[] = {2, 4, 1, 3};
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].frame, frames[i]) << i;
        EXPECT_EQ(out[i].value, values[i]) << i;
    }
    // Both points sit on frame 44100, so the curves show that each one moved together with its
    // value.
    EXPECT_EQ(out[2].curve, AutomationCurve::Hold);
    EXPECT_EQ(out[3].curve, AutomationCurve::Smooth);
}

}  // namespace
}  // namespace audio
