// Background removal in what the program writes: a still whose clip removes its background,
// saved as a frame PNG and exported as a movie with the generated people model's masks, against
// the numpy reference of the mask.

#include <gtest/gtest.h>

#include <cmath>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "canvas/exporting/export_sequence.hpp"
#include "canvas/exporting/frame_png.hpp"
#include "people_fixtures.hpp"
#include "raster/srgb.hpp"

namespace ml::people {
namespace {

using base::Time;

constexpr std::uint32_t width = 64;
constexpr std::uint32_t height = 36;

class Sink final : public document::jobs::ProgressSink {
  public:
    void report(float) override {}
    bool is_cancelled() const override { return false; }
};

// The pictures ffmpeg decodes from a file, as R, G, B, A bytes; frame `n` of a movie.
std::vector<std::uint8_t> rgba_by_ffmpeg(const std::filesystem::path& file, int n = 0) {
    const auto run = base::test::run_command("ffmpeg -nostdin -v error -i '" + file.string() +
                                             "' -vf 'select=eq(n\\," + std::to_string(n) +
                                             ")' -frames:v 1 -f rawvideo -pix_fmt rgba -");
    EXPECT_EQ(run.status, 0) << file;
    return {run.output.begin(), run.output.end()};
}

// A 64 x 36 sequence showing, for 1 s, a still that fills it and whose clip removes its
// background at full strength.
struct CutOutStill {
    base::test::ScratchDir dir;
    std::filesystem::path still = dir / "still.png";
    std::shared_ptr<const document::Project> project;
    std::shared_ptr<media::MediaCache> cache = media::MediaCache::create({});

    CutOutStill() {
        // light on the left, darker to the right, never black, so that every mask shows
        const auto made = base::test::run_command(
            "ffmpeg -nostdin -v error -f lavfi -i \"nullsrc=s=64x36,format=rgb24,"
            "geq=r='250-X*3':g='220-X*2':b='240-X*3'\" -frames:v 1 '" +
            still.string() + "' 2>&1");
        EXPECT_EQ(made.status, 0) << made.output;
        document::Project p =
            document::Project::with_sequence("S", {width, height, {30, 1}, false, {1, 1}});
        document::MediaItem item;
        item.id = 7;
        item.name = "still.png";
        item.path = still;
        item.kind = document::MediaKind::Image;
        item.width = width;
        item.height = height;
        document::make_mut(p.timeline.media).push_back(document::share(std::move(item)));
        auto& sequence = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
        auto& v1 = document::make_mut(document::make_mut(sequence.video_tracks)[0]);
        document::Clip clip =
            document::Clip::create(8, document::MediaSource{7}, Time{0, 1}, Time{1, 1});
        clip.effects = document::share(std::vector<document::Effect>{removal(100)});
        EXPECT_TRUE(v1.insert_clip(std::move(clip)));
        project = std::make_shared<const document::Project>(std::move(p));
        cache->set_sources({{7, still}});
    }
};

// Each colour of the still times its mask in linear light, over black, as 8-bit sRGB.
std::vector<std::uint8_t> cut_out(const std::vector<std::uint8_t>& rgba,
                                  const std::vector<std::uint8_t>& mask) {
    std::vector<std::uint8_t> out = rgba;
    for (std::size_t i = 0; i < out.size() && i / 4 < mask.size(); ++i) {
        if (i % 4 == 3) continue;
        const float light = raster::srgb_decode(rgba[i] / 255.0f) * (mask[i / 4] / 255.0f);
        out[i] = std::uint8_t(std::lround(raster::srgb_encode(light) * 255.0f));
    }
    return out;
}

// The mean difference of the colours of two pictures of the same size.
double mean_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size() / 4 * 3);
}

TEST(PeopleExport, TheFramePngAndTheMovieAreCutOut) {
    CutOutStill f;
    MaskCache masks(kMaskCacheBudget);
    const auto people = std::make_shared<PeopleMasks>(lookup_of("sigmoid"), masks);

    ASSERT_TRUE(
        canvas::exporting::write_frame_png(f.project, f.cache, Time{1, 2}, f.dir / "whole.png"));
    ASSERT_TRUE(canvas::exporting::write_frame_png(f.project, f.cache, Time{1, 2},
                                                   f.dir / "cut.png", people));
    const auto still = rgba_by_ffmpeg(f.still);
    ASSERT_EQ(still.size(), std::size_t(width) * height * 4);
    const auto whole = rgba_by_ffmpeg(f.dir / "whole.png");
    const auto cut = rgba_by_ffmpeg(f.dir / "cut.png");
    ASSERT_EQ(whole, still) << "without masks the clip is drawn whole";
    const auto expected = cut_out(still, numpy_mask(still, width, height));
    ASSERT_EQ(cut.size(), expected.size());
    int worst = 0;
    for (std::size_t i = 0; i < cut.size(); ++i)
        worst = std::max(worst, std::abs(int(cut[i]) - int(expected[i])));
    EXPECT_LE(worst, 2);
    EXPECT_GT(mean_difference(cut, whole), 5);

    canvas::exporting::ExportOptions options;
    options.path = canvas::exporting::DrawPath::Processor;
    options.people = people;
    Sink sink;
    const auto movie = f.dir / "cut.mp4";
    const auto done =
        canvas::exporting::export_sequence(f.project, f.cache, std::nullopt, movie,
                                           {"same_as_sequence", {}, {}, {}}, false, sink, options);
    ASSERT_TRUE(done) << done.error().text;
    const auto exported = rgba_by_ffmpeg(movie, 15);
    ASSERT_EQ(exported.size(), cut.size());
    // coding noise is far smaller than what the masks take away
    EXPECT_LT(3 * mean_difference(exported, cut), mean_difference(exported, whole));
}

}  // namespace
}  // namespace ml::people
