/*
 * Tests how loudness measurements turn into volume changes, using results written by hand. The
 * table test passes them straight to loudness_gain_changes and compares the gains it returns. The
 * other tests build a tab with two clips, take a request that records the timing of those clips,
 * and pass it to apply_loudness_gains together with the results. The request stands for the moment
 * of measuring, so it is taken before a test switches tabs or edits a clip. Volumes, undo steps
 * and toasts then show what was applied.
 */
#include "vantor_app/editor/results/loudness_gains.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "document/edit/lookups.hpp"
#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/state/new_project.hpp"

namespace vantor_app::editor {
namespace {

using document::edit::GainChange;

// A missing loudness becomes a false flag with 0 beside it, so the flag has to be read before the
// number.
audio::LoudnessResult measured(std::uint64_t clip, double peak, std::optional<double> lufs) {
    return {clip, peak, lufs.has_value(), lufs.value_or(0)};
}

// Make loud gives each clip -1 minus its peak: -7.5 gets 6.5 and 2 gets -3. A peak of -60 counts
// as silence while -59.5 does not, and a clip without a loudness value is left out even at a peak
// of -12. The 58.5 dB in the list shows that the 24 dB cap is not applied at this stage.
TEST(LoudnessGainChanges, MakeLoudAndEqualLoudness) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        LoudnessMode mode;
        std::vector<audio::LoudnessResult> measured;
        // No list means that no clip could be used. A clip that already has the wanted loudness
        // still appears in the list, with 0 dB.
        std::optional<std::vector<GainChange>> changes;
    };
    // Equal loudness takes the middle of the sorted values: -30, -20, -14 gives -20, so the gains
    // are 10, 0 and -6. With two clips the louder one is the reference. There, -24 would need 6 dB
    // to reach -18, but its peak of -5 may only rise to -1, which leaves 4. A peak that is not a
    // number sets no such limit, so that clip gets its full 6.
    const Case cases[] = {
        {"peaks to -1 dB",
         LoudnessMode::normalise,
         {measured(1, -7.5, -20), measured(2, 2, -9)},
         std::vector<GainChange>{{1, 6.5}, {2, -3}}},
        {"silence is not raised",
         LoudnessMode::normalise,
         {measured(1, -160, std::nullopt), measured(2, -60, -70), measured(3, -59.5, -65),
          measured(4, -12, std::nullopt)},
         std::vector<GainChange>{{3, 58.5}}},
        {"only silence", LoudnessMode::normalise, {measured(1, -160, std::nullopt)}, std::nullopt},
        {"the middle of three",
         LoudnessMode::match,
         {measured(1, -10, -20), measured(2, -3, -14), measured(3, -25, -30)},
         std::vector<GainChange>{{1, 0}, {2, -6}, {3, 10}}},
        {"the upper middle of two, held below the ceiling",
         LoudnessMode::match,
         {measured(1, -4, -18), measured(2, -5, -24)},
         std::vector<GainChange>{{1, 0}, {2, 4}}},
        {"unmeasured clips keep their volume",
         LoudnessMode::match,
         {measured(1, -4, -18), measured(2, -160, std::nullopt), measured(3, nan, -24)},
         std::vector<GainChange>{{1, 0}, {3, 6}}},
        {"nothing measured", LoudnessMode::match, {measured(1, -160, std::nullopt)}, std::nullopt},
        {"no results", LoudnessMode::match, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works because the inputs are whole or half decibels, which a double
        // holds without rounding.
        EXPECT_EQ(loudness_gain_changes(c.measured, c.mode), c.changes);
    }
}

// A tab with two sound clips on A1, 0-2 s and 2-4 s, both selected, volume 0 dB.
struct LoudnessTab {
    testing::FilesWindow f;
    DocumentId id = 0;
    std::uint64_t sequence = 0;
    std::uint64_t first = 0;
    std::uint64_t second = 0;

    LoudnessTab() {
        // Raising next_id before each use gives the sound and both clips ids of their own and
        // leaves the counter at the last one used, so later additions do not clash.
        document::Project project = testing::small_project();
        document::MediaItem sound;
        sound.id = ++project.timeline.next_id;
        sound.name = "music.wav";
        sound.path = "/music.wav";
        sound.kind = document::MediaKind::Audio;
        sound.duration = base::Time{60, 1};
        document::make_mut(project.timeline.media).push_back(document::share(sound));
        const std::uint64_t media = sound.id;
        auto& seq = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
        sequence = seq.id;
        auto& track = document::make_mut(document::make_mut(seq.audio_tracks)[0]);
        first = ++project.timeline.next_id;
        second = ++project.timeline.next_id;
        track.clips.insert(0, document::share(document::Clip::create(
                                  first, document::MediaSource{media}, {}, base::Time{2, 1})));
        track.clips.insert(
            1, document::share(document::Clip::create(second, document::MediaSource{media},
                                                      base::Time{2, 1}, base::Time{2, 1})));
        id = f.w.open(std::move(project));
    }

