/*
 * Tests the audio reader against ffmpeg's own decoding of the same generated files: resampling,
 * the source rate, time ranges and track choice, and then the formats it must refuse. The
 * comparison tests join the reader's chunks into one interleaved sample list and measure the
 * largest difference from ffmpeg's samples. The last test feeds the chunks to the waveform builder
 * and recomputes the peaks from the raw samples. The fixtures need the ffmpeg command line tools.
 */
#include "media/audio_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "fixtures.hpp"
#include "media/waveform.hpp"

namespace media {
namespace {

using base::MediaError;
using base::Time;
using testing::ffmpeg_fixture;
using testing::fixture_folder;
using testing::run;

// A two-channel 96 kHz sine pair (440 Hz left, 660 Hz right) in the given container.
std::filesystem::path sine96(const std::string& name, const std::string& codec) {
    return ffmpeg_fixture(name,
                          "-f lavfi -i sine=f=440:r=96000:d=2 -f lavfi -i sine=f=660:r=96000:d=2 "
                          "-filter_complex '[0][1]amerge=inputs=2' -c:a " +
                              codec);
}

// What ffmpeg itself decodes, as f32 interleaved.
std::vector<float> reference(const std::filesystem::path& file, const std::string& args) {
    const std::string bytes =
        run("ffmpeg -nostdin -v error -i '" + file.string() + "' " + args + " -f f32le -");
    // Four bytes make one float; the division would drop a trailing fragment. The bytes are copied
    // because a string's buffer is not an array of floats.
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

// Holds the same sound twice: as the chunks came, for their rate, channels and position, and
// joined, for comparing samples.
struct Read {
    std::vector<SoundChunk> chunks;
    std::vector<float> samples;
};

// Collects chunks until the end or the first error. An error is recorded as a test failure, but
// what was read so far is still returned, so a caller has to check that chunks is not empty before
// using chunks[0].
Read read_all(const std::filesystem::path& file, const AudioReadOptions& options) {
    Read r;
    auto reader = open_audio_reader(file, options);
    EXPECT_TRUE(reader) << reader.error().debug();
    if (!reader) return r;
    for (;;) {
        auto chunk = (*reader)->read();
        EXPECT_TRUE(chunk) << chunk.error().debug();
        if (!chunk || !*chunk) break;
        // Copied before the next line moves the chunk away.
        r.samples.insert(r.samples.end(), (*chunk)->samples.begin(), (*chunk)->samples.end());
        r.chunks.push_back(std::move(**chunk));
    }
    return r;
}

// Compares only the part both lists have, and gives 0 if there is none, so lengths need a check of
// their own. b_offset counts samples, not frames.
float largest_difference(const std::vector<float>& a, const std::vector<float>& b,
                         std::size_t b_offset = 0) {
    float worst = 0;
    for (std::size_t i = 0; i < a.size() && i + b_offset < b.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i + b_offset]));
    return worst;
}

TEST(AudioReader, ResampledReadsEqualFfmpeg) {
    for (const auto& [name, codec] :
         {std::pair{"sine96.wav", "pcm_s16le"}, std::pair{"sine96.flac", "flac"},
          std::pair{"sine96.m4a", "aac"}}) {
        SCOPED_TRACE(name);
        const auto file = sine96(name, codec);
        const Read got = read_all(file, {.sample_rate = 48000});
        const std::vector<float> want = reference(file, "-ar 48000");
        ASSERT_FALSE(got.chunks.empty());
        std::uint64_t next = 0;
        for (const SoundChunk& c : got.chunks) {
            EXPECT_EQ(c.sample_rate, 48000u);
            EXPECT_EQ(c.channels, 2u);
            // Chunks must follow on without gap or overlap; two samples make one stereo frame.
            EXPECT_EQ(c.first_frame, next);
            next += c.samples.size() / 2;
        }
        EXPECT_EQ(got.samples.size(), want.size());
        EXPECT_LT(largest_difference(got.samples, want), 1e-4f);
    }
}

TEST(AudioReader, SourceRateWithoutResampling) {
    const auto file = sine96("sine96.flac", "flac");
    const Read got = read_all(file, {});
    ASSERT_FALSE(got.chunks.empty());
    EXPECT_EQ(got.chunks[0].sample_rate, 96000u);
    const std::vector<float> want = reference(file, "");
    EXPECT_EQ(got.samples.size(), want.size());
    // FLAC is lossless and nothing is resampled, so the samples must match exactly.
    EXPECT_EQ(largest_difference(got.samples, want), 0.0f);
}

TEST(AudioReader, RangeStartsAtItsFrame) {
    const auto flac =
        ffmpeg_fixture("sine48.flac", "-f lavfi -i sine=f=1000:r=48000:d=3 -ac 2 -c:a flac");
    // the ranges end well before the file does: AAC's noise substitution at the cut-off end
    // decodes differently after a seek
    const auto m4a =
        ffmpeg_fixture("sine96_long.m4a", "-f lavfi -i sine=f=440:r=96000:d=3 -ac 2 -c:a aac");
    for (const auto& file : {flac, m4a}) {
        const std::vector<float> want = reference(file, "-ar 44100");
        for (const Time start : {Time{3, 2}, Time{1, 10}, Time{0, 1}}) {
            SCOPED_TRACE(file.filename().string() + " from " +
                         std::to_string(start.num * 1000 / start.den) + " ms");
            const Read got =
                read_all(file, {.range = base::TimeRange{start, Time{1, 2}}, .sample_rate = 44100});
            ASSERT_FALSE(got.chunks.empty());
            // 1.5 s gives frame 66150, 0.1 s gives 4410 and 0 gives 0. These starts fall on whole
            // frames at 44100 Hz, so the division loses nothing.
            const std::uint64_t first = std::uint64_t(start.num * 44100 / start.den);
            EXPECT_EQ(got.chunks[0].first_frame, first);
            // Half a second is 22050 frames of two samples, wherever the range starts.
            EXPECT_EQ(got.samples.size(), 22050u * 2);
            // ffmpeg's list covers the whole file, so the comparison skips first * 2 samples in
            // it.
            EXPECT_LT(largest_difference(got.samples, want, first * 2), 1e-4f);
        }
    }
}

TEST(AudioReader, ChoosesTheAskedTrack) {
    const auto file = ffmpeg_fixture(
        "two_tracks.mp4",
        "-f lavfi -i sine=f=440:r=48000:d=1 -f lavfi -i sine=f=880:r=48000:d=1 -map 0 -map 1 "
        "-c:a pcm_s16le -disposition:a:0 0 -disposition:a:1 default -f mov");
    // the first track is the disabled one, and still the one read
    EXPECT_EQ(testing::ffprobe(file)["streams.stream.0.disposition.default"], "0");
    EXPECT_EQ(testing::ffprobe(file)["streams.stream.1.disposition.default"], "1");
    const Read first = read_all(file, {});
    // Track 2 is held against ffmpeg's second sound, 0:a:1, while reading without a choice must
    // give the first.
    const Read second = read_all(file, {.track = 2});
    EXPECT_LT(largest_difference(first.samples, reference(file, "-map 0:a:0")), 1e-6f);
    EXPECT_LT(largest_difference(second.samples, reference(file, "-map 0:a:1")), 1e-6f);
    // Shows that the two tracks really differ, without which the checks above could pass on the
    // wrong track.
    EXPECT_GT(largest_difference(first.samples, second.samples), 0.1f);
    // A track that is not there gives the same error as a file without sound.
    EXPECT_EQ(open_audio_reader(file, {.track = 9}).error(),
              MediaError::unsupported("the file has no sound the system can read"));
}

// A WAV header with any channel count and rate, and a little silence.
std::filesystem::path odd_wav(std::uint16_t channels, std::uint32_t rate) {
    const auto file = fixture_folder() /
                      ("odd_" + std::to_string(channels) + "_" + std::to_string(rate) + ".wav");
    // 64 frames of 16-bit samples: 4096 bytes for 32 channels.
    const std::uint32_t data = 64u * channels * 2;
    std::ofstream out(file, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size counts all that follows it: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
    // header, then the data.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame, both for 2-byte samples.
    u32(rate * channels * 2);
    u16(std::uint16_t(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(data);
    out << std::string(data, '\0');
    return file;
}

TEST(AudioReader, RefusesImpossibleFormats) {
    struct Case {
        std::uint16_t channels;
        std::uint32_t rate;
        MediaError error;
    };
    // 33 channels, 999 Hz and 768001 Hz lie just past the limits; 32 channels at 1000 Hz, accepted
    // below, lie just inside.
    const Case cases[] = {
        {40, 48000, MediaError::limit("40 audio channels")},
        {33, 48000, MediaError::limit("33 audio channels")},
        {1, 999, MediaError::damaged("the sound has an impossible sample rate")},
        {1, 768001, MediaError::damaged("the sound has an impossible sample rate")},
    };
    for (const Case& c : cases) {
        auto reader = open_audio_reader(odd_wav(c.channels, c.rate), {});
        ASSERT_FALSE(reader) << c.channels << " " << c.rate;
        EXPECT_EQ(reader.error(), c.error);
    }
    EXPECT_TRUE(open_audio_reader(odd_wav(32, 1000), {}));

    const auto silent =
        ffmpeg_fixture("picture_only.mp4", "-f lavfi -i testsrc2=s=64x48:d=0.2 -c:v mjpeg");
    EXPECT_EQ(open_audio_reader(silent, {}).error(),
              MediaError::unsupported("the file has no sound the system can read"));
}

TEST(AudioReader, WaveformOfAFileIsTheMinAndMaxPerBlock) {
    const auto file = sine96("sine96.wav", "pcm_s16le");
    auto reader = open_audio_reader(file, {.sample_rate = 48000});
    ASSERT_TRUE(reader);
    WaveformBuilder builder(2, 48000);
    std::vector<float> all;
    for (;;) {
        auto chunk = (*reader)->read();
        ASSERT_TRUE(chunk);
        if (!*chunk) break;
        ASSERT_TRUE(builder.add((*chunk)->samples, (*chunk)->channels, (*chunk)->sample_rate));
        all.insert(all.end(), (*chunk)->samples.begin(), (*chunk)->samples.end());
    }
    const Waveform w = std::move(builder).finish({});
    const std::size_t frames = all.size() / 2;
    EXPECT_EQ(w.frames, frames);
    for (std::size_t level = 0; level < 3; ++level) {
        const std::size_t block = w.step(level);
        for (std::size_t c = 0; c < 2; ++c) {
            const auto& peaks = w.levels[level].channels[c];
            // A short last block still gets a peak, hence the rounding up.
            ASSERT_EQ(peaks.size(), (frames + block - 1) / block);
            for (std::size_t p = 0; p < peaks.size(); ++p) {
                // Reversed extremes, so the first sample replaces both.
                float lo = 1, hi = -1;
                // The coarser levels are recomputed from the samples too, which also tests that
                // reducing peaks step by step equals one pass over the samples.
                for (std::size_t f = p * block; f < std::min(frames, (p + 1) * block); ++f) {
                    lo = std::min(lo, all[f * 2 + c]);
                    hi = std::max(hi, all[f * 2 + c]);
                }
                EXPECT_EQ(peaks[p].min, std::int16_t(std::lround(lo * 32767)));
                EXPECT_EQ(peaks[p].max, std::int16_t(std::lround(hi * 32767)));
            }
        }
    }
}

}  // namespace
}  // namespace media
