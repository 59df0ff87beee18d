/*
 * Checks how ExportSoundSource turns sound stored channel by channel into interleaved samples for
 * a given number of outputs, and how many frames fill() reports. Small sounds made by buffer()
 * cover the channel mapping, the end of the sound, uneven channels and missing channels. Output is
 * filled beforehand with a marker value wherever a test must see which samples were left alone.
 * The last test compares the fold from six channels to two with FFmpeg's pan filter over a longer
 * sound.
 */
#include "media/export_sound_source.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "fixtures.hpp"

namespace media {
namespace {

// No sound in these tests holds this value, so finding it in the output means fill() did not write
// that sample.
constexpr float untouched = -7.0f;

// The outer index is the channel and the inner one the frame.
AudioBuffer buffer(std::vector<std::vector<float>> channels) {
    return AudioBuffer{std::move(channels), 48000};
}

// One frame of `sound` at `frame` mapped onto `outputs` channels.
std::vector<float> frame_of(const AudioBuffer& sound, std::uint32_t outputs, std::uint64_t frame = 0) {
    ExportSoundSource source(sound, outputs);
    // There is room for exactly one frame, so the count is 1 however long the sound is.
    std::vector<float> out(outputs, untouched);
    EXPECT_EQ(source.fill(frame, out), 1u);
    return out;
}

TEST(ExportSoundSource, MapsChannels) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> channels;
        std::uint32_t outputs;
        std::vector<float> expected;
    };
    // Folding to mono averages: 0.3 and 0.7 give 0.5. Six into two weighs the front channel by
    // 0.414 and the centre and the surround of that side by 0.293 each, about 1 in total, so full
    // scale on all of them stays within full scale. The low frequencies are dropped. The other
    // layouts copy channels by position, leaving out the surplus or filling with silence.
    const Case cases[] = {
        {"mono into stereo", {{0.25f}}, 2, {0.25f, 0.25f}},
        {"mono into mono", {{-0.5f}}, 1, {-0.5f}},
        {"stereo into mono", {{0.3f}, {0.7f}}, 1, {0.3f * 0.5f + 0.7f * 0.5f}},
        {"stereo into stereo", {{0.3f}, {0.7f}}, 2, {0.3f, 0.7f}},
        {"three into mono", {{0.3f}, {0.6f}, {0.9f}}, 1,
         {0.3f * (1.0f / 3) + 0.6f * (1.0f / 3) + 0.9f * (1.0f / 3)}},
        {"5.1 centre", {{0}, {0}, {1}, {0}, {0}, {0}}, 2, {0.2928932f, 0.2928932f}},
        {"5.1 left", {{1}, {0}, {0}, {0}, {0}, {0}}, 2, {0.41421354f, 0.0f}},
        {"5.1 right surround", {{0}, {0}, {0}, {0}, {0}, {1}}, 2, {0.0f, 0.2928932f}},
        {"5.1 low frequencies alone", {{0}, {0}, {0}, {1}, {0}, {0}}, 2, {0.0f, 0.0f}},
        {"four into stereo", {{0.1f}, {0.2f}, {0.3f}, {0.4f}}, 2, {0.1f, 0.2f}},
        {"stereo into six", {{0.1f}, {0.2f}}, 6, {0.1f, 0.2f, 0, 0, 0, 0}},
        {"six into six", {{1}, {2}, {3}, {4}, {5}, {6}}, 6, {1, 2, 3, 4, 5, 6}},
        {"six into four", {{1}, {2}, {3}, {4}, {5}, {6}}, 4, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This compares floats exactly, which is why the averages above are spelled out as sums of
        // products. A shortened constant could differ in the last bit.
        EXPECT_EQ(frame_of(buffer(c.channels), c.outputs), c.expected);
    }
}

TEST(ExportSoundSource, ANanOfTheRightSurroundReachesTheLeftThroughItsZeroWeight) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto out = frame_of(buffer({{0}, {0}, {0}, {0}, {0}, {nan}}), 2);
    // Zero times NaN is NaN, so the left output shows that the fold multiplies every channel, even
    // those of zero weight. Skipping zero weights would change this result. isnan is needed
    // because NaN never equals itself.
    EXPECT_TRUE(std::isnan(out[0]));
    EXPECT_TRUE(std::isnan(out[1]));
}

