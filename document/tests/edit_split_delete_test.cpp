/*
 * Exercises splitting clips, deleting them with and without closing the gap, and trimming to the
 * playhead. split_at works out two pieces from a single clip; split_clip and split_tracks_at apply
 * splits to a sequence, draw ids from a counter and give the new right-hand pieces a link of their
 * own. Ripple deletion closes the removed time only on unlocked tracks that are free over all of
 * it. The counter holds the last id drawn, so one that starts at 10 hands out 11 first.
 */
#include <gtest/gtest.h>

#include "document/edit/clip_steps.hpp"
#include "document/edit/deleting.hpp"
#include "document/edit/ranges.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using base::TimeRange;
using namespace testing;

// The time counts from the clip's start, not the sequence's, which is why a split has to shift
// keys in the right piece.
Keyframe key_at(Time t, double v) {
    Keyframe k;
    k.time = t;
    k.value = v;
    return k;
}

// The clip covers 5-10. A split at either end would leave a piece of no length, so both ends are
// refused just like a time outside.
TEST(EditSplit, SplitAtOnlyStrictlyInside) {
    const Clip c = Clip::create(1, MediaSource{100}, sec(5), sec(5));
    EXPECT_FALSE(split_at(c, sec(5), 2));
    EXPECT_FALSE(split_at(c, sec(10), 2));
    EXPECT_FALSE(split_at(c, sec(11), 2));
    EXPECT_TRUE(split_at(c, sec(6), 2));
}

// The outer fades stay with the outer ends, so neither piece fades at the new cut. The left piece
// keeps id, start and source_in; the right piece takes the new id, and its keys move back by the 3
// s that were cut off.
TEST(EditSplit, PiecesShareFadesKeysAndSource) {
    Clip c = Clip::create(1, MediaSource{100}, sec(5), sec(10));
    c.source_in = sec(20);
    c.speed.ratio = 2;
    make_mut(c.audio).fade_in = sec(1);
    make_mut(c.audio).fade_out = sec(1);
    make_mut(c.transform).opacity.keys = {key_at(sec(5), 50)};  // at sequence time 10
    Effect blur;
    blur.kind = "blur.gaussian";
    blur.params["radius"].keys = {key_at(sec(6), 1)};
    c.effects = share(std::vector<Effect>{blur});
    const auto pieces = split_at(c, sec(8), 7);
    ASSERT_TRUE(pieces);
    const auto& [left, right] = *pieces;
    EXPECT_EQ(left.id, 1u);
    EXPECT_EQ(left.duration, sec(3));
    EXPECT_EQ(left.audio->fade_in, sec(1));
    EXPECT_EQ(left.audio->fade_out, Time{});
    EXPECT_EQ(left.source_in, sec(20));
    // This key lies at 5 s in a piece only 3 s long. Keys beyond the end are kept rather than
    // trimmed.
    EXPECT_EQ(left.transform->opacity.keys[0].time, sec(5));
    EXPECT_EQ(right.id, 7u);
    EXPECT_EQ(right.start, sec(8));
    EXPECT_EQ(right.duration, sec(7));
    EXPECT_EQ(right.audio->fade_in, Time{});
    EXPECT_EQ(right.audio->fade_out, sec(1));
    EXPECT_EQ(right.source_in, sec(26)) << "3 s played at twice the speed";
    EXPECT_EQ(right.transform->opacity.keys[0].time, sec(2)) << "still at sequence time 10";
    // The effect keys shift as well: 6 - 3 = 3.
    EXPECT_EQ((*right.effects)[0].params.at("radius").keys[0].time, sec(3));
    EXPECT_EQ((*c.effects)[0].params.at("radius").keys[0].time, sec(6))
        << "the original's effects stay";
    EXPECT_EQ(left.effects, c.effects) << "the left piece shares the effect list";
}

