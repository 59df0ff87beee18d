/*
 * Exercises three edits that change timing without shifting the rest of the track: slip changes
 * what a clip shows, slide moves a clip between its neighbours, and roll moves the cut shared by
 * two clips. The tests build a four-track sequence, fill V1 (track 2), wrap it in a project and
 * then read the spans back. Requests beyond a limit are held at it and still succeed; errors are
 * kept for a wrong source, a missing clip, a locked track or a cut that cannot move. Tracks are
 * filled before project_with, because the edits run on the project.
 */
#include <gtest/gtest.h>

#include "document/edit/slip_slide_roll.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

// One frame at the 30 fps that the expected limits below assume. It is also the shortest length to
// which a slide or a roll may shrink a clip.
const Time frame = sec(1, 30);

Time frames(int64_t n) {
    return sec(n, 30);
}

TEST(EditSlip, TheSourcePointMovesWithinTheMedia) {
    struct Case {
        const char* what;
        Time source_in;
        Time delta;
        double ratio;
        Time media_length;
        Time result;
    };
    // The shift in source time is delta times the ratio: 10 + 2 * 2 = 14. The upper limit is media
    // length less the source the clip uses, 60 - 4 = 56. In the last case that limit is 2 - 4 =
    // -2, below the lower one, and 0 wins.
    const Case cases[] = {
        {"later", sec(10), sec(2), 1, sec(60), sec(12)},
        {"at twice the speed", sec(10), sec(2), 2, sec(60), sec(14)},
        {"earlier, stopping at 0", sec(1), sec(-3), 1, sec(60), Time{}},
        {"stopping at the media end less the clip", sec(10), sec(100), 1, sec(60), sec(56)},
        {"a clip longer than its media", sec(3), sec(1), 1, sec(2), Time{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sequence s = four_tracks();
        // The reference points into s, so source_in and the ratio must be set before project_with
        // takes the sequence.
        ClipBody& clip = add_clip(s, 2, 1, sec(5), sec(4));
        clip.source_in = c.source_in;
        clip.speed.ratio = c.ratio;
        Project p = project_with(s, c.media_length);
        ASSERT_TRUE(slip_clip(p, 1, c.delta));
        const Clip& after = testing::clip(only_sequence(p), 1);
        EXPECT_EQ(after.source_in, c.result);
        EXPECT_EQ(after.start, sec(5));
        EXPECT_EQ(after.duration, sec(4));
    }
}

TEST(EditSlip, OnlyMediaClipsSlipAndStillsStay) {
    // Sources without media of their own are refused by kind, and a media id that is not in the
    // project has its own error. A still picture is accepted, yet nothing changes, since slipping
    // it would show the same image.
    const std::pair<ClipSource, std::optional<EditError>> cases[] = {
        {ColorSource{}, EditError::NeedsVideoClip},
        {TitleSource{}, EditError::NeedsVideoClip},
        {AdjustmentSource{}, EditError::NeedsVideoClip},
        {SequenceSource{1}, EditError::NeedsVideoClip},
        {MediaSource{55}, EditError::MissingMedia},
        {MediaSource{101}, std::nullopt},  // a still picture
    };
    for (const auto& [source, error] : cases) {
        Sequence s = four_tracks();
        add_clip(s, 2, 1, sec(5), sec(4)).source = source;
        Project p = project_with(s);
        MediaItem still;
        still.id = 101;
        still.kind = MediaKind::Image;
        // The still has to be in the media list before the snapshot; otherwise the last case would
        // end in MissingMedia like id 55.
        make_mut(p.timeline.media).push_back(share(still));
        const Project before = p;
        const auto r = slip_clip(p, 1, sec(1));
        EXPECT_EQ(r.has_value(), !error) << source.index();
        if (error) {
            EXPECT_EQ(r.error(), *error);
        }
        EXPECT_TRUE(p == before);
    }
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(5), sec(4));
    lock(s, 2);
    Project p = project_with(s);
    EXPECT_EQ(slip_clip(p, 1, sec(1)).error(), EditError::Locked);
    // No clip 9 exists, which is reported differently from a clip on a locked track.
    EXPECT_EQ(slip_clip(p, 9, sec(1)).error(), EditError::Nothing);
}

struct SlideCase {
    const char* what;
    std::vector<std::pair<Time, Time>> clips;  // start, duration on V1, ids 1, 2, ...
    ClipId slid;
    Time delta;
    std::vector<Span> after;
};

TEST(EditSlide, TheClipMovesBetweenItsNeighbours) {
    // A neighbour that touches the slid clip gives up or gains time, while one across a gap is
    // only a wall. In the first case a start of 3 - 5 = -2 frames is held at 1, so the previous
    // clip keeps one frame and the 30-frame clip ends at 31. In the last, the next clip keeps its
    // end at 2 s and shrinks to one frame.
    const std::vector<SlideCase> cases = {
        {"a 3-frame neighbour keeps one frame",
         {{sec(0), frames(3)}, {frames(3), sec(1)}},
         2,
         frames(-5),
         {{1, sec(0), frames(1)}, {2, frames(1), frames(31)}}},
        {"no previous clip: not before 0", {{sec(1), sec(1)}}, 1, sec(-5), {{1, sec(0), sec(1)}}},
        {"no next clip: right without limit",
         {{sec(1), sec(1)}},
         1,
         sec(500),
         {{1, sec(501), sec(502)}}},
        {"a previous clip across a gap stops the move at its end",
         {{sec(0), sec(1)}, {sec(2), sec(1)}},
         2,
         sec(-5),
         {{1, sec(0), sec(1)}, {2, sec(1), sec(2)}}},
        {"touching on both sides: the neighbours give and take",
         {{sec(0), sec(2)}, {sec(2), sec(2)}, {sec(4), sec(2)}},
         2,
         sec(1),
         {{1, sec(0), sec(3)}, {2, sec(3), sec(5)}, {3, sec(5), sec(6)}}},
        {"a touching next clip keeps one frame",
         {{sec(0), sec(1)}, {sec(1), sec(1)}},
         1,
         sec(5),
         {{1, sec(1) - frame, sec(2) - frame}, {2, sec(2) - frame, sec(2)}}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.what);
        Sequence s = four_tracks();
        ClipId id = 1;
        for (const auto& [start, duration] : c.clips) add_clip(s, 2, id++, start, duration);
        // With 600 s of media, no case here is limited by the end of a source.
        Project p = project_with(s, sec(600));
        ASSERT_TRUE(slide_clip(p, c.slid, c.delta));
        EXPECT_EQ(spans(only_sequence(p), 2), c.after);
    }
}

TEST(EditSlide, NeighboursFollowTheirSourcesAndKeys) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(2));
    add_clip(s, 2, 2, sec(2), sec(2));
    ClipBody& next = add_clip(s, 2, 3, sec(4), sec(2));
    // Sliding left makes the next clip start earlier, which uses up source before its source_in.
    // Half a second of source at twice the speed lasts 1/2 / 2 = 1/4 s on the track, so the
    // requested 1 s move is cut to 1/4 s.
    next.source_in = sec(1, 2);
    next.speed.ratio = 2;
    Keyframe key;
    key.time = sec(1);
    key.value = Value(50.0);
    make_mut(next.transform).opacity.keys = {key};
    add_transition(s, 2, 30, sec(4));
    Project p = project_with(s, sec(600));

    // The next clip's source allows 0.25 s earlier at twice the speed.
    ASSERT_TRUE(slide_clip(p, 2, sec(-1)));
    const Sequence& after = only_sequence(p);
    EXPECT_EQ(spans(after, 2),
              (std::vector<Span>{
                  {1, sec(0), sec(7, 4)}, {2, sec(7, 4), sec(15, 4)}, {3, sec(15, 4), sec(6)}}));
    EXPECT_EQ(clip(after, 3).source_in, Time{});
    // Key times count from the clip's start. The start moved from 4 to 15/4, so the key goes from
    // 1 to 5/4 and stays at sequence time 5.
    EXPECT_EQ(clip(after, 3).transform->opacity.keys[0].time, sec(5, 4));
    // The transition sat at 4, where no clip starts or ends any more. A slide drops it, whereas a
    // roll carries it along.
    EXPECT_TRUE(transition_times(after, 2).empty());

    // A zero move succeeds and leaves the project equal to what it was.
    const Project before = p;
    ASSERT_TRUE(slide_clip(p, 2, Time{}));
    EXPECT_TRUE(p == before);
    lock(only_sequence_mut(p), 2);
    EXPECT_EQ(slide_clip(p, 2, sec(1)).error(), EditError::Locked);
    EXPECT_EQ(slide_clip(p, 9, sec(1)).error(), EditError::Nothing);
}

