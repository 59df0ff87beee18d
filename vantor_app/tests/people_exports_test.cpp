// Background removal in what the editor's own commands write: a still whose clip removes its
// background, saved by Export Frame and exported by Export with the editor's person masks (the
// generated people model's), against the numpy reference of its mask.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_files_fixture.hpp"
#include "people_fixtures.hpp"
#include "raster/srgb.hpp"
#include "vantor_app/ai/export_choices.hpp"
#include "vantor_app/editor/results/frame_export.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace people = ::ml::people;

constexpr std::uint32_t width = 64;
constexpr std::uint32_t height = 36;

// Frame `n` of a picture or movie as ffmpeg decodes it, R, G, B, A bytes.
std::vector<std::uint8_t> rgba_by_ffmpeg(const fs::path& file, int n = 0) {
    const auto run = base::test::run_command("ffmpeg -nostdin -v error -i '" + file.string() +
                                             "' -vf 'select=eq(n\\," + std::to_string(n) +
                                             ")' -frames:v 1 -f rawvideo -pix_fmt rgba -");
    EXPECT_EQ(run.status, 0) << file;
    return {run.output.begin(), run.output.end()};
}

// Each colour times its mask in linear light, over black, as 8-bit sRGB.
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

double mean_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size() / 4 * 3);
}

// A tab whose 64 x 36 sequence shows, for 1 s, a still that fills it and whose clip removes its
// background at full strength; the editor's masks come from the generated "sigmoid" model.
struct CutOutTab {
    testing::FilesWindow f;
    base::test::ScratchDir dir;
    fs::path still = dir / "still.png";
    people::MaskCache masks{people::kMaskCacheBudget};

    CutOutTab() {
        // light on the left, darker to the right, never black, so that every mask shows
        const auto made = base::test::run_command(
            "ffmpeg -nostdin -v error -f lavfi -i \"nullsrc=s=64x36,format=rgb24,"
            "geq=r='250-X*3':g='220-X*2':b='240-X*3'\" -frames:v 1 '" +
            still.string() + "' 2>&1");
        EXPECT_EQ(made.status, 0) << made.output;
        document::Project p =
            document::Project::with_sequence("S", {width, height, {30, 1}, false, {1, 1}});
        document::MediaItem item;
        item.id = ++p.timeline.next_id;
        item.name = "still.png";
        item.path = still;
        item.kind = document::MediaKind::Image;
        item.width = width;
        item.height = height;
        const std::uint64_t media = item.id;
        document::make_mut(p.timeline.media).push_back(document::share(std::move(item)));
        auto& sequence = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
        auto& v1 = document::make_mut(document::make_mut(sequence.video_tracks)[0]);
        document::Clip clip =
            document::Clip::create(++p.timeline.next_id, document::MediaSource{media}, {}, {1, 1});
        clip.effects = document::share(std::vector<document::Effect>{people::removal(100)});
        EXPECT_TRUE(v1.insert_clip(std::move(clip)));
        const DocumentId id = f.w.open(std::move(p));
        f.w.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.find_tab(id);
            tab.media_cache->set_sources({{media, still}});
            tab.playhead = base::Time{1, 2};
            cx.editor.people =
                std::make_shared<people::PeopleMasks>(people::lookup_of("sigmoid"), masks);
        });
    }
};

TEST(PeopleExports, ExportFrameAndExportCutTheBackgroundOut) {
    CutOutTab t;
    const auto still = rgba_by_ffmpeg(t.still);
    ASSERT_EQ(still.size(), std::size_t(width) * height * 4);
    const auto expected = cut_out(still, people::numpy_mask(still, width, height));

    t.f.w.run([](EditorCx& cx) { start_frame_export(cx); });
    t.f.choose_new_path(t.dir / "frame.png");
    ASSERT_EQ(t.f.toast(), "Frame saved.");
    const auto frame = rgba_by_ffmpeg(t.dir / "frame.png");
    ASSERT_EQ(frame.size(), expected.size());
    int worst = 0;
    for (std::size_t i = 0; i < frame.size(); ++i)
        worst = std::max(worst, std::abs(int(frame[i]) - int(expected[i])));
    EXPECT_LE(worst, 2) << "the saved frame is cut out as the model's mask says";
    EXPECT_GT(mean_difference(frame, still), 5);

    const fs::path movie = t.dir / "cut.mp4";
    t.f.w.run([&](EditorCx& cx) {
        queue_export(cx, *ai::resolve_ai_export_preset("same"), movie, false, false, false,
                     std::nullopt);
    });
    const auto ended = [&] {
        const auto& entries = t.f.w.editor().export_queue.entries;
        return !entries.empty() && entries.back().ended();
    };
    for (int i = 0; i < 60000 && !ended(); ++i) {
        t.f.w.test.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(ended());
    ASSERT_EQ(t.f.w.editor().export_queue.entries.back().state, ExportJobState::Done)
        << t.f.w.editor().export_queue.entries.back().text;
    const auto exported = rgba_by_ffmpeg(movie, 15);
    ASSERT_EQ(exported.size(), expected.size());
    // coding noise is far smaller than what the masks take away
    EXPECT_LT(3 * mean_difference(exported, expected), mean_difference(exported, still));
}

}  // namespace
}  // namespace vantor_app::editor
