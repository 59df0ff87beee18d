/*
 * Checks how MediaCache answers requests for an item's sound. A SoundDecoder passed in is asked
 * first and the platform reader takes over when it refuses; the result is kept within a byte
 * budget, and a failure is remembered until its retry time or until the item's path changes. The
 * decoders here count their calls, which is how the tests tell a kept sound from one decoded
 * again. The helpers that split interleaved samples, read a file directly and choose the paths to
 * probe are tested on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

#include "base/testing/log_capture.hpp"
#include "fixtures.hpp"
#include "media/cache/media_cache.hpp"
#include "media/cache/probe_paths.hpp"

namespace media {
namespace {

using testing::ffmpeg_fixture;

// 1 s at 48 kHz: a 440 Hz sine of amplitude 0.5 on the left, 0.25 on the right.
std::filesystem::path stereo_sine() {
    // Stored as 32-bit float, so the peaks can be compared with 0.5 and 0.25 without integer
    // rounding.
    return ffmpeg_fixture("sound-stereo.wav",
                          "-f lavfi -i 'aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*440*t):"
                          "s=48000:d=1' -c:a pcm_f32le");
}

// -an leaves the file without an audio stream, so the platform reader fails on it as well.
std::filesystem::path silent_video() {
    return ffmpeg_fixture("sound-none.mp4",
                          "-f lavfi -i color=c=gray:size=32x32:rate=10:duration=0.5 -an");
}

// Stands in for the audio engine's decoder: counts its calls, refuses or hands out a buffer
// of `frames` frames of one channel.
class CountingDecoder final : public SoundDecoder {
  public:
    // Zero frames, the default, makes every decode call refuse.
    explicit CountingDecoder(std::uint64_t frames = 0) : frames_(frames) {}
    // Mutable because decode is const, and atomic so that a call from another thread is counted
    // correctly.
    mutable std::atomic<int> calls{0};
    std::expected<AudioBuffer, base::AudioError> decode(
        const std::filesystem::path&) const override {
        ++calls;
        if (frames_ == 0)
            return std::unexpected(
                base::AudioError::with_detail(base::AudioErrorKind::Unsupported, "test"));
        // The path is not looked at, so tests may name files that do not exist. The rate of 8000
        // differs from the 48000 of the sine fixture and so shows which reader answered. Each
        // frame costs 4 bytes.
        return AudioBuffer{{std::vector<float>(frames_, 0.125f)}, 8000};
    }

  private:
    std::uint64_t frames_;
};

// A cache together with the decoder it was given, kept here so that a test can read the call
// count.
struct Sound {
    std::shared_ptr<CountingDecoder> decoder;
    std::shared_ptr<MediaCache> cache;
    Sound(std::shared_ptr<CountingDecoder> d, std::chrono::steady_clock::duration retry,
          std::uint64_t budget = 1 << 30)
        : decoder(std::move(d)) {
        // The budget under test is the second of the three. The ceiling of 2^40 bytes is far above
        // their sum, so it does not cut them down.
        cache = MediaCache::create(
            CacheBudgets{1 << 20, budget, 1 << 20},
            CacheServices{std::make_shared<MemoryCeiling>(1ULL << 40), decoder, retry});
    }
};

// The largest magnitude, so negative half waves count too; an empty channel gives 0.
float peak(const std::vector<float>& v) {
    float m = 0;
    for (float x : v) m = std::max(m, std::fabs(x));
    return m;
}

TEST(MediaCacheSound, ThePlatformReaderStandsInForARefusingDecoder) {
    Sound s(std::make_shared<CountingDecoder>(), std::chrono::hours(1));
    s.cache->set_sources({{1, stereo_sine()}});
    const auto sound = s.cache->audio(1);
    ASSERT_TRUE(sound);
    // The decoder was asked once and refused, so the 48 kHz stereo sound below comes from the
    // platform reader.
    EXPECT_EQ(s.decoder->calls, 1);
    ASSERT_EQ((*sound)->channels.size(), 2u);
    EXPECT_EQ((*sound)->sample_rate, 48000u);
    EXPECT_EQ((*sound)->frames(), 48000u);
    EXPECT_EQ((*sound)->channels[1].size(), 48000u);
    EXPECT_NEAR(peak((*sound)->channels[0]), 0.5f, 1e-3f);
    EXPECT_NEAR(peak((*sound)->channels[1]), 0.25f, 1e-3f);
    // Two channels of 48000 samples at 4 bytes each: 384000 bytes.
    EXPECT_EQ(s.cache->sound_bytes(), 2u * 48000 * 4);

    const auto again = s.cache->audio(1);  // kept: shared, not decoded again
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get(), sound->get());
    EXPECT_EQ(s.decoder->calls, 1);
}

TEST(MediaCacheSound, WithoutTheEnginesDecoderThePlatformReaderReadsAlone) {
    const auto cache = MediaCache::create(CacheBudgets{1 << 20, 1 << 30, 1 << 20},
                                          {std::make_shared<MemoryCeiling>(1ULL << 40)});
    cache->set_sources({{1, stereo_sine()}});
    const auto sound = cache->audio(1);
    ASSERT_TRUE(sound);
    EXPECT_EQ((*sound)->channels.size(), 2u);
}

TEST(MediaCacheSound, TheEnginesDecoderComesFirst) {
    Sound s(std::make_shared<CountingDecoder>(100), std::chrono::hours(1));
    s.cache->set_sources({{1, stereo_sine()}});
    const auto sound = s.cache->audio(1);
    ASSERT_TRUE(sound);
    // The file holds 48 kHz stereo, so 8000 Hz and one channel can only have come from the
    // decoder.
    EXPECT_EQ((*sound)->sample_rate, 8000u);
    EXPECT_EQ((*sound)->channels.size(), 1u);
}

TEST(MediaCacheSound, AFailureAnswersNoneUntilItsRetryTime) {
    const base::test::LogCapture log;
    Sound s(std::make_shared<CountingDecoder>(), std::chrono::hours(1));
    s.cache->set_sources({{1, silent_video()}, {2, stereo_sine()}});
    // With a retry time of an hour only the first of the three requests tries the file, so there
    // is one decode and one log record.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.cache->audio(1), std::nullopt);
    EXPECT_EQ(s.decoder->calls, 1);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].target, "vantor_app::media");
    EXPECT_EQ(records[0].level, spdlog::level::info);
    EXPECT_TRUE(records[0].text.starts_with("no sound from a media file: ")) << records[0].text;

    // a new path clears the mark at once
    s.cache->set_sources({{1, stereo_sine()}, {2, stereo_sine()}});
    // The hour has not passed, so only the changed path can have let this request through.
    EXPECT_TRUE(s.cache->audio(1));

    // once the retry time has passed, a file that comes back is read again
    Sound quick(std::make_shared<CountingDecoder>(), std::chrono::steady_clock::duration::zero());
    const auto later = testing::fixture_folder() / "sound-later.wav";
    // A copy left by an earlier run would make the first request succeed and the later copy_file
    // throw, as it does not overwrite by default.
    std::filesystem::remove(later);
    quick.cache->set_sources({{1, later}});
    EXPECT_EQ(quick.cache->audio(1), std::nullopt);
    std::filesystem::copy_file(stereo_sine(), later);
    EXPECT_TRUE(quick.cache->audio(1));
    // One call for the missing file and one after it came back. The decoder refused both, so the
    // second answer is the platform reader's.
    EXPECT_EQ(quick.decoder->calls, 2);
}

TEST(MediaCacheSound, TheBudgetEvictsTheLeastRecentlyUsedSound) {
    // three sounds of 4000 bytes, room for two
    Sound s(std::make_shared<CountingDecoder>(1000), std::chrono::hours(1), 8000);
    s.cache->set_sources({{1, "a"}, {2, "b"}, {3, "c"}});
    ASSERT_TRUE(s.cache->audio(1));
    ASSERT_TRUE(s.cache->audio(2));
    ASSERT_TRUE(s.cache->audio(1));  // 2 is now the oldest
    ASSERT_TRUE(s.cache->audio(3));
    EXPECT_EQ(s.decoder->calls, 3);
    EXPECT_EQ(s.cache->sound_bytes(), 8000u);
    // Item 1 is asked for before item 2 on purpose: it is still stored and costs no decode, while
    // item 2 was evicted and raises the count to 4. The other way round, storing item 2 again
    // would evict item 1 first.
    ASSERT_TRUE(s.cache->audio(1));
    EXPECT_EQ(s.decoder->calls, 3);
    ASSERT_TRUE(s.cache->audio(2));
    EXPECT_EQ(s.decoder->calls, 4);
}

TEST(MediaCacheSound, ASoundLargerThanTheBudgetEmptiesTheStoreAndStays) {
    Sound s(std::make_shared<CountingDecoder>(1000), std::chrono::hours(1), 3000);
    s.cache->set_sources({{1, "a"}, {2, "b"}});
    ASSERT_TRUE(s.cache->audio(1));
    ASSERT_TRUE(s.cache->audio(2));
    // Each sound takes 4000 bytes against a budget of 3000. Storing the second removes the first,
    // yet the second itself is kept, so the total may exceed the budget by what a single sound
    // needs.
    EXPECT_EQ(s.cache->sound_bytes(), 4000u);
    ASSERT_TRUE(s.cache->audio(2));
    EXPECT_EQ(s.decoder->calls, 2);
}

TEST(MediaCacheSound, EvictingForgetsTheSoundAndTheFailure) {
    Sound s(std::make_shared<CountingDecoder>(10), std::chrono::hours(1));
    s.cache->set_sources({{1, "a"}});
    ASSERT_TRUE(s.cache->audio(1));
    s.cache->evict_audio(1);
    EXPECT_EQ(s.cache->sound_bytes(), 0u);
    ASSERT_TRUE(s.cache->audio(1));
    // The second decode shows that evict_audio removed the sound itself and not just its bytes
    // from the total.
    EXPECT_EQ(s.decoder->calls, 2);
    EXPECT_EQ(s.cache->audio(9), std::nullopt);  // no source: not decoded
    EXPECT_EQ(s.decoder->calls, 2);
}

// Refuses the path "bad", decodes 10 frames of one channel from any other.
class PickyDecoder final : public SoundDecoder {
  public:
    mutable std::atomic<int> calls{0};
    std::expected<AudioBuffer, base::AudioError> decode(
        const std::filesystem::path& path) const override {
        ++calls;
        if (path == "bad")
            return std::unexpected(
                base::AudioError::with_detail(base::AudioErrorKind::Unsupported, "test"));
        return AudioBuffer{{std::vector<float>(10, 0.5f)}, 8000};
    }
};

TEST(MediaCacheSound, EvictingAnItemWithoutSoundClearsOnlyItsFailure) {
    const auto decoder = std::make_shared<PickyDecoder>();
    const auto cache = MediaCache::create(
        CacheBudgets{1 << 20, 1 << 30, 1 << 20},
        CacheServices{std::make_shared<MemoryCeiling>(1ULL << 40), decoder, std::chrono::hours(1)});
    cache->set_sources({{1, "bad"}, {2, "good"}});
    ASSERT_TRUE(cache->audio(2));
    EXPECT_FALSE(cache->audio(1));
    EXPECT_FALSE(cache->audio(1));  // remembered: not tried again
    // One call for each item; the repeated request for item 1 added none.
    EXPECT_EQ(decoder->calls, 2);
    const std::uint64_t bytes = cache->sound_bytes();
    EXPECT_EQ(bytes, 40u);
    cache->evict_audio(1);
    // Item 1 has no stored sound, so evicting it must take nothing off the total: the 10 samples x
    // 4 bytes of item 2 remain.
    EXPECT_EQ(cache->sound_bytes(), bytes);
    EXPECT_FALSE(cache->audio(1));  // the mark is gone: decoded again
    EXPECT_EQ(decoder->calls, 3);
    ASSERT_TRUE(cache->audio(2));  // the other item's sound stayed
    EXPECT_EQ(decoder->calls, 3);
}

TEST(MediaPathsToProbe, SkipsListedItemsAndItemsWithoutASource) {
    const auto cache = MediaCache::create(CacheBudgets{});
    cache->set_sources({{1, "/m/one.mov"}, {2, "/m/two.mov"}, {3, "/m/three.wav"},
                        {5, "/m/five.png"}});
    // Items 2 and 3 are each in one skip set and item 4 has no source, which leaves 1 and 5. They
    // are expected in ascending order although 5 is listed first.
    const MediaIdSet ids{5, 1, 2, 3, 4}, skip_a{2}, skip_b{3};
    const std::vector<std::pair<MediaId, std::filesystem::path>> expected{
        {1, "/m/one.mov"}, {5, "/m/five.png"}};
    EXPECT_EQ(media_paths_to_probe(ids, skip_a, skip_b, *cache), expected);
    EXPECT_TRUE(media_paths_to_probe({}, {}, {}, *cache).empty());
}

TEST(DeinterleaveSamples, SplitsFramesIntoChannels) {
    const float samples[] = {1, 2, 3, 4, 5, 6};
    const auto two = deinterleave_samples(samples, 2, 48000);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->channels, (std::vector<std::vector<float>>{{1, 3, 5}, {2, 4, 6}}));
    EXPECT_EQ(two->sample_rate, 48000u);
    // Six samples do not divide into 4 channels. Zero channels must be caught before any remainder
    // is taken, since an integer remainder by zero is undefined; both give the same error.
    for (std::uint64_t channels : {4, 0}) {
        const auto bad = deinterleave_samples(samples, channels, 48000);
        ASSERT_FALSE(bad);
        EXPECT_EQ(bad.error().text(),
                  "invalid request: interleaved length is not a multiple of the channel count");
    }
}

TEST(ReadPlatformSound, AFileWithoutSoundIsUnsupported) {
    // Called without a cache, the reader reports why it failed, where MediaCache::audio answers
    // only nullopt.
    const auto none = read_platform_sound(silent_video());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind(), base::MediaErrorKind::Unsupported);
}

}  // namespace
}  // namespace media

namespace media {
namespace {

TEST(MediaCacheSound, AnotherOpenProjectShrinksTheSoundStore) {
    // The ceiling equals the sum of the first cache's budgets, so while that cache is alone it has
    // its full 8000 bytes for sound, room for two sounds of 4000.
    const auto ceiling = std::make_shared<MemoryCeiling>(1000 + 8000 + 1000);
    const auto decoder = std::make_shared<CountingDecoder>(1000);
    const auto first = MediaCache::create(CacheBudgets{1000, 8000, 1000},
                                          {ceiling, decoder, std::chrono::hours(1)});
    first->set_sources({{1, "a"}, {2, "b"}});
    ASSERT_TRUE(first->audio(1));
    ASSERT_TRUE(first->audio(2));
    EXPECT_EQ(first->sound_bytes(), 8000u);
    // Creating the second cache is enough to shrink the first; no request is needed in between. It
    // has to stay alive for the checks that follow.
    const auto second = MediaCache::create(CacheBudgets{1000, 8000, 1000}, {ceiling});
    EXPECT_EQ(first->sound_bytes(), 4000u);  // half the ceiling each; the older sound went
    ASSERT_TRUE(first->audio(2));
    // The two decodes are those from the beginning: sound 2 was the one kept.
    EXPECT_EQ(decoder->calls, 2);
}

}  // namespace
}  // namespace media

namespace media {
namespace {

// Relinks the item to another file while it decodes, as an import or relink on another thread
// may.
class RelinkingDecoder final : public SoundDecoder {
  public:
    // Weak because the cache is handed this decoder to hold: a shared pointer back would form a
    // cycle and neither would be destroyed.
    std::weak_ptr<MediaCache> cache;
    mutable int calls = 0;
    std::expected<AudioBuffer, base::AudioError> decode(
        const std::filesystem::path& path) const override {
        ++calls;
        // This calls back into the cache on the thread that is inside audio(), so audio() cannot
        // hold a plain mutex that set_sources also takes while it decodes. The sample value then
        // tells the files apart: 1 for the old one, 2 for the new.
        if (path == "old")
            if (const auto c = cache.lock()) c->set_sources({{1, "new"}});
        return AudioBuffer{{std::vector<float>(10, path == "old" ? 1.0f : 2.0f)}, 8000};
    }
};

TEST(MediaCacheSound, ASoundDecodedFromAFileTheItemNoLongerNamesIsNotKept) {
    const auto decoder = std::make_shared<RelinkingDecoder>();
    const auto cache = MediaCache::create(CacheBudgets{1 << 20, 1 << 20, 1 << 20},
                                          {std::make_shared<MemoryCeiling>(1ULL << 40), decoder});
    // Set after creation, since the cache needs the decoder first. Until then lock() gives null
    // and no relink would happen.
    decoder->cache = cache;
    cache->set_sources({{1, "old"}});
    const auto during = cache->audio(1);  // the caller still gets what it asked for
    ASSERT_TRUE(during);
    EXPECT_EQ((*during)->channels[0][0], 1.0f);
    // Had the first sound been stored for item 1, this would answer 1.0 without a second decode.
    const auto after = cache->audio(1);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)->channels[0][0], 2.0f);
    EXPECT_EQ(decoder->calls, 2);
}

}  // namespace
}  // namespace media
