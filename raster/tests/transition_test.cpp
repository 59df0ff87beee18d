/*
 * Renders transitions between two pictures and checks the result against outside references and
 * hand-worked values. The first test writes two FFmpeg patterns as raw 16-bit frames, lets xfade
 * blend them, and compares its planar output with render_transition on the interleaved float form
 * of the same patterns. The second test uses small generated pictures to pin down the ends of the
 * range, progress values that are out of range or not finite, pictures of unequal sides, and the
 * pixel formula of several kinds. The FFmpeg comparison needs the ffmpeg command on the machine;
 * its files live in a scratch directory.
 */
#include "raster/transition_render.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "raster/srgb.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

// These must agree with the literal 320x180 in the ffmpeg commands below, because raw video
// carries no size of its own.
constexpr std::uint64_t W = 320, H = 180;

// An FFmpeg test pattern as an opaque picture on the 16-bit grid, and its gbrp16le planes.
struct Pattern {
    // Interleaved RGBA floats, each colour being a 16-bit step divided by 65535, so both forms
    // hold the same values.
    PictureData picture;
    std::vector<std::uint16_t> planes;
};

// Decodes one frame as planar floats, rounds each sample to 16 bits once, and fills both forms
// from that rounded number. Rounding separately for the two sides would add a difference that has
// nothing to do with the transition.
Pattern pattern(const base::test::ScratchDir& dir, const std::string& source) {
    const std::string raw = (dir / (source + ".raw")).string();
    const auto run = base::test::run_command("ffmpeg -v error -y -f lavfi -i " + source +
                                             "=s=320x180 -frames:v 1 -pix_fmt gbrpf32le -f rawvideo " +
                                             raw + " 2>&1");
    // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded
    // here and execution goes on.
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<float> gbr = test::read_samples(raw);
    Pattern p{PictureData{std::vector<float>(W * H * 4), W, H, 4}, std::vector<std::uint16_t>(3 * W * H)};
    const std::size_t n = W * H;
    // The size test in the condition keeps a missing or short decode from being read past its end;
    // the colours then stay zero.
    for (std::size_t i = 0; i < n && gbr.size() == 3 * n; ++i)
        for (int plane = 0; plane < 3; ++plane) {
            // The clamp comes before the cast, since a value outside 0 .. 1 would not fit 16 bits.
            // A sample of 0.5 gives 32767.5, which lround takes to 32768.
            const auto q = static_cast<std::uint16_t>(std::lround(std::clamp(gbr[plane * n + i], 0.0f, 1.0f) * 65535));
            p.planes[plane * n + i] = q;
            // planes G, B, R
            p.picture.samples[4 * i + (plane == 0 ? 1 : plane == 1 ? 2 : 0)] = q / 65535.0f;
        }
    for (std::size_t i = 0; i < n; ++i) p.picture.samples[4 * i + 3] = 1.0f;
    return p;
}