TEST(EditSplit, ReversedAndRemappedSourcePoints) {
    // source_in is the lowest source time even when playing backwards, so this clip runs from 15
    // down to 5. After 4 s it has reached 15 - 4 = 11: the left piece plays 15 to 11 and the right
    // piece 11 to 5.
    Clip reversed = Clip::create(1, MediaSource{100}, sec(0), sec(10));
    reversed.source_in = sec(5);
    reversed.speed.reverse = true;
    const auto r = split_at(reversed, sec(4), 2);
    EXPECT_EQ(r->first.source_in, sec(11)) << "the left piece starts at the split's source time";
    EXPECT_EQ(r->second.source_in, sec(5));
    EXPECT_EQ(r->first.source_time_at(sec(0)), reversed.source_time_at(sec(0)));

    Clip remapped = Clip::create(1, MediaSource{100}, sec(0), sec(10));
    remapped.source_in = sec(5);
    // With a remap, the split leaves source_in as it is in both pieces and moves the right piece's
    // keys instead, here 6 - 4 = 2.
    remapped.time_remap = Param{Value(3.0), {key_at(sec(6), 1.0)}};
    const auto m = split_at(remapped, sec(4), 2);
    EXPECT_EQ(m->first.source_in, sec(5));
    EXPECT_EQ(m->second.source_in, sec(5));
    EXPECT_EQ(m->second.time_remap->keys[0].time, sec(2));
}

TEST(EditSplit, SplitClipWithLinkedMakesOneNewGroup) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(10), 50);
    add_clip(s, 4, 2, sec(0), sec(10), 50);
    IdCounter counter = 10;
    // The right pieces draw 11 and 12, then their common link draws 13 from the same counter. The
    // left pieces stay in group 50, so the two halves can be moved apart.
    const auto pieces = split_clip(s, counter, 1, sec(4), true);
    ASSERT_TRUE(pieces);
    EXPECT_EQ(*pieces, (std::vector<ClipId>{11, 12}));
    EXPECT_EQ(counter, 13u);
    EXPECT_EQ(clip(s, 11).link, 13u);
    EXPECT_EQ(clip(s, 12).link, 13u);
    EXPECT_EQ(clip(s, 1).link, 50u);
    EXPECT_EQ(clip(s, 2).link, 50u);
    EXPECT_EQ(spans(s, 4), (std::vector<Span>{{2, sec(0), sec(4)}, {12, sec(4), sec(10)}}));
}

TEST(EditSplit, SplitClipWithLinkedOnOneTrack) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(10), 50);
    add_clip(s, 2, 2, sec(10), sec(10), 50);
    add_clip(s, 4, 3, sec(0), sec(20), 50);
    IdCounter counter = 10;
    const auto pieces = split_clip(s, counter, 2, sec(15), true);
    ASSERT_TRUE(pieces);
    // The clip asked for comes first and draws 11. Clip 1 is linked too and uses up 12, but it
    // ends at 10, so the split at 15 makes no piece of it. Clip 3 then draws 13, and the new link
    // is 14.
    EXPECT_EQ(*pieces, (std::vector<ClipId>{11, 13}));
    EXPECT_EQ(
        spans(s, 2),
        (std::vector<Span>{{1, sec(0), sec(10)}, {2, sec(10), sec(15)}, {11, sec(15), sec(20)}}));
    EXPECT_EQ(spans(s, 4), (std::vector<Span>{{3, sec(0), sec(15)}, {13, sec(15), sec(20)}}));
    EXPECT_EQ(clip(s, 13).link, 14u);
}

TEST(EditSplit, SplitClipFailures) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(10), 50);
    add_clip(s, 3, 2, sec(0), sec(10), 50);
    IdCounter counter = 10;
    EXPECT_EQ(split_clip(s, counter, 9, sec(4), false).error(), EditError::Nothing);
    // The time 10 is the end of both clips. Ids are drawn before it is known whether a split
    // works, so a failed call still moves the counter on by two.
    EXPECT_EQ(split_clip(s, counter, 1, sec(10), true).error(), EditError::NotInClip);
    EXPECT_EQ(counter, 12u) << "every clip of the set draws an identifier";
    lock(s, 3);
    EXPECT_EQ(split_clip(s, counter, 1, sec(4), true).error(), EditError::Locked);
    // Without its linked clips, clip 1 does not touch the locked track.
    EXPECT_TRUE(split_clip(s, counter, 1, sec(4), false));
}