// V1: colour clips 1 at 0-2 and 2 at 2-4, a transition at 2; 3 at 5-6 after a gap.
Project colour_cut() {
    // Colour clips have no media to run out of, so only the one-frame minimum limits a roll here.
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(2)).source = ColorSource{};
    add_clip(s, 2, 2, sec(2), sec(2)).source = ColorSource{};
    add_clip(s, 2, 3, sec(5), sec(1)).source = ColorSource{};
    add_transition(s, 2, 30, sec(2));
    return project_with(s);
}

TEST(EditRoll, TheCutMovesWithinOneFrameOfEitherEnd) {
    struct Case {
        Time target;
        Time cut;
    };
    // Clips 1 and 2 share the span 0-4, so the cut may lie from 1/30 s to 4 s less 1/30 s. Targets
    // of 10 and -1 are held at those ends, and a target equal to the present cut is accepted.
    const Case cases[] = {
        {sec(3), sec(3)}, {sec(10), sec(4) - frame}, {sec(-1), frame}, {sec(2), sec(2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(base::format_time(c.target));
        Project p = colour_cut();
        ASSERT_TRUE(roll_edit(p, 1, c.target));
        const Sequence& s = only_sequence(p);
        EXPECT_EQ(spans(s, 2),
                  (std::vector<Span>{{1, sec(0), c.cut}, {2, c.cut, sec(4)}, {3, sec(5), sec(6)}}));
        // The transition follows the cut to its new time.
        EXPECT_EQ(transition_times(s, 2), std::vector<Time>{c.cut});
    }
}

TEST(EditRoll, TheIncomingSourceAndTheLimitsOfMedia) {
    // The three rolls run on the same project, each from where the last one left the cut. Clip 1
    // has 60 - 57 = 3 s of source, so its end cannot pass 3. Clip 2 has 1 s of source before its
    // start at 2, so it cannot start before 1.
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(2)).source_in = sec(57);  // media 100 is 60 s long
    add_clip(s, 2, 2, sec(2), sec(2)).source_in = sec(1);
    Project p = project_with(s);
    ASSERT_TRUE(roll_edit(p, 1, sec(5, 2)));
    // The cut moved 1/2 s later, so the incoming clip skips that much more source: 1 + 1/2 = 3/2.
    EXPECT_EQ(clip(only_sequence(p), 2).source_in, sec(3, 2));
    ASSERT_TRUE(roll_edit(p, 1, sec(4)));
    EXPECT_EQ(clip(only_sequence(p), 1).end(), sec(3));  // the outgoing source ends at 60
    ASSERT_TRUE(roll_edit(p, 1, Time{}));
    EXPECT_EQ(clip(only_sequence(p), 2).start, sec(1));  // the incoming source starts at 0
    EXPECT_EQ(clip(only_sequence(p), 2).source_in, Time{});
}

TEST(EditRoll, Failures) {
    Project p = colour_cut();
    // A roll is asked for by the outgoing clip. Clip 2 is followed by a gap and clip 3 by nothing,
    // so neither has a touching clip to share a cut with.
    EXPECT_EQ(roll_edit(p, 2, sec(3)).error(), EditError::NoEditNear);
    EXPECT_EQ(roll_edit(p, 3, sec(3)).error(), EditError::NoEditNear);
    EXPECT_EQ(roll_edit(p, 9, sec(3)).error(), EditError::Nothing);
    lock(only_sequence_mut(p), 2);
    EXPECT_EQ(roll_edit(p, 1, sec(3)).error(), EditError::Locked);

    // An outgoing clip already longer than its media, before an incoming one at its source's
    // start: the cut can go nowhere.
    Sequence s = four_tracks();
    // From source 59 only 1 s remains, so the cut may be no later than 1. Clip 2 starts at source
    // 0, so the cut may be no earlier than 2. No time meets both limits.
    add_clip(s, 2, 1, sec(0), sec(2)).source_in = sec(59);
    add_clip(s, 2, 2, sec(2), sec(2));
    Project stuck = project_with(s);
    EXPECT_EQ(roll_edit(stuck, 1, sec(3)).error(), EditError::NoRoom);
}

}  // namespace
}  // namespace document::edit
