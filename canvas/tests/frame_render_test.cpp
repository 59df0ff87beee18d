// Frames built here and drawn by the processor walk, against ffmpeg and exact references.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "canvas/render/frame_layers.hpp"
#include "compositor/frame_renderer.hpp"
#include "document/caption_style.hpp"
#include "document/title_spec.hpp"
#include "frame_fixtures.hpp"

namespace canvas::render {
namespace {

using test::seconds;

// A file that cannot be opened gives an empty string rather than an error, which level_of_frame
// below relies on.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before
// ffmpeg is started on the file.
void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A failed ASSERT leaves only this function, and the calling test carries on. The redirect puts
// the command's error text into the failure message.
void run(const std::string& command) {
    const auto done = base::test::run_command(command + " 2>&1");
    ASSERT_EQ(done.status, 0) << command << "\n" << done.output;
}

// The frame of the project's first sequence at t, at `scale`, on black, as B, G, R, A bytes.
compositor::Bgra8Frame draw(const document::Project& project, base::Time t, double scale = 1,
                            std::shared_ptr<media::MediaCache> cache = nullptr) {
    // The project is copied into shared ownership, and the sequence reference below points into
    // that copy, so it has to outlive the build. The first sequence in the list is drawn, whatever
    // the project's active id says.
    auto shared = std::make_shared<const document::Project>(project);
    const auto& sequence = *(*shared->timeline.sequences)[0];
    // Without a cache from the caller an empty one is made, which is enough for colours and
    // titles. The last argument turns caption burn-in off.
    const compositor::Composition frame = build_frame_with_captions(
        shared, sequence, t, cache ? cache : media::MediaCache::create({}), scale, false);
    compositor::FrameRenderer renderer;
    auto drawn = compositor::render_composition_checked(renderer, frame, t.seconds());
    EXPECT_TRUE(drawn);
    return drawn ? std::move(*drawn) : compositor::Bgra8Frame{};
}

// ffmpeg's PSNR of two BGRA frames of one size; the first is first shrunk to the second's
// size by area averaging when it is larger.
double psnr(const base::test::ScratchDir& dir, const compositor::Bgra8Frame& a,
            const compositor::Bgra8Frame& b) {
    // The names are fixed, so a second call with the same folder overwrites the files of the
    // first.
    write_bytes(dir / "a.raw", *a.bytes);
    write_bytes(dir / "b.raw", *b.bytes);
    // Raw video has no header, so ffmpeg must be told the size, written as "64x36".
    const auto size = [](const compositor::Bgra8Frame& f) {
        return std::to_string(f.width) + "x" + std::to_string(f.height);
    };
    // Only the first input goes through scale, so the larger frame has to be passed as `a`.
    // Converting both to rgb24 drops alpha from the comparison. The log level stays at info
    // because that is where the psnr filter prints its average.
    const auto done = base::test::run_command(
        "ffmpeg -v info -nostats -f rawvideo -pix_fmt bgra -s " + size(a) + " -i '" +
        (dir / "a.raw").string() + "' -f rawvideo -pix_fmt bgra -s " + size(b) + " -i '" +
        (dir / "b.raw").string() + "' -lavfi '[0]scale=" + std::to_string(b.width) + ":" +
        std::to_string(b.height) +
        ":flags=area,format=rgb24[x];[1]format=rgb24[y];[x][y]psnr' -f null - 2>&1");
    EXPECT_EQ(done.status, 0) << done.output;
    std::smatch m;
    // Identical frames have no error, and ffmpeg prints "inf" for them, which becomes INFINITY and
    // passes any lower bound.
    if (std::regex_search(done.output, m, std::regex("average:([0-9.]+|inf)")))
        return m[1] == "inf" ? INFINITY : std::stod(m[1]);
    // Output without an average is a failure in itself, and the 0 returned also falls below the
    // callers' thresholds.
    ADD_FAILURE() << done.output;
    return 0;
}

// The frame is B, G, R, A, so the bytes are read backwards to give R, G, B. The result is int so
// that callers can subtract without wrapping. The coordinates are not checked and must lie inside
// the frame.
std::array<int, 3> rgb_at(const compositor::Bgra8Frame& f, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = f.bytes->data() + 4 * (std::size_t{y} * f.width + x);
    return {p[2], p[1], p[0]};
}

TEST(FrameRender, DissolveOfTwoColourClipsMixesInLinearLight) {
    const document::Rgba a{0.8f, 0.2f, 0.1f, 1}, b{0.1f, 0.3f, 0.9f, 1};
    document::Sequence sequence = test::make_sequence(1, 64, 36);
    document::Track track = test::video_track(2, {test::colour_clip(3, a, seconds(0), seconds(2)),
                                                  test::colour_clip(4, b, seconds(2), seconds(2))});
    // The transition is centred on the cut at 2 s: 1 s long, it runs from 1.5 to 2.5 s and borrows
    // half a second from each side.
    document::Transition dissolve;
    dissolve.at = seconds(2);
    dissolve.duration = seconds(1);
    test::add_transition(track, dissolve);
    test::add_track(sequence, std::move(track));
    const document::Project project = test::project_of({sequence});

    // The reference decodes sRGB, mixes the light and encodes again. Halfway, red goes from 0.8
    // and 0.1 to linear 0.604 and 0.010, whose mean 0.307 encodes to 150; mixing the encoded
    // values would give 115. Nine digits are enough to carry a float exactly, and float32 restores
    // the value the clip holds.
    std::ostringstream program;
    program
        << std::setprecision(9)
        << "import numpy as np\n"
           "dec = lambda c: np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)\n"
           "enc = lambda l: np.where(l <= 0.0031308, 12.92 * l, 1.055 * l ** (1 / 2.4) - 0.055)\n"
           "a = dec(np.float64(np.float32(["
        << a.r << "," << a.g << "," << a.b
        << "])))\n"
           "b = dec(np.float64(np.float32(["
        << b.r << "," << b.g << "," << b.b
        << "])))\n"
           "for p in (0, 0.25, 0.5, 0.75):\n"
           "    print(*np.floor(enc((1 - p) * a + p * b) * 255 + 0.5).astype(int))\n";
    // The program is passed in single quotes, so it must not contain any itself.
    const auto reference =
        base::test::run_command(std::string(LUMORA_PYTHON) + " -c '" + program.str() + "'");
    ASSERT_EQ(reference.status, 0) << reference.output;
    std::istringstream rows(reference.output);
    // the dissolve starts at 1.5 s
    for (const base::Time t : {seconds(3, 2), seconds(7, 4), seconds(2), seconds(9, 4)}) {
        std::array<int, 3> expected{};
        // The rows are read in the order the program prints them, so the times in the loop must
        // stay in step with its p values: 1.5, 1.75, 2 and 2.25 s are 0, 0.25, 0.5 and 0.75 of the
        // way through.
        rows >> expected[0] >> expected[1] >> expected[2];
        const compositor::Bgra8Frame frame = draw(project, t);
        ASSERT_EQ(frame.width, 64u);
        // Steps of 7 and 9 give 6 rows and 8 columns, including the last row 35 and the last
        // column 63.
        for (std::uint32_t y = 0; y < 36; y += 7)
            for (std::uint32_t x = 0; x < 64; x += 9) {
                const auto got = rgb_at(frame, x, y);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], expected[c], 1) << t.seconds();
            }
    }
}

