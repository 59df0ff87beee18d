/*
 * Checks the two ways of removing a time range: lifting leaves a gap, extracting closes it by
 * moving later clips to the left. Both run on the same small layout, which has a clip around the
 * range, a clip that starts inside it, a clip that starts at its end and a locked track. A range
 * is given as a start and a duration, so {10, 1} covers 10 to 11.
 */
#include <gtest/gtest.h>

#include "document/edit/ranges.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using base::TimeRange;
using namespace testing;

// V1: 1 at 8-14; V2: 2 at 10.5-12, 3 at 12-13; A1 (locked): 4 at 9-15; A2: 5 at 11-12.
Sequence range_fixture() {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(8), sec(6));
    add_clip(s, 3, 2, sec(21, 2), sec(3, 2));
    add_clip(s, 3, 3, sec(12), sec(1));
    add_clip(s, 4, 4, sec(9), sec(6));
    add_clip(s, 5, 5, sec(11), sec(1));
    lock(s, 4);
    s.in_out = TimeRange{sec(10), sec(1)};
    return s;
}

TEST(EditRanges, LiftLeavesTheGapAndTheRange) {
    Sequence s = range_fixture();
    // Keeping the shared track records lets the checks below tell a track that was left alone from
    // one that was copied with equal content.
    const Shared<Track> locked = (*s.audio_tracks)[0];
    const Shared<Track> untouched = (*s.audio_tracks)[1];
    IdCounter counter = 20;
    ASSERT_TRUE(lift_range(s, counter, {sec(10), sec(1)}));
    // Clip 1 spans the range, so its dropped middle draws 21 and its tail 22. Clip 2 starts inside
    // at 10.5 and loses its head, and the rest from 11 draws 23.
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(8), sec(10)}, {22, sec(11), sec(14)}}));
    EXPECT_EQ(spans(s, 3), (std::vector<Span>{{23, sec(11), sec(12)}, {3, sec(12), sec(13)}}));
    EXPECT_EQ(counter, 23u);
    EXPECT_EQ((*s.audio_tracks)[0], locked);
    EXPECT_EQ((*s.audio_tracks)[1], untouched) << "a clip starting at the range's end is untouched";
    EXPECT_TRUE(s.in_out);
}

// Later clips move left by the 1 s that was removed, and the marked range is cleared. The locked
// track keeps its clip at 9 to 15, so it no longer lines up with the others.
TEST(EditRanges, ExtractClosesTheGapOnUnlockedTracks) {
    Sequence s = range_fixture();
    IdCounter counter = 20;
    ASSERT_TRUE(extract_range(s, counter, {sec(10), sec(1)}));
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(8), sec(10)}, {22, sec(10), sec(13)}}));
    EXPECT_EQ(spans(s, 3), (std::vector<Span>{{23, sec(10), sec(11)}, {3, sec(11), sec(12)}}));
    EXPECT_EQ(spans(s, 4), (std::vector<Span>{{4, sec(9), sec(15)}}));
    EXPECT_EQ(spans(s, 5), (std::vector<Span>{{5, sec(10), sec(11)}}));
    EXPECT_FALSE(s.in_out);
}

TEST(EditRanges, EmptyRangeNeedsInOut) {
    Sequence s = range_fixture();
    const Sequence before = s;
    IdCounter counter = 20;
    // A zero duration and a negative one are both refused, and neither changes the tracks or the
    // marked range.
    EXPECT_EQ(lift_range(s, counter, {sec(10), Time{}}).error(), EditError::NeedsInOut);
    EXPECT_EQ(extract_range(s, counter, {sec(10), -sec(1)}).error(), EditError::NeedsInOut);
    EXPECT_EQ(s.video_tracks, before.video_tracks);
    EXPECT_TRUE(s.in_out);
}

// Clips 2 and 4 fill the range exactly and are removed whole. Clip 1 still ends at 10 and clip 3
// still starts at 11.
TEST(EditRanges, TransitionsOnTheRange) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(8), sec(2));
    add_clip(s, 2, 2, sec(10), sec(1, 2));
    add_clip(s, 2, 4, sec(21, 2), sec(1, 2));
    add_clip(s, 2, 3, sec(11), sec(2));
    add_transition(s, 2, 30, sec(10));
    add_transition(s, 2, 31, sec(11));
    add_transition(s, 2, 32, sec(21, 2));
    IdCounter counter = 20;
    ASSERT_TRUE(lift_range(s, counter, {sec(10), sec(1)}));
    EXPECT_EQ(transition_times(s, 2), (std::vector<Time>{sec(10), sec(11)}))
        << "clip edges still lie at 10 and 11; the cut at 10.5 went with its clips";
}

TEST(EditRanges, SelfTestSteps) {
    Project t = project_with(range_fixture());
    ASSERT_TRUE(selftest_lift_second(t));
    // The lift draws 21 to 23, the same three identifiers as the lift of 10 to 11 on this layout
    // above.
    EXPECT_EQ(t.timeline.next_id, 23u);
    ASSERT_TRUE(selftest_extract_second(t));
    EXPECT_FALSE(only_sequence(t).in_out);
    EXPECT_EQ(selftest_lift_second(viewing(t, 2)).error(), EditError::Nothing);
    EXPECT_EQ(selftest_extract_second(viewing(t, 2)).error(), EditError::Nothing);
}

}  // namespace
}  // namespace document::edit
