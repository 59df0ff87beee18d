// The one-shot stretch: exact lengths, kept frequency and level, and the too-short error.

#include "audio/session/stretch_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "audio_fixtures.hpp"
#include "spectrum.hpp"

namespace audio {
namespace {

// A mono tone starting at phase zero; the default level leaves headroom below full scale.
media::AudioBuffer sine(double hz, std::size_t frames, std::uint32_t rate = 48000,
                        float level = 0.5f) {
    std::vector<float> x(frames);
    for (std::size_t i = 0; i < frames; ++i)
        x[i] = level * static_cast<float>(
                           std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return *media::AudioBuffer::create({x}, rate);
}

double rms_db(std::span<const float> x) {
    double s = 0;
    for (float v : x) s += static_cast<double>(v) * v;
    return 10 * std::log10(s / static_cast<double>(x.size()));
}

TEST(StretchBuffer, ExactLengthsKeepPitchAndLevel) {
    const media::AudioBuffer in = sine(440, 96000);
    const double in_db = rms_db(in.channels[0]);
    for (const double factor : {0.1, 0.5, 1.5, 2.0, 10.0}) {
        // Rounded because a product such as 0.1 * 96000 need not be exact in floating point, and
        // the length is compared exactly below.
        const auto frames = static_cast<std::uint64_t>(std::llround(factor * 96000));
        const auto out = stretch_buffer(in, frames, 0);
        ASSERT_TRUE(out) << factor;
        ASSERT_EQ(out->frames(), frames) << factor;
        EXPECT_EQ(out->sample_rate, 48000u);
        // The middle, away from the ends.
        const std::span<const float> mid(out->channels[0].data() + frames / 4,
                                         std::min<std::uint64_t>(frames / 2, 24000));
        // At factor 0.1 the middle is 4800 frames, still 44 periods of 440 Hz. The search band is
        // narrow, but wide enough to show a drift beyond the 1 Hz allowed.
        EXPECT_NEAR(testing::dominant_hz(mid, 48000, 420, 460), 440, 1.0) << factor;
        EXPECT_NEAR(rms_db(mid), in_db, 0.5) << factor;
    }
}

// Shrinks whose time ratio times pitch scale is below 1/8, where the fine engine would read
// past its buffers: exact lengths, the shifted pitch and the level, on every run.
TEST(StretchBuffer, TheDeepestShrinksKeepPitchAndLevel) {
    const media::AudioBuffer in = sine(440, 96000);
    const double in_db = rms_db(in.channels[0]);
    // An octave down halves the pitch scale, so the products are 0.05, 0.2 * 0.5 = 0.1, 0.3 * 0.25
    // = 0.075 and 0.124, the last just under the 0.125 limit.
    for (const auto& [factor, semitones, hz] :
         {std::tuple{0.05, 0.0f, 440.0}, std::tuple{0.2, -12.0f, 220.0},
          std::tuple{0.3, -24.0f, 110.0}, std::tuple{0.124, 0.0f, 440.0}}) {
        SCOPED_TRACE(std::to_string(factor) + " " + std::to_string(semitones));
        const auto frames = static_cast<std::uint64_t>(std::llround(factor * 96000));
        const auto out = stretch_buffer(in, frames, semitones);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->frames(), frames);
        const std::span<const float> mid(out->channels[0].data() + frames / 4, frames / 2);
        // Looks at the whole channel, as a NaN or infinity near the ends would not show in the
        // middle's frequency or level.
        EXPECT_TRUE(
            std::ranges::all_of(out->channels[0], [](float v) { return std::isfinite(v); }));
        EXPECT_NEAR(testing::dominant_hz(mid, 48000, hz - 20, hz + 20), hz, 1.0);
        EXPECT_NEAR(rms_db(mid), in_db, 0.5);
    }
}

TEST(StretchBuffer, AClickLandsInItsPlace) {
    // The fine engine alone puts a click stretched 2x 241 frames early.
    for (const double factor : {0.5, 1.5, 2.0, 3.0, 10.0}) {
        // Ten seconds of silence with a single full-scale sample one second in, so there is room
        // on both sides of the click at each factor.
        std::vector<float> x(480000, 0.0f);
        x[48000] = 1;
        const auto out =
            stretch_buffer(*media::AudioBuffer::create({x}, 48000),
                           static_cast<std::uint64_t>(std::llround(factor * 480000)), 0);
        ASSERT_TRUE(out);
        const auto& y = out->channels[0];
        // The click may come out spread or inverted, so its place is taken as the largest absolute
        // sample.
        std::size_t peak = 0;
        for (std::size_t i = 0; i < y.size(); ++i)
            if (std::fabs(y[i]) > std::fabs(y[peak])) peak = i;
        // At factor 2 the click belongs at frame 96000, and 48 frames is one millisecond either
        // way.
        EXPECT_NEAR(static_cast<double>(peak), 48000 * factor, 48) << factor;
    }
}

TEST(StretchBuffer, ShiftsPitchKeepingLength) {
    const media::AudioBuffer in = sine(440, 96000);
    // Twelve semitones are an octave, which doubles or halves 440 Hz.
    for (const auto& [semitones, want] : {std::pair{12.0f, 880.0}, std::pair{-12.0f, 220.0}}) {
        const auto out = stretch_buffer(in, 96000, semitones);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->frames(), 96000u);
        const std::span<const float> mid(out->channels[0].data() + 24000, 48000);
        EXPECT_NEAR(testing::dominant_hz(mid, 48000, want - 20, want + 20), want, 1.0) << semitones;
    }
}

// The rubberband tool's fine engine on the same sound as a WAV file, read back as floats.
std::vector<float> rubberband_tool(const media::AudioBuffer& in, const std::string& options) {
    // The file names are fixed, so each call overwrites the files of the one before and two calls
    // must not run at once.
    const auto raw = testing::fixture_folder() / "rb_in.f32";
    const auto wav = testing::fixture_folder() / "rb_in.wav";
    const auto out = testing::fixture_folder() / "rb_out.wav";
    // The temporary stream closes at the end of this statement, so the samples are on disk before
    // sox opens the file.
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(in.channels[0].data()),
               static_cast<std::streamsize>(in.frames() * 4));
    // Raw samples carry no header, so the format is spelled out: the input must be at 48000 Hz,
    // and its first channel alone is used.
    testing::run("sox -D -t f32 -r 48000 -c 1 " + testing::quoted(raw) + " -e floating-point " +
                 testing::quoted(wav));
    testing::run("rubberband -q -3 " + options + " " + testing::quoted(wav) + " " +
                 testing::quoted(out) + " 2>&1");
    // sox writes bare floats to standard output, which run returns as a string; four bytes make
    // one sample.
    const std::string bytes = testing::run("sox -V1 -D " + testing::quoted(out) + " -t f32 -");
    std::vector<float> x(bytes.size() / 4);
    std::memcpy(x.data(), bytes.data(), x.size() * 4);
    return x;
}

