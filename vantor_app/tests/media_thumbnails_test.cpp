/*
 * Checks which media items get a thumbnail, what picture is made and where it ends up, using
 * movies and stills that ffmpeg writes into a scratch folder. A tab with hand-built media items is
 * opened in a test editor window; its media cache maps item ids to files. One test stops at the
 * list of wanted thumbnails, the next runs the job on that list directly and compares pixels with
 * ffmpeg's own decode, and the last goes through the editor's request, where results reach the tab
 * only once the window's work has run dry.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/state/media/thumbnails.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

using testing::kFfmpeg;
using testing::make;

// A 320 x 180 gradient whose green follows sin(t), so that every time has its own picture.
void make_video(const fs::path& file, int seconds, int fps) {
    // Green is 128 + 100*sin(t), so it stays within 28 to 228 and does not clip: about 167 at 0.4
    // s against 219 at 2.0 s, and 212 at 1.0 s against 52 at 4.0 s. Quantiser 0 and 4:4:4 chroma
    // keep compression from blurring those differences.
    make(kFfmpeg + "-f lavfi -i \"color=black:s=320x180:r=" + std::to_string(fps) +
         ":d=" + std::to_string(seconds) +
         ",format=rgb24,geq=r='X/W*255':g='128+100*sin(T)':b='Y/H*255'\" -c:v libx264 "
         "-preset ultrafast -qp 0 -pix_fmt yuv444p " +
         file.string());
}

document::MediaItem media_item(std::uint64_t id, document::MediaKind kind, base::Time duration,
                               std::optional<document::FrameRate> rate = std::nullopt) {
    document::MediaItem item;
    item.id = id;
    item.name = "item " + std::to_string(id);
    item.kind = kind;
    item.duration = duration;
    item.rate = rate;
    return item;
}

// A tab holding `items`, its media cache knowing `files`.
struct ThumbnailTab {
    testing::EditorWindow w;
    DocumentId id = 0;

    // The sources are set after opening because the media cache belongs to the opened tab. The
    // list of missing media is replaced as a whole, so an item counts as present unless its id is
    // in `missing`, even when `files` has no entry for it.
    ThumbnailTab(std::vector<document::MediaItem> items, media::SourceMap files,
                 std::vector<std::uint64_t> missing = {}) {
        document::Project project = testing::small_project();
        auto& media = document::make_mut(project.timeline.media);
        for (document::MediaItem& item : items) media.push_back(document::share(std::move(item)));
        id = w.open(std::move(project));
        w.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.find_tab(id);
            tab.media_cache->set_sources(std::move(files));
            tab.missing_media = std::move(missing);
        });
    }
    // Looks the tab up by id on each call, so it must not be called once the tab is closed: there
    // would be no index to dereference.
    const OpenDocument& tab() { return w.editor().tabs.at(*w.editor().tab_index(id)); }
};

TEST(Thumbnails, WhichItemsAreWantedAndWhen) {
    using enum document::MediaKind;
    // No sources are given, since choosing the items needs none. The time is a tenth of the
    // duration, capped at one second: 4 s gives 0.4, 5 s gives 0.5, and 40 s would give 4.0 but
    // gives 1.0.
    ThumbnailTab f(
        {media_item(1, Video, {4, 1}, document::FrameRate{10, 1}), media_item(2, Video, {40, 1}),
         media_item(3, Image, {5, 1}), media_item(4, Audio, {9, 1}), media_item(5, Video, {4, 1}),
         media_item(6, Video, {4, 1}), media_item(7, Video, {4, 1})},
        {}, {5});
    f.w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        // Item 6 has been tried without a result. Item 7 has an entry holding a null image, which
        // shows that the presence of the key is what counts.
        tab.thumbnails_attempted.insert(6);
        tab.thumbnails.emplace(7, nullptr);
    });
    const std::vector<ThumbnailWanted> expected{
        {1, false, 0.4, media::FrameRate{10, 1}},
        {2, false, 1.0, std::nullopt},
        {3, true, 0.5, std::nullopt},
    };
    EXPECT_EQ(thumbnails_wanted(f.tab()), expected)
        << "sound only, missing, tried and present items are left out";
}

// The thumbnail's colour channels against ffmpeg's decode at that time, scaled the same way.
double psnr(const Thumbnail& t, const fs::path& file, const char* seconds, const fs::path& dir) {
    const fs::path raw = dir / "thumbnail.bgra";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the script reads the file. Each call overwrites the same file.
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(t.image->bgra().data()),
               std::streamsize(t.image->bgra().size()));
    const auto run = base::test::run_command(
        std::string(LUMORA_PYTHON) + " " + LUMORA_TEST_DATA + "/thumbnail_psnr.py " +
        file.string() + " " + seconds + " " + std::to_string(t.image->width()) + " " +
        std::to_string(t.image->height()) + " " + raw.string());
    EXPECT_EQ(run.status, 0) << run.output;
    // Equal pictures have no error and so an infinite ratio; 1000 stands in for it and passes any
    // threshold used here. Output that does not begin with a number makes stod throw, which fails
    // the test.
    return run.output.starts_with("inf") ? 1000 : std::stod(run.output);
}

TEST(Thumbnails, FramesMatchFfmpegAtATenthOfTheLengthAtMostOneSecondIn) {
    base::test::ScratchDir dir;
    const fs::path short_video = dir / "short.mp4", long_video = dir / "long.mp4",
                   still = dir / "still.png", broken = dir / "broken.mp4";
    make_video(short_video, 4, 10);
    make_video(long_video, 40, 5);
    make(kFfmpeg + "-f lavfi -i color=red:s=400x100 -frames:v 1 " + still.string());
    base::test::write_file(broken, "not a movie");
    using enum document::MediaKind;
    // Item 4 is not listed as missing, so it is wanted like the others and fails only when the job
    // tries to read it.
    ThumbnailTab f({media_item(1, Video, {4, 1}, document::FrameRate{10, 1}),
                    media_item(2, Video, {40, 1}, document::FrameRate{5, 1}),
                    media_item(3, Image, {5, 1}), media_item(4, Video, {4, 1})},
                   {{1, short_video}, {2, long_video}, {3, still}, {4, broken}});
    const auto wanted = thumbnails_wanted(f.tab());
    const std::vector<Thumbnail> made = thumbnail_job(wanted, *f.tab().media_cache);
    ASSERT_EQ(made.size(), 3u) << "the unreadable file gives nothing";

    struct Case {
        std::uint64_t media;
        fs::path file;
        const char* seconds;
        const char* other;  // another time, whose picture differs
    } cases[] = {{1, short_video, "0.4", "2.0"}, {2, long_video, "1.0", "4.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        // The job keeps the order of the wanted list and the item that fails is the last one, so
        // the picture of item n sits at n - 1. A failing item placed earlier would shift the rest.
        const Thumbnail& t = made[c.media - 1];
        EXPECT_EQ(t.media, c.media);
        EXPECT_EQ(t.image->width(), 160u) << "320 wide, halved to fit 192";
        EXPECT_EQ(t.image->height(), 90u);
        EXPECT_EQ(t.picture.width(), 160u);
        EXPECT_GE(psnr(t, c.file, c.seconds, dir.path()), 35);
        // The picture of another time has to fall below the same threshold, which proves that the
        // comparison can tell a wrong frame from the right one.
        EXPECT_LT(psnr(t, c.file, c.other, dir.path()), 35);
    }
    const Thumbnail& picture = made[2];
    EXPECT_EQ(picture.media, 3u);
    // Halving would leave 200, still over 192, so the divisor is 3: 400 / 3 and 100 / 3 round down
    // to 133 and 33.
    EXPECT_EQ(picture.image->width(), 133u) << "400 wide, divided by 3 to fit 192";
    EXPECT_EQ(picture.image->height(), 33u);
    const auto& px = picture.image->bgra();
    // Bytes are in the order blue, green, red, alpha.
    EXPECT_LE(px[0], 2);
    EXPECT_LE(px[1], 2);
    EXPECT_GE(px[2], 250) << "red, within the 8-bit round trip through linear light";
    EXPECT_EQ(px[3], 255);
}

TEST(Thumbnails, AreAskedOnceAndFiledOnTheirTab) {
    base::test::ScratchDir dir;
    const fs::path video = dir / "clip.mp4";
    make_video(video, 1, 10);
    base::test::write_file(dir / "broken.mp4", "not a movie");
    using enum document::MediaKind;
    ThumbnailTab f({media_item(1, Video, {1, 1}), media_item(2, Video, {1, 1})},
                   {{1, video}, {2, dir / "broken.mp4"}});
    f.w.run([](EditorCx& cx) {
        auto& images = cx.editor.active_document()->media_panel_images;
        // Keys begin with the media id: two images belong to item 1, whose thumbnail will arrive,
        // and one to item 2, whose file cannot be read.
        images.emplace(std::pair{1, 0}, nullptr);
        images.emplace(std::pair{1, 3}, nullptr);
        images.emplace(std::pair{2, 0}, nullptr);
        request_thumbnails(cx);
    });
    // Both ids are marked when the request is made, before any result is in; that mark is what
    // keeps item 2 from being asked for again.
    EXPECT_EQ(f.tab().thumbnails_attempted, (std::set<std::uint64_t>{1, 2}));
    f.w.test.run_until_parked();
    ASSERT_EQ(f.tab().thumbnails.size(), 1u);
    EXPECT_TRUE(f.tab().thumbnails.at(1));
    EXPECT_EQ(f.tab().thumbnail_pictures.at(1).width(), f.tab().thumbnails.at(1)->width());
    EXPECT_EQ(f.tab().media_panel_images.size(), 1u)
        << "the images made from the item's old thumbnail go";
    EXPECT_TRUE(f.tab().media_panel_images.contains({2, 0}));
    EXPECT_TRUE(thumbnails_wanted(f.tab()).empty()) << "the failed item is not tried again";

    f.w.run([](EditorCx& cx) {
        // With both records cleared the items are wanted again, and the tab closes in the same
        // step as the request, so the results come back to a tab that is gone.
        cx.editor.active_document()->thumbnails_attempted.clear();
        cx.editor.active_document()->thumbnails.clear();
        request_thumbnails(cx);
        close_tab(cx, 0);
    });
    f.w.test.run_until_parked();
    EXPECT_TRUE(f.w.editor().tabs.empty()) << "a closed tab's thumbnails are dropped";
}

}  // namespace
}  // namespace vantor_app::editor