TEST(EditSplit, SplitTracksAt) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(10), 50);
    add_clip(s, 3, 2, sec(5), sec(5));
    add_clip(s, 4, 3, sec(0), sec(10), 50);
    add_clip(s, 5, 4, sec(0), sec(10));
    lock(s, 5);
    IdCounter counter = 20;
    // An empty track list stands for all tracks, and the locked A2 is passed over without an
    // error.
    const auto pieces = split_tracks_at(s, counter, sec(5), {});
    ASSERT_TRUE(pieces);
    EXPECT_EQ(*pieces, (std::vector<ClipId>{21, 22}));  // V2's clip starts at 5
    EXPECT_EQ(clip(s, 21).link, 23u);
    EXPECT_EQ(clip(s, 22).link, 23u);
    EXPECT_EQ(spans(s, 5).size(), 1u);
    // Track 99 does not exist, 5 is locked, and the clip on 3 starts exactly at 5. None of these
    // is an error by itself; the call fails because nothing was split.
    const std::vector<TrackId> named{99, 5, 3};
    EXPECT_EQ(split_tracks_at(s, counter, sec(5), named).error(), EditError::NoClipAtPlayhead);
}

TEST(EditDelete, DeleteLeavesGapsAndPrunes) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(5));
    add_clip(s, 2, 2, sec(5), sec(5));
    add_clip(s, 2, 3, sec(10), sec(5));
    add_transition(s, 2, 30, sec(5));
    add_transition(s, 2, 31, sec(10));
    const Shared<Track> other = (*s.audio_tracks)[0];
    const std::vector<ClipId> ids{2};
    ASSERT_TRUE(delete_clips(s, ids));
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(0), sec(5)}, {3, sec(10), sec(15)}}));
    // Both transitions survive, because 5 is still the end of clip 1 and 10 the start of clip 3.
    // Deleting clip 1 below takes away the last edge at 5.
    EXPECT_EQ(transition_times(s, 2), (std::vector<Time>{sec(5), sec(10)}));
    EXPECT_EQ((*s.audio_tracks)[0], other);
    const std::vector<ClipId> first{1};
    ASSERT_TRUE(delete_clips(s, first));
    EXPECT_EQ(transition_times(s, 2), (std::vector<Time>{sec(10)}));
}

TEST(EditDelete, DeleteFailures) {
    Sequence s = four_tracks();
    add_clip(s, 3, 1, sec(0), sec(5));
    lock(s, 3);
    // An empty list is refused in the same way as an unknown id.
    EXPECT_EQ(delete_clips(s, {}).error(), EditError::Nothing);
    const std::vector<ClipId> missing{7}, locked{1};
    EXPECT_EQ(delete_clips(s, missing).error(), EditError::Nothing);
    EXPECT_EQ(delete_clips(s, locked).error(), EditError::Locked);
    EXPECT_EQ(ripple_delete_clips(s, locked).error(), EditError::Locked);
}

