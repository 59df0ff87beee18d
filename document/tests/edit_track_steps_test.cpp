/*
 * Exercises the steps that cut, move, replace and sort the clips of a single track. They work
 * directly on a Track, take new ids from a counter the caller passes in, and keep the clip list in
 * order of start. Lists and clip records are shared between copies, so several tests hold a copy
 * from before the step and check that it did not change and that untouched clips still point to
 * the same record.
 */
#include <gtest/gtest.h>

#include "document/edit/ranges.hpp"
#include "document/edit/track_steps.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using base::TimeRange;
using namespace testing;

TEST(EditTrackSteps, ClearRangeSplitsAndDrops) {
    struct Case {
        Time start;
        Time end;
        std::vector<Span> left;
        IdCounter counter_after;
    };
    // A start and a length, so the range covers 10 to 11 s.
    const TimeRange range{sec(10), sec(1)};
    // Each cut takes an id, even for a piece that is then dropped. A clip at 8..14 is cut at 10
    // (id 21) and at 11 (id 22), and 21 is thrown away, leaving 1 and 22. A clip at 10.5..12 is
    // cut once and lives on as 21. One at 10.2..10.8 goes without a cut, and clips that just touch
    // 10 or 11 are not changed.
    const std::vector<Case> cases = {
        {sec(8), sec(14), {{1, sec(8), sec(10)}, {22, sec(11), sec(14)}}, 22},
        {sec(21, 2), sec(12), {{21, sec(11), sec(12)}}, 21},
        {sec(51, 5), sec(54, 5), {}, 20},
        {sec(8), sec(10), {{1, sec(8), sec(10)}}, 20},
        {sec(11), sec(13), {{1, sec(11), sec(13)}}, 20},
        {sec(9), sec(21, 2), {{1, sec(9), sec(10)}}, 21},
    };
    for (const Case& c : cases) {
        Sequence s = four_tracks();
        add_clip(s, 2, 1, c.start, c.end - c.start);
        IdCounter counter = 20;
        clear_range(track(s, 2), range, counter);
        EXPECT_EQ(spans(s, 2), c.left) << base::format_time(c.start);
        EXPECT_EQ(counter, c.counter_after) << base::format_time(c.start);
    }
}

// A range of no length still cuts the clip it falls in, but there is no piece to drop, so a single
// id is used.
TEST(EditTrackSteps, ClearRangeOfNoLengthInsideAClip) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(8), sec(6));
    IdCounter counter = 20;
    clear_range(track(s, 2), {sec(10), Time{}}, counter);
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(8), sec(10)}, {21, sec(10), sec(14)}}));
    // Fits between the two pieces because a clip of no length overlaps neither of them.
    Clip point = Clip::create(30, MediaSource{100}, sec(10), Time{});
    EXPECT_TRUE(track(s, 2).insert_clip(point));
}

// The right piece begins 3 s into the clip, so its In is 100 + 3 = 103. Each piece keeps the fade
// at its outer edge and loses the one at the cut, as a fade there would dip in the middle of the
// old clip.
TEST(EditTrackSteps, ClearRangePiecesKeepSourceAndFades) {
    Sequence s = four_tracks();
    ClipBody& c = add_clip(s, 2, 1, sec(8), sec(6));
    c.source_in = sec(100);
    make_mut(c.audio).fade_in = sec(1);
    make_mut(c.audio).fade_out = sec(1);
    IdCounter counter = 20;
    clear_range(track(s, 2), {sec(10), sec(1)}, counter);
    EXPECT_EQ(clip(s, 1).source_in, sec(100));
    EXPECT_EQ(clip(s, 1).audio->fade_out, Time{});
    EXPECT_EQ(clip(s, 1).audio->fade_in, sec(1));
    EXPECT_EQ(clip(s, 22).source_in, sec(103));
    EXPECT_EQ(clip(s, 22).audio->fade_in, Time{});
    EXPECT_EQ(clip(s, 22).audio->fade_out, sec(1));
}

