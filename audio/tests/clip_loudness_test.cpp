#include "audio/decode/clip_loudness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <regex>

#include "audio/decode/file_sound_decoder.hpp"
#include "audio_fixtures.hpp"
#include "base/testing/address_sanitizer.hpp"
#include "base/testing/limited_child.hpp"

namespace audio {
namespace {

using base::Time;
using testing::ffmpeg_fixture;

// The decoder is the one thing that varies between the tests. The sources are set before the cache
// is handed out, so callers can ask for sounds at once.
std::shared_ptr<media::MediaCache> cache_of(std::shared_ptr<const media::SoundDecoder> decoder,
                                            media::SourceMap sources) {
    auto cache = media::MediaCache::create(
        media::CacheBudgets{1 << 20, 4ULL << 30, 1 << 20},
        media::CacheServices{std::make_shared<media::MemoryCeiling>(1ULL << 40),
                             std::move(decoder)});
    cache->set_sources(std::move(sources));
    return cache;
}

std::shared_ptr<media::MediaCache> file_cache(media::SourceMap sources) {
    return cache_of(std::make_shared<FileSoundDecoder>(), std::move(sources));
}

struct Reading {
    double loudness;
    double peak_db;  // the larger of the sample and the true peak
};

// ffmpeg's ebur128 filter over frames first ... end of the file, from its summary, with the
// integrated loudness of its last frame's metadata, which has three decimals.
Reading ffmpeg_reading(const std::filesystem::path& file, std::uint64_t first, std::uint64_t end) {
    // The end sample is exclusive, as in the ranges measured here. The metadata goes to standard
    // output and the summary to standard error, so 2>&1 brings both into the one text searched
    // below.
    const std::string text = testing::run(
        "ffmpeg -nostdin -nostats -hide_banner -i " + testing::quoted(file) +
        " -af atrim=start_sample=" + std::to_string(first) + ":end_sample=" + std::to_string(end) +
        ",ebur128=peak=true+sample:metadata=1,ametadata=print:file=/dev/stdout -f null - 2>&1");
    std::smatch m;
    // Stays NaN when the output has no loudness line, and a comparison with NaN then fails the
    // test instead of passing on a made-up value.
    double loudness = NAN;
    // The metadata repeats the integrated loudness as the file goes on; each match overwrites the
    // one before, so the last one, over the whole range, remains.
    for (auto it = text.cbegin();
         std::regex_search(it, text.cend(), m, std::regex(R"(lavfi\.r128\.I=(-?[0-9.]+))"));
         it = m.suffix().first)
        loudness = std::stod(m[1]);
    // A floor that remains when every peak reads -inf, which std::stod would turn into an
    // infinity.
    double peak = -200;
    const std::regex peak_line(R"((Sample|True) peak:\s+Peak:\s+(-?[0-9.]+|-inf) dBFS)");
    for (auto it = text.cbegin(); std::regex_search(it, text.cend(), m, peak_line);
         it = m.suffix().first)
        if (m[2] != "-inf") peak = std::max(peak, std::stod(m[2]));
    return {loudness, peak};
}

TEST(MeasureClipLoudness, AgreesWithFfmpegsEbur128) {
    // Two seeds give the channels different noise, so the sum over channels is not that of one
    // signal doubled.
    const std::string pink =
        "-filter_complex 'anoisesrc=c=pink:a=0.27:seed=1:r=48000:d=8[a];"
        "anoisesrc=c=pink:a=0.27:seed=2:r=48000:d=8[b];[a][b]join=inputs=2:channel_layout=stereo'";
    struct Case {
        const char* name;
        std::filesystem::path file;
        Time in;
        Time span;
        bool peak = true;  // compared too
        // The signal's own true peak, where ffmpeg's filter reads high: its upsampler overshoots
        // by half a decibel on a 12 kHz tone.
        std::optional<double> true_peak_db = {};
    };
    const auto pink_file = ffmpeg_fixture("pink.wav", pink + " -c:a pcm_f32le");
    // In "peak between samples" a 12 kHz tone at 48 kHz has four samples a cycle. Starting at an
    // eighth of a cycle, they all land at 0.9 * 0.707 = 0.64, or -3.9 dBFS, while the wave itself
    // reaches 0.9, or -0.9 dBFS.
    const Case cases[] = {
        {"pink noise", pink_file, Time{0, 1}, Time{8, 1}},
        {"sine at -20 dBFS",
         ffmpeg_fixture("sine20.wav",
                        "-f lavfi -i 'aevalsrc=0.1*sin(2*PI*997*t):s=48000:d=6'"
                        " -c:a pcm_f32le"),
         Time{0, 1}, Time{6, 1}},
        {"5.1", ffmpeg_fixture("loud51.flac", testing::test_sound(48000, 6, 6) + " -c:a flac"),
         Time{0, 1}, Time{6, 1}},
        {"peak between samples",
         ffmpeg_fixture("between.wav",
                        "-f lavfi -i 'aevalsrc=0.9*sin(2*PI*12000*t+PI/4):s=48000:d=4'"
                        " -c:a pcm_f32le"),
         Time{0, 1}, Time{4, 1}, true, 20 * std::log10(0.9)},
        {"a span from 1.5 s", pink_file, Time{3, 2}, Time{5, 2}},
        {"44.1 kHz, loudness alone",
         ffmpeg_fixture("pink441.wav",
                        "-f lavfi -i anoisesrc=c=pink:a=0.3:r=44100:d=6 -c:a pcm_f32le"),
         Time{0, 1}, Time{6, 1}, false},
    };
    std::vector<LoudnessItem> items;
    media::SourceMap sources;
    // Media ids start at 1 and clip ids at 100, so a result that carried the wrong one of the two
    // would show.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        sources.emplace(i + 1, cases[i].file);
        items.push_back({cases[i].in, cases[i].span, 100 + i, i + 1, 0.0});
    }
    const auto results = measure_clip_loudness(items, *file_cache(sources));
    ASSERT_EQ(results.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The flag also stands for the rate: the one case without a peak comparison is the one at
        // 44.1 kHz. A new case has to keep to that, or its frame range will be wrong.
        const auto rate = std::uint32_t(c.peak ? 48000 : 44100);
        // The span from 1.5 s for 2.5 s becomes frames 72000 to 192000.
        const auto first = std::uint64_t(base::time_to_frames(rate, 1, c.in, false));
        const auto end = std::uint64_t(base::time_to_frames(rate, 1, c.in + c.span, false));
        const Reading expected = ffmpeg_reading(c.file, first, end);
        EXPECT_EQ(results[i].clip, 100 + i);
        ASSERT_TRUE(results[i].has_loudness);
        EXPECT_NEAR(results[i].loudness, expected.loudness, 0.1);
        // The signal's own peak is held to 0.2 dB; ffmpeg's reading gets 0.6 dB to leave room for
        // its overshoot.
        if (c.true_peak_db) {
            EXPECT_NEAR(results[i].peak_db, *c.true_peak_db, 0.2);
            EXPECT_NEAR(results[i].peak_db, expected.peak_db, 0.6);
        } else if (c.peak) {
            EXPECT_NEAR(results[i].peak_db, expected.peak_db, 0.2);
        }
    }
    // Checks that don't rest on ffmpeg's readings: an amplitude of 0.1 is -20 dBFS by definition.
    EXPECT_NEAR(results[0].loudness, -23, 1);
    EXPECT_NEAR(results[1].peak_db, -20, 0.05);
    EXPECT_GT(results[3].peak_db, -1.5) << "the true peak, not the samples' -3.9 dBFS";
}

// Hands out sounds made in the test, by path.
class MemorySounds final : public media::SoundDecoder {
  public:
    // Open to the test, which fills it before the cache asks and may empty it afterwards: decode
    // returns a copy, so sounds already handed out are unaffected.
    std::map<std::filesystem::path, media::AudioBuffer> sounds;
    std::expected<media::AudioBuffer, base::AudioError> decode(
        const std::filesystem::path& path) const override {
        if (const auto it = sounds.find(path); it != sounds.end()) return it->second;
        return std::unexpected(
            base::AudioError::with_detail(base::AudioErrorKind::Unsupported, "none"));
    }
};

// The frequency is given per frame, so 997 Hz at 48 kHz is 997.0 / 48000. The phase is computed
// from the frame number in double, so no error builds up over long sounds.
std::vector<float> sine(std::size_t frames, float amplitude, double cycles_per_frame) {
    std::vector<float> samples(frames);
    for (std::size_t f = 0; f < frames; ++f)
        samples[f] = amplitude * float(std::sin(2 * M_PI * cycles_per_frame * double(f)));
    return samples;
}

TEST(MeasureClipLoudness, GainSilenceShortClipsAndSpans) {
    const auto sounds = std::make_shared<MemorySounds>();
    const auto tone = sine(48000 * 5, 0.7f, 997.0 / 48000);
    std::vector<float> impulse(48000, 0.0f);
    impulse[0] = 0.5f;
    // The names are only keys into the map; no such files exist.
    sounds->sounds["tone"] = {{tone, tone}, 48000};
    sounds->sounds["silence"] = {{std::vector<float>(48000 * 2, 0.0f)}, 48000};
    sounds->sounds["impulse"] = {{impulse}, 48000};
    sounds->sounds["none"] = {{}, 48000};
    // the span of item "copy" below, copied out
    sounds->sounds["slice"] = {{std::vector<float>(tone.begin() + 48000, tone.begin() + 120000),
                                std::vector<float>(tone.begin() + 48000, tone.begin() + 120000)},
                               48000};
    const auto cache =
        cache_of(sounds, {{1, "tone"}, {2, "silence"}, {3, "impulse"}, {4, "none"}, {5, "slice"}});
    // Item 8 starts at 99999 / 100000 of a frame. Rounded down that is frame 0, where the impulse
    // is; rounded to the nearest it would be frame 1, and the single frame measured would be
    // silent.
    const LoudnessItem items[] = {
        {Time{0, 1}, Time{5, 1}, 1, 1, 0.0},    // as it is
        {Time{0, 1}, Time{5, 1}, 2, 1, -6.0},   // at -6 dB
        {Time{0, 1}, Time{3, 10}, 3, 1, 0.0},   // 0.3 s
        {Time{0, 1}, Time{2, 1}, 4, 2, 3.0},    // silence
        {Time{100, 1}, Time{1, 1}, 5, 1, 0.0},  // in point past the end: left out
        {Time{0, 1}, Time{1, 1}, 6, 4, 0.0},    // no channels: left out
        {Time{0, 1}, Time{1, 1}, 7, 99, 0.0},   // unknown media: left out
        {Time{99999, 100000LL * 48000}, Time{1, 48000}, 8, 3, 0.0},  // 0.99999 frames in: frame 0
        {Time{1, 1}, Time{3, 2}, 9, 1, 0.0},                         // read in place ...
        {Time{0, 1}, Time{3, 2}, 10, 5, 0.0},                        // ... as from a copy
    };
    const auto results = measure_clip_loudness(items, *cache);
    std::vector<std::uint64_t> clips;
    for (const auto& r : results) clips.push_back(r.clip);
    // Items left out leave no gap, so from here on an index is not an item's position: results[4]
    // is clip 8, and results[5] and [6] are clips 9 and 10.
    ASSERT_EQ(clips, (std::vector<std::uint64_t>{1, 2, 3, 4, 8, 9, 10}));
    const auto& plain = results[0];
    const auto& quieter = results[1];
    ASSERT_TRUE(plain.has_loudness);
    EXPECT_NEAR(plain.peak_db, 20 * std::log10(0.7), 0.05);
    // The gain shifts peak and loudness by exactly its decibels.
    EXPECT_DOUBLE_EQ(quieter.peak_db, plain.peak_db - 6);
    EXPECT_DOUBLE_EQ(quieter.loudness, plain.loudness - 6);
    EXPECT_TRUE(quieter.has_loudness);

    // Integrated loudness is gated in blocks of 0.4 s, so 0.3 s has none, though its peak is still
    // measured.
    EXPECT_FALSE(results[2].has_loudness);
    EXPECT_NEAR(results[2].peak_db, plain.peak_db, 0.05);

    EXPECT_FALSE(results[3].has_loudness);
    // Silence reads as a floor of -160 dB rather than minus infinity, and the gain of 3 is added
    // to that too: -157.
    EXPECT_DOUBLE_EQ(results[3].peak_db, -160 + 3.0);

    EXPECT_GE(results[4].peak_db, 20 * std::log10(0.5) - 1e-3) << "frame 0 was measured";

    // Reading in the middle of a sound must not let the samples around the span leak in, so the
    // two agree exactly.
    EXPECT_EQ(results[5].peak_db, results[6].peak_db);
    EXPECT_EQ(results[5].loudness, results[6].loudness);
}

TEST(MeasureClipLoudness, ALongSoundIsMeasuredWithoutACopy) {
#if LUMORA_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
    // 160 MB of samples against 64 MB of room: a copy of the span cannot be made
    const auto sounds = std::make_shared<MemorySounds>();
    // 40000000 frames are about 833 s, less than the 1000 s the item asks for, so the measurement
    // also has to stop at the end of the sound.
    sounds->sounds["long"] = {{sine(40000000, 0.25f, 440.0 / 48000)}, 48000};
    const auto cache = cache_of(sounds, {{1, "long"}});
    // Decoded here, ahead of the limited run, so that the limit bears on the measurement and not
    // on the decode.
    ASSERT_TRUE(cache->audio(1));
    sounds->sounds.clear();
    // The outcome comes back as text, and a measurement without loudness counts as a failure just
    // as a missing result does.
    const std::string out = base::test::run_limited(64ull << 20, [&] {
        const LoudnessItem item{Time{0, 1}, Time{1000, 1}, 1, 1, 0.0};
        const auto results = measure_clip_loudness(std::span(&item, 1), *cache);
        return results.size() == 1 && results[0].has_loudness ? "measured" : "not measured";
    });
    EXPECT_EQ(out, "measured");
}

}  // namespace
}  // namespace audio