TEST(Transitions, AgreeWithFfmpegXfade) {
    // xfade has no float formats in FFmpeg 5.1 (it would convert through swscale, which is off by
    // 1e-3), so the patterns go in and out on the 16-bit grid
    base::test::ScratchDir dir;
    const Pattern a = pattern(dir, "testsrc2"), b = pattern(dir, "smptebars");
    const auto write_frames = [&](const Pattern& p, const std::string& name) {
        std::string bytes;
        // Eight equal frames at 4 frames a second last two seconds, longer than the one-second
        // transition. The samples are written in the machine's byte order, which has to be
        // little-endian to match gbrp16le.
        for (int k = 0; k < 8; ++k)
            bytes.append(reinterpret_cast<const char*>(p.planes.data()), p.planes.size() * 2);
        base::test::write_file(dir / name, bytes);
    };
    write_frames(a, "a16");
    write_frames(b, "b16");
    // hard_edge marks a transition with a sharp boundary, whose boundary column is left out of the
    // comparison.
    struct Case {
        const char* xfade;
        Transition ours;
        bool hard_edge;
    };
    const Case cases[] = {
        {"fade", CrossDissolveTransition{}, false},
        {"wiperight", WipeTransition{0, 0}, true},
        {"slideleft", PushTransition{TransitionDirection::Left}, false},
    };
    const std::string input = "-f rawvideo -pix_fmt gbrp16le -s 320x180 -r 4 -i ";
    for (const Case& c : cases) {
        const std::string out = (dir / "out").string();
        const auto run = base::test::run_command(
            "ffmpeg -v error -y " + input + (dir / "a16").string() + " " + input + (dir / "b16").string() +
            " -filter_complex '[0][1]xfade=transition=" + c.xfade +
            ":duration=1:offset=0' -f rawvideo -pix_fmt gbrp16le " + out + " 2>&1");
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string bytes = base::test::read_file(out);
        // Six bytes a pixel (three planes of two bytes) for the four frames 0 to 3, the last of
        // which is the highest read below.
        ASSERT_GE(bytes.size(), 4 * W * H * 6);
        const auto* frames = reinterpret_cast<const std::uint16_t*>(bytes.data());
        for (int k = 1; k <= 3; ++k) {
            // xfade has gone k / 4 of the way at frame k
            const float t = k / 4.0f;
            const PictureHandle ours = render_transition(c.ours, a.picture, b.picture, t);
            const std::uint16_t* frame = frames + k * 3 * W * H;
            double worst = 0;
            for (std::size_t i = 0; i < W * H; ++i) {
                // The boundary lies at column 80, 160 or 240 for t of 0.25, 0.5 and 0.75; which
                // side that one column belongs to is not compared.
                if (c.hard_edge && i % W == static_cast<std::size_t>(t * W)) continue;
                for (int plane = 0; plane < 3; ++plane) {
                    const float theirs = frame[plane * W * H + i] / 65535.0f;
                    const float mine = ours->samples[4 * i + (plane == 0 ? 1 : plane == 1 ? 2 : 0)];
                    worst = std::max(worst, double(std::abs(theirs - mine)));
                }
            }
            // The bound is about six and a half steps of the 16-bit grid, room for the rounding of
            // xfade's integer output.
            EXPECT_LE(worst, 1e-4) << c.xfade << " at " << t;
        }
    }
}

Rgba pixel_of(const PictureData& p, std::size_t x, std::size_t y) {
    const float* px = p.samples.data() + 4 * (y * p.width + x);
    return {px[0], px[1], px[2], px[3]};
}

