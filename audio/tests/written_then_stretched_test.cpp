// A pitch-kept clip's sound from its stretch being written: the file where it is written, the
// stretch played taking over a little before the written end, faded in over the written frames,
// and the file again after a jump back or once it is whole.

#include "mixdown/written_then_stretched.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/testing/scratch_dir.hpp"

namespace audio {
namespace {

constexpr std::uint64_t piece = media::RenderFiles::kPieceFrames;

struct Heard {
    std::vector<float> left, right;
};

Heard render(ClipStream::Render& sound, std::uint64_t first, std::uint64_t count) {
    Heard out{std::vector<float>(count), std::vector<float>(count)};
    for (std::uint64_t done = 0; done < count; done += 4096) {
        const std::uint64_t n = std::min<std::uint64_t>(4096, count - done);
        sound(first + done, std::span(out.left).subspan(done, n),
              std::span(out.right).subspan(done, n));
    }
    return out;
}

TEST(WrittenThenStretched, TheStretchPlayedTakesOverFadedInBeforeTheWrittenEnd) {
    base::test::ScratchDir dir;
    media::RenderFiles files(dir.path(), 1 << 30);
    const std::uint64_t frames = 3 * piece;
    std::atomic<bool> go_on = false;
    // Written: 1 on the left, -1 on the right; its first piece only until told to go on.
    files.write_behind(5, 48000, frames,
                       [&](std::uint64_t first, std::span<float> left, std::span<float> right) {
                           while (first > 0 && !go_on) std::this_thread::yield();
                           std::ranges::fill(left, 1.0f);
                           std::ranges::fill(right, -1.0f);
                       });
    std::shared_ptr<const media::RenderFiles::Reader> written;
    while (!written || written->whole_frames() < piece) {
        std::this_thread::yield();
        written = files.open_writing(5, 48000, frames);
    }
    // Stretched: silence, each render where the last one ended unless it jumped.
    std::vector<std::uint64_t> stretched_from;
    std::uint64_t stretched_to = 0;
    ClipStream::Render sound = written_then_stretched(
        written, [&](std::uint64_t first, std::span<float> left, std::span<float> right) {
            if (stretched_from.empty() || first != stretched_to) stretched_from.push_back(first);
            stretched_to = first + left.size();
            std::ranges::fill(left, 0.0f);
            std::ranges::fill(right, 0.0f);
        });

    const Heard heard = render(sound, 0, 2 * piece);
    const auto over = std::uint64_t(
        std::ranges::find_if(heard.left, [](float v) { return v < 1; }) - heard.left.begin());
    EXPECT_GT(over + 4096 + stretch_take_over_frames, piece);
    ASSERT_LE(over + stretch_take_over_frames, piece) << "the fade lies within the written frames";
    ASSERT_EQ(stretched_from, std::vector<std::uint64_t>{over});
    EXPECT_EQ(stretched_to, 2 * piece);
    for (std::uint64_t f = over; f < over + stretch_take_over_frames; ++f) {
        EXPECT_GT(heard.left[f], 0.0f) << f;
        EXPECT_LT(heard.left[f], f == over ? 1.0f : heard.left[f - 1]) << f;
        EXPECT_EQ(heard.right[f], -heard.left[f]) << f;
    }
    for (std::uint64_t f = over + stretch_take_over_frames; f < 2 * piece; ++f)
        ASSERT_EQ(heard.left[f], 0.0f) << f;

    // A jump back reads the file again; one past the written end is stretched from there.
    const Heard back = render(sound, 100, 4096);
    EXPECT_TRUE(std::ranges::all_of(back.left, [](float v) { return v == 1; }));
    const Heard beyond = render(sound, 2 * piece + 7, 4096);
    EXPECT_TRUE(std::ranges::all_of(beyond.left, [](float v) { return v == 0; }));
    EXPECT_EQ(stretched_from.back(), 2 * piece + 7);

    // Written whole, it is read to its end.
    go_on = true;
    files.wait();
    const Heard end = render(sound, frames - 5000, 5000);
    EXPECT_TRUE(std::ranges::all_of(end.left, [](float v) { return v == 1; }));
    EXPECT_TRUE(std::ranges::all_of(end.right, [](float v) { return v == -1; }));
}

}  // namespace
}  // namespace audio
