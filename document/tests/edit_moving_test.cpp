/*
 * Checks how clips move in time and across tracks of their own kind, and what happens to clips
 * already lying where they land. Each call passes one time offset plus separate track offsets for
 * video and audio, and the resulting spans of id, start and end are compared. The counter holds
 * the last identifier drawn, so a start at 20 makes 21 the first new one.
 */
#include <gtest/gtest.h>

#include "document/edit/moving.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

// Takes the ids as a vector by value so that a test can write them as a braced list.
EditStatus move(Sequence& s, IdCounter& counter, std::vector<ClipId> ids, Time offset, int32_t v,
                int32_t a) {
    return move_clips(s, counter, ids, offset, v, a);
}

// A track offset that points past the first or last video track stops there instead of failing:
// from track 2, -1 stays on 2 and 5 lands on 3. The time offset still applies in full.
TEST(EditMove, TrackOffsetsAreClamped) {
    struct Case {
        int32_t video;
        TrackId lands_on;
    };
    for (const Case& c : std::vector<Case>{{-1, 2}, {0, 2}, {1, 3}, {5, 3}}) {
        Sequence s = four_tracks();
        add_clip(s, 2, 1, sec(0), sec(2));
        IdCounter counter = 20;
        ASSERT_TRUE(move(s, counter, {1}, sec(1), c.video, 0)) << c.video;
        EXPECT_EQ(spans(s, c.lands_on), (std::vector<Span>{{1, sec(1), sec(3)}})) << c.video;
    }
}

// Only the video clip follows the video track offset of 1, while both clips take the time offset.
TEST(EditMove, LinkedPairMovesByKind) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(2), 50);
    add_clip(s, 4, 2, sec(0), sec(2), 50);
    IdCounter counter = 20;
    ASSERT_TRUE(move(s, counter, {1, 2}, sec(3), 1, 0));
    EXPECT_TRUE(spans(s, 2).empty());
    EXPECT_EQ(spans(s, 3), (std::vector<Span>{{1, sec(3), sec(5)}}));
    EXPECT_EQ(spans(s, 4), (std::vector<Span>{{2, sec(3), sec(5)}}));
    EXPECT_EQ(clip(s, 1).link, 50u);
}

// Clip 1 would start at 1 - 2 = -1 and is refused; clip 2 reaches 2 - 2 = 0, the earliest start
// allowed.
TEST(EditMove, StartsAtZeroButNotBefore) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(1), sec(2));
    add_clip(s, 3, 2, sec(2), sec(2));
    IdCounter counter = 20;
    const Sequence before = s;
    EXPECT_EQ(move(s, counter, {1}, -sec(2), 0, 0).error(), EditError::NoRoom);
    EXPECT_EQ(s.video_tracks, before.video_tracks) << "refused before anything changed";
    ASSERT_TRUE(move(s, counter, {2}, -sec(2), 0, 0));
    EXPECT_EQ(spans(s, 3), (std::vector<Span>{{2, sec(0), sec(2)}}));
}

TEST(EditMove, LandsWithOverwrite) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(4));
    add_clip(s, 2, 2, sec(5), sec(1));
    add_clip(s, 2, 3, sec(7), sec(6));
    add_clip(s, 3, 4, sec(3), sec(3));
    IdCounter counter = 20;
    ASSERT_TRUE(move(s, counter, {4}, Time{}, -1, 0));
    EXPECT_EQ(spans(s, 2),
              (std::vector<Span>{{1, sec(0), sec(3)}, {4, sec(3), sec(6)}, {3, sec(7), sec(13)}}))
        << "the head of 1 stays, 2 is covered completely";
    // Clip 4 now covers 8 to 11, inside clip 3 at 7 to 13. The first move drew 21 for the lost end
    // of clip 1; here the dropped middle draws 22 and the tail 23.
    ASSERT_TRUE(move(s, counter, {4}, sec(5), 0, 0));
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(0), sec(3)},
                                              {3, sec(7), sec(8)},
                                              {4, sec(8), sec(11)},
                                              {23, sec(11), sec(13)}}));
    EXPECT_EQ(counter, 23u);
}

TEST(EditMove, LaterInTheListWins) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(4));
    add_clip(s, 3, 2, sec(1), sec(1));
    IdCounter counter = 20;
    // Clip 1 is already on the first track and stays there, and clip 2 comes down onto it. It cuts
    // 1 to 2 out of clip 1: the removed middle draws 21, the tail 22.
    ASSERT_TRUE(move(s, counter, {1, 2}, Time{}, -1, 0));
    EXPECT_EQ(spans(s, 2),
              (std::vector<Span>{{1, sec(0), sec(1)}, {2, sec(1), sec(2)}, {22, sec(2), sec(4)}}));
}

TEST(EditMove, TransitionsStayOnlyOnEdges) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(5));
    add_clip(s, 2, 2, sec(5), sec(5));
    add_transition(s, 2, 30, sec(5));
    add_transition(s, 2, 31, sec(10));
    IdCounter counter = 20;
    // Clip 2 moves to 6 to 11. Clip 1 still ends at 5, so that transition stays, but no clip edge
    // is left at 10.
    ASSERT_TRUE(move(s, counter, {2}, sec(1), 0, 0));
    EXPECT_EQ(transition_times(s, 2), std::vector<Time>{sec(5)});
}

TEST(EditMove, Failures) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(5));
    add_clip(s, 4, 2, sec(0), sec(5));
    lock(s, 3);
    lock(s, 5);
    IdCounter counter = 20;
    EXPECT_EQ(move(s, counter, {9}, sec(1), 0, 0).error(), EditError::Nothing);
    EXPECT_EQ(move(s, counter, {1}, sec(1), 1, 0).error(), EditError::Locked)
        << "the destination is locked though the clip is not";
    // Here the lock is on the track the clip would leave while the destination is free, and that
    // is refused as well.
    Sequence t = four_tracks();
    add_clip(t, 3, 1, sec(0), sec(5));
    lock(t, 3);
    EXPECT_EQ(move(t, counter, {1}, sec(1), -1, 0).error(), EditError::Locked);
}

}  // namespace
}  // namespace document::edit
