/*
 * Checks the reduction of sound to waveform peaks, one pair of 16-bit minimum and maximum for each
 * run of 256 samples in a channel. A table of small inputs fixes the rounding, clamping and NaN
 * rules. A larger random input then compares the result on the oneTBB pool with that of a single
 * thread. Last, a decoded WAV file is held against the levels that ffmpeg's astats filter prints
 * for the same runs, with a tolerance for its rounded decimals.
 */
#include "audio/decode/waveform_peaks.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>

#include "audio/decode/decode_audio_file.hpp"
#include "audio_fixtures.hpp"

namespace audio {
namespace {

using media::Peak;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(ComputeWaveformPeaks, RunsOf256AndTheirValues) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> channels;
        std::vector<std::vector<Peak>> peaks;
    };
    // One sample more than a run: the last value stands alone in a second run, so its minimum and
    // maximum are equal.
    std::vector<float> run257(257, 0.25f);
    run257.back() = -0.5f;
    // The first 256 samples are all NaN and form a run of their own; the 1 falls into the next.
    std::vector<float> nan_then_one(257, nan);
    nan_then_one.back() = 1.0f;
    // Peaks are written minimum first. Samples are clamped to -1..1, scaled by 32767 and rounded:
    // 0.25 gives 8191.75, so 8192, and -0.5 gives -16383.5, so -16384. A run with nothing but NaN
    // keeps an inverted pair, its minimum above its maximum. The infinities case also has channels
    // of different lengths, which are accepted.
    const Case cases[] = {
        {"no channels", {}, {}},
        {"an empty channel", {{}}, {{}}},
        {"256 samples", {std::vector<float>(256, 0.25f)}, {{{8192, 8192}}}},
        {"257 samples", {run257}, {{{8192, 8192}, {-16384, -16384}}}},
        {"clamped", {{1.5f, -2.0f}}, {{{-32767, 32767}}}},
        {"half away from zero", {{0.5f, -0.5f}}, {{{-16384, 16384}}}},
        {"infinities clamp", {{inf, 0.0f}, {-inf}}, {{{0, 32767}}, {{-32767, -32767}}}},
        {"NaN is left out", {{nan, 0.25f, nan}}, {{{8192, 8192}}}},
        {"a run of NaN alone", {nan_then_one}, {{{32767, -32767}, {32767, 32767}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto peaks = compute_waveform_peaks(c.channels);
        ASSERT_EQ(peaks.size(), c.peaks.size());
        for (std::size_t ch = 0; ch < peaks.size(); ++ch) EXPECT_EQ(peaks[ch], c.peaks[ch]);
    }
    // The minimum is the low half of the word and the maximum the high half: 32767 is 7FFF and
    // -32767 is 8001.
    EXPECT_EQ((Peak{32767, -32767}).packed(), 0x8001'7FFFu);  // a NaN run's word
}

TEST(ComputeWaveformPeaks, TheParallelResultIsTheSequentialOne) {
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.4f);
    std::vector<std::vector<float>> channels(9);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        // Each channel has its own length, so the work does not split evenly and the last runs
        // differ in size.
        channels[c].resize(100000 + c * 999);
        for (float& v : channels[c]) v = noise(random);
    }
    const auto parallel = compute_waveform_peaks(channels);
    std::vector<std::vector<Peak>> sequential;
    // An arena with a single slot leaves only the calling thread to do the work, which makes this
    // the sequential result.
    tbb::task_arena(1).execute([&] { sequential = compute_waveform_peaks(channels); });
    EXPECT_EQ(parallel, sequential);
    // The last channel has 107992 samples: 421 full runs and 216 samples over, so 422 peaks.
    EXPECT_EQ(parallel[8].size(), (100000 + 8 * 999 + 255) / 256);
}

// Per channel, the Min_level and Max_level that astats reports for each run of 256 float samples.
std::vector<std::vector<std::pair<double, double>>> astats_levels(const std::filesystem::path& file,
                                                                  std::size_t channels) {
    // The filter cuts the sound into frames of 256 samples, with p=0 leaving the last one short
    // instead of padding it with silence. reset=1 restarts the statistics at each frame, so that
    // every frame printed is one run.
    std::istringstream lines(
        testing::run("ffmpeg -nostdin -hide_banner -loglevel error -i " + testing::quoted(file) +
                     " -af aformat=flt,asetnsamples=n=256:p=0,astats=metadata=1:reset=1,"
                     "ametadata=print:file=- -f null -"));
    std::vector<std::vector<std::pair<double, double>>> levels(channels);
    for (std::string line; std::getline(lines, line);) {
        for (std::size_t c = 0; c < channels; ++c) {
            // astats counts channels from 1. The closing dot keeps channel 1 from matching the
            // lines of channel 10.
            const std::string prefix = "lavfi.astats." + std::to_string(c + 1) + ".";
            // A minimum opens a new run and the maximum after it completes that run, so this
            // relies on astats printing them in that order. Both keys are 10 characters long with
            // their equals sign.
            if (line.starts_with(prefix + "Min_level="))
                levels[c].push_back({std::stod(line.substr(prefix.size() + 10)), 0});
            else if (line.starts_with(prefix + "Max_level=") && !levels[c].empty())
                levels[c].back().second = std::stod(line.substr(prefix.size() + 10));
        }
    }
    return levels;
}

// astats prints six decimals: a value that lands within their error of a half may round
// either way.
bool matches(std::int16_t ours, double printed) {
    const double scaled = std::clamp(printed, -1.0, 1.0) * 32767.0;
    // Six decimals are off by at most 0.0000005, which is about 0.016 after scaling, hence the
    // 0.02 below. A scaled value of 100.49 is 0.01 from the half, so both 100 and 101 pass, while
    // 100.4 allows only 100.
    const double distance_to_half = std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5);
    const int expected = int(std::round(scaled));
    return ours == expected || (distance_to_half < 0.02 && std::abs(ours - expected) <= 1);
}

TEST(ComputeWaveformPeaks, AgreesWithFfmpegsAstats) {
    // 2.5 s at 44.1 kHz: 110250 frames, the last run 170 samples long
    const auto file = testing::ffmpeg_fixture(
        "peaks.wav", testing::test_sound(44100, 2, 2.5) + " -c:a pcm_f32le");
    const auto decoded = decode_audio_file(file, AudioLimits{});
    ASSERT_TRUE(decoded);
    const auto peaks = compute_waveform_peaks(decoded->sound.channels);
    const auto levels = astats_levels(file, 2);
    ASSERT_EQ(peaks.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        // Both lists are indexed together below, so they must have the same number of runs.
        ASSERT_EQ(peaks[c].size(), levels[c].size()) << c;
        EXPECT_EQ(peaks[c].size(), (110250u + 255) / 256);
        // Counting gives one message per channel instead of one for each of its 431 runs.
        int mismatches = 0;
        for (std::size_t i = 0; i < peaks[c].size(); ++i)
            if (!matches(peaks[c][i].min, levels[c][i].first) ||
                !matches(peaks[c][i].max, levels[c][i].second))
                ++mismatches;
        EXPECT_EQ(mismatches, 0) << "channel " << c;
    }
}

}  // namespace
}  // namespace audio
