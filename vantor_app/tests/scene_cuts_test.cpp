/*
 * Checks that a movie's clip is cut where its picture changes, and when such a cut is refused.
 * SceneTab generates a real movie and opens it as one selected clip. start_scene_detection works
 * from that selection and finishes in the background, so tests wait with run_until_parked before
 * they look at the clips. Other tests call split_at_scene_changes directly with a SceneRequest and
 * made-up times, which separates the cutting rules from the detection. The request carries the
 * tab, the sequence and the clip's timing, which have to match the document when the cut is made.
 */
#include "vantor_app/editor/results/scene_cuts.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "document/edit/lookups.hpp"
#include "document/history/commit.hpp"
#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"

namespace vantor_app::editor {
namespace {

using base::Time;
using testing::kFfmpeg;
using testing::make;

// A tab whose V1 holds one selected 10 s clip of a movie: red 3 s, green 4 s, blue 3 s.
struct SceneTab {
    testing::FilesWindow f;
    // Holds the generated movie, which has to stay on disk while the detection reads it.
    base::test::ScratchDir dir;
    DocumentId id = 0;
    std::uint64_t clip = 0;

    SceneTab() {
        const auto movie = dir / "colours.mp4";
        // The three parts are joined without sound, so the picture changes at 3 s and at 3 + 4 = 7
        // s of a 10 s file.
        make(kFfmpeg + "-f lavfi -i color=red:size=64x48:rate=10:d=3 -f lavfi -i " +
             "color=green:size=64x48:rate=10:d=4 -f lavfi -i color=blue:size=64x48:rate=10:d=3 " +
             "-filter_complex concat=n=3:v=1:a=0 -pix_fmt yuv420p " + movie.string());
        document::Project project = testing::small_project();
        document::MediaItem item;
        // Media items and clips draw their ids from the same counter; it is raised before each use
        // so that no two share an id.
        item.id = ++project.timeline.next_id;
        item.name = "colours.mp4";
        item.path = movie;
        item.duration = Time{10, 1};
        item.rate = document::FrameRate{10, 1};
        document::make_mut(project.timeline.media).push_back(document::share(item));
        auto& seq = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
        auto& track = document::make_mut(document::make_mut(seq.video_tracks)[0]);
        clip = ++project.timeline.next_id;
        // The clip stands at 0 s and lasts 10 s, the whole movie, so times in the movie and on the
        // timeline are equal in these tests.
        track.clips.insert(0, document::share(document::Clip::create(
                                  clip, document::MediaSource{item.id}, {}, Time{10, 1})));
        id = f.w.open(std::move(project));
        // The media source and the selection belong to the open tab and not to the project, so
        // they can be set only once open has returned its id.
        f.w.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.find_tab(id);
            tab.media_cache->set_sources({{item.id, movie}});
            tab.edits.selection.clips = {clip};
        });
    }
    const OpenDocument& tab() { return *f.tab(id); }
    // Start and end of each clip on the first video track, in track order.
    std::vector<std::pair<Time, Time>> clips() {
        std::vector<std::pair<Time, Time>> spans;
        const auto& seq = *(*tab().project().timeline.sequences)[0];
        for (const document::ClipRef c : (*seq.video_tracks)[0]->clips)
            spans.emplace_back(c.start(), c.end());
        return spans;
    }
    // Built from the document as it stands at the call, so it matches until the clip changes;
    // tests spoil one field of it to get a request that no longer fits.
    SceneRequest request() {
        const auto& seq = *(*tab().project().timeline.sequences)[0];
        return {id, seq.id,
                clip_timing(*document::edit::find_clip(seq.video_tracks, seq.audio_tracks, clip))};
    }
};

TEST(SceneCuts, ThreeColoursGiveThreeClipsInOneStep) {
    SceneTab t;
    t.f.w.run([](EditorCx& cx) { start_scene_detection(cx); });
    EXPECT_EQ(t.f.toast(), "Looking for scene changes…");
    // The first toast is read before this line, while the detection is still pending; the cut and
    // the second toast exist only after it.
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.f.toast(), "Cut at 2 scene changes");
    const auto spans = t.clips();
    ASSERT_EQ(spans.size(), 3u);
    // The tolerance of 0.2 s is two frames at 10 frames a second. The last end is compared
    // exactly, because a cut inside the clip does not move its end.
    EXPECT_NEAR(spans[0].second.seconds(), 3, 0.2);
    EXPECT_NEAR(spans[1].second.seconds(), 7, 0.2);
    EXPECT_EQ(spans[2].second, (Time{10, 1}));
    EXPECT_EQ(testing::current_label(t.tab()), "Cut at scene changes");
    // A single undo has to take back both cuts, which shows that they were committed as one step.
    t.f.w.run([](EditorCx& cx) {
        document::history::undo_edit(cx.editor.active_document()->edits, cx.now());
    });
    EXPECT_EQ(t.clips().size(), 1u) << "undo restores the single clip";
}

