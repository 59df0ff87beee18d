// The system codec's stand-in, and when decode_audio_file turns to it.

#include "decode/system_codec.hpp"

#include <gtest/gtest.h>

#include "audio/decode/decode_audio_file.hpp"
#include "audio_fixtures.hpp"
#include "media/cache/audio_buffer.hpp"

namespace audio {
namespace {

using testing::ffmpeg_fixture;

TEST(SystemCodec, TheExtensionsItServes) {
    // Extensions are given in lower case and without the dot.
    for (const char* e : {"m4a", "m4b", "aac", "mp4", "m4v", "mov", "3gp", "caf"})
        EXPECT_TRUE(is_system_codec_extension(e)) << e;
    // "M4A" fails because case counts here, so a caller has to lower it first; "m4" fails because
    // a mere prefix of "m4a" is no match.
    for (const char* e : {"", "wav", "ogg", "mkv", "webm", "flac", "mp3", "M4A", ".m4a", "m4"})
        EXPECT_FALSE(is_system_codec_extension(e)) << e;
}

TEST(SystemCodec, NamesAacAndCallsTheRestSystem) {
    const std::string sound = testing::test_sound(44100, 2, 0.5);
    // Both files hold the same sound in the same container, so only the codec inside can change
    // the name reported.
    for (const auto& [name, codec, expected] :
         {std::tuple{"system-aac.m4a", "-c:a aac", "aac"},
          std::tuple{"system-alac.m4a", "-c:a alac", "system"}}) {
        const auto file = ffmpeg_fixture(name, sound + " " + codec);
        const auto decoded = decode_with_system_codec(file, AudioLimits{});
        ASSERT_TRUE(decoded) << decoded.error().text();
        EXPECT_EQ(decoded->codec, expected);
        EXPECT_FALSE(decoded->bits_per_sample);
        EXPECT_TRUE(decoded->tags.title.empty());
        // A direct platform read of the same file is the reference: samples must match exactly, so
        // any resampling, trimming or gain in the decoder would fail here.
        const auto platform = media::read_platform_sound(file);
        ASSERT_TRUE(platform);
        EXPECT_EQ(decoded->sound.channels, platform->channels);
        EXPECT_EQ(decoded->frames, platform->frames());
        EXPECT_EQ(decoded->sample_rate, 44100u);
        // Capacity equal to size means no channel keeps spare memory left from growing while it
        // was decoded.
        for (const std::vector<float>& channel : decoded->sound.channels)
            EXPECT_EQ(channel.capacity(), channel.size());
    }
}

TEST(SystemCodec, ReachedByExtensionWhateverItsCaseAndRefusingPathsThatAreNotUtf8) {
    // A picture without sound makes decoding fail, and the error text then shows which path was
    // taken.
    const auto silent =
        ffmpeg_fixture("no-sound.mp4", "-f lavfi -i color=c=gray:size=32x32:rate=10:duration=0.5");
    const auto folder = testing::fixture_folder();
    std::filesystem::copy_file(silent, folder / "NO-SOUND.MP4");
    // The byte 0xFF never occurs in UTF-8; the contents equal the upper-case copy's, so only the
    // name can change the error.
    std::filesystem::copy_file(silent, folder / "no-sound-\xff.mp4");
    const auto upper = decode_audio_file(folder / "NO-SOUND.MP4", AudioLimits{});
    ASSERT_FALSE(upper);
    EXPECT_TRUE(upper.error().text().find("system codec could not open the file") !=
                std::string::npos)
        << upper.error().text();
    const auto bytes = decode_audio_file(folder / "no-sound-\xff.mp4", AudioLimits{});
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().text(), "invalid request: path cannot be passed to the system");
}

}  // namespace
}  // namespace audio
