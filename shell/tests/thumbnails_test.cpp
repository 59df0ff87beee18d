/*
 * Makes pictures, writes them as PNG and checks what the thumbnail decoder gives back: the size,
 * the colours and the inputs it refuses. The expected pixels come from a Python script run as a
 * child process, which leaves its result in a file of the scratch folder. Pictures in memory hold
 * blue, green, red and alpha, while the script's raw output holds red first, so the comparison
 * swaps the order.
 */
#include "shell/home/thumbnails.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "platform/ui/renderer.hpp"

namespace shell::home {
namespace {

namespace pui = platform::ui;

std::vector<std::uint8_t> bytes_of(const std::filesystem::path& path) {
    const std::string text = base::test::read_file(path);
    return {text.begin(), text.end()};
}

// A smooth picture: colour ramps across and down with a gentle wave.
pui::Pixmap smooth(std::uint32_t w, std::uint32_t h) {
    pui::Pixmap p{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* px = &p.bgra[(std::size_t(y) * w + x) * 4];
            px[2] = std::uint8_t(255.0 * x / w);
            px[1] = std::uint8_t(255.0 * y / h);
            // The wave runs between 7.5 and 247.5, so the cast to a byte cannot wrap.
            px[0] = std::uint8_t(127.5 + 120 * std::sin(double(x + y) / 300));
            // Opaque, so premultiplied and plain colours are the same and the comparison can leave
            // alpha out.
            px[3] = 255;
        }
    }
    return p;
}

std::string reference(const base::test::ScratchDir& dir, const std::string& args) {
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " '" + LUMORA_TEST_DATA +
                                             "/thumbnail_reference.py' " + args);
    EXPECT_EQ(run.status, 0) << run.output;
    (void)dir;
    return run.output;
}

// The longer side is brought down to 480 and the other follows, rounded but at least 1: 481x100
// gives 99.8, so 100, and 1000x1 gives 0.48, so 1. A picture that fits, such as 300x200, is not
// enlarged.
TEST(Thumbnails, SizesFitInside480) {
    struct Row {
        std::uint32_t w, h, out_w, out_h;
    };
    for (const Row row : {Row{4000, 1000, 480, 120}, Row{300, 200, 300, 200},
                          Row{480, 480, 480, 480}, Row{481, 100, 480, 100}, Row{1000, 1, 480, 1},
                          Row{1920, 1080, 480, 270}, Row{1, 100000, 1, 480}}) {
        EXPECT_EQ(thumbnail_size(row.w, row.h), std::pair(row.out_w, row.out_h))
            << row.w << "x" << row.h;
    }
}

TEST(Thumbnails, TheReductionMatchesPillowsBoxFilter) {
    base::test::ScratchDir dir;
    struct Row {
        std::uint32_t w, h;
    };
    for (const Row row : {Row{4000, 1000}, Row{300, 200}, Row{1920, 1080}, Row{1001, 999}}) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        const auto png = dir / "in.png";
        ASSERT_TRUE(pui::write_png(smooth(row.w, row.h), png));
        const auto picture = decode_thumbnail(bytes_of(png));
        ASSERT_TRUE(picture);
        const auto [w, h] = thumbnail_size(row.w, row.h);
        ASSERT_EQ(picture->width(), w);
        ASSERT_EQ(picture->height(), h);
        reference(dir, "resize '" + png.string() + "' '" + (dir / "out.raw").string() + "' " +
                           std::to_string(w) + " " + std::to_string(h));
        const std::string expected = base::test::read_file(dir / "out.raw");
        ASSERT_EQ(expected.size(), std::size_t(w) * h * 4);
        int worst = 0;
        const auto& bgra = picture->bgra();
        for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
            for (int k = 0; k < 3; ++k) {
                // k counts red, green, blue: red is byte 2 here and byte 0 in the reference.
                const int ours = bgra[i * 4 + 2 - k];
                // A plain char may be signed; without the cast a value of 200 could read as -56.
                const int theirs = static_cast<unsigned char>(expected[i * 4 + k]);
                worst = std::max(worst, std::abs(ours - theirs));
            }
        }
        EXPECT_LE(worst, 1);
    }
}

TEST(Thumbnails, SemiTransparentPixelsArePremultiplied) {
    base::test::ScratchDir dir;
    pui::Pixmap p{2, 2, std::vector<std::uint8_t>(16)};
    for (int i = 0; i < 4; ++i) {
        p.bgra[i * 4 + 0] = 0;    // blue
        p.bgra[i * 4 + 1] = 64;   // green
        p.bgra[i * 4 + 2] = 128;  // red
        p.bgra[i * 4 + 3] = 128;  // alpha, premultiplied as the pixmap holds it
    }
    ASSERT_TRUE(pui::write_png(p, dir / "half.png"));
    const auto picture = decode_thumbnail(bytes_of(dir / "half.png"));
    ASSERT_TRUE(picture);
    const auto& px = picture->bgra();
    EXPECT_EQ(px[3], 128);
    // PNG stores plain colours, so green 64 at alpha 128 is written as 127 or 128 and comes back
    // through a second rounding; one step of difference is allowed. Alpha itself is not converted
    // and must match exactly.
    EXPECT_NEAR(px[2], 128, 1);
    EXPECT_NEAR(px[1], 64, 1);
    EXPECT_EQ(px[0], 0);
}

TEST(Thumbnails, WhatGivesNoPicture) {
    base::test::ScratchDir dir;
    ASSERT_TRUE(pui::write_png(smooth(20, 20), dir / "small.png"));
    std::vector<std::uint8_t> padded = bytes_of(dir / "small.png");
    // One byte over the limit is refused and, after the cut by one byte, exactly the limit is
    // accepted.
    padded.resize(kThumbnailInputLimit + 1, 0);
    EXPECT_FALSE(decode_thumbnail(padded));
    padded.resize(kThumbnailInputLimit);
    EXPECT_TRUE(decode_thumbnail(padded));  // trailing bytes after the PNG's end are ignored
    reference(dir, "huge '" + (dir / "huge.png").string() + "'");
    EXPECT_FALSE(decode_thumbnail(bytes_of(dir / "huge.png")));
    const std::string text = "This is not a picture.";
    EXPECT_FALSE(decode_thumbnail(std::vector<std::uint8_t>(text.begin(), text.end())));
    EXPECT_FALSE(decode_thumbnail({}));
}

// A file with other content and a missing one both give no picture, not an exception.
TEST(Thumbnails, AFileThatIsNoProjectHasNone) {
    base::test::ScratchDir dir;
    base::test::write_file(dir / "clip.mp4", "not a container");
    EXPECT_FALSE(read_project_thumbnail(dir / "clip.mp4"));
    EXPECT_FALSE(read_project_thumbnail(dir / "missing.vproj"));
}

}  // namespace
}  // namespace shell::home
