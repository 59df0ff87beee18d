/*
 * Checks WAV files byte by byte, at the edges of the sample range and of the header's size field,
 * and through outside tools. Test sound is generated in memory and written to a scratch folder,
 * then read back whole as bytes, so header fields are checked at fixed offsets. Refused writes
 * must leave the target and its folder as they were. The last test runs sox and ffprobe and fails
 * when either is not installed.
 */
#include "document/container/wav_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    // Binary mode keeps bytes from being translated as line ends on platforms that do so.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t u32_at(const std::string& b, std::size_t at) {
    // Each byte becomes unsigned before it is widened, because a signed char of 0x80 or more would
    // fill the upper bits with ones. The lowest byte comes first: 80 BB 00 00 gives 0xBB80, which
    // is 48000. The caller must make sure that four bytes exist at the offset.
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint16_t u16_at(const std::string& b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

std::int16_t sample_at(const std::string& b, std::size_t at) {
    // The same 16 bits are taken as two's complement, so 0xFFFF gives -1 and 0x8000 gives -32768.
    return std::int16_t(u16_at(b, at));
}

// Standard output of a shell command.
std::string run(const std::string& command) {
    // The exit status isn't passed on, so a failed command shows only through its output.
    return base::test::run_command(command).output;
}

// Makes a 440 Hz tone in which each channel is shifted by one radian from the one before, so the
// channels differ from each other.
SoundBlock sine(std::uint32_t rate, std::size_t channels, std::size_t frames, float peak) {
    SoundBlock sound{rate, {}};
    for (std::size_t c = 0; c < channels; ++c) {
        std::vector<float> samples(frames);
        for (std::size_t i = 0; i < frames; ++i)
            samples[i] = peak * float(std::sin(2 * M_PI * 440.0 * double(i) / rate + double(c)));
        sound.channels.push_back(std::move(samples));
    }
    return sound;
}

TEST(WriteWavFile, MonoAndStereoArePlainPcm) {
    base::test::ScratchDir dir;
    ASSERT_TRUE(write_wav_file(dir / "mono.wav", sine(48000, 1, 48000, 0.5f)));
    const std::string b = slurp(dir / "mono.wav");
    // A 44-byte header, then 48000 samples of two bytes each.
    ASSERT_EQ(b.size(), 44u + 96000u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first eight bytes, the tag and the size field itself.
    EXPECT_EQ(u32_at(b, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32_at(b, 16), 16u);
    EXPECT_EQ(u16_at(b, 20), 1u);
    EXPECT_EQ(u16_at(b, 22), 1u);
    EXPECT_EQ(u32_at(b, 24), 48000u);
    EXPECT_EQ(u32_at(b, 28), 96000u);
    EXPECT_EQ(u16_at(b, 32), 2u);
    EXPECT_EQ(u16_at(b, 34), 16u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(u32_at(b, 40), 96000u);

    // Equal input must give equal bytes, so the dither has to be repeatable from one write to the
    // next.
    ASSERT_TRUE(write_wav_file(dir / "again.wav", sine(48000, 1, 48000, 0.5f)));
    EXPECT_EQ(slurp(dir / "again.wav"), b);
}

TEST(WriteWavFile, ThreeChannelsUseTheExtensibleFormat) {
    base::test::ScratchDir dir;
    ASSERT_TRUE(write_wav_file(dir / "three.wav", sine(44100, 3, 1000, 0.25f)));
    const std::string b = slurp(dir / "three.wav");
    // The longer format chunk of 40 bytes makes the header 12 + 48 + 8 = 68 bytes. A frame is
    // three samples of two bytes.
    ASSERT_EQ(b.size(), 68u + 1000u * 6u);
    EXPECT_EQ(u32_at(b, 16), 40u);
    EXPECT_EQ(u16_at(b, 20), 0xFFFEu);
    EXPECT_EQ(u16_at(b, 32), 6u);
    EXPECT_EQ(u16_at(b, 36), 22u);
    EXPECT_EQ(u16_at(b, 38), 16u);
    EXPECT_EQ(u32_at(b, 40), 0u);
    // The length is passed explicitly because the literal holds zero bytes, and without it the
    // string would end at the first one.
    EXPECT_EQ(b.substr(44, 16),
              std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16));
    EXPECT_EQ(b.substr(60, 4), "data");
    EXPECT_EQ(u32_at(b, 64), 6000u);
}

TEST(WriteWavFile, FullScaleHoldsAndNotANumberIsDitherAlone) {
    base::test::ScratchDir dir;
    const std::size_t frames = 20000;
    // Channels one to three hold the upper limit, the lower limit and not-a-number, so each frame
    // of six bytes shows all three cases.
    SoundBlock sound{8000,
                     {std::vector<float>(frames, 1.0f), std::vector<float>(frames, -1.0f),
                      std::vector<float>(frames, std::numeric_limits<float>::quiet_NaN())}};
    ASSERT_TRUE(write_wav_file(dir / "edges.wav", sound));
    const std::string b = slurp(dir / "edges.wav");
    bool saw_minus_32767 = false;
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t at = 68 + f * 6;
        // The top value stays at 32767 in every frame, without wrapping round to a negative
        // sample.
        ASSERT_EQ(sample_at(b, at), 32767);
        const std::int16_t low = sample_at(b, at + 2);
        ASSERT_TRUE(low == -32768 || low == -32767) << low;
        saw_minus_32767 |= low == -32767;
        const std::int16_t nan = sample_at(b, at + 4);
        ASSERT_TRUE(nan >= -1 && nan <= 1) << nan;
    }
    // Without this check, a writer that added no dither and gave -32768 every time would pass too.
    EXPECT_TRUE(saw_minus_32767);
}

TEST(WriteWavFile, RefusalsLeaveTheTargetAsItWas) {
    base::test::ScratchDir dir;
    EXPECT_EQ(write_wav_file(dir / "none.wav", {}).error().text(),
              "invalid request: no channels to write");
    EXPECT_FALSE(fs::exists(dir / "none.wav"));
    // One more than the 65535 that the header's 16-bit channel count can hold. The channels are
    // empty, which keeps the block small.
    SoundBlock many{48000, std::vector<std::vector<float>>(65536)};
    EXPECT_EQ(write_wav_file(dir / "many.wav", many).error().text(),
              "invalid request: too many channels");
    SoundBlock ragged{48000, {std::vector<float>(10), std::vector<float>(9)}};
    EXPECT_EQ(write_wav_file(dir / "ragged.wav", ragged).error().text(),
              "invalid request: the channels differ in length");
    fs::create_directory(dir / "folder.wav");
    EXPECT_EQ(write_wav_file(dir / "folder.wav", sine(8000, 1, 10, 0.1f)).error().text(),
              "file error: the target is a folder");
    // None of the refusals above may leave a temporary file behind.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
}

// The RIFF size, 4 + (8 + format length) + 8 + data length, may be as large as the limit.
TEST(WriteWavFile, TheSizeLimitOfTheHeader) {
    struct Case {
        std::size_t channels;
        std::size_t frames;
        std::uint64_t limit;
        bool written;
    };
    // The limits sit exactly on the size and one below it. One channel of 100 frames gives 4 + 24
    // + 8 + 200 = 236, and three channels of 10 frames give 4 + 48 + 8 + 60 = 120. Without frames
    // there is still a header, which gives 36.
    const Case cases[] = {
        {1, 100, 236, true}, {1, 100, 235, false}, {3, 10, 120, true},
        {3, 10, 119, false}, {2, 0, 36, true},     {2, 0, 35, false},
    };
    for (const Case& c : cases) {
        base::test::ScratchDir dir;
        const fs::path path = dir / "limit.wav";
        // The stream is a temporary that closes at the end of the statement, so "old" is on disk
        // before the write begins.
        std::ofstream(path) << "old";
        const auto written = write_wav_file(path, sine(8000, c.channels, c.frames, 0.1f), c.limit);
        if (c.written) {
            // The message is evaluated only when the assertion fails, so the error is never asked
            // for after a success.
            ASSERT_TRUE(written) << c.limit << ": " << written.error().text();
            EXPECT_EQ(fs::file_size(path), c.limit + 8) << c.limit;
            continue;
        }
        ASSERT_FALSE(written) << c.limit;
        EXPECT_EQ(written.error().text(),
                  "over a limit: WAV files cannot pass 4 GB; choose FLAC or a shorter range");
        // Three bytes means that the old content is still in place.
        EXPECT_EQ(fs::file_size(path), 3u) << c.limit;
        EXPECT_TRUE(base::test::temp_leftovers(dir.path()).empty()) << c.limit;
    }
}

TEST(WriteWavFile, OtherToolsReadTheFile) {
    base::test::ScratchDir dir;
    const fs::path path = dir / "tone.wav";
    ASSERT_TRUE(write_wav_file(path, sine(44100, 2, 44100, 0.5f)));
    ASSERT_FALSE(run("command -v soxi").empty()) << "sox is missing: scripts/apt-packages.txt";
    EXPECT_EQ(run("soxi -r " + path.string()), "44100\n");
    EXPECT_EQ(run("soxi -c " + path.string()), "2\n");
    EXPECT_EQ(run("soxi -b " + path.string()), "16\n");
    EXPECT_EQ(run("soxi -s " + path.string()), "44100\n");
    // The stat report goes to standard error, so it is redirected to be captured.
    const std::string stat = run("sox " + path.string() + " -n stat 2>&1");
    const std::size_t at = stat.find("Maximum amplitude:");
    ASSERT_NE(at, std::string::npos) << stat;
    // The label is 18 characters long, and the number is read from just after it. The tolerance of
    // 0.001 is about 33 sample steps, which leaves room for rounding and dither.
    EXPECT_NEAR(std::stod(stat.substr(at + 18)), 0.5, 0.001) << stat;

    ASSERT_FALSE(run("command -v ffprobe").empty());
    EXPECT_EQ(run("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels "
                  "-of csv=p=0 " +
                  path.string()),
              "pcm_s16le,44100,2\n");
    // Three channels use the extensible header, yet the tools must still recognise plain 16-bit
    // samples.
    ASSERT_TRUE(write_wav_file(dir / "three.wav", sine(48000, 3, 4800, 0.25f)));
    EXPECT_EQ(run("ffprobe -v error -show_entries stream=codec_name,channels -of csv=p=0 " +
                  (dir / "three.wav").string()),
              "pcm_s16le,3\n");
    EXPECT_EQ(run("soxi -c " + (dir / "three.wav").string()), "3\n");
}

}  // namespace
}  // namespace document::container
