// decode_audio_file against ffmpeg and ffprobe on files ffmpeg makes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "audio/decode/decode_audio_file.hpp"
#include "audio_fixtures.hpp"

namespace audio {
namespace {

using testing::ffmpeg_fixture;
using testing::test_sound;

// One row of the table. The tolerance also chooses the checks: with 0 every sample must equal
// ffmpeg's and the bit depth is compared with ffprobe's; with anything above 0 samples may be off
// by that much and the depth is not looked at.
struct Fixture {
    const char* name;
    std::string args;
    const char* codec;
    double tolerance;                    // 0: equal to ffmpeg's samples
    std::string reference_decoder = "";  // ffmpeg's decoder to compare with, when not its default
};

// Rows that store samples without loss carry 0, which includes ALAC although it shares its source
// arguments with the lossy rows. The lossy codecs get 1e-6. The Opus rows ask libopus for float
// samples, so the reference has not been rounded to integers before the comparison.
std::vector<Fixture> fixtures() {
    const std::string stereo = test_sound(48000, 2, 0.5);
    const std::string lossy = test_sound(44100, 2, 1.5);
    return {
        {"u8.wav", stereo + " -c:a pcm_u8", "pcm_u8", 0},
        {"s16.wav", stereo + " -c:a pcm_s16le", "pcm_s16le", 0},
        {"s24.wav", stereo + " -c:a pcm_s24le", "pcm_s24le", 0},
        {"s32.wav", stereo + " -c:a pcm_s32le", "pcm_s32le", 0},
        {"f32.wav", stereo + " -c:a pcm_f32le", "pcm_f32le", 0},
        {"f64.wav", stereo + " -c:a pcm_f64le", "pcm_f64le", 0},
        {"rf64.wav", stereo + " -c:a pcm_s16le -rf64 always", "pcm_s16le", 0},
        {"s16.aiff", stereo + " -c:a pcm_s16be", "pcm_s16be", 0},
        {"f32.aifc", stereo + " -c:a pcm_f32be -f aiff", "pcm_f32be", 0},
        {"s24.caf", stereo + " -c:a pcm_s24le", "pcm_s24le", 0},
        {"16.flac", test_sound(48000, 2, 2) + " -c:a flac", "flac", 0},
        {"24.flac", test_sound(48000, 2, 1) + " -c:a flac -sample_fmt s32", "flac", 0},
        {"51.flac", test_sound(48000, 6, 1) + " -c:a flac", "flac", 0},
        {"96k.flac", test_sound(96000, 2, 0.5) + " -c:a flac", "flac", 0},
        // frames that decode to 768 KiB each, decoded a frame to a batch
        {"51-long-frames.flac",
         test_sound(48000, 6, 6) + " -c:a flac -sample_fmt s32 -frame_size 32768", "flac", 0},
        {"8k.wav", test_sound(8000, 1, 3) + " -c:a pcm_s16le", "pcm_s16le", 0},
        {"alac.m4a", lossy + " -c:a alac", "alac", 0},
        {"aac.m4a", lossy + " -c:a aac -b:a 128k", "aac", 1e-6},
        {"lame.mp3", lossy + " -c:a libmp3lame -b:a 128k", "mp3", 1e-6},
        {"vorbis.ogg", lossy + " -c:a libvorbis", "vorbis", 1e-6},
        {"opus.ogg", lossy + " -c:a libopus", "opus", 1e-6, "-c:a libopus -request_sample_fmt flt"},
        {"opus.webm", lossy + " -c:a libopus", "opus", 1e-6,
         "-c:a libopus -request_sample_fmt flt"},
        {"opus.mkv", test_sound(48000, 1, 1) + " -c:a libopus", "opus", 1e-6,
         "-c:a libopus -request_sample_fmt flt"},
    };
}

// A number of ffprobe's, which writes some as texts; 0 when absent.
std::uint64_t json_uint(const base::JsonObject& object, std::string_view key) {
    // An absent key is a normal case here: the depth check relies on getting 0 and then tries
    // another field.
    const base::JsonValue* value = object.find(key);
    if (value == nullptr) return 0;
    // ffprobe gives a stream's sample_rate as a text such as "48000" but its channels as the plain
    // number 2, so both forms have to be read. std::stoull throws on a text that does not start
    // with a number.
    if (const auto* text = value->as_string()) return std::stoull(*text);
    return std::uint64_t(value->as_double().value_or(0));
}

TEST(DecodeAudioFile, AgreesWithFfmpegAndFfprobe) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        const auto file = ffmpeg_fixture(f.name, f.args);
        const auto decoded = decode_audio_file(file, AudioLimits{});
        // ASSERT leaves the whole test, so decoded is not dereferenced below without a value, and
        // the fixtures after a failing one are not tried.
        ASSERT_TRUE(decoded) << decoded.error().text();
        EXPECT_EQ(decoded->codec, f.codec);

