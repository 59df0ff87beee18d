// The audio code's small vocabulary: sound buffers, the format check and automation lanes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/audio_limits.hpp"
#include "audio/automation.hpp"
#include "media/cache/audio_buffer.hpp"

namespace audio {
namespace {

using Channels = std::vector<std::vector<float>>;

TEST(AudioBuffer, MakersKeepTheirRules) {
    struct Case {
        const char* name;
        std::expected<media::AudioBuffer, base::AudioError> made;
        std::optional<std::string> error;  // none: made, with the frames below
        std::size_t channels = 0;
        std::uint64_t frames = 0;
    };
    // Seven samples do not divide into two channels. The last case takes only six of them, so that
    // the rate is its sole fault.
    const std::vector<float> seven(7, 0.5f);
    // "rate 0 first" has uneven channels as well, which fixes the order of the checks: the rate is
    // reported before the lengths. No channels at all is valid, and interleaving nothing in 3
    // still makes three channels, each empty.
    const Case cases[] = {
        {"no channels", media::AudioBuffer::create({}, 44100), std::nullopt, 0, 0},
        {"rate 0 first", media::AudioBuffer::create({{1, 2}, {3}}, 0),
         "invalid request: sample rate 0"},
        {"rate 0 with even channels", media::AudioBuffer::create({{1}, {2}}, 0),
         "invalid request: sample rate 0"},
        {"uneven",
         media::AudioBuffer::create(
             Channels{Channels::value_type(10), Channels::value_type(10), Channels::value_type(9)},
             48000),
         "invalid request: channels differ in length"},
        {"even", media::AudioBuffer::create({{1, 2}, {3, 4}}, 8000), std::nullopt, 2, 2},
        {"interleaved 7 in 2", media::deinterleave_samples(seven, 2, 48000),
         "invalid request: interleaved length is not a multiple of the channel count"},
        {"interleaved nothing in 3", media::deinterleave_samples({}, 3, 48000), std::nullopt, 3, 0},
        {"interleaved rate 0", media::deinterleave_samples(std::span(seven).first(6), 2, 0),
         "invalid request: sample rate 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused case ends here, since there is no buffer whose channels could be looked at.
        if (c.error) {
            ASSERT_FALSE(c.made);
            EXPECT_EQ(c.made.error().text(), *c.error);
            continue;
        }
        ASSERT_TRUE(c.made) << c.made.error().text();
        EXPECT_EQ(c.made->channels.size(), c.channels);
        EXPECT_EQ(c.made->frames(), c.frames);
        // frames() is one number for the whole buffer, so each channel's own length is compared
        // with it too.
        for (const auto& channel : c.made->channels) EXPECT_EQ(channel.size(), c.frames);
    }
}

TEST(CheckAudioFormat, BoundsAreInclusiveAndTheFirstFaultIsReported) {
    struct Case {
        std::uint32_t rate;
        std::uint64_t channels;
        const char* error;  // null: accepted
    };
    // The default limits accept 1000 to 768000 Hz and 1 to 32 channels, with both ends tried and
    // the values just outside. The last two cases have two faults each and show that the channel
    // count is judged before the rate: 10 Hz with 40 channels reports the channels.
    const Case cases[] = {
        {1000, 1, nullptr},
        {768000, 32, nullptr},
        {999, 2, "over a limit: sample rate 999 Hz"},
        {768001, 2, "over a limit: sample rate 768001 Hz"},
        {48000, 33, "over a limit: 33 channels"},
        {48000, 0, "damaged audio data: no channels"},
        {10, 0, "damaged audio data: no channels"},
        {10, 40, "over a limit: 40 channels"},
    };
    for (const auto& c : cases) {
        const auto checked = check_audio_format(AudioLimits{}, c.rate, c.channels);
        if (c.error == nullptr) {
            EXPECT_TRUE(checked) << c.rate << " Hz " << c.channels;
        } else {
            // The assertion ends the test on an unexpected success, because error() may be read
            // only when there is an error.
            ASSERT_FALSE(checked) << c.rate << " Hz " << c.channels;
            EXPECT_EQ(checked.error().text(), c.error);
        }
    }
}

TEST(SampleAutomation, CurvesBetweenPointsAndHeldEnds) {
    using C = AutomationCurve;
    struct Case {
        const char* name;
        std::vector<AutomationPoint> lane;
        std::uint64_t start;
        std::vector<float> expected;  // one per frame from `start`
    };
    // The curve between two points is that of the earlier one: Hold at 100 keeps 0 at frame 150
    // although the next point is Linear. Smooth matches 3t^2 - 2t^3: at frame 125 t is 0.25,
    // giving 0.15625 of the way to 10, so 1.5625. At the middle it equals the linear curve, hence
    // the quarter case. Where two points share frame 5, the later one counts from that frame on,
    // and frame 4 before them holds the first point's 1.
    const Case cases[] = {
        {"one point", {{50, 3.0f, C::Linear}}, 0, {3, 3, 3}},
        {"one point, after it", {{50, 3.0f, C::Linear}}, 70, {3, 3}},
        {"linear middle", {{100, 0, C::Linear}, {200, 10, C::Linear}}, 150, {5}},
        {"hold middle", {{100, 0, C::Hold}, {200, 10, C::Linear}}, 150, {0}},
        {"smooth middle", {{100, 0, C::Smooth}, {200, 10, C::Linear}}, 150, {5}},
        {"smooth quarter", {{100, 0, C::Smooth}, {200, 10, C::Linear}}, 125, {1.5625f}},
        {"across the whole lane",
         {{2, 0, C::Linear}, {4, 1, C::Linear}},
         0,
         {0, 0, 0, 0.5f, 1, 1, 1}},
        {"points on one frame",
         {{5, 1, C::Linear}, {5, 2, C::Linear}, {9, 2, C::Linear}},
         4,
         {1, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The length of the output sets how many frames are sampled. No case expects -99, so a
        // frame left unwritten shows up.
        std::vector<float> out(c.expected.size(), -99.0f);
        EXPECT_TRUE(sample_automation(c.lane, c.start, out));
        // Exact comparison works because the expected values, such as 0.5 and 1.5625, are exact in
        // binary floating point.
        EXPECT_EQ(out, c.expected);
    }
    // An empty lane has no value to give: the call returns false and leaves the output as it was.
    std::vector<float> untouched(4, 7.0f);
    EXPECT_FALSE(sample_automation({}, 0, untouched));
    EXPECT_EQ(untouched, std::vector<float>(4, 7.0f));
}

}  // namespace
}  // namespace audio