// Clips that start at or after the given time move together, so only the first of them can
// collide: it may not land before the end of the clip ahead of it, or before 0 if there is none.
// From 6 s, moving by -2 s lands on 4, the end of clip 1, and is allowed; -3 s is not.
TEST(EditTrackSteps, CanShiftFrom) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(4));
    add_clip(s, 2, 2, sec(6), sec(2));
    add_clip(s, 2, 3, sec(9), sec(1));
    add_clip(s, 3, 4, sec(3), sec(2));
    struct Case {
        TrackId track;
        Time from;
        Time delta;
        bool can;
    };
    const std::vector<Case> cases = {
        {2, sec(6), sec(5), true},  // to the right always
        {2, sec(6), sec(0), true},
        {2, sec(6), -sec(2), true},  // lands exactly on the end before it
        {2, sec(6), -sec(3), false},
        {2, sec(20), -sec(30), true},  // nothing from there on
        {3, sec(1), -sec(3), true},    // no clip before the time: down to 0
        {3, sec(1), -sec(4), false},   // before 0
        {2, sec(5), -sec(2), true},    // the later clips start at 6
    };
    for (const Case& c : cases)
        EXPECT_EQ(can_shift_from(track(s, c.track).clips, c.from, c.delta), c.can)
            << c.track << " " << base::format_time(c.from) << " " << base::format_time(c.delta);
}

TEST(EditTrackSteps, ShiftFromMovesClipsAndTransitions) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(4));
    add_clip(s, 2, 2, sec(6), sec(2));
    add_transition(s, 2, 30, sec(4));
    add_transition(s, 2, 31, sec(6));
    // Copying the list is cheap and keeps the old state for comparison, since the step gives the
    // track its own list before writing.
    const ClipList unshifted = track(s, 2).clips;
    shift_from(track(s, 2), sec(5), sec(3));
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(0), sec(4)}, {2, sec(9), sec(11)}}));
    EXPECT_EQ(transition_times(s, 2), (std::vector<Time>{sec(4), sec(9)}));
    // A clip in the list is a shared record plus an offset, so checking both shows that neither
    // content nor position changed.
    const ClipRef first = track(s, 2).clips[0];
    EXPECT_EQ(first.record(), unshifted[0].record()) << "clips before the time are shared";
    EXPECT_EQ(first.offset(), unshifted[0].offset());
    const ClipList before = track(s, 2).clips;
    // A move by nothing has to leave the very same list in place, not an equal copy.
    shift_from(track(s, 2), sec(0), Time{});
    EXPECT_TRUE(track(s, 2).clips.same_as(before));
}

// Clips 1 to 4 lasting 1 s from 0, 2, 4 and 6 s on V1.
Sequence four_clips() {
    Sequence s = four_tracks();
    for (ClipId id = 1; id <= 4; ++id) add_clip(s, 2, id, sec(2 * int64_t(id) - 2), sec(1));
    return s;
}

// Ids come back in list order, which lets the tests below check sorting.
std::vector<ClipId> ids_on(const Sequence& s, TrackId track) {
    std::vector<ClipId> ids;
    for (const Span& span : spans(s, track)) ids.push_back(span.id);
    return ids;
}