        // Selecting a:0 makes streams[0] the first audio stream, and the frame entries list one
        // sample count for each decoded frame.
        const auto probe = testing::ffprobe_json(
            file, "-select_streams a:0 -show_streams -show_entries frame=nb_samples");
        const base::JsonValue& stream = (*probe.as_object()->find("streams")->as_array())[0];
        const auto& fields = *stream.as_object();
        EXPECT_EQ(decoded->channels, json_uint(fields, "channels"));
        EXPECT_EQ(decoded->sample_rate, json_uint(fields, "sample_rate"));
        // The expected length is summed from the decoded frames, each counting samples per
        // channel, and not taken from a duration that the container declares.
        std::uint64_t probed_frames = 0;
        for (const auto& frame : *probe.as_object()->find("frames")->as_array())
            probed_frames += json_uint(*frame.as_object(), "nb_samples");
        EXPECT_EQ(decoded->frames, probed_frames);
        if (f.tolerance == 0) {  // ffprobe shows no declared depth of lossy tracks
            // FLAC states its depth in bits_per_raw_sample and leaves bits_per_sample at 0, while
            // PCM has its size in bits_per_sample. The raw field goes first and 0 means it said
            // nothing.
            const auto raw_bits = json_uint(fields, "bits_per_raw_sample");
            const auto bits = raw_bits > 0 ? raw_bits : json_uint(fields, "bits_per_sample");
            EXPECT_EQ(decoded->bits_per_sample, std::optional<std::uint32_t>(bits));
        }

        const media::AudioBuffer& sound = decoded->sound;
        EXPECT_EQ(sound.channels.size(), decoded->channels);
        EXPECT_EQ(sound.frames(), decoded->frames);
        EXPECT_EQ(sound.sample_rate, decoded->sample_rate);
        // Each channel holds exactly its samples, and a cache is charged for all it holds.
        for (const std::vector<float>& channel : sound.channels)
            EXPECT_EQ(channel.capacity(), channel.size());
        // A float takes 4 bytes, so 2 channels of 24000 frames cost 192000. This holds only while
        // no channel has spare capacity, which the loop above checks.
        EXPECT_EQ(sound.cost(), 4 * sound.channels.size() * sound.frames());
        const auto reference = testing::ffmpeg_samples(file, f.reference_decoder);
        // The loop below indexes our channels by the reference's length, so a mismatch has to stop
        // the test before it reads past a channel's end.
        ASSERT_EQ(reference.size(), sound.frames() * sound.channels.size());
        // Differences are counted and reported once per fixture, together with the largest,
        // instead of failing once for each sample.
        std::uint64_t differing = 0;
        double worst = 0;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            // The reference is interleaved and ours is one vector per channel. In stereo, i = 5 is
            // channel 5 % 2 = 1, frame 5 / 2 = 2.
            const float ours = sound.channels[i % sound.channels.size()][i / sound.channels.size()];
            const double off = std::fabs(double(ours) - double(reference[i]));
            if (f.tolerance == 0 ? ours != reference[i] : off > f.tolerance) ++differing;
            worst = std::max(worst, off);
        }
        EXPECT_EQ(differing, 0u) << "largest difference " << worst;
    }
}