TEST(FrameRender, StillScaledIntoTheFrameAgreesWithFfmpeg) {
    base::test::ScratchDir dir;
    const auto png = dir / "gradient.png";
    // a smooth picture, so that filters and the light they average in hardly matter
    run("ffmpeg -v error -y -f lavfi -i "
        "\"nullsrc=s=100x100,format=rgb24,geq=r='40+X*1.5':g='30+Y*2':b='200-X-Y/2'\" "
        "-frames:v 1 '" +
        png.string() + "'");
    document::MediaItem item;
    item.id = 9;
    item.kind = document::MediaKind::Image;
    item.width = 100;
    item.height = 100;
    auto cache = media::MediaCache::create({});
    // The id 9 ties three things together: the media item, the cache's path and the clip's source.
    // They have to agree for the picture to be found.
    cache->set_sources({{9, png}});
    document::Sequence sequence = test::make_sequence(1, 64, 36);
    test::add_track(sequence,
                    test::video_track(2, {document::Clip::create(3, document::MediaSource{9},
                                                                 seconds(0), seconds(5))}));
    const document::Project project = test::project_of({sequence}, {item});

    struct Case {
        double scale;
        std::uint32_t width, height, side, left;
    };
    // 100 x 100 fits the 36-high frame as 36 x 36, 14 pixels in from the left
    const Case cases[] = {{1, 64, 36, 36, 14}, {0.5, 32, 18, 18, 7}};
    for (const Case& c : cases) {
        const compositor::Bgra8Frame ours = draw(project, seconds(1), c.scale, cache);
        ASSERT_EQ(ours.width, c.width);
        ASSERT_EQ(ours.height, c.height);
        const auto theirs_path = dir / "theirs.raw";
        // The padding is only at the sides, since the square is as high as the frame and its top
        // offset is 0.
        run("ffmpeg -v error -y -i '" + png.string() + "' -vf 'scale=" + std::to_string(c.side) +
            ":" + std::to_string(c.side) + ":flags=area,pad=" + std::to_string(c.width) + ":" +
            std::to_string(c.height) + ":" + std::to_string(c.left) +
            ":0:black' -pix_fmt bgra -f rawvideo '" + theirs_path.string() + "'");
        const std::string theirs_bytes = read_bytes(theirs_path);
        compositor::Bgra8Frame theirs{std::make_shared<const std::vector<std::uint8_t>>(
                                          theirs_bytes.begin(), theirs_bytes.end()),
                                      c.width, c.height};
        // Both frames have the same size here, so the scale step in psnr changes nothing.
        EXPECT_GE(psnr(dir, ours, theirs), 35) << c.scale;
        // At full size the picture fills columns 14 to 49, and columns 0, 12, 51 and 63 are
        // checked. Columns 13 and 50 are left out, so a filter may spill one pixel over the edge.
        for (std::uint32_t y = 0; y < c.height; ++y)
            for (const std::uint32_t x : {0u, c.left - 2, c.left + c.side + 1, c.width - 1})
                EXPECT_EQ(rgb_at(ours, x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
    }
}

TEST(FrameRender, NestedSequenceOffsetInTimeShowsTheRightSourceFrame) {
    base::test::ScratchDir dir;
    // A step of 7 in video-range luma is about 8 levels in RGB: frames 13, 14 and 15 come out near
    // 106, 114 and 122, far enough apart to tell neighbours from each other. With -qp 0 the
    // encoding does not blur the steps.
    const auto movie = dir / "steps.mp4";
    // frame n is a flat grey of level 16 + 7n
    run("ffmpeg -v error -y -f lavfi -i "
        "\"color=c=black:s=64x36:r=10:d=3,format=yuv420p,geq=lum='16+N*7':cb=128:cr=128\" "
        "-c:v libx264 -qp 0 -g 5 -pix_fmt yuv420p '" +
        movie.string() + "'");
    document::MediaItem item;
    item.id = 9;
    item.kind = document::MediaKind::Video;
    item.width = 64;
    item.height = 36;
    item.rate = document::FrameRate{10, 1};
    item.duration = seconds(3);
    auto cache = media::MediaCache::create({});
    cache->set_sources({{9, movie}});

    // the inner sequence plays the movie from 0.2 s at 0.3 s; the outer plays the inner
    // sequence from 0.5 s at 1 s
    document::Sequence inner = test::make_sequence(2, 64, 36);
    document::Clip video =
        document::Clip::create(3, document::MediaSource{9}, seconds(3, 10), seconds(2));
    // Movie time is inner time minus the clip's start plus source_in, so 1.55 s gives 1.55 - 0.3 +
    // 0.2 = 1.45 s.
    video.source_in = seconds(1, 5);
    test::add_track(inner, test::video_track(4, {video}));
    document::Sequence outer = test::make_sequence(1, 64, 36);
    document::Clip nested =
        document::Clip::create(5, document::SequenceSource{2}, seconds(1), seconds(2));
    // The same rule one level up: 2.05 s on the outer sequence is 2.05 - 1 + 0.5 = 1.55 s on the
    // inner one.
    nested.source_in = seconds(1, 2);
    test::add_track(outer, test::video_track(6, {nested}));
    // The outer sequence comes first because draw renders the first in the list.
    const document::Project project = test::project_of({outer, inner}, {item});

    // at 2.05 s the inner sequence is at 1.55 s and the movie at 1.45 s: frame 14
    const compositor::Bgra8Frame ours = draw(project, seconds(41, 20), 1, cache);
    ASSERT_EQ(ours.width, 64u);
    // Decodes frame n with ffmpeg to get the level it really has after conversion to RGB. The
    // backslash keeps ffmpeg from reading the comma in eq() as the end of the filter.
    const auto level_of_frame = [&](int n) {
        const auto path = dir / ("frame" + std::to_string(n) + ".raw");
        run("ffmpeg -v error -y -i '" + movie.string() + "' -vf 'select=eq(n\\," +
            std::to_string(n) + ")' -frames:v 1 -pix_fmt rgb24 -f rawvideo '" + path.string() +
            "'");
        const std::string bytes = read_bytes(path);
        // The frame is flat grey, so the middle byte stands for the whole. It goes through uint8_t
        // because a signed char would make levels above 127 negative. With no bytes, -1000 is far
        // from any level and the match with frame 14 fails.
        return bytes.empty() ? -1000
                             : static_cast<int>(static_cast<std::uint8_t>(bytes[bytes.size() / 2]));
    };
    // 1.45 s at 10 frames a second is 14.5, the middle of frame 14, so a small rounding error
    // cannot move to a neighbour.
    const int level = rgb_at(ours, 32, 18)[1];
    EXPECT_NEAR(level, level_of_frame(14), 2);
    EXPECT_GT(std::abs(level - level_of_frame(13)), 4);
    EXPECT_GT(std::abs(level - level_of_frame(15)), 4);
}

TEST(FrameRender, TitlesAtHalfScaleMatchTheFullFrameShrunk) {
    document::TitleSpec spec = document::TitleSpec::default_with_text("Lumora\nTitles");
    spec.font = "DejaVu Sans";
    spec.size = 72;
    // No motion in or out, so the title at 1 s is not caught partway through an animation.
    spec.enter = spec.exit = document::TitleMotion::None;
    // The shadow and the outline are drawn too, so they have to shrink with the frame along with
    // the letters.
    spec.shadow = true;
    spec.outline = 4;
    spec.color = {1, 0.85f, 0.2f, 1};
    document::Sequence sequence = test::make_sequence(1, 640, 360);
    test::add_track(
        sequence,
        test::video_track(
            2, {document::Clip::create(3, document::TitleSource{document::write_title_spec(spec)},
                                       seconds(0), seconds(5))}));
    const document::Project project = test::project_of({sequence});
    const compositor::Bgra8Frame full = draw(project, seconds(1), 1);
    const compositor::Bgra8Frame half = draw(project, seconds(1), 0.5);
    ASSERT_EQ(full.width, 640u);
    ASSERT_EQ(half.width, 320u);
    // the title is there at all
    const auto lit =
        std::count_if(half.bytes->begin(), half.bytes->end(), [](std::uint8_t v) { return v > 128; });
    EXPECT_GT(lit, 500);
    base::test::ScratchDir dir;
    // The full frame goes first because psnr shrinks its first argument to the size of the second.
    // The bound of 30 leaves room for letters rasterised at half size differing from letters
    // averaged down.
    EXPECT_GE(psnr(dir, full, half), 30);
}

TEST(FrameRender, BurnedInCaptionsDrawNearTheBottom) {
    // the captions' family is resolved by fontconfig to an installed sans face
    const auto match = base::test::run_command("fc-match 'Helvetica Neue' 2>&1");
    ASSERT_EQ(match.status, 0) << match.output;
    EXPECT_FALSE(match.output.empty());

    document::Sequence sequence = test::make_sequence(1, 640, 360);
    sequence.captions =
        document::captions_to_shared_list({{seconds(0), seconds(2), "Caption", std::nullopt}});
    document::CaptionStyle style;
    // Without a box behind the text, the bright pixels counted below come from the letters.
    style.boxed = false;
    // The style is stored in the sequence itself, so this has to come before the sequence is
    // copied into the project.
    document::write_caption_style(style, sequence);
    auto project = std::make_shared<const document::Project>(test::project_of({sequence}));
    const auto& stored = *(*project->timeline.sequences)[0];
    compositor::FrameRenderer renderer;
    // The same caption is drawn with burn-in on and off, which shows that it is the flag, and not
    // the caption's presence, that puts text on the frame.
    for (const bool burn_in : {true, false}) {
        const auto frame = build_frame_with_captions(project, stored, seconds(1),
                                                     media::MediaCache::create({}), 1, burn_in);
        const auto drawn = compositor::render_composition_checked(renderer, frame, 1);
        ASSERT_TRUE(drawn);
        // white text lit in the lowest quarter, nothing in the upper half
        std::size_t lit_low = 0, lit_high = 0;
        for (std::uint32_t y = 0; y < 360; ++y)
            for (std::uint32_t x = 0; x < 640; ++x)
                if (rgb_at(*drawn, x, y)[0] > 200) {
                    // Row 270 starts the lowest quarter of 360 and row 180 ends the upper half;
                    // bright pixels between them are not counted.
                    if (y >= 270) ++lit_low;
                    if (y < 180) ++lit_high;
                }
        // One check serves both passes: more than 100 bright pixels with burn-in, at most 100
        // without.
        EXPECT_EQ(lit_low > 100, burn_in);
        EXPECT_EQ(lit_high, 0u);
    }
}

}  // namespace
}  // namespace canvas::render
