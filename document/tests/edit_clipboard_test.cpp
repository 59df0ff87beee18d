#include <gtest/gtest.h>

#include "document/edit/clipboard.hpp"
#include "document/edit/tracks.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

Effect effect(uint64_t id, const char* kind) {
    Effect e;
    e.id = id;
    e.kind = kind;
    e.params = {{"amount", Param::number(double(id))}};
    return e;
}

// Sequence 1 (in view): V2: 1 at 12-14 linked to A1: 2 at 15-17 (link 9), with two effects on
// 1. Sequence 7: one video track V1 (id 8), empty.
Project two_sequences() {
    Sequence s = four_tracks();
    ClipBody& picture = add_clip(s, 3, 1, sec(12), sec(2), 9);
    picture.effects = share(std::vector<Effect>{effect(30, "blur"), effect(31, "glow")});
    add_clip(s, 4, 2, sec(15), sec(2), 9);
    Project p = project_with(s);
    Sequence other = Sequence::create(7, "Other", only_sequence(p).video);
    make_mut(other.video_tracks).push_back(share(Track::create(8, TrackKind::Video, "V1")));
    make_mut(p.timeline.sequences).push_back(share(std::move(other)));
    return p;
}

const Sequence& sequence_of(const Project& p, uint64_t id) {
    for (const auto& s : *p.timeline.sequences)
        if (s->id == id) return *s;
    throw std::logic_error("no sequence");
}

TEST(EditCopy, EntriesKeepTrackPositionsAndRelativeStarts) {
    const Project p = two_sequences();
    const Sequence& s = only_sequence(p);
    const ClipId ids[] = {2, 77, 1};
    const auto entries = copy_clips(s.video_tracks, s.audio_tracks, ids);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].track_index, 0u);
    EXPECT_TRUE(entries[0].audio);
    EXPECT_EQ(entries[0].clip.start, sec(3));
    EXPECT_EQ(entries[0].clip.id, 2u);
    EXPECT_EQ(entries[1].track_index, 1u);
    EXPECT_FALSE(entries[1].audio);
    EXPECT_EQ(entries[1].clip.start, Time{});
    EXPECT_EQ(entries[1].clip.link, 9u);

    const ClipId none[] = {77};
    EXPECT_TRUE(copy_clips(s.video_tracks, s.audio_tracks, none).empty());
    Project q = p;
    EXPECT_EQ(paste_clips(q, {}, sec(0)).error(), EditError::Nothing);
}

TEST(EditPaste, AcrossSequencesKeepsLinksAndEffectsOnTracksAtTheSamePositions) {
    Project p = two_sequences();
    const Sequence& from = only_sequence(p);
    const ClipId ids[] = {1, 2};
    const auto entries = copy_clips(from.video_tracks, from.audio_tracks, ids);
    viewing(p, 7);
    const auto pasted = paste_clips(p, entries, sec(100));
    ASSERT_TRUE(pasted);
    const Sequence& to = sequence_of(p, 7);

    // V2 (21) was added before clip 22 took its link (23) and effects (24, 25); the audio
    // list gained A1 (26) before clip 27.
    EXPECT_EQ(*pasted, (std::vector<ClipId>{22, 27}));
    EXPECT_EQ(p.timeline.next_id, 27u);
    ASSERT_EQ(to.video_tracks->size(), 2u);
    EXPECT_EQ((*to.video_tracks)[1]->name, "V2");
    EXPECT_EQ((*to.video_tracks)[1]->id, 21u);
    ASSERT_EQ(to.audio_tracks->size(), 1u);
    EXPECT_EQ((*to.audio_tracks)[0]->name, "A1");
    EXPECT_EQ((*to.audio_tracks)[0]->kind, TrackKind::Audio);

    const Clip picture = (*to.video_tracks)[1]->clips[0].clip();
    const Clip sound = (*to.audio_tracks)[0]->clips[0].clip();
    EXPECT_EQ(picture.start, sec(100));
    EXPECT_EQ(sound.start, sec(103));
    EXPECT_EQ(picture.link, 23u);
    EXPECT_EQ(sound.link, 23u);
    ASSERT_EQ(picture.effects->size(), 2u);
    EXPECT_EQ((*picture.effects)[0].id, 24u);
    EXPECT_EQ((*picture.effects)[1].id, 25u);
    EXPECT_EQ((*picture.effects)[1].kind, "glow");
    EXPECT_EQ((*picture.effects)[1].params, effect(31, "glow").params);

    // The copied clips are untouched.
    EXPECT_EQ(clip(from, 1).link, 9u);
    EXPECT_EQ((*clip(from, 1).effects)[0].id, 30u);
}

TEST(EditPaste, MissingTracksAreAddedUpToTheEntrysPosition) {
    Project p = two_sequences();
    ClipboardEntry entry{2, false, Clip::create(1, MediaSource{100}, Time{}, sec(1))};
    viewing(p, 7);
    const auto pasted = paste_clips(p, {&entry, 1}, sec(5));
    ASSERT_TRUE(pasted);
    const Sequence& to = sequence_of(p, 7);
    ASSERT_EQ(to.video_tracks->size(), 3u);
    EXPECT_EQ((*to.video_tracks)[1]->name, "V2");
    EXPECT_EQ((*to.video_tracks)[2]->name, "V3");
    EXPECT_EQ((*to.video_tracks)[1]->id, 21u);
    EXPECT_EQ((*to.video_tracks)[2]->id, 22u);
    EXPECT_EQ((*to.video_tracks)[2]->clips[0]->id, 23u);
}

TEST(EditPaste, ASecondPasteOverwritesTheFirstAndTheCounterCountsEveryId) {
    Project p = two_sequences();
    const Sequence& from = only_sequence(p);
    const ClipId one[] = {1};
    const auto entries = copy_clips(from.video_tracks, from.audio_tracks, one);
    ASSERT_TRUE(paste_clips(p, entries, sec(20)));
    EXPECT_EQ(p.timeline.next_id, 24u);  // clip, link, two effects
    ASSERT_TRUE(paste_clips(p, entries, sec(21)));
    EXPECT_EQ(
        spans(only_sequence(p), 3),
        (std::vector<Span>{{1, sec(12), sec(14)}, {21, sec(20), sec(21)}, {25, sec(21), sec(23)}}));
    EXPECT_NE(clip(only_sequence(p), 25).link, clip(only_sequence(p), 21).link);

    lock(only_sequence_mut(p), 3);
    EXPECT_EQ(paste_clips(p, entries, sec(30)).error(), EditError::Locked);
    EXPECT_EQ(paste_clips(viewing(p, 99), entries, sec(30)).error(), EditError::Nothing);
}

}  // namespace
}  // namespace document::edit