    // Copies the timing of both clips as they are at the time of the call. Edits made afterwards
    // are not in the request, which is how a test can make a clip differ from its measured state.
    LoudnessRequest request(LoudnessMode mode) {
        LoudnessRequest request{id, sequence, mode, {}};
        const document::Sequence& seq = *(*tab().project().timeline.sequences)[0];
        for (const std::uint64_t clip : {first, second})
            request.clips.push_back(
                clip_timing(*document::edit::find_clip(seq.video_tracks, seq.audio_tracks, clip)));
        return request;
    }
    const OpenDocument& tab() { return *f.tab(id); }
    double volume(std::uint64_t clip) {
        // Looks the clip up afresh on each call, because a committed step can replace the
        // project's contents. The clip has to exist, as the result is used unchecked.
        const document::Sequence& seq = *(*tab().project().timeline.sequences)[0];
        const auto ref = document::edit::find_clip(seq.video_tracks, seq.audio_tracks, clip);
        return (*ref)->audio->volume_db.number_at({});
    }
};

TEST(ApplyLoudnessGains, TheGainsLandOnTheMeasuredTabInOneStep) {
    LoudnessTab t;
    // The request carries the tab's id, so the gains must reach that tab although "Other" is in
    // view when they arrive, and "Other" must stay in view.
    const LoudnessRequest request = t.request(LoudnessMode::normalise);
    // Another tab comes into view while the clips are measured.
    t.f.w.open(testing::small_project("Other"), "Other");
    const std::vector<audio::LoudnessResult> results{measured(t.first, -30, -40),
                                                     measured(t.second, -7.5, -20)};
    t.f.w.run([&](EditorCx& cx) { apply_loudness_gains(cx, request, results); });
    EXPECT_EQ(t.volume(t.first), 24) << "29 dB more stops at the 24 dB cap";
    EXPECT_EQ(t.volume(t.second), 6.5);
    EXPECT_EQ(testing::current_label(t.tab()), "Make loud");
    EXPECT_EQ(t.f.w.editor().active_document()->name, "Other");
}

// The tab's goal and the running guide are both set to holiday first. The single result asks for
// 29 dB, so a real change is committed, and that is what ticks the step.
TEST(ApplyLoudnessGains, ACommittedChangeTicksTheGuidesMusicStep) {
    LoudnessTab t;
    t.f.w.run([&](EditorCx& cx) {
        cx.editor.find_tab(t.id)->goal = StarterGoalByte(StarterGoal::holiday);
    });
    t.f.w.app().set_global(guide_of_goal(StarterGoal::holiday));
    const LoudnessRequest request = t.request(LoudnessMode::normalise);
    const std::vector<audio::LoudnessResult> results{measured(t.first, -30, -40)};
    t.f.w.run([&](EditorCx& cx) { apply_loudness_gains(cx, request, results); });
    EXPECT_TRUE(running_guide(t.f.w.app())->done.contains("music"));
}

TEST(ApplyLoudnessGains, AClipChangedSinceItWasMeasuredKeepsItsVolume) {
    LoudnessTab t;
    const LoudnessRequest request = t.request(LoudnessMode::match);
    t.f.w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.find_tab(t.id);
        document::Project p = tab.project();
        auto& seq = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
        auto& track = document::make_mut(document::make_mut(seq.audio_tracks)[0]);
        // The clip keeps its id and its place on the track; just its start within the source
        // moves, to half a second. Finding the clip by id alone would not reveal the change.
        document::Clip moved = track.clips[1].clip();
        moved.source_in = base::Time{1, 2};
        track.clips.replace(1, 1, {document::share(std::move(moved))});
        document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {}, cx.now());
    });
    const std::vector<audio::LoudnessResult> results{measured(t.first, -10, -20),
                                                     measured(t.second, -10, -14)};
    t.f.w.run([&](EditorCx& cx) { apply_loudness_gains(cx, request, results); });
    // The reference is the louder of the two measurements, -14, so the first clip rises by 6 from
    // -20. The moved clip's measurement therefore still counts towards the reference.
    EXPECT_EQ(t.volume(t.first), 6);
    EXPECT_EQ(t.volume(t.second), 0) << "its source in moved after the measurement";
}

TEST(ApplyLoudnessGains, NothingMeasurableOrAClosedTabChangeNothing) {
    LoudnessTab t;
    const auto steps = t.tab().edits.history.steps().size();
    const LoudnessRequest request = t.request(LoudnessMode::normalise);
    // An empty result list is reported to the user and adds no step. The silent clip after it has
    // a result, but one that yields no gain, so the history stays as long as before.
    t.f.w.run([&](EditorCx& cx) { apply_loudness_gains(cx, request, {}); });
    EXPECT_EQ(t.f.toast(), "The loudness could not be measured.");
    const std::vector<audio::LoudnessResult> silent{measured(t.first, -160, std::nullopt)};
    t.f.w.run([&](EditorCx& cx) { apply_loudness_gains(cx, request, silent); });
    EXPECT_EQ(t.tab().edits.history.steps().size(), steps);

    // No tab has this id. The result would raise the first clip by 6 dB if it were applied to the
    // open tab instead, so the unchanged volume shows that no other tab is used.
    LoudnessRequest closed = request;
    closed.document = 99;
    const std::vector<audio::LoudnessResult> loud{measured(t.first, -7, -20)};
    t.f.w.run([&](EditorCx& cx) { apply_loudness_gains(cx, closed, loud); });
    EXPECT_EQ(t.tab().edits.history.steps().size(), steps);
    EXPECT_EQ(t.volume(t.first), 0);
}

}  // namespace
}  // namespace vantor_app::editor
