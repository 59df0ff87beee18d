/*
 * Asks for the thumbnails of a movie and of a missing file, and checks when a tab asks again for
 * what gave nothing. A request starts a background fill, flagged on the tab until run_until_parked
 * lets it finish. Tiles go into the shared cache, while pairs that gave none are stamped with the
 * time in filled_frame_strips. The test clock then decides when such a pair may be tried again.
 */
#include "vantor_app/editor/results/frame_strips.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct StripTab {
    testing::EditorWindow w;
    base::test::ScratchDir dir;
    fs::path video = dir / "clip.mp4";
    std::shared_ptr<media::FrameCache> cache = std::make_shared<media::FrameCache>();
    DocumentId id = 0;

    StripTab() {
        testing::make(testing::kFfmpeg + "-f lavfi -i testsrc2=s=160x90:r=10:d=2 " +
                      video.string());
        id = w.open(testing::small_project());
    }
    // Media 1 reads the movie, media 2 a file that is not there.
    std::vector<timeline::ThumbnailRequest> requests() {
        return {{video, 1, 0, {0, 1}}, {dir / "absent.mp4", 2, 0, {0}}};
    }
    void request(std::vector<timeline::ThumbnailRequest> r) {
        w.run([&](EditorCx& cx) { request_frame_strips(cx, std::move(r), cache); });
    }
    // The tab is looked up afresh at each call and must still be open, as a closed one has no
    // index.
    const OpenDocument& tab() { return w.editor().tabs.at(*w.editor().tab_index(id)); }
    std::vector<std::pair<std::uint64_t, std::int32_t>> stamped() {
        std::vector<std::pair<std::uint64_t, std::int32_t>> pairs;
        for (const auto& [pair, when] : tab().filled_frame_strips) pairs.push_back(pair);
        return pairs;
    }
};

TEST(FrameStrips, OneFillAtATimeAndAnEmptyPairLeftAloneForTenSeconds) {
    StripTab f;
    f.request(f.requests());
    // The flag is up as soon as the request returns, before a tile is made.
    EXPECT_TRUE(f.tab().frame_strip_fill_running);
    f.request({{f.video, 1, 3, {0}}});  // scrolling while the fill runs
    f.w.test.run_until_parked();
    EXPECT_FALSE(f.tab().frame_strip_fill_running);
    EXPECT_EQ(f.stamped(), (std::vector<std::pair<std::uint64_t, std::int32_t>>{{2, 0}}))
        << "a pair that gave tiles is not stamped, nor one asked for while the fill ran";
    EXPECT_TRUE(f.cache->get({1, 0, 0})) << "the tiles are in the cache";

    struct Step {
        std::chrono::milliseconds after;
        bool starts;
    } steps[] = {{9s, false}, {1s, true}};
    // The waits add up: 9 s after the stamp nothing starts, and 1 s later, at 10 s, a fill does.
    // The refused request must not renew the stamp, or the second step would come just 1 s after
    // it.
    for (const Step& s : steps) {
        f.w.test.advance_clock(s.after);
        f.request({{f.dir / "absent.mp4", 2, 0, {0}}});
        EXPECT_EQ(f.tab().frame_strip_fill_running, s.starts) << s.after.count();
    }
    f.w.test.run_until_parked();
    EXPECT_FALSE(f.tab().frame_strip_fill_running);
}

TEST(FrameStrips, AClosedTabsResultIsDropped) {
    StripTab f;
    f.request(f.requests());
    // The fill is still running here, so its result arrives when the tab is gone.
    f.w.run([](EditorCx& cx) { close_tab(cx, 0); });
    f.w.test.run_until_parked();
    EXPECT_TRUE(f.w.editor().tabs.empty());
    // The same by a direct call: an id with no tab is ignored.
    f.w.run([&](EditorCx& cx) { mark_frame_strips_filled(cx, f.id, {{1, 0}}); });
    EXPECT_TRUE(f.w.editor().tabs.empty());
}

}  // namespace
}  // namespace vantor_app::editor
