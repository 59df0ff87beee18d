// A frame saved as PNG, read back by ffmpeg, and the file rules of the atomic write.

#include "canvas/exporting/frame_png.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "compositor/frame_renderer.hpp"
#include "export_fixtures.hpp"

namespace canvas::exporting {
namespace {

using base::Time;

struct Fixture {
    base::test::ScratchDir dir;
    std::shared_ptr<const document::Project> project = std::make_shared<const document::Project>(
        document::Project::with_sequence("S", {64, 36, {30, 1}}));
    std::shared_ptr<media::MediaCache> cache = media::MediaCache::create(media::CacheBudgets{});
};

// A clip of one colour before 1 s, nothing after.
BuildFrameLayers coloured_until_one_second(std::array<double, 4> colour) {
    return [colour](const auto&, const auto&, const document::Sequence& s, Time t) {
        if (t < Time{1, 1}) return testing::solid_composition(s.video.width, s.video.height, colour);
        compositor::CompositionSettings settings;
        settings.width = s.video.width;
        settings.height = s.video.height;
        return std::make_shared<const compositor::Composition>(
            settings, std::vector<compositor::CompositionLayer>{});
    };
}

// The PNG's pixels as ffmpeg decodes them, R, G, B, A.
std::string rgba_by_ffmpeg(const std::filesystem::path& png) {
    const auto run = base::test::run_command("ffmpeg -v error -i '" + png.string() +
                                             "' -f rawvideo -pix_fmt rgba -");
    EXPECT_EQ(run.status, 0);
    return run.output;
}

std::string repeated_pixel(std::array<std::uint8_t, 4> rgba, std::size_t pixels) {
    std::string out;
    for (std::size_t i = 0; i < pixels; ++i) out.append(reinterpret_cast<const char*>(rgba.data()), 4);
    return out;
}

TEST(FramePng, PixelsAsFfmpegReadsThem) {
    Fixture f;
    const auto target = f.dir / "frame.png";
    const auto red = coloured_until_one_second({1, 0, 0, 1});
    ASSERT_TRUE(write_frame_png(f.project, f.cache, Time{1, 2}, target, red));
    const std::string pixels = rgba_by_ffmpeg(target);
    EXPECT_EQ(pixels, repeated_pixel({255, 0, 0, 255}, 64 * 36));
    EXPECT_EQ(base::test::run_command("ffprobe -v error -show_entries stream=width,height,pix_fmt "
                                      "-of default=nw=1 '" + target.string() + "'")
                  .output,
              "width=64\nheight=36\npix_fmt=rgba\n");

    // the processor's render over black, reordered
    compositor::FrameRenderer renderer;
    const auto built = red(f.project, f.cache, *(*f.project->timeline.sequences)[0], Time{1, 2});
    compositor::CompositionSettings settings = built->settings();
    settings.background = std::array<double, 4>{0, 0, 0, 1};
    const auto layers = built->layers();
    const compositor::Composition over_black(settings, {layers.begin(), layers.end()});
    const auto drawn = compositor::render_composition_checked(renderer, over_black, 0.5);
    ASSERT_TRUE(drawn);
    const auto rgba = bgra_to_rgba(drawn->bytes);
    EXPECT_EQ(pixels, std::string(rgba.begin(), rgba.end()));

    // an empty time is opaque black
    ASSERT_TRUE(write_frame_png(f.project, f.cache, Time{3, 1}, target, red));
    EXPECT_EQ(rgba_by_ffmpeg(target), repeated_pixel({0, 0, 0, 255}, 64 * 36));

    // half-transparent colour over black is opaque; it is never divided by alpha
    ASSERT_TRUE(write_frame_png(f.project, f.cache, Time{0, 1}, target,
                                coloured_until_one_second({0, 1, 0, 0.5})));
    const std::string half = rgba_by_ffmpeg(target);
    ASSERT_EQ(half.size(), 64u * 36 * 4);
    EXPECT_EQ(std::uint8_t(half[3]), 255);
    EXPECT_EQ(std::uint8_t(half[0]), 0);
}

TEST(FramePng, Swizzle) {
    const std::vector<std::uint8_t> bgra{1, 2, 3, 4, 10, 20, 30, 40, 7};
    EXPECT_EQ(bgra_to_rgba(bgra), (std::vector<std::uint8_t>{3, 2, 1, 4, 30, 20, 10, 40}));
    EXPECT_TRUE(bgra_to_rgba({}).empty());
}

TEST(FramePng, FileRules) {
    Fixture f;
    const auto red = coloured_until_one_second({1, 0, 0, 1});
    // over a link: the file it names is replaced, the link stays
    const auto real = f.dir / "real.png";
    const auto link = f.dir / "link.png";
    base::test::write_file(real, "old");
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(write_frame_png(f.project, f.cache, Time{0, 1}, link, red));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(base::test::read_file(real).substr(1, 3), "PNG");

    // the old file's mode is kept; a new one gets 0666 less the umask
    const auto private_file = f.dir / "private.png";
    base::test::write_file(private_file, "old");
    ASSERT_EQ(::chmod(private_file.c_str(), 0600), 0);
    ASSERT_TRUE(write_frame_png(f.project, f.cache, Time{0, 1}, private_file, red));
    EXPECT_EQ(base::test::mode_of(private_file), 0600u);
    {
        base::test::ScopedUmask mask(022);
        ASSERT_TRUE(write_frame_png(f.project, f.cache, Time{0, 1}, f.dir / "new.png", red));
    }
    EXPECT_EQ(base::test::mode_of(f.dir / "new.png"), 0644u);

    // refusals leave what was there
    const auto read_only = f.dir / "read_only.png";
    base::test::write_file(read_only, "keep me");
    ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
    auto refused = write_frame_png(f.project, f.cache, Time{0, 1}, read_only, red);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "file error: the file is read-only");
    EXPECT_EQ(base::test::read_file(read_only), "keep me");

    std::filesystem::create_directory(f.dir / "folder.png");
    auto folder = write_frame_png(f.project, f.cache, Time{0, 1}, f.dir / "folder.png", red);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), "file error: the target is a folder");
    EXPECT_TRUE(base::test::temp_leftovers(f.dir.path()).empty());

    document::Project none = *f.project;
    none.active = 9;
    auto no_sequence = write_frame_png(std::make_shared<const document::Project>(none), f.cache,
                                       Time{0, 1}, f.dir / "x.png", red);
    ASSERT_FALSE(no_sequence);
    EXPECT_EQ(no_sequence.error(), "no sequence");
}

}  // namespace
}  // namespace canvas::exporting
