// A frame saved as PNG, read back by ffmpeg, and the file rules of the atomic write.

#include "canvas/exporting/frame_png.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "canvas/render/frame_layers.hpp"
#include "compositor/frame_renderer.hpp"
#include "frame_fixtures.hpp"

namespace canvas::exporting {
namespace {

using base::Time;
namespace rt = canvas::render::test;

// A sequence of `width` x `height` with a clip of one colour from 0 to 1 s.
std::shared_ptr<const document::Project> one_colour(std::uint32_t width, std::uint32_t height,
                                                    document::Rgba colour) {
    // Sequence 1, track 2 and clip 3 have separate ids. The clip covers the sequence from 0 to 1
    // s, so a later time finds nothing to draw.
    document::Sequence sequence = rt::make_sequence(1, width, height);
    rt::add_track(sequence, rt::video_track(2, {rt::colour_clip(3, colour, Time{0, 1}, Time{1, 1})}));
    document::Project project = rt::project_of({std::move(sequence)});
    // The active id has to equal the id given to the sequence above, since a project whose active
    // id matches no sequence is refused with "no sequence".
    project.active = 1;
    return std::make_shared<const document::Project>(std::move(project));
}

// What each test shares: a scratch folder, a red 64 x 36 project and a cache. The cache is given
// no sources because a colour clip reads no media file. Members are destroyed in reverse order, so
// the folder goes last.
struct Fixture {
    base::test::ScratchDir dir;
    std::shared_ptr<const document::Project> red = one_colour(64, 36, {1, 0, 0, 1});
    std::shared_ptr<media::MediaCache> cache = media::MediaCache::create(media::CacheBudgets{});
};

// The PNG's pixels as ffmpeg decodes them, R, G, B, A.
std::string rgba_by_ffmpeg(const std::filesystem::path& png) {
    // With no header in rawvideo, a 64 x 36 picture comes back as exactly 64 x 36 x 4 = 9216
    // bytes.
    const auto run = base::test::run_command("ffmpeg -v error -i '" + png.string() +
                                             "' -f rawvideo -pix_fmt rgba -");
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(run.status, 0);
    return run.output;
}

// With nw=1 ffprobe prints one key=value line per entry and no section wrappers, so callers
// compare the whole text. The exit status is not checked here: a failed probe shows up as text
// that does not match.
std::string size_by_ffprobe(const std::filesystem::path& png) {
    return base::test::run_command("ffprobe -v error -show_entries stream=width,height,pix_fmt "
                                   "-of default=nw=1 '" + png.string() + "'")
        .output;
}

// The explicit length of 4 keeps zero bytes, which would end a C string: opaque red is 255, 0, 0,
// 255.
std::string repeated_pixel(std::array<std::uint8_t, 4> rgba, std::size_t pixels) {
    std::string out;
    for (std::size_t i = 0; i < pixels; ++i) out.append(reinterpret_cast<const char*>(rgba.data()), 4);
    return out;
}

TEST(FramePng, PixelsAsFfmpegReadsThem) {
    Fixture f;
    const auto target = f.dir / "frame.png";
    ASSERT_TRUE(write_frame_png(f.red, f.cache, Time{1, 2}, target));
    const std::string pixels = rgba_by_ffmpeg(target);
    EXPECT_EQ(pixels, repeated_pixel({255, 0, 0, 255}, 64 * 36));
    EXPECT_EQ(size_by_ffprobe(target), "width=64\nheight=36\npix_fmt=rgba\n");

    // the processor's render of the frame over black, reordered
    render::BuildContext context{f.red, f.cache, 1, 0, nullptr};
    const auto layers =
        render::build_frame_layers(context, *(*f.red->timeline.sequences)[0], Time{1, 2}, 0);
    // The settings are copied so that only the background changes; the composition is then rebuilt
    // from the same layers.
    compositor::CompositionSettings settings = layers.settings();
    settings.background = std::array<double, 4>{0, 0, 0, 1};
    const compositor::Composition over_black(settings, {layers.layers().begin(), layers.layers().end()});
    compositor::FrameRenderer renderer;
    const auto drawn = compositor::render_composition_checked(renderer, over_black, 0.5);
    ASSERT_TRUE(drawn);
    const auto rgba = bgra_to_rgba(*drawn->bytes);
    // Compared byte for byte, with no tolerance: saving has to give exactly what the renderer
    // draws over black.
    EXPECT_EQ(pixels, std::string(rgba.begin(), rgba.end()));

    // an empty time is opaque black
    ASSERT_TRUE(write_frame_png(f.red, f.cache, Time{3, 1}, target));
    // The clip ends at 1 s, so nothing covers 3 s. The same target is written again, which also
    // shows that an existing PNG is replaced.
    EXPECT_EQ(rgba_by_ffmpeg(target), repeated_pixel({0, 0, 0, 255}, 64 * 36));

    // half-transparent colour over black comes out opaque, never divided by its alpha
    ASSERT_TRUE(write_frame_png(one_colour(64, 36, {0, 1, 0, 0.5}), f.cache, Time{0, 1}, target));
    const std::string half = rgba_by_ffmpeg(target);
    // The size is asserted first because the lines below index into the string. Bytes 0 and 3 are
    // the red and alpha of the first pixel; the casts are needed because char may be signed, which
    // would turn 255 into -1.
    ASSERT_EQ(half.size(), 64u * 36 * 4);
    EXPECT_EQ(std::uint8_t(half[3]), 255);
    EXPECT_EQ(std::uint8_t(half[0]), 0);
}

TEST(FramePng, SizesOfTheSequence) {
    Fixture f;
    struct Case {
        std::uint32_t width, height;
        const char* probed;
    };
    // Odd sides drop to the even number below, 1919 to 1918 and 1079 to 1078, while 10, though
    // even, is raised to 16.
    const Case cases[] = {
        {1920, 1080, "width=1920\nheight=1080\npix_fmt=rgba\n"},
        {1919, 1079, "width=1918\nheight=1078\npix_fmt=rgba\n"},
        {10, 10, "width=16\nheight=16\npix_fmt=rgba\n"},
    };
    for (const Case& c : cases) {
        const auto target = f.dir / "size.png";
        ASSERT_TRUE(write_frame_png(one_colour(c.width, c.height, {0, 0, 1, 1}), f.cache,
                                    Time{0, 1}, target));
        EXPECT_EQ(size_by_ffprobe(target), c.probed) << c.width;
    }
}

TEST(FramePng, Swizzle) {
    // Two whole pixels and one stray byte: 1, 2, 3, 4 becomes 3, 2, 1, 4 with alpha left in place,
    // and the final 7 is dropped because it does not make a pixel.
    const std::vector<std::uint8_t> bgra{1, 2, 3, 4, 10, 20, 30, 40, 7};
    EXPECT_EQ(bgra_to_rgba(bgra), (std::vector<std::uint8_t>{3, 2, 1, 4, 30, 20, 10, 40}));
    EXPECT_TRUE(bgra_to_rgba({}).empty());
}

TEST(FramePng, FileRules) {
    Fixture f;
    // over a link: the file it names is replaced, the link stays
    const auto real = f.dir / "real.png";
    const auto link = f.dir / "link.png";
    base::test::write_file(real, "old");
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(write_frame_png(f.red, f.cache, Time{0, 1}, link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Bytes 1 to 3 of a PNG signature spell "PNG"; byte 0 is not a printable character.
    EXPECT_EQ(base::test::read_file(real).substr(1, 3), "PNG");

    // the old file's mode is kept; a new one gets 0666 less the umask
    const auto private_file = f.dir / "private.png";
    base::test::write_file(private_file, "old");
    // 0600 differs from the 0644 that a new file gets under the mask used below, so a kept mode
    // can be told from a fresh one.
    ASSERT_EQ(::chmod(private_file.c_str(), 0600), 0);
    ASSERT_TRUE(write_frame_png(f.red, f.cache, Time{0, 1}, private_file));
    EXPECT_EQ(base::test::mode_of(private_file), 0600u);
    {
        // The umask belongs to the whole process, so the block keeps the change around this one
        // write. 0666 without the bits of 022 is 0644.
        base::test::ScopedUmask mask(022);
        ASSERT_TRUE(write_frame_png(f.red, f.cache, Time{0, 1}, f.dir / "new.png"));
    }
    EXPECT_EQ(base::test::mode_of(f.dir / "new.png"), 0644u);

    // refusals leave what was there
    const auto read_only = f.dir / "read_only.png";
    base::test::write_file(read_only, "keep me");
    // Renaming over a file needs write permission on its folder, not on the file, so the rename
    // alone would not respect this mode.
    ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
    auto refused = write_frame_png(f.red, f.cache, Time{0, 1}, read_only);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "file error: the file is read-only");
    EXPECT_EQ(base::test::read_file(read_only), "keep me");

    std::filesystem::create_directory(f.dir / "folder.png");
    auto folder = write_frame_png(f.red, f.cache, Time{0, 1}, f.dir / "folder.png");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), "file error: the target is a folder");
    // Checked after both successful and refused writes into this folder, so neither path may leave
    // its temporary file behind.
    EXPECT_TRUE(base::test::temp_leftovers(f.dir.path()).empty());

    // The shared project is const, so a copy is changed. Its only sequence has id 1, and 9 matches
    // nothing.
    document::Project none = *f.red;
    none.active = 9;
    auto no_sequence = write_frame_png(std::make_shared<const document::Project>(none), f.cache,
                                       Time{0, 1}, f.dir / "x.png");
    ASSERT_FALSE(no_sequence);
    EXPECT_EQ(no_sequence.error(), "no sequence");
}

}  // namespace
}  // namespace canvas::exporting