TEST(Transitions, EdgeCasesOfEveryKind) {
    const PictureData a = test::smooth_picture(64, 36);
    PictureData b = test::random_picture(64, 36, 8);
    // Hands each pixel with its coordinates to expect, so a check can state its formula per
    // position.
    const auto all = [](const PictureData& p, auto&& expect) {
        for (std::size_t y = 0; y < p.height; ++y)
            for (std::size_t x = 0; x < p.width; ++x) expect(x, y, pixel_of(p, x, y));
    };
    // a mix at weight 1 is A + (B - A), within a rounding of B
    const auto equals = [&](const PictureData& got, const PictureData& want, const char* name) {
        EXPECT_LE(test::max_difference(got.samples, want.samples), 1e-6) << name;
    };
    const Transition kinds[] = {CrossDissolveTransition{}, DipToColorTransition{{1, 1, 1, 1}},
                                WipeTransition{30, 4}, PushTransition{TransitionDirection::Up},
                                SlideTransition{TransitionDirection::Right}, IrisTransition{0},
                                IrisTransition{7}, ZoomTransition{}};
    for (const Transition& kind : kinds) {
        const std::string name(transition_kind_name(kind));
        // Positive infinity gives A just as NaN does, whereas the finite 1.7 below is held to 1.
        for (const float start : {0.0f, -0.5f, NAN, INFINITY, -INFINITY})
            EXPECT_TRUE(test::same_bits(*render_transition(kind, a, b, start), a)) << name << " at " << start;
        EXPECT_TRUE(test::same_bits(*render_transition(kind, a, b, 1.7f), *render_transition(kind, a, b, 1.0f)))
            << name;
        // 36x64 has as many samples as 64x36, so comparing sample counts would not tell them
        // apart; the sides themselves must be compared.
        const PictureData other = test::random_picture(36, 64, 1);
        equals(*render_transition(kind, a, other, 0.5f), a, "other sides give a copy of from");
    }
    const auto near = [](const Rgba& got, const Rgba& want) {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6f) << k;
    };
    all(*render_transition(CrossDissolveTransition{}, a, b, 0.25f), [&](std::size_t x, std::size_t y, Rgba c) {
        const Rgba p = pixel_of(a, x, y), q = pixel_of(b, x, y);
        near(c, {0.75f * p[0] + 0.25f * q[0], 0.75f * p[1] + 0.25f * q[1], 0.75f * p[2] + 0.25f * q[2],
                 0.75f * p[3] + 0.25f * q[3]});
    });
    // Halfway through, the dip colour covers both pictures entirely.
    all(*render_transition(DipToColorTransition{{1, 1, 1, 1}}, a, b, 0.5f),
        [&](std::size_t, std::size_t, Rgba c) { near(c, {1, 1, 1, 1}); });
    // A quarter of the way is half of the dip's first leg, so each channel is the mean of A and
    // white.
    all(*render_transition(DipToColorTransition{{1, 1, 1, 1}}, a, b, 0.25f), [&](std::size_t x, std::size_t y, Rgba c) {
        const Rgba p = pixel_of(a, x, y);
        near(c, {(p[0] + 1) / 2, (p[1] + 1) / 2, (p[2] + 1) / 2, (p[3] + 1) / 2});
    });
    // A colour of alpha 0 loses its red, green and blue and dips to opaque black.
    all(*render_transition(DipToColorTransition{{1, 0.5, 1, 0}}, a, b, 0.5f),
        [&](std::size_t, std::size_t, Rgba c) { near(c, {0, 0, 0, 1}); });
    // However small, a non-zero alpha keeps the full colour: the result is opaque, and 0.5 arrives
    // decoded from sRGB, not scaled by 1e-3.
    all(*render_transition(DipToColorTransition{{0.5, 0.5, 0.5, 1e-3}}, a, b, 0.5f), [&](std::size_t, std::size_t, Rgba c) {
        near(c, {srgb_decode(0.5f), srgb_decode(0.5f), srgb_decode(0.5f), 1});
    });
    all(*render_transition(WipeTransition{0, 0}, a, b, 0.5f), [&](std::size_t x, std::size_t y, Rgba c) {
        near(c, pixel_of(x < 32 ? b : a, x, y));
    });
    // At half way B has moved in by 32 columns, so output column 40 shows B's column 8. The
    // expected value is premultiplied "over": B plus A times one minus B's alpha.
    all(*render_transition(SlideTransition{TransitionDirection::Left}, a, b, 0.5f), [&](std::size_t x, std::size_t y, Rgba c) {
        // A stays; B's left half comes in over it
        const Rgba under = pixel_of(a, x, y);
        const Rgba in = x < 32 ? Rgba{0, 0, 0, 0} : pixel_of(b, x - 32, y);
        near(c, {in[0] + under[0] * (1 - in[3]), in[1] + under[1] * (1 - in[3]),
                 in[2] + under[2] * (1 - in[3]), in[3] + under[3] * (1 - in[3])});
    });
    // Moving down by 18 of 36 rows puts B's rows 18 to 35 on top and A's rows 0 to 17 below;
    // whole-pixel moves must be exact.
    all(*render_transition(PushTransition{TransitionDirection::Down}, a, b, 0.5f), [&](std::size_t x, std::size_t y, Rgba c) {
        EXPECT_EQ(c, y < 18 ? pixel_of(b, x, y + 18) : pixel_of(a, x, y - 18)) << y;
    });
    // Even a feather far wider than the picture must not leave any of A at the end.
    for (const double feather : {0.0, 7.0, 1e9})
        equals(*render_transition(IrisTransition{feather}, a, b, 1.0f), b, "iris at 1 is all B");
    equals(*render_transition(ZoomTransition{}, a, b, 1.0f), b, "zoom at 1 is B");
    equals(*render_transition(WipeTransition{123, 9}, a, b, 1.0f), b, "a wipe at 1 is B");
    // a soft iris half open: B at the centre, A at the corners, a mix between
    const PictureHandle iris = render_transition(IrisTransition{6}, a, b, 0.5f);
    EXPECT_EQ(pixel_of(*iris, 32, 18), pixel_of(b, 32, 18));
    EXPECT_EQ(pixel_of(*iris, 0, 0), pixel_of(a, 0, 0));
}

}  // namespace
}  // namespace raster
