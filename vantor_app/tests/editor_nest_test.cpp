// Nest on the editor: the new sequence's name, format, tracks and clips, the nest clips put in
// place of the selection, the partners nested with their clips, and the refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/edit/lookups.hpp"
#include "editor_commands_fixture.hpp"
#include "vantor_app/editor/commands/nest.hpp"

namespace vantor_app::editor {
namespace {

using testing::CommandWindow;
using testing::Placed;
using testing::ProjectBuilder;
using testing::Time;

using Spans = std::vector<std::pair<Time, Time>>;

// The names come back in list order, so one comparison checks the number of tracks and their order
// as well.
std::vector<std::string> track_names(const document::TrackList& tracks) {
    std::vector<std::string> names;
    for (const auto& track : *tracks) names.push_back(track->name);
    return names;
}

// A project with a second sequence, 7, besides sequence 1 in view.
document::Project with_second_sequence(const ProjectBuilder& b) {
    document::Project p = b.build();
    // make_mut gives a writable list behind the shared pointer, and share wraps the new sequence
    // for it. Its 1280 by 720 at 25 fps differs from the 30000/1001 rate the first test uses, so a
    // format taken from the wrong sequence shows up.
    document::make_mut(p.timeline.sequences)
        .push_back(document::share(document::Sequence::create(7, "Other", {1280, 720, {25, 1}})));
    return p;
}

TEST(EditorNest, TheSelectedClipsBecomeANewSequenceShownByOneClip) {
    ProjectBuilder b(document::FrameRate{30000, 1001});
    // Track 2 is V1 and track 4 is V3. The two clips to be selected cover 10 s to 15 s and 12 s to
    // 20 s, so the selection spans 10 s to 20 s. Clip 11, at 16 s to 18 s, lies inside that span
    // but stays unselected.
    b.add(2, 10, Time{10}, Time{5});
    b.add(4, 30, Time{12}, Time{8});
    b.add(2, 11, Time{16}, Time{2});
    b.sequence().audio.sample_rate = 44100;
    b.sequence().start_frame = 90;
    CommandWindow f(with_second_sequence(b));
    f.select_clips({10, 30});
    f.command(on_nest);

    const auto& sequences = *f.tab().project().timeline.sequences;
    ASSERT_EQ(sequences.size(), 3u);
    const document::Sequence& nested = *sequences[2];
    // The number is the count of sequences including the new one: two were there, so this is 3.
    EXPECT_EQ(nested.name, "Combined 3");
    // Ids are handed out in a row: 100001 to the sequence, 100002 to 100004 to V1 to V3, and
    // 100005 to A1.
    EXPECT_EQ(nested.id, 100001u);
    EXPECT_EQ(nested.video, f.sequence().video);
    EXPECT_EQ(nested.audio.sample_rate, 44100u);
    EXPECT_EQ(nested.start_frame, 90);
    // V2 is empty but kept, because clip 30 must stay on V3 above it. A1 is there although no
    // sound was nested.
    EXPECT_EQ(track_names(nested.video_tracks), (std::vector<std::string>{"V1", "V2", "V3"}));
    EXPECT_EQ(track_names(nested.audio_tracks), std::vector<std::string>{"A1"});
    EXPECT_EQ((*nested.video_tracks)[0]->id, 100002u);
    EXPECT_EQ((*nested.audio_tracks)[0]->id, 100005u);
    const auto clips_of = [](const document::Track& track) {
        std::vector<Placed> placed;
        for (const document::ClipRef clip : track.clips)
            placed.emplace_back(clip->id, clip.start(), clip->duration);
        return placed;
    };
    // Clips keep their ids and tracks but move back by the selection's start of 10 s: clip 10 goes
    // from 10 s to 0 s and clip 30 from 12 s to 2 s.
    EXPECT_EQ(clips_of(*(*nested.video_tracks)[0]), (std::vector<Placed>{{10, Time{0}, Time{5}}}));
    EXPECT_EQ(clips_of(*(*nested.video_tracks)[2]), (std::vector<Placed>{{30, Time{2}, Time{8}}}));

    // One 10-second clip from 10 s on V1 shows it, overwriting the unselected clip 11 there.
    ASSERT_EQ(f.selected().size(), 1u);
    // The nest clip's id is read from the selection, which the command leaves on the new clip.
    const std::uint64_t nest = f.selected()[0];
    EXPECT_EQ(f.clips(2), (std::vector<Placed>{{nest, Time{10}, Time{10}}}));
    EXPECT_TRUE(f.track(4).clips.empty());
    const document::ClipBody& shown = *f.track(2).clips[0];
    EXPECT_EQ(shown.source, document::ClipSource(document::SequenceSource{nested.id}));
    EXPECT_EQ(shown.name, "Combined 3");
    // No sound was nested, so there is no second nest clip to link to.
    EXPECT_FALSE(shown.link);
    EXPECT_EQ(f.tab().project().active, 1u) << "the sequence in view stays";

    // One undo must bring back everything at once: the new sequence goes, and clip 11, which was
    // overwritten and not nested, returns too.
    f.command(on_undo);
    EXPECT_EQ(f.tab().project().timeline.sequences->size(), 2u);
    EXPECT_EQ(f.clips(2), (std::vector<Placed>{{10, Time{10}, Time{5}}, {11, Time{16}, Time{2}}}));
}

TEST(EditorNest, PictureAndSoundGiveALinkedPairAndPartnersGoAlong) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> selected;
        // Clips nested, and left on V1 and A1 (nest clips counted) afterwards.
        std::size_t nested, v1, a1;
        bool linked;
    };
    // Before nesting, V1 holds clip 10 and A1 holds 50 and 60. Nesting the pair leaves one nest
    // clip on V1, and on A1 a nest clip plus 60. Nesting 60 alone leaves clip 10 on V1, and on A1
    // clip 50 plus the nest clip.
    const std::vector<Case> cases{
        {"a linked pair", {10, 50}, 2, 1, 2, true},
        {"the unselected partner is nested too", {10}, 2, 1, 2, true},
        {"a sound clip alone keeps an empty V1", {60}, 1, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        // The last argument is the link: 10 and 50 share 9 and are partners, while 60 has none.
        b.add(2, 10, Time{0}, Time{4}, "Clip", 9);
        b.add(5, 50, Time{0}, Time{4}, "Clip", 9);
        b.add(5, 60, Time{6}, Time{2});
        CommandWindow f(b);
        f.select_clips(c.selected);
        f.command(on_nest);
        const document::Sequence& nested = *f.tab().project().timeline.sequences->back();
        // The video tracks above V1 hold nothing nested here and are left out, unlike the empty V2
        // below a used V3 in the test before.
        EXPECT_EQ(track_names(nested.video_tracks), std::vector<std::string>{"V1"});
        EXPECT_EQ(track_names(nested.audio_tracks), std::vector<std::string>{"A1"});
        std::size_t nested_clips = 0;
        for (const auto* tracks : {&nested.video_tracks, &nested.audio_tracks})
            for (const auto& t : **tracks) nested_clips += t->clips.size();
        EXPECT_EQ(nested_clips, c.nested);
        EXPECT_EQ(f.track(2).clips.size(), c.v1);
        EXPECT_EQ(f.track(5).clips.size(), c.a1);
        // Even a linked pair of nest clips leaves one id in the selection; the other is found
        // through the link.
        ASSERT_EQ(f.selected().size(), 1u);
        const document::Sequence& s = f.sequence();
        // Both kinds of track are searched, because a nest of sound alone sits on A1.
        const auto shown =
            document::edit::find_clip(s.video_tracks, s.audio_tracks, f.selected()[0]);
        ASSERT_TRUE(shown);
        EXPECT_EQ((*shown)->source, document::ClipSource(document::SequenceSource{nested.id}));
        EXPECT_EQ((*shown)->link.has_value(), c.linked);
        if (c.linked) {
            // Index 0 on A1 is the nest clip at 0 s, ahead of clip 60 at 6 s. Two empty links
            // would also compare equal; the check above rules that out, since the selected clip is
            // one of these two.
            EXPECT_EQ(f.track(2).clips[0]->link, f.track(5).clips[0]->link) << "the pair";
        }
    }
}

TEST(EditorNest, RefusalsKeepTheProjectAsItWas) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{4});
    b.add(3, 20, Time{0}, Time{4});
    b.lock(3);
    CommandWindow f(b);
    // Nothing is selected yet, so this first call is the refusal for an empty selection.
    f.command(on_nest);
    EXPECT_EQ(f.toast(), "Select a clip first.");
    // Clip 10 is on an unlocked track, but one clip on a locked track is enough to refuse the
    // whole nest.
    f.select_clips({10, 20});
    f.command(on_nest);
    EXPECT_EQ(f.toast(), "That track is locked. Unlock it first.");
    EXPECT_EQ(f.tab().project().timeline.sequences->size(), 1u);
    // A refusal must leave no undo step behind, or undo would seem to do nothing.
    EXPECT_EQ(f.steps(), 0u);
}

TEST(EditorNest, TwoNestsAreNumberedByTheSequencesThereAre) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{4});
    b.add(2, 11, Time{5}, Time{4});
    CommandWindow f(b);
    f.select_clips({10});
    f.command(on_nest);
    f.select_clips({11});
    f.command(on_nest);
    const auto& sequences = *f.tab().project().timeline.sequences;
    ASSERT_EQ(sequences.size(), 3u);
    // The sequence the project starts with counts, so the first nest is 2 and the second 3.
    EXPECT_EQ(sequences[1]->name, "Combined 2");
    EXPECT_EQ(sequences[2]->name, "Combined 3");
}

TEST(EditorNest, TheNestedProjectSurvivesASaveAndReopen) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{4}, "Clip", 9);
    b.add(5, 50, Time{0}, Time{4}, "Clip", 9);
    CommandWindow f(b);
    f.select_clips({10, 50});
    f.command(on_nest);
    // Comparing whole projects covers the new sequence, the clips that refer to it by id and the
    // links of the pair, without naming each field.
    EXPECT_EQ(testing::saved_and_reopened(f.tab().project()), f.tab().project());
}

}  // namespace
}  // namespace vantor_app::editor