TEST(EditDelete, RippleDeleteMergesSpansAndSkipsBusyTracks) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(2), sec(2));  // 2-4
    add_clip(s, 2, 4, sec(8), sec(2));  // 8-10
    add_clip(s, 3, 2, sec(3), sec(3));  // 3-6
    add_clip(s, 3, 5, sec(7), sec(1));  // 7-8
    add_clip(s, 4, 3, sec(1), sec(4));  // 1-5: not free over 2-6
    add_clip(s, 4, 6, sec(9), sec(1));
    add_clip(s, 5, 7, sec(6), sec(1));  // locked
    lock(s, 5);
    // The deleted spans 2-4 and 3-6 overlap and merge into 2-6, so the free tracks close by 4 s,
    // not by 2 + 3 = 5. Clip 4 goes from 8 to 4 and clip 5 from 7 to 3. The ids need not be in
    // time order.
    const std::vector<ClipId> ids{2, 1};
    ASSERT_TRUE(ripple_delete_clips(s, ids));
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{4, sec(4), sec(6)}}));
    EXPECT_EQ(spans(s, 3), (std::vector<Span>{{5, sec(3), sec(4)}}));
    // Clip 3 reaches into 2-6, so A1 is not closed at all and clip 6 stays at 9.
    EXPECT_EQ(spans(s, 4), (std::vector<Span>{{3, sec(1), sec(5)}, {6, sec(9), sec(10)}}));
    EXPECT_EQ(spans(s, 5), (std::vector<Span>{{7, sec(6), sec(7)}}));
}

// Only V1 loses a clip, yet the other tracks close by the same 2 s wherever 4-6 is empty, which
// keeps the later clips in step.
TEST(EditDelete, RippleDeleteClosesEachFreeTrack) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(4), sec(2));  // deleted: 4-6
    add_clip(s, 3, 2, sec(0), sec(5));  // V2 is busy until 5: free over 4-6? no
    add_clip(s, 4, 3, sec(0), sec(3));  // A1: free over 4-6, the clip at 7 lands at 5
    add_clip(s, 4, 4, sec(7), sec(1));
    add_clip(s, 5, 5, sec(1), sec(1));  // A2: later clip at 6 lands at 4
    add_clip(s, 5, 6, sec(6), sec(1));
    const std::vector<ClipId> ids{1};
    ASSERT_TRUE(ripple_delete_clips(s, ids));
    EXPECT_EQ(spans(s, 4), (std::vector<Span>{{3, sec(0), sec(3)}, {4, sec(5), sec(6)}}));
    EXPECT_EQ(spans(s, 5), (std::vector<Span>{{5, sec(1), sec(2)}, {6, sec(4), sec(5)}}));
    EXPECT_EQ(spans(s, 3), (std::vector<Span>{{2, sec(0), sec(5)}}));
}

TEST(EditDelete, RippleTrimToPlayhead) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(10));
    add_clip(s, 2, 2, sec(10), sec(5));
    add_clip(s, 4, 3, sec(0), sec(15));
    Project t = project_with(s);
    // With false, the part before the playhead goes: 0-4 is removed on both tracks. Clip 1's rest,
    // 4-10, lands at 0-6 as clip 21, clip 2 moves from 10 to 6, and A1's rest becomes clip 22.
    ASSERT_TRUE(ripple_trim_to_playhead(t, sec(4), false));
    // The part after the playhead survives as a tail under a fresh identifier.
    EXPECT_EQ(spans(only_sequence(t), 2),
              (std::vector<Span>{{21, sec(0), sec(6)}, {2, sec(6), sec(11)}}));
    EXPECT_EQ(spans(only_sequence(t), 4), (std::vector<Span>{{22, sec(0), sec(11)}}));
    EXPECT_EQ(t.timeline.next_id, 22u);
    // With true, the part after the playhead goes. Clip 21 loses 3-6 and keeps its id, as its head
    // survives, and clip 2 closes up from 6 to 3.
    ASSERT_TRUE(ripple_trim_to_playhead(t, sec(3), true));
    EXPECT_EQ(spans(only_sequence(t), 2),
              (std::vector<Span>{{21, sec(0), sec(3)}, {2, sec(3), sec(8)}}));
    EXPECT_EQ(ripple_trim_to_playhead(t, sec(3), true).error(), EditError::NoClipAtPlayhead)
        << "a clip starting at the playhead is not around it";
    EXPECT_EQ(ripple_trim_to_playhead(viewing(t, 9), sec(1), true).error(), EditError::Nothing);
}

}  // namespace
}  // namespace document::edit
