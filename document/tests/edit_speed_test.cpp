/*
 * Exercises changing a clip's speed, which rescales its length by the inverse of the ratio and
 * snaps it to the frame grid. Without ripple the new length stops at the next clip; with ripple
 * the later clips on unlocked tracks shift by the change in length. Linked clips with the same
 * start change together, so a limit or a lock on one of their tracks holds for the whole group.
 * The rate-stretch trim also changes the ratio, but within a wider range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "document/edit/speed.hpp"
#include "document/edit/trimming.hpp"
#include "document/project_check.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

// At 25 fps. V1: 1 at 0-10 (link 9), 2 at 12-14; A1: 4 at 0-10 (link 9), 5 at 11-13;
// A2: 6 at 20-22.
Project speed_fixture() {
    // A1's second clip starts before V1's, so the two tracks set different limits for the linked
    // pair. Clip 6 on A2 is linked to nothing and moves only through ripple.
    Sequence s = four_tracks({25, 1});
    add_clip(s, 2, 1, sec(0), sec(10), 9);
    add_clip(s, 2, 2, sec(12), sec(2));
    add_clip(s, 4, 4, sec(0), sec(10), 9);
    add_clip(s, 4, 5, sec(11), sec(2));
    add_clip(s, 5, 6, sec(20), sec(2));
    return project_with(s, sec(600));
}

// Clip 1 alone on V1 at 0-10, at 25 fps.
Project lone_clip() {
    Sequence s = four_tracks({25, 1});
    add_clip(s, 2, 1, sec(0), sec(10));
    return project_with(s, sec(600));
}

TEST(EditSpeed, TheRatioIsHeldWithinItsRangeAndTheLengthSnapsToFrames) {
    struct Case {
        double ratio;
        double stored;
        Time length;
    };
    // Ratios outside 0.05..20 are held at the nearer end, so 0 and -1 both give 10 / 0.05 = 200 s.
    // The stored ratio is not recomputed from the snapped length: 10 / 20 = 0.5 s becomes 13
    // frames, and the ratio stays 20.
    const Case cases[] = {
        {2, 2, sec(5)},         {3, 3, sec(83, 25)},  // 3.333 s is 83.33 frames
        {0.5, 0.5, sec(20)},    {0, 0.05, sec(200)},     {-1, 0.05, sec(200)},
        {0.01, 0.05, sec(200)}, {20, 20, sec(13, 25)},  // 12.5 frames, a half going up
        {50, 20, sec(13, 25)},  {1000, 20, sec(13, 25)}, {INFINITY, 20, sec(13, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        Project p = lone_clip();
        ASSERT_TRUE(set_clip_speed(p, 1, {c.ratio}));
        const Clip& clip = testing::clip(only_sequence(p), 1);
        EXPECT_EQ(clip.speed.ratio, c.stored);
        EXPECT_EQ(clip.duration, c.length);
        EXPECT_TRUE(validate_project(p));
    }
    Project p = lone_clip();
    // NaN has no nearer end to be held at and is refused, while infinity above becomes 20.
    EXPECT_EQ(set_clip_speed(p, 1, {NAN}).error(), EditError::Nothing);
}

TEST(EditSpeed, WithoutAFrameGridTheLengthIsNotSnapped) {
    Project p = lone_clip();
    // A rate of 0 has no frame length to snap to. The length 10 / 3 s is then kept to the
    // microsecond, 3.333333 s.
    only_sequence_mut(p).video.rate = {0, 1};
    ASSERT_TRUE(set_clip_speed(p, 1, {3}));
    EXPECT_EQ(clip(only_sequence(p), 1).duration, sec(3333333, 1000000));
}

TEST(EditSpeed, EachWayOfChangingSpeedKeepsItsOwnRange) {
    // The speed setting: 0.05..20; the rate-stretch trim: 0.01..100; the project: (0, 1000].
    struct Case {
        const char* what;
        TrimEdge edge;
        Time target;
        double ratio;
    };
    // The wanted ratio is the old length over the new: 10 / (1/25) = 250 is held at 100, and 10 /
    // 5000 = 0.002 at 0.01.
    const Case stretches[] = {
        {"squeezed to one frame", TrimEdge::End, sec(1, 25), 100},
        {"stretched far", TrimEdge::End, sec(5000), 0.01},
        {"from the start", TrimEdge::Start, sec(10) - sec(1, 25), 100},
    };
    for (const Case& c : stretches) {
        SCOPED_TRACE(c.what);
        Project p = lone_clip();
        ASSERT_TRUE(trim_clip(p, 1, c.edge, c.target, TrimMode::RateStretch));
        EXPECT_DOUBLE_EQ(clip(only_sequence(p), 1).speed.ratio, c.ratio);
        EXPECT_TRUE(validate_project(p));
    }
    Project fast = lone_clip();
    // Written straight into the clip, as neither edit reaches 1000. The project check accepts it,
    // but setting the speed again brings it down to 20.
    track(only_sequence_mut(fast), 2).clips.edit_body(0).speed.ratio = 1000;
    EXPECT_TRUE(validate_project(fast));
    ASSERT_TRUE(set_clip_speed(fast, 1, {1000}));
    EXPECT_EQ(clip(only_sequence(fast), 1).speed.ratio, 20);
}

TEST(EditSpeed, WithoutRippleTheLengthStopsAtTheNextClipOfAnyTrackOfTheGroup) {
    Project p = speed_fixture();
    // Half speed asks for 20 s, but both linked clips stop at 11. The ratio stays 0.5, so less of
    // the source is shown: 11 * 0.5 = 5.5 s.
    ASSERT_TRUE(set_clip_speed(p, 1, {0.5}));
    const Sequence& s = only_sequence(p);
    // A1's next clip starts at 11, before V1's at 12.
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(0), sec(11)}, {2, sec(12), sec(14)}}));
    EXPECT_EQ(spans(s, 4), (std::vector<Span>{{4, sec(0), sec(11)}, {5, sec(11), sec(13)}}));
    EXPECT_EQ(clip(s, 4).speed.ratio, 0.5);
}

TEST(EditSpeed, WithRippleSlowingPushesEveryUnlockedTrackRight) {
    Project p = speed_fixture();
    lock(only_sequence_mut(p), 3);
    add_clip(only_sequence_mut(p), 3, 7, sec(15), sec(1));
    // The pair grows by 10 s, so clips 2, 5 and 6 all start 10 s later. Clip 7 starts after the
    // change too, but its track is locked.
    ASSERT_TRUE(set_clip_speed(p, 1, {0.5, false, true, true}));
    const Sequence& s = only_sequence(p);
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(0), sec(20)}, {2, sec(22), sec(24)}}));
    EXPECT_EQ(spans(s, 4), (std::vector<Span>{{4, sec(0), sec(20)}, {5, sec(21), sec(23)}}));
    EXPECT_EQ(spans(s, 5), (std::vector<Span>{{6, sec(30), sec(32)}}));
    EXPECT_EQ(spans(s, 3), (std::vector<Span>{{7, sec(15), sec(16)}}));
}

TEST(EditSpeed, WithRippleSpeedingUpPullsLeftOrFindsNoRoom) {
    Project p = speed_fixture();
    // The pair shrinks by 5 s, and the later clips move left by the same amount.
    ASSERT_TRUE(set_clip_speed(p, 1, {2, false, true, true}));
    const Sequence& s = only_sequence(p);
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(0), sec(5)}, {2, sec(7), sec(9)}}));
    EXPECT_EQ(spans(s, 4), (std::vector<Span>{{4, sec(0), sec(5)}, {5, sec(6), sec(8)}}));
    EXPECT_EQ(spans(s, 5), (std::vector<Span>{{6, sec(15), sec(17)}}));

    Project blocked = speed_fixture();
    // Clip 7 spans the old end at 10 and stays where it is. Clip 8 would have to move from 12 to
    // 7, into clip 7, so the whole edit is refused.
    add_clip(only_sequence_mut(blocked), 3, 7, sec(8), sec(4));
    add_clip(only_sequence_mut(blocked), 3, 8, sec(12), sec(1));
    EXPECT_EQ(set_clip_speed(blocked, 1, {2, false, true, true}).error(), EditError::NoRoom);
}

TEST(EditSpeed, SettingsReachTheLinkedClipsThatStartWithTheClip) {
    Project p = speed_fixture();
    Sequence& s = only_sequence_mut(p);
    add_clip(s, 5, 10, sec(30), sec(4), 9);  // linked, starting elsewhere
    ClipBody& picture = track(s, 2).clips.edit_body(0);
    // Setting a speed drops the time remap, even at ratio 1, but leaves source_in alone.
    picture.time_remap = Param::number(3);
    picture.source_in = sec(7);
    add_transition(s, 2, 30, sec(10));
    ASSERT_TRUE(set_clip_speed(p, 1, {1, true, false, false}));
    const Sequence& after = only_sequence(p);
    for (ClipId id : {1, 4}) {
        const Clip& c = clip(after, id);
        EXPECT_EQ(c.duration, sec(10)) << id;
        EXPECT_TRUE(c.speed.reverse);
        EXPECT_FALSE(c.speed.keep_pitch);
        EXPECT_FALSE(c.time_remap);
    }
    EXPECT_EQ(clip(after, 1).source_in, sec(7));
    EXPECT_EQ(clip(after, 10).speed, Speed{});
    EXPECT_EQ(transition_times(after, 2), std::vector<Time>{sec(10)});  // still clip 1's end

    // Clip 1 now ends at 5, so the transition at 10 no longer meets a clip's edge and is removed.
    ASSERT_TRUE(set_clip_speed(p, 1, {2}));
    EXPECT_TRUE(transition_times(only_sequence(p), 2).empty());

    // Only the linked clip's track is locked, and that is enough to refuse the change to clip 1.
    lock(only_sequence_mut(p), 4);
    EXPECT_EQ(set_clip_speed(p, 1, {1}).error(), EditError::Locked);
    EXPECT_EQ(set_clip_speed(p, 99, {1}).error(), EditError::Nothing);
    EXPECT_EQ(set_clip_speed(viewing(p, 9), 1, {1}).error(), EditError::Nothing);
}

}  // namespace
}  // namespace document::edit