TEST(ExportSoundSource, FillsWholeFramesUpToTheEnd) {
    const auto sound = buffer({{1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}});
    // One source serves all rows, which jump backwards as well as forwards, so fill() must depend
    // on the frame it is given and not on earlier calls.
    ExportSoundSource source(sound, 2);
    struct Case {
        std::uint64_t first;
        std::size_t room;  // samples
        std::size_t frames;
        std::vector<float> expected;
    };
    // With two channels, room for 7 samples is 3 whole frames, but from frame 3 of 5 only 2
    // remain, so 3 samples stay untouched. In the last row, adding even one frame to the start
    // would wrap round to 0, so the end has to be found without that sum.
    const Case cases[] = {
        {0, 4, 2, {1, 10, 2, 20}},
        {3, 7, 2, {4, 40, 5, 50, untouched, untouched, untouched}},  // the last, short block
        {1, 5, 2, {2, 20, 3, 30, untouched}},                        // half a frame left over
        {0, 1, 0, {untouched}},                                      // room for less than a frame
        {5, 4, 0, {untouched, untouched, untouched, untouched}},     // at the end
        {99, 2, 0, {untouched, untouched}},
        {std::numeric_limits<std::uint64_t>::max(), 2, 0, {untouched, untouched}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::vector<float> out(c.room, untouched);
        EXPECT_EQ(source.fill(c.first, out), c.frames);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ExportSoundSource, StopsAtTheShortestChannel) {
    // A malformed buffer: the second channel is shorter than the first.
    const auto sound = buffer({{1, 2, 3, 4}, {10, 20}});
    ExportSoundSource source(sound, 2);
    std::vector<float> out(8, untouched);
    // Two frames are complete in both channels. Starting at frame 2 then gives 0, although the
    // first channel still has samples.
    EXPECT_EQ(source.fill(0, out), 2u);
    EXPECT_EQ(out, (std::vector<float>{1, 10, 2, 20, untouched, untouched, untouched, untouched}));
    EXPECT_EQ(source.fill(2, out), 0u);
}

TEST(ExportSoundSource, RefusesNoChannels) {
    const auto error = base::MediaError::invalid("the sound has no channels");
    std::vector<float> out(4, untouched);
    const AudioBuffer none = buffer({});
    // The error comes out of fill(), not the constructor, and is the same for a sound without
    // channels and for zero outputs.
    EXPECT_EQ(ExportSoundSource(none, 2).fill(0, out), std::unexpected(error));
    const AudioBuffer stereo = buffer({{1}, {2}});
    EXPECT_EQ(ExportSoundSource(stereo, 0).fill(0, out), std::unexpected(error));
    EXPECT_EQ(error.text(), "invalid request: the sound has no channels");
    // Refused calls leave the output as it was.
    EXPECT_EQ(out, std::vector<float>(4, untouched));
}

// The file is bare samples without a header, copied as they lie, so the machine must be
// little-endian like the f32le data.
std::vector<float> read_floats(const std::filesystem::path& file) {
    const std::string bytes = base::test::read_file(file);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(ExportSoundSource, FoldsDownLikeFfmpegsPanFilter) {
    // Each channel has its own pitch and loudness, so a swapped channel or a wrong weight shows up
    // in the comparison. A quarter of a second at 48000 Hz makes the 12000 frames asserted below.
    const auto six = testing::ffmpeg_fixture(
        "fold_down_six.raw",
        "-f lavfi -i 'aevalsrc=0.9*sin(2*PI*440*t)|0.8*sin(2*PI*550*t)|0.7*sin(2*PI*660*t)|"
        "0.6*sin(2*PI*110*t)|0.5*sin(2*PI*770*t)|0.4*sin(2*PI*880*t):s=48000:d=0.25:c=5.1' "
        "-f f32le -c:a pcm_f32le");
    // This reads the first fixture, so that one has to exist before. Raw input carries no format,
    // hence the rate and layout given here. c3, the low frequencies, is in neither sum.
    const auto two = testing::ffmpeg_fixture(
        "fold_down_two.raw",
        "-f f32le -ar 48000 -ch_layout 5.1 -i '" + six.string() +
            "' -af 'pan=stereo|c0=0.41421354*c0+0.2928932*c2+0.2928932*c4|"
            "c1=0.41421354*c1+0.2928932*c2+0.2928932*c5' -f f32le -c:a pcm_f32le");
    const std::vector<float> interleaved = read_floats(six);
    const std::vector<float> expected = read_floats(two);
    const std::size_t frames = interleaved.size() / 6;
    ASSERT_EQ(frames, 12000u);
    ASSERT_EQ(expected.size(), frames * 2);

    AudioBuffer sound = buffer(std::vector<std::vector<float>>(6, std::vector<float>(frames)));
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < 6; ++c) sound.channels[c][f] = interleaved[f * 6 + c];
    ExportSoundSource source(sound, 2);
    std::vector<float> out(frames * 2);
    std::size_t done = 0;
    // Blocks of 4096, 4096 and 3808 frames, so the seams between calls are tested too. The check
    // for more than 0 frames keeps a stalled source from looping forever.
    while (done < frames) {
        const auto block = std::span(out).subspan(done * 2, std::min<std::size_t>(4096, frames - done) * 2);
        const auto got = source.fill(done, block);
        ASSERT_TRUE(got.has_value());
        ASSERT_GT(*got, 0u);
        done += *got;
    }
    // The tolerance allows for rounding differences between the two calculations. ASSERT stops at
    // the first bad sample instead of reporting up to 24000.
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], expected[i], 1e-6) << i;
}

}  // namespace
}  // namespace media
