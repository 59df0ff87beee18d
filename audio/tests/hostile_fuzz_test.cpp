// Byte-flipped and truncated copies of small fixtures of every kind: each must end in a sound or
// an audio error, never a crash (the sanitizer build runs these too).

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "audio/decode/decode_audio_file.hpp"
#include "audio_fixtures.hpp"

namespace audio {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Source {
    const char* name;
    std::string codec;
};

// The sound is whole and within the limits.
void expect_sound(const DecodedAudio& decoded, const std::string& name) {
    const media::AudioBuffer& sound = decoded.sound;
    ASSERT_EQ(decoded.channels, sound.channels.size()) << name;
    ASSERT_EQ(decoded.frames, sound.frames()) << name;
    ASSERT_EQ(decoded.sample_rate, sound.sample_rate) << name;
    EXPECT_TRUE(check_audio_format(AudioLimits{}, sound.sample_rate, sound.channels.size()))
        << name;
    for (const auto& channel : sound.channels) {
        ASSERT_EQ(channel.size(), decoded.frames) << name;
        for (const float v : channel) ASSERT_TRUE(std::isfinite(v)) << name;
    }
}

TEST(DecodeHostile, MutatedCopiesEndInASoundOrAnError) {
    const std::string sound = testing::test_sound(44100, 2, 0.25);
    const Source sources[] = {
        {"fuzz.wav", "-c:a pcm_s16le"},    {"fuzz.aiff", "-c:a pcm_s16be"},
        {"fuzz.caf", "-c:a pcm_s24le"},    {"fuzz.flac", "-c:a flac"},
        {"fuzz-alac.m4a", "-c:a alac"},    {"fuzz-aac.m4a", "-c:a aac"},
        {"fuzz.mp3", "-c:a libmp3lame"},   {"fuzz.ogg", "-c:a libvorbis"},
        {"fuzz-opus.ogg", "-c:a libopus"}, {"fuzz.webm", "-c:a libopus"},
    };
    std::mt19937 random(20261227);
    constexpr int copies = 300;  // of each source, half flipped and half cut
    int sounds = 0;
    int errors = 0;
    for (const Source& source : sources) {
        const Bytes original =
            testing::read_bytes(testing::ffmpeg_fixture(source.name, sound + " " + source.codec));
        ASSERT_GT(original.size(), 64u) << source.name;
        const std::string extension = std::filesystem::path(source.name).extension();
        for (int k = 0; k < copies; ++k) {
            Bytes copy = original;
            if (k % 2 == 0) {
                const int flips = 1 + int(random() % 16);
                for (int i = 0; i < flips; ++i)
                    copy[random() % copy.size()] ^= std::uint8_t(1 + random() % 255);
            } else {
                copy.resize(random() % copy.size());
            }
            const std::string name = "mutant-" + std::to_string(k) + extension;
            const auto decoded =
                decode_audio_file(testing::write_fixture(name, copy), AudioLimits{});
            if (decoded) {
                ++sounds;
                expect_sound(*decoded, std::string(source.name) + " copy " + std::to_string(k));
            } else {
                ++errors;
                EXPECT_FALSE(decoded.error().text().empty());
            }
            std::filesystem::remove(testing::fixture_folder() / name);
        }
    }
    // both outcomes occur: the copies reach past the header checks and the decoders
    EXPECT_GT(sounds, 0);
    EXPECT_GT(errors, 0);
}

}  // namespace
}  // namespace audio