TEST(EditTrackSteps, ReplaceClipsKeepsStartOrder) {
    struct Case {
        const char* what;
        // An index into the clip list, not an id; it may equal the size, with a count of 0, to add
        // at the end.
        std::size_t first;
        std::size_t count;
        Time start;  // of the one new clip, id 10
        std::vector<ClipId> after;
    };
    // The new clip is put in order by its own start, not left where the old ones were: replacing
    // clip 2 by one at 7.5 s puts it after clip 4, which starts at 6 s.
    const std::vector<Case> cases = {
        {"one for one", 1, 1, sec(2), {1, 10, 3, 4}},
        {"one for two", 1, 2, sec(3), {1, 10, 4}},
        {"one for none", 2, 0, sec(7, 2), {1, 2, 10, 3, 4}},
        {"out of order", 1, 1, sec(15, 2), {1, 3, 4, 10}},
        {"at the end", 4, 0, sec(8), {1, 2, 3, 4, 10}},
    };
    for (const Case& c : cases) {
        Sequence s = four_clips();
        const ClipList before = track(s, 2).clips;
        replace_clips(track(s, 2), c.first, c.count,
                      {share(Clip::create(10, MediaSource{100}, c.start, sec(1)))});
        EXPECT_EQ(ids_on(s, 2), c.after) << c.what;
        std::vector<ClipId> kept;
        for (const ClipRef clip : before) kept.push_back(clip->id);
        EXPECT_EQ(kept, (std::vector<ClipId>{1, 2, 3, 4})) << c.what << ": a shared list is copied";
    }
    Sequence s = four_clips();
    const ClipList before = track(s, 2).clips;
    // An empty list of new clips simply removes the old ones.
    replace_clips(track(s, 2), 1, 2, {});
    EXPECT_EQ(ids_on(s, 2), (std::vector<ClipId>{1, 4}));
    EXPECT_EQ(track(s, 2).clips[0].record(), before[0].record()) << "kept clips stay shared";
    EXPECT_EQ(track(s, 2).clips[1].record(), before[3].record());
}

// This step does no checks of its own: moved by -5 s, clip 3 goes from 4 to -1 and clip 4 from 6
// to 1, between clips 1 and 2. Room has to be checked beforehand, as can_shift_from does.
TEST(EditTrackSteps, ShiftedClipsAreSortedWhenTheyPassEarlierOnes) {
    Sequence s = four_clips();
    shift_clips_from_index(track(s, 2), 2, -sec(5));
    EXPECT_EQ(
        spans(s, 2),
        (std::vector<Span>{
            {3, -sec(1), Time{}}, {1, sec(0), sec(1)}, {4, sec(1), sec(2)}, {2, sec(2), sec(3)}}));
}

// A move changes the offset and leaves the record shared, so moving many clips copies none of
// them.
TEST(EditTrackSteps, ShiftingKeepsEveryRecordAndLeavesCopiesOfTheListAlone) {
    Sequence s = four_clips();
    make_mut(track(s, 2).clips.edit_body(3).transform).opacity = Param::number(50);
    const ClipList before = track(s, 2).clips;
    shift_clips_from_index(track(s, 2), 3, sec(1));
    const ClipRef moved = track(s, 2).clips[3];
    EXPECT_EQ(moved.start(), sec(7));
    EXPECT_EQ(before[3].start(), sec(6)) << "the copy of the list is unchanged";
    EXPECT_EQ(moved.record(), before[3].record()) << "the moved clip keeps its record";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(track(s, 2).clips[i].record(), before[i].record()) << i;
        EXPECT_EQ(track(s, 2).clips[i].offset(), before[i].offset()) << i;
    }
    // A second move adds to the first, 7 to 8 s, and the old copy still reads 6.
    shift_clips_from_index(track(s, 2), 3, sec(1));
    EXPECT_EQ(track(s, 2).clips[3].start(), sec(8));
    EXPECT_EQ(before[3].start(), sec(6));
}

// Clips 1 and 3 both start at 5 s and have to stay in the order given, even though their lengths
// differ.
TEST(EditTrackSteps, SetClipsSortedIsStable) {
    Track t;
    std::vector<Shared<Clip>> clips = {share(Clip::create(1, AdjustmentSource{}, sec(5), Time{})),
                                       share(Clip::create(2, AdjustmentSource{}, sec(1), sec(1))),
                                       share(Clip::create(3, AdjustmentSource{}, sec(5), sec(1)))};
    set_clips_sorted(t, clips);
    ASSERT_EQ(t.clips.size(), 3u);
    EXPECT_EQ(t.clips[0]->id, 2u);
    EXPECT_EQ(t.clips[1]->id, 1u);
    EXPECT_EQ(t.clips[2]->id, 3u);
}

}  // namespace
}  // namespace document::edit