// The clip covers 0 to 10 s, so a cut at 0 or 10 would leave an empty piece and 12 lies beyond it:
// the clip stays whole and no toast appears. An empty list is told apart from that and does get a
// message. Times need not be sorted: 7 and 3 give the clips 0–3, 3–7 and 7–10.
TEST(SceneCuts, TimesAreTestedAgainstTheClipAsItIsNow) {
    struct Case {
        const char* name;
        std::vector<Time> times;
        std::size_t clips;
        std::string toast;
    };
    const Case cases[] = {
        {"one change", {Time{4, 1}}, 2, "Cut at 1 scene change"},
        {"at the start and the end, and outside", {Time{}, Time{10, 1}, Time{12, 1}}, 1, ""},
        {"unsorted", {Time{7, 1}, Time{3, 1}}, 3, "Cut at 2 scene changes"},
        {"none", {}, 1, "No scene changes were found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTab t;
        const SceneRequest request = t.request();
        t.f.w.run([&](EditorCx& cx) { split_at_scene_changes(cx, request, c.times); });
        EXPECT_EQ(t.clips().size(), c.clips);
        EXPECT_EQ(t.f.toast(), c.toast);
    }
}

TEST(SceneCuts, AMovedClipOrALockedTrackIsNotCut) {
    SceneTab t;
    SceneRequest stale = t.request();
    // Only the request is altered; the clip itself still starts at 0, so the two disagree by a
    // second.
    stale.clip.start = Time{1, 1};
    const std::vector<Time> times{Time{5, 1}};
    t.f.w.run([&](EditorCx& cx) { split_at_scene_changes(cx, stale, times); });
    EXPECT_EQ(t.clips().size(), 1u) << "the clip no longer stands where it was scanned";

    SceneRequest other_tab = t.request();
    other_tab.document = 77;
    t.f.w.run([&](EditorCx& cx) { split_at_scene_changes(cx, other_tab, times); });
    EXPECT_EQ(t.clips().size(), 1u);

    t.f.w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.find_tab(t.id);
        document::Project p = tab.project();
        auto& seq = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
        document::make_mut(document::make_mut(seq.video_tracks)[0]).locked = true;
        document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {}, cx.now());
    });
    // Taken after the lock was committed, so the timing matches and the lock alone is the reason
    // for the refusal.
    const SceneRequest locked = t.request();
    t.f.w.run([&](EditorCx& cx) { split_at_scene_changes(cx, locked, times); });
    EXPECT_EQ(t.clips().size(), 1u);
    EXPECT_EQ(t.f.toast(), "That track is locked. Unlock it first.");
}

// Only a movie's clip on a video track is scanned; a still or a sound file there, a clip on an
// audio track and a clip of another source are refused before anything starts.
TEST(SceneCuts, OnlyAMoviesClipOnAVideoTrackIsScanned) {
    struct Case {
        const char* name;
        document::MediaKind kind;
        bool audio_track;
        bool colour_clip;
        bool selected;
        const char* toast;
    };
    const Case cases[] = {
        {"movie", document::MediaKind::Video, false, false, true, "Looking for scene changes…"},
        {"still", document::MediaKind::Image, false, false, true, "Select a video clip first."},
        {"sound file", document::MediaKind::Audio, false, false, true,
         "Select a video clip first."},
        {"movie on an audio track", document::MediaKind::Video, true, false, true,
         "Select a video clip first."},
        {"colour clip", document::MediaKind::Video, false, true, true,
         "Select a video clip first."},
        {"nothing selected", document::MediaKind::Video, false, false, false,
         "Select a video clip first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTab t;
        t.f.w.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.find_tab(t.id);
            document::Project p = tab.project();
            auto& item = document::make_mut(document::make_mut(p.timeline.media)[0]);
            item.kind = c.kind;
            auto& seq = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
            auto& video = document::make_mut(document::make_mut(seq.video_tracks)[0]);
            // The clip is copied out before the list is emptied, as it would be lost otherwise.
            // The copy keeps its id, so t.clip still names it on whichever track it lands.
            document::Clip clip = video.clips[0].clip();
            video.clips = {};
            if (c.colour_clip) clip.source = document::ColorSource{{1, 0, 0, 1}};
            auto& target =
                c.audio_track ? document::make_mut(document::make_mut(seq.audio_tracks)[0]) : video;
            target.clips.insert(0, document::share(std::move(clip)));
            document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {},
                                                   cx.now());
            // Set after the commit, so that the row decides what is selected, whatever the commit
            // did to the selection.
            tab.edits.selection.clips =
                c.selected ? std::vector<std::uint64_t>{t.clip} : std::vector<std::uint64_t>{};
        });
        // Counted after the commit that prepares the row, so a larger number later could come only
        // from the detection.
        const std::size_t steps = t.tab().edits.history.steps().size();
        t.f.w.run([](EditorCx& cx) { start_scene_detection(cx); });
        EXPECT_EQ(t.f.toast(), c.toast);
        t.f.w.test.run_until_parked();
        // One side is made a std::string because comparing two char pointers would compare
        // addresses and not text. The movie row is left out, since its cuts do add a step.
        if (c.toast != std::string("Looking for scene changes…")) {
            EXPECT_EQ(t.tab().edits.history.steps().size(), steps) << "nothing was cut";
        }
    }
}

}  // namespace
}  // namespace vantor_app::editor
