// The resampler against its measured tone and against ffmpeg's soxr resampling of the same
// input.

#include "audio/session/resample.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <vector>

#include "audio_fixtures.hpp"
#include "spectrum.hpp"

namespace audio {
namespace {

std::vector<float> sine(double hz, std::size_t frames, double rate, float level) {
    std::vector<float> x(frames);
    for (std::size_t i = 0; i < frames; ++i)
        x[i] = level * static_cast<float>(
                           std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return x;
}

// Ten times the log of the mean square equals twenty times the log of the RMS. An empty span
// divides zero by zero and gives NaN, so callers must pass samples.
double rms_db(std::span<const float> x) {
    double s = 0;
    for (float v : x) s += static_cast<double>(v) * v;
    return 10 * std::log10(s / static_cast<double>(x.size()));
}

// ffmpeg's aresample with soxr on raw 32-bit float samples.
std::vector<float> ffmpeg_soxr(const std::vector<float>& x, int from, int to) {
    const auto in = testing::fixture_folder() / "resample_in.f32";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before ffmpeg opens it.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(x.data()), static_cast<std::streamsize>(x.size() * 4));
    // Raw samples have no header, so the format, rate and channel count must stand before `-i`.
    const std::string bytes =
        testing::run("ffmpeg -nostdin -hide_banner -loglevel error -f f32le -ar " +
                     std::to_string(from) + " -ac 1 -i " + testing::quoted(in) +
                     " -af aresample=" + std::to_string(to) + ":resampler=soxr -f f32le -");
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

TEST(Resample, KeepsToneLevelAndLength) {
    struct Case {
        std::uint32_t from, to;
        std::size_t frames;
    };
    // The uneven lengths test the rounding: 44101 * 48000 / 44100 is 48001.09 and must give 48001
    // frames, and 96007 * 44100 / 48000 is 88206.43 and must give 88206.
    for (const Case& c : {Case{44100, 48000, 88200}, Case{44100, 48000, 44101},
                          Case{48000, 44100, 96007}, Case{48000, 16000, 48000}}) {
        const auto x = sine(1000, c.frames, c.from, 0.5f);
        const auto in = *media::AudioBuffer::create({x, x}, c.from);
        const auto out = resample_buffer(in, c.to);
        ASSERT_TRUE(out) << c.frames;
        ASSERT_EQ(out->channels.size(), 2u);
        EXPECT_EQ(out->sample_rate, c.to);
        const auto want =
            static_cast<std::uint64_t>(std::llround(static_cast<double>(c.frames) * c.to / c.from));
        EXPECT_EQ(out->frames(), want) << c.frames;
        EXPECT_EQ(out->channels[0], out->channels[1]);
        // Away from the ends, where the filter has nothing to ring against.
        const std::span<const float> mid(out->channels[0].data() + c.to / 10,
                                         out->frames() - c.to / 5);
        // Samples passed through unconverted from 44100 to 48000 would sound at 1088 Hz and fail
        // here.
        EXPECT_NEAR(testing::dominant_hz(mid, c.to, 900, 1100), 1000, 0.5) << c.frames;
        EXPECT_NEAR(rms_db(mid), rms_db(x), 0.1) << c.frames;

        const auto peer = ffmpeg_soxr(x, static_cast<int>(c.from), static_cast<int>(c.to));
        EXPECT_EQ(peer.size(), want) << c.frames;
        double diff = 0, ref = 0;
        // Adding the margin to `i` instead of subtracting it from the size keeps a short output
        // from wrapping the unsigned bound.
        for (std::size_t i = c.to / 10; i + c.to / 10 < std::min(peer.size(), out->frames()); ++i) {
            const double d = out->channels[0][i] - peer[i];
            diff += d * d, ref += static_cast<double>(peer[i]) * peer[i];
        }
        // The comparison is sample by sample, so it also catches a delay: one frame late at 48000
        // Hz turns a 1000 Hz tone by 7.5 degrees, an error near -18 dB.
        EXPECT_LT(10 * std::log10(diff / ref), -60) << c.frames;
    }
}

TEST(Resample, EdgeCases) {
    const auto same = *media::AudioBuffer::create({{1, 2, 3}}, 48000);
    EXPECT_EQ(resample_buffer(same, 48000)->channels, same.channels);
    const auto none = resample_buffer(*media::AudioBuffer::create({}, 44100), 48000);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->channels.empty());
    EXPECT_EQ(none->sample_rate, 48000u);
    const auto empty = resample_buffer(*media::AudioBuffer::create({{}, {}}, 44100), 48000);
    EXPECT_EQ(empty->channels, (std::vector<std::vector<float>>(2)));
    EXPECT_EQ(resample_buffer(same, 0).error().text(), "invalid request: sample rate 0");
    // A 128-bit product: no overflow for a length near the top of 64 bits.
    EXPECT_EQ(resampled_frames(1ull << 62, 44100, 88200), 1ull << 63);
    // Doubling gives 2^64, one more than 64 bits hold, so the count stays at the largest value
    // instead of wrapping to 0.
    EXPECT_EQ(resampled_frames(1ull << 63, 44100, 88200), ~0ull);
    EXPECT_EQ(resampled_frames(3, 2, 1), 2u);  // 1.5 rounds up
}

}  // namespace
}  // namespace audio