// Three seconds of loud white noise at 48 kHz, each channel of its own seed, as -f lavfi
// arguments; channels is 2 or 6 (5.1). Noise keeps FLAC frames near their raw size.
std::string loud_noise(int channels) {
    // For 2 channels the graph is two sources labelled [n0] and [n1], seeds 1 and 2, then
    // [n0][n1]join=inputs=2 with the stereo layout. The single quotes keep a shell from splitting
    // it at the semicolons.
    std::string graph;
    for (int c = 0; c < channels; ++c)
        graph += "anoisesrc=d=3:r=48000:a=0.5:seed=" + std::to_string(c + 1) + "[n" +
                 std::to_string(c) + "];";
    for (int c = 0; c < channels; ++c) graph += "[n" + std::to_string(c) + "]";
    return "-filter_complex '" + graph + "join=inputs=" + std::to_string(channels) +
           ":channel_layout=" + (channels == 2 ? "stereo" : "5.1") + "'";
}

// A frame's raw size is frame_size x channels x 3 bytes at 24 bits: 98304 for the smallest case,
// 589824 for the largest.
TEST(DecodeAudioFile, FlacFramesOfHundredsOfKilobytesDecodeWhole) {
    struct Case {
        const char* name;
        int channels;
        int frame_size;
    };
    const Case cases[] = {
        {"noise-51-16k.flac", 6, 16384},  // about 290 KB a frame
        {"noise-51-32k.flac", 6, 32768},
        {"noise-stereo-16k.flac", 2, 16384},
        {"noise-stereo-32k.flac", 2, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = ffmpeg_fixture(c.name, loud_noise(c.channels) +
                                                     " -sample_fmt s32 -c:a flac -frame_size " +
                                                     std::to_string(c.frame_size));
        const auto decoded = decode_audio_file(file, AudioLimits{});
        ASSERT_TRUE(decoded) << decoded.error().text();
        EXPECT_EQ(decoded->codec, "flac");
        EXPECT_EQ(decoded->bits_per_sample, std::optional<std::uint32_t>(24));
        ASSERT_EQ(decoded->channels, std::uint32_t(c.channels));
        // 144000 is no multiple of either frame size: 131072 samples fill whole frames and the
        // last frame holds 12928, which must not be lost or padded.
        EXPECT_EQ(decoded->frames, 3u * 48000);

        // ffmpeg reads the stream in pieces that hold whole frames when told to
        const std::string bytes = testing::run(
            "ffmpeg -nostdin -hide_banner -loglevel error -raw_packet_size 1048576 -i " +
            testing::quoted(file) + " -map 0:a:0 -f s32le -");
        std::vector<std::int32_t> reference(bytes.size() / sizeof(std::int32_t));
        std::memcpy(reference.data(), bytes.data(), reference.size() * sizeof(std::int32_t));
        const media::AudioBuffer& sound = decoded->sound;
        ASSERT_EQ(reference.size(), sound.frames() * sound.channels.size());
        std::uint64_t differing = 0;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            const float ours = sound.channels[i % sound.channels.size()][i / sound.channels.size()];
            // A 24-bit sample arrives in the upper bits of 32, so it converts to float exactly,
            // and scaling by a power of two adds no rounding. Plain equality is therefore the
            // right test.
            if (ours != float(reference[i]) * 0x1p-31f) ++differing;
        }
        EXPECT_EQ(differing, 0u);
    }
}

TEST(DecodeAudioFile, CachesAreChargedForTheRoomChannelsHold) {
    media::AudioBuffer sound{{}, 48000};
    // The charge follows capacity: 5000 + 1000 floats of 4 bytes. If adding the second channel
    // regrows the outer vector, the first is moved and keeps its reserved room.
    sound.channels.emplace_back(1000, 0.5f).reserve(5000);
    sound.channels.emplace_back(1000, 0.5f);
    EXPECT_EQ(sound.cost(), 4u * 6000);
    const media::AudioBuffer copy = sound;  // copies hold only their samples
    EXPECT_EQ(copy.cost(), 4u * 2000);
}

}  // namespace
}  // namespace audio
