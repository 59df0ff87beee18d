// Generated clips, tracks and media folders on the editor: where a matte goes, the names new
// tracks and folders take, and deleting a track.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "vantor_app/editor/commands/structure.hpp"

namespace vantor_app::editor {
namespace {

using testing::CommandWindow;
using testing::ProjectBuilder;
using testing::Time;

// Lists the names in track order, so comparing the result also checks where a new track was put.
std::vector<std::string> names(const document::TrackList& tracks) {
    std::vector<std::string> out;
    for (const auto& t : *tracks) out.push_back(t->name);
    return out;
}

TEST(EditorStructure, AGeneratedClipTakesTheFirstFreeVideoTrackAfterTheFirst) {
    struct Case {
        const char* name;
        std::size_t video_tracks;
        // A clip on V2 from this time for 1 s, and V2 locked.
        std::optional<Time> v2_clip;
        bool v2_locked;
        // The track names afterwards and the index of the one that got the clip.
        std::vector<std::string> tracks;
        std::size_t used;
    };
    // A new clip would span 10 s to 14 s. A clip from 9 s to 10 s or from 14 s to 15 s only
    // touches that span and leaves V2 free, but one from 12 s to 13 s overlaps it, and a new track
    // called "V" is added.
    const std::vector<Case> cases{
        {"an empty V2", 2, {}, false, {"V1", "V2"}, 1},
        {"a clip ending at the playhead leaves V2 free", 2, Time{9}, false, {"V1", "V2"}, 1},
        {"a clip starting 4 s later leaves V2 free", 2, Time{14}, false, {"V1", "V2"}, 1},
        {"a clip inside the span takes V2", 2, Time{12}, false, {"V1", "V2", "V"}, 2},
        {"a locked V2", 2, {}, true, {"V1", "V2", "V"}, 2},
        {"never V1, even empty", 1, {}, false, {"V1", "V"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b(document::FrameRate{30, 1}, c.video_tracks, 1);
        // Id 3 is V2 only when the project has two video tracks. The row with a single one sets
        // neither a clip nor a lock, so it does not use the id.
        if (c.v2_clip) b.add(3, 30, *c.v2_clip, Time{1});
        if (c.v2_locked) b.lock(3);
        CommandWindow f(b);
        f.at(Time{10});
        f.command(on_new_matte);
        EXPECT_EQ(names(f.sequence().video_tracks), c.tracks);
        // On failure the toast is printed, since it may say why the command made no clip.
        ASSERT_EQ(f.selected().size(), 1u) << f.toast().value_or("");
        const document::Track& track = *(*f.sequence().video_tracks)[c.used];
        const auto clip = track.clip_at(Time{10});
        // The clip must be found at the playhead on the expected track, and the next check ties it
        // to the selection, so a clip that was already there cannot pass for the new one.
        ASSERT_TRUE(clip);
        EXPECT_EQ((*clip)->id, f.selected()[0]);
        EXPECT_EQ(clip->range().duration, Time{4});
        EXPECT_EQ((*clip)->name, "Colour clip");
        EXPECT_EQ((*clip)->source,
                  document::ClipSource(document::ColorSource{{0.125f, 0.125f, 0.125f, 1.0f}}));
    }

    // Twice at one playhead with a taken V2: two new tracks, both "V".
    ProjectBuilder b(document::FrameRate{30, 1}, 2, 1);
    // The clip takes V2 for the whole span. The first command adds a "V" and fills it from 10 s
    // on, so the second finds no free track and adds another.
    b.add(3, 30, Time{10}, Time{4});
    CommandWindow f(b);
    f.at(Time{10});
    f.command(on_new_adjustment);
    f.command(on_new_adjustment);
    EXPECT_EQ(names(f.sequence().video_tracks), (std::vector<std::string>{"V1", "V2", "V", "V"}));
    // Index 3 is the track made by the second command.
    const auto effect = (*f.sequence().video_tracks)[3]->clip_at(Time{10});
    ASSERT_TRUE(effect);
    EXPECT_EQ((*effect)->name, "Effect clip");
    EXPECT_EQ((*effect)->source, document::ClipSource(document::AdjustmentSource{}));
}

TEST(EditorStructure, TracksAreNamedByTheTracksThereAreAndTheLastOfAKindStays) {
    ProjectBuilder b(document::FrameRate{30, 1}, 2, 1);
    b.add(3, 30, Time{0}, Time{4});
    // The lock is set to show that it does not keep a track from being deleted.
    b.lock(3);
    CommandWindow f(b);
    f.command(on_add_video_track);
    f.command(on_add_audio_track);
    EXPECT_EQ(names(f.sequence().video_tracks), (std::vector<std::string>{"V1", "V2", "V3"}));
    EXPECT_EQ(names(f.sequence().audio_tracks), (std::vector<std::string>{"A1", "A2"}));

    // A locked V2 goes with its clip, the next video track is V3 again.
    f.select_clips({30});
    // Aims the target at the track about to go, so that deleting it has to choose a new one.
    f.run([](EditorCx& cx) { cx.editor.active_document()->target_video_track = 3; });
    f.run([](EditorCx& cx) { on_track_delete(cx, 3); });
    EXPECT_EQ(names(f.sequence().video_tracks), (std::vector<std::string>{"V1", "V3"}));
    EXPECT_TRUE(f.selected().empty());
    EXPECT_EQ(f.tab().target_video_track, 2u) << "the target moves to the first video track";
    f.command(on_add_video_track);
    // The number is the count of tracks plus one, not the next unused name: with V1 and V3 left,
    // the third track is a second "V3".
    EXPECT_EQ(names(f.sequence().video_tracks), (std::vector<std::string>{"V1", "V3", "V3"}));

    // Of the two deletions below only A2's adds a step. A1 is then the last audio track, so its
    // deletion is refused with a toast and the history stays as it is.
    const std::size_t steps = f.steps();
    const std::uint64_t a2 = (*f.sequence().audio_tracks)[1]->id;
    f.run([&](EditorCx& cx) { on_track_delete(cx, a2); });
    const std::uint64_t a1 = (*f.sequence().audio_tracks)[0]->id;
    f.run([&](EditorCx& cx) { on_track_delete(cx, a1); });
    EXPECT_EQ(f.toast(), "There is nothing to change.") << "the only audio track";
    EXPECT_EQ(f.sequence().audio_tracks->size(), 1u);
    EXPECT_EQ(f.steps(), steps + 1);
    // The refused deletion adds nothing, so the last step is still the one that removed A2.
    EXPECT_EQ(document::history::label_text(f.tab().edits.history.steps().back().label),
              "Delete track");
}

TEST(EditorStructure, FoldersAreNumberedByTheFoldersThereAre) {
    CommandWindow f;
    f.command(on_new_bin);
    f.command(on_new_bin);
    // Taken after both commands, because an edit may replace the project this refers into.
    const auto& bins = f.tab().project().bins;
    ASSERT_EQ(bins.size(), 2u);
    EXPECT_EQ(bins[0].name, "Folder 1");
    EXPECT_EQ(bins[1].name, "Folder 2");
    // Folders are told apart by id, so two of them must differ there whatever their names are.
    EXPECT_NE(bins[0].id, bins[1].id);
    EXPECT_TRUE(bins[1].media.empty());
}

}  // namespace
}  // namespace vantor_app::editor
