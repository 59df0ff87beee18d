// The decoder as the media cache's first-use sound decode.

#include <gtest/gtest.h>

#include "audio/decode/decode_audio_file.hpp"
#include "audio/decode/file_sound_decoder.hpp"
#include "audio_fixtures.hpp"
#include "media/cache/media_cache.hpp"

namespace audio {
namespace {

using testing::ffmpeg_fixture;

TEST(FileSoundDecoder, TheCacheDecodesWithItAndFallsBackToThePlatformReader) {
    const auto flac = ffmpeg_fixture("cache.flac", testing::test_sound(44100, 2, 1) + " -c:a flac");
    // libopus takes at most two channels; the platform reader decodes more
    const auto surround =
        ffmpeg_fixture("cache-51.ogg", testing::test_sound(48000, 6, 1) + " -c:a libopus");
    // The fallback half below means something only if this decoder really refuses the six-channel
    // file.
    ASSERT_FALSE(FileSoundDecoder().decode(surround));

    // The cache gets the file decoder as its service and a ceiling of 2^40, so that memory does
    // not decide the outcome.
    const auto cache = media::MediaCache::create(
        media::CacheBudgets{},
        media::CacheServices{std::make_shared<media::MemoryCeiling>(1ULL << 40),
                             std::make_shared<FileSoundDecoder>()});
    cache->set_sources({{1, flac}, {2, surround}});

    const auto sound = cache->audio(1);
    ASSERT_TRUE(sound);
    // The same file decoded directly, without the cache, must give the same samples exactly.
    const auto decoded = decode_audio_file(flac, AudioLimits{});
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*sound)->channels, decoded->sound.channels);
    EXPECT_EQ((*sound)->sample_rate, 44100u);

    const auto fallback = cache->audio(2);
    ASSERT_TRUE(fallback);
    // The platform reader called directly is the reference: equal samples show that the cache's
    // second sound came from that path, with all six channels kept.
    const auto platform = media::read_platform_sound(surround);
    ASSERT_TRUE(platform) << platform.error().text();
    EXPECT_EQ((*fallback)->channels.size(), 6u);
    EXPECT_EQ((*fallback)->channels, platform->channels);
    EXPECT_EQ((*fallback)->sample_rate, 48000u);
}

}  // namespace
}  // namespace audio
