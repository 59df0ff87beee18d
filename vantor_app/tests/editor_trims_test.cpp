// The keyboard trims on the editor: which edge Extend Edit takes, what Ripple Start and End
// remove on which tracks, and where Freeze Frame's still goes and what it shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "vantor_app/editor/commands/trims.hpp"

namespace vantor_app::editor {
namespace {

using testing::CommandWindow;
using testing::Placed;
using testing::ProjectBuilder;
using testing::Time;

using Spans = std::vector<std::pair<Time, Time>>;

// Every case starts from the same four clips: track 2 holds 0-5 s and 5-10 s, track 3 holds 12-15
// s, and locked track 4 holds 11-12 s. With the playhead at 1 s, the first clip's start is 1 s
// away and its end 4 s, so the start moves and leaves {1, 4}. At 4.5 s the nearest cut, at 5 s, is
// both an end and a start; only the end moves, to {0, 4.5}, and the next clip stays put.
TEST(EditorTrims, ExtendEditMovesTheNearestEdgeOfTheTargetedTracks) {
    struct Case {
        const char* name;
        Time playhead;
        std::optional<std::uint64_t> video_target, audio_target;
        Spans v1, v2;
        std::optional<std::string> toast;
    };
    const std::vector<Case> cases{
        {"the start is nearer than the end",
         Time{1},
         {},
         {},
         {{Time{1}, Time{4}}, {Time{5}, Time{5}}},
         {{Time{12}, Time{3}}},
         {}},
        {"a meeting end and start: the earlier clip's end",
         Time{45, 10},
         {},
         {},
         {{Time{0}, Time{45, 10}}, {Time{5}, Time{5}}},
         {{Time{12}, Time{3}}},
         {}},
        {"only the target tracks take part",
         Time{11},
         3,
         {},
         {{Time{0}, Time{5}}, {Time{5}, Time{5}}},
         {{Time{11}, Time{4}}},
         {}},
        {"a target on a locked track finds nothing",
         Time{11},
         4,
         {},
         {{Time{0}, Time{5}}, {Time{5}, Time{5}}},
         {{Time{12}, Time{3}}},
         "There is no cut near the playhead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        b.add(2, 10, Time{0}, Time{5});
        b.add(2, 11, Time{5}, Time{5});
        // Starting 5 s into its source leaves this clip material to uncover. The third case needs
        // that: its start moves back from 12 s to 11 s and its length grows from 3 s to 4 s.
        b.clip(3, 20, Time{12}, Time{3}).source_in = Time{5};
        // This clip starts at 11 s, right at the playhead of the last two cases. The lock alone
        // keeps it from being the nearest edge, even when its track is the target.
        b.add(4, 40, Time{11}, Time{1});
        b.lock(4);
        CommandWindow f(b);
        f.run([&](EditorCx& cx) {
            cx.editor.active_document()->target_video_track = c.video_target;
            cx.editor.active_document()->target_audio_track = c.audio_target;
        });
        // The selection does not steer the trim. Clip 11 is selected, yet the first two cases move
        // an edge of clip 10, and clip 11 must still be the one selected afterwards.
        f.select_clips({11});
        f.at(c.playhead);
        f.command(on_extend_edit);
        EXPECT_EQ(f.spans(2), c.v1);
        EXPECT_EQ(f.spans(3), c.v2);
        EXPECT_EQ(f.toast(), c.toast);
        EXPECT_EQ(f.selected(), std::vector<std::uint64_t>{11});
    }
}

// The clip on track 2 covers 2-7 s. With the playhead at 3 s, Ripple Start removes 2-3 s, so the
// clip at 8 s on track 3 moves to 7 s; Ripple End removes 3-7 s, so it moves to 4 s. With the
// playhead exactly on the clip's start, Ripple End finds no clip and changes nothing.
TEST(EditorTrims, RippleTrimsCloseTheGapOnUnlockedTracksAndClearInAndOut) {
    struct Case {
        void (*command)(EditorCx&);
        Time playhead;
        Spans v1, v2;
        std::optional<std::string> toast;
    };
    const std::vector<Case> cases{
        {on_ripple_start, Time{3}, {{Time{2}, Time{4}}}, {{Time{7}, Time{1}}}, {}},
        {on_ripple_end, Time{3}, {{Time{2}, Time{1}}}, {{Time{4}, Time{1}}}, {}},
        {on_ripple_end,
         Time{2},
         {{Time{2}, Time{5}}},
         {{Time{8}, Time{1}}},
         "There is no clip at the playhead."},
    };
    for (const Case& c : cases) {
        ProjectBuilder b;
        b.add(2, 10, Time{2}, Time{5});
        b.add(3, 20, Time{8}, Time{1});
        b.add(4, 40, Time{8}, Time{1});
        b.lock(4);
        b.sequence().in_out = base::TimeRange{Time{1}, Time{1}};
        CommandWindow f(b);
        f.at(c.playhead);
        f.command(c.command);
        EXPECT_EQ(f.spans(2), c.v1);
        EXPECT_EQ(f.spans(3), c.v2);
        EXPECT_EQ(f.spans(4), (Spans{{Time{8}, Time{1}}})) << "the locked track stays";
        EXPECT_EQ(f.toast(), c.toast);
        // A toast is expected only in the refused case, so this reads: a trim that happened clears
        // the range, a refused one keeps it.
        EXPECT_EQ(f.sequence().in_out.has_value(), c.toast.has_value());
        EXPECT_EQ(f.tab().playhead, c.playhead);
    }
}

TEST(EditorTrims, FreezeFrameInsertsAStillOfTheFrameUnderThePlayhead) {
    ProjectBuilder b;
    // The source offset of 1.5 s makes timeline and source time differ. At the 4 s playhead the
    // picture is 5.5 s into the source, which is the value the still's remap must hold.
    b.clip(2, 10, Time{0}, Time{10}).source_in = Time{3, 2};
    b.add(5, 50, Time{8}, Time{1});
    CommandWindow f(b);
    // Track 3 has no clips, so the command has to fall back from the target to track 2.
    f.run([](EditorCx& cx) { cx.editor.active_document()->target_video_track = 3; });
    f.at(Time{4});
    f.command(on_freeze_frame);
    ASSERT_EQ(f.selected().size(), 1u) << f.toast().value_or("");
    const std::uint64_t still = f.selected()[0];
    const auto v1 = f.clips(2);
    ASSERT_EQ(v1.size(), 3u) << "the empty target gave way to the first video track";
    // The 10 s clip is cut at 4 s, the still takes 4-6 s, and the remainder starts at 6 s.
    EXPECT_EQ(v1[0], (Placed{10, Time{0}, Time{4}}));
    EXPECT_EQ(v1[1], (Placed{still, Time{4}, Time{2}}));
    EXPECT_EQ(std::get<1>(v1[2]), Time{6});
    EXPECT_EQ(f.spans(5), (Spans{{Time{10}, Time{1}}})) << "later material moves 2 s";

    const document::ClipRef frozen = f.track(2).clips[1];
    ASSERT_TRUE(frozen->time_remap);
    EXPECT_EQ(frozen->time_remap->number_at(Time{}), testing::python_float("F(3, 2) + F(4)"));
    EXPECT_TRUE(frozen->audio->mute);
    EXPECT_FALSE(frozen->link);
}

TEST(EditorTrims, FreezeFrameNeedsAPictureOfAFileOrASequence) {
    ProjectBuilder b;
    document::Project p = b.build();
    CommandWindow f(std::move(p));
    f.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        // The edit is made on a clone and handed over as one history step, so undo history and
        // project stay in line. That step is the one counted below.
        document::Project copy = document::clone_project(tab.project());
        document::Track& v1 = document::make_mut(document::make_mut(
            document::make_mut(document::make_mut(copy.timeline.sequences)[0]).video_tracks)[0]);
        (void)v1.insert_clip(document::Clip::create(10, document::ColorSource{}, Time{0}, Time{5}));
        (void)document::history::commit_history_step(tab.edits, ui::AppText::step_add_clip,
                                                     std::move(copy), {}, cx.now());
    });
    f.at(Time{1});
    f.command(on_freeze_frame);
    EXPECT_EQ(f.toast(), "Select a video clip first.");
    // The only step is the one that added the colour clip, so the refused command left nothing to
    // undo.
    EXPECT_EQ(f.steps(), 1u);
    f.dismiss_toast();
    // The colour clip ends at 5 s, so at 7 s there is no clip at all and the message differs from
    // the one for a clip of the wrong kind.
    f.at(Time{7});
    f.command(on_freeze_frame);
    EXPECT_EQ(f.toast(), "There is no clip at the playhead.");
}

}  // namespace
}  // namespace vantor_app::editor