TEST(StretchBuffer, AgreesWithTheRubberbandTool) {
    // The tool's hop on its fine engine at the most; our lengths are exact.
    constexpr double kHop = 512;
    const media::AudioBuffer in = sine(440, 96000);
    // The tool's options and our frames and semitones must describe the same change: "-p 12" keeps
    // 96000 frames an octave up, "-t 2" doubles them to 192000 at the same pitch.
    struct Case {
        const char* options;
        std::uint64_t frames;
        float semitones;
        double hz;
    };
    for (const Case& c : {Case{"-p 12", 96000, 12, 880}, Case{"-t 2", 192000, 0, 440}}) {
        const auto ours = stretch_buffer(in, c.frames, c.semitones);
        ASSERT_TRUE(ours);
        const std::vector<float> tool = rubberband_tool(in, c.options);
        EXPECT_NEAR(static_cast<double>(tool.size()), static_cast<double>(ours->frames()), kHop)
            << c.options;
        const std::span<const float> a(ours->channels[0].data() + c.frames / 4, c.frames / 2);
        // Taken from the tool's own length, which may differ from ours by up to a hop.
        const std::span<const float> b(tool.data() + tool.size() / 4, tool.size() / 2);
        const double ours_hz = testing::dominant_hz(a, 48000, c.hz - 50, c.hz + 50);
        EXPECT_NEAR(ours_hz, c.hz, 1.0) << c.options;
        EXPECT_NEAR(ours_hz, testing::dominant_hz(b, 48000, c.hz - 50, c.hz + 50), 1.0)
            << c.options;
    }
}

TEST(StretchBuffer, EdgeCases) {
    // Without channels there is nothing to stretch: the result has none either and keeps the
    // sample rate.
    const auto none = stretch_buffer(*media::AudioBuffer::create({}, 44100), 10, 0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->channels.empty());
    EXPECT_EQ(none->sample_rate, 44100u);

    // Channels without samples come back as silence of the asked length, one for each input
    // channel.
    const auto empty = stretch_buffer(*media::AudioBuffer::create({{}, {}}, 44100), 10, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->channels, (std::vector<std::vector<float>>(2, std::vector<float>(10, 0.0f))));

    // A sound that has samples, but only 100 of them, is an error and not silence.
    const auto too_short = stretch_buffer(sine(440, 100), 200, 0);
    ASSERT_FALSE(too_short);
    EXPECT_EQ(too_short.error().text(), "invalid request: audio too short to stretch");

    // Asking for zero frames succeeds and keeps the channel, empty.
    const auto zero = stretch_buffer(sine(440, 4800), 0, 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->frames(), 0u);
    EXPECT_EQ(zero->channels.size(), 1u);
}

}  // namespace
}  // namespace audio
