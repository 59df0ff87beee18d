// What the editor holds for an open project and gives back: its video readers at rest and once
// an export ends, and the project's caches once its tab closes.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "export_queue_fixture.hpp"
#include "media/cache/memory_ceiling.hpp"
#include "media/cache/picture_budget.hpp"
#include "raster/picture_pool.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"
#include "vantor_app/editor/state/media/thumbnails.hpp"
#include "vantor_app/editor/state/memory_at_rest.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

using testing::kFfmpeg;
using testing::make;

TEST(MemoryAtRest, ReadersCloseAtRestAndAClosedTabsCachesGo) {
    base::test::ScratchDir dir;
    const auto film = dir / "film.mp4";
    make(kFfmpeg + "-f lavfi -i testsrc=size=320x180:rate=10:duration=2 -c:v libx264 " +
         "-pix_fmt yuv420p " + film.string());
    testing::EditorWindow w;
    // Both counters belong to the whole process, so they are read before the project opens and
    // compared with these values at the end, not with zero.
    const std::uint64_t committed = media::MemoryCeiling::process()->committed();
    const std::uint64_t pictures = media::PictureBudget::process()->held();

    document::Project project = testing::small_project();
    document::MediaItem item;
    item.id = 1;
    item.name = "film";
    item.path = film;
    item.kind = document::MediaKind::Video;
    item.duration = base::Time{2, 1};
    document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
    const DocumentId id = w.open(std::move(project));
    // Held weakly, so that the test itself does not keep the cache alive and can see it expire
    // after the tab closes.
    std::weak_ptr<media::MediaCache> cache;
    w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.find_tab(id);
        tab.media_cache->set_sources({{1, film}});
        // An item listed as missing gets no thumbnail, and without one no reader would be opened.
        tab.missing_media.clear();
        cache = tab.media_cache;
        request_thumbnails(cx);
    });
    w.test.run_until_parked();
    // The first proof that the decode took place; without it the reader and memory checks below
    // would have nothing to measure.
    ASSERT_EQ(w.editor().tabs.at(0).thumbnails.size(), 1u);
    EXPECT_GT(media::MemoryCeiling::process()->committed(), committed);
    EXPECT_EQ(cache.lock()->open_readers(), 1u) << "the thumbnail's reader";

    // The duration is how long a reader must have gone unused before it is closed. This one was
    // used moments ago, so an hour spares it and zero seconds, below, does not.
    w.run([](EditorCx& cx) { give_back_memory_at_rest(cx, std::chrono::hours(1)); });
    EXPECT_EQ(cache.lock()->open_readers(), 1u) << "used within the hour";
    w.run([](EditorCx& cx) { give_back_memory_at_rest(cx, std::chrono::seconds(0)); });
    w.test.run_until_parked();
    EXPECT_EQ(cache.lock()->open_readers(), 0u);
    // Closing a reader leaves its decoded frames in the cache; they go only with the cache itself.
    EXPECT_GT(cache.lock()->frames().size(), 0u) << "the frames decoded stay under the budget";

    w.run([](EditorCx& cx) { close_tab(cx, 0); });
    w.test.run_until_parked();
    // Expiry means that the last owner has let go, including any work that shared the cache, hence
    // the run until parked after closing the tab.
    EXPECT_TRUE(cache.expired()) << "the closed project's cache goes with its frames and sound";
    EXPECT_EQ(media::MemoryCeiling::process()->committed(), committed);
    EXPECT_EQ(media::PictureBudget::process()->held(), pictures);
}

// The readers an export decoded with close as it ends, long before the editor's rest would close
// them, and the picture pool keeps none of its blocks.
TEST(MemoryAtRest, AnExportsReadersCloseWhenItEnds) {
    testing::MovieTab t;
    // A strong reference, unlike in the test above: the tab stays open here and the cache is
    // questioned after the export.
    std::shared_ptr<media::MediaCache> cache;
    t.f.w.run([&](EditorCx& cx) { cache = cx.editor.active_document()->media_cache; });
    t.f.w.run([&](EditorCx& cx) {
        queue_export(cx, *ai::resolve_ai_export_preset("same"), t.dir / "out.mp4", false, false,
                     false);
    });
    ASSERT_TRUE(t.wait_until_idle());
    // Only a finished export shows the point: one that failed early might have opened no reader at
    // all.
    ASSERT_EQ(t.queue().entries.back().state, ExportJobState::Done);
    // Nothing has asked the editor to give back memory at rest, so the count of zero comes from
    // the end of the export alone.
    EXPECT_EQ(cache->open_readers(), 0u);
    EXPECT_EQ(raster::PicturePool::process().spare_bytes(), 0u);
}

}  // namespace
}  // namespace vantor_app::editor
