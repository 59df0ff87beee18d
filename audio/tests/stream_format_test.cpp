// The output format choice on made-up device lists, and the integer conversions.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/output/stream_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace audio {
namespace {

using F = StreamSampleFormat;

// Walks choose_stream through its decisions: which range wins, when it refuses, and how an asked
// buffer size becomes the device's buffer and the block size.
TEST(StreamFormat, ChoiceRules) {
    const std::vector<ConfigRange> stereo_and_eight = {
        {.channels = 2, .min_rate = 44100, .max_rate = 48000, .format = F::F32},
        {.channels = 8, .min_rate = 8000, .max_rate = 192000, .format = F::F32},
    };
    auto c = choose_stream(stereo_and_eight, 48000, std::nullopt);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->range.channels, 8);  // equal scores: the later range
    // With no buffer size asked for, none is fixed for the device and blocks are 1024 frames.
    EXPECT_EQ(c->block_frames, 1024u);
    EXPECT_FALSE(c->buffer_frames);

    const std::vector<ConfigRange> mono_float_stereo_short = {
        {.channels = 2, .min_rate = 48000, .max_rate = 48000, .format = F::I16},
        {.channels = 1, .min_rate = 48000, .max_rate = 48000, .format = F::F32},
        {.channels = 2, .min_rate = 48000, .max_rate = 48000, .format = F::I32},
    };
    // Float samples outweigh a second channel: the mono F32 range wins over the stereo I16 and I32
    // ones on either side of it.
    c = choose_stream(mono_float_stereo_short, 48000, std::nullopt);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->range.format, F::F32);
    EXPECT_EQ(c->range.channels, 1);
    // Cut to its first entry, the list offers I16 alone, which is then accepted.
    c = choose_stream(std::span(mono_float_stereo_short).first(1), 48000, std::nullopt);
    EXPECT_EQ(c->range.format, F::I16);

    // 4000 Hz lies below both ranges' lowest rates, 44100 and 8000.
    const auto refused = choose_stream(stereo_and_eight, 4000, std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(),
              "audio device: the device does not play 4000 Hz in a format we support");
    EXPECT_FALSE(choose_stream({}, 48000, std::nullopt));

    struct Case {
        std::uint32_t asked;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> range;
        std::optional<std::uint32_t> buffer;
        std::uint64_t block;
    };
    // A size inside the device's range is used as asked. 8 is under the minimum of 14, so no
    // buffer is fixed and the block falls back to 1024. Without a known range 20000 is passed on,
    // but the block stops at 8192; 14 is allowed as a buffer while the block rises to 16.
    const Case buffers[] = {
        {256, std::pair{14u, 4096u}, 256, 256},
        {8, std::pair{14u, 4096u}, std::nullopt, 1024},
        {20000, std::nullopt, 20000, 8192},
        {14, std::pair{14u, 4096u}, 14, 16},
    };
    for (const Case& b : buffers) {
        const ConfigRange r{
            .channels = 2, .min_rate = 48000, .max_rate = 48000, .buffer_frames = b.range};
        const auto chosen = choose_stream(std::span(&r, 1), 48000, b.asked);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->buffer_frames, b.buffer) << b.asked;
        EXPECT_EQ(chosen->block_frames, b.block) << b.asked;
    }
}

TEST(StreamFormat, IntegerConversions) {
    // Covers values beyond full scale, which clamp, and NaN, which becomes silence.
    const std::vector<float> in = {1.5f, -1.5f, std::nanf(""), -1.0f, 1.0f, 0.5f, -0.25f};
    std::vector<std::int16_t> s(in.size());
    convert_to_i16(in, s);
    // The scale is 32767 with the fraction dropped: 0.5 gives 16383.5 and so 16383, -0.25 gives
    // -8191.75 and so -8191.
    EXPECT_EQ(s, (std::vector<std::int16_t>{32767, -32767, 0, -32767, 32767, 16383, -8191}));
    std::vector<std::int32_t> l(in.size());
    convert_to_i32(in, l);
    // Here the scale is 2^31, so -1.0 reaches the lowest integer while 1.0 would be one too many
    // and saturates.
    EXPECT_EQ(l, (std::vector<std::int32_t>{2147483647, -2147483647 - 1, 0, -2147483647 - 1,
                                            2147483647, 1073741824, -536870912}));
}

}  // namespace
}  // namespace audio
