/*
 * Tests what happens to a media item from the media panel and where a dropped item or title lands
 * on the timeline. Small builder projects are changed by hand into the shape a case needs, and the
 * command runs inside a window's run. For drops the pointer is moved first, because the drop
 * function gets only the dragged item and takes time and track from the pointer, the scroll
 * position and the target tracks. Results are read as clip spans per track, and also from the
 * selection, the history steps and the toast.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/edit/locate.hpp"
#include "document/history/commit.hpp"
#include "timeline_fixture.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/commands/drops.hpp"
#include "vantor_app/editor/commands/media_commands.hpp"
#include "vantor_app/editor/commands/title_add.hpp"
#include "vantor_app/editor/state/timeline/timeline_rows.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::timeline_origin;
using testing::TimelineWindow;

// Seconds as a reduced fraction, so times off the whole second stay exact: sec(602, 30) is frame
// 602 at 30 frames a second, 2 frames after 20 s.
Time sec(std::int64_t n, std::int64_t d = 1) {
    return Time::normalize(n, d);
}

// Tracks V1 (2), V2 (3) and A1 (4); a clip of media 100 (600 s of video with sound) on V1 from
// 0 s to 20 s (id 10).
ProjectBuilder media_project() {
    ProjectBuilder b({30, 1}, 2, 1);
    b.add(2, 10, sec(0), sec(20));
    return b;
}

// Adds the still 101, made from a copy of the project's first item, and a folder 7 holding 100 and
// 101. On request a second sequence, which is not the one in view, uses the still.
document::Project with_second_item(ProjectBuilder b, bool in_other_sequence) {
    document::Project p = b.build();
    document::MediaItem item = *(*p.timeline.media)[0];
    item.id = 101;
    item.name = "still.png";
    item.kind = document::MediaKind::Image;
    item.duration = Time{};
    // make_mut gives a list that may be changed without touching other holders of the shared one.
    document::make_mut(p.timeline.media).push_back(document::share(std::move(item)));
    p.bins.push_back({7, "Bin", {100, 101}});
    if (in_other_sequence) {
        document::Sequence other =
            document::Sequence::create(50, "Other", (*p.timeline.sequences)[0]->video);
        document::Track track = document::Track::create(51, document::TrackKind::Video, "V1");
        // Checked because a refused insert would leave the still unused, and the cases about
        // another sequence would then test something else.
        EXPECT_TRUE(track.insert_clip(
            document::Clip::create(52, document::MediaSource{101}, sec(0), sec(1))));
        other.video_tracks =
            document::share_list<document::Track>({document::share(std::move(track))});
        document::make_mut(p.timeline.sequences).push_back(document::share(std::move(other)));
    }
    return p;
}

struct MediaWindow : TimelineWindow {
    explicit MediaWindow(const ProjectBuilder& b = media_project()) : TimelineWindow(b) {}
    const document::Track& track(std::size_t video_index) {
        return *(*sequence().video_tracks)[video_index];
    }
    // The start and end of each clip, in the track's order.
    std::vector<std::pair<Time, Time>> spans(const document::Track& t) {
        std::vector<std::pair<Time, Time>> out;
        for (const document::ClipRef c : t.clips) out.emplace_back(c.start(), c.end());
        return out;
    }
};

TEST(MediaCommands, PutAtThePlayheadOverwritesWhatLiesUnder) {
    MediaWindow f;
    f.run([](EditorCx& cx) {
        cx.editor.active_document()->playhead = sec(5);
        place_media_at_playhead(cx, 100);
    });
    // The 600 s item starts at 5 s and so ends at 605 s. The old clip keeps 0 s to 5 s; its rest,
    // 5 s to 20 s, lies under the new one and is gone.
    EXPECT_EQ(f.spans(f.track(0)),
              (std::vector<std::pair<Time, Time>>{{sec(0), sec(5)}, {sec(5), sec(605)}}));
    EXPECT_EQ(f.tab().edits.selection.clips.size(), 2u) << "the picture and its sound";
    EXPECT_EQ(f.tab().edits.history.steps().back().label,
              document::history::StepLabel(ui::AppText::step_add_clip));
}

TEST(MediaCommands, AddToTheEndSkipsALockedTrack) {
    ProjectBuilder b = media_project();
    b.lock(2);
    MediaWindow f(b);
    f.run([](EditorCx& cx) { append_media(cx, 100); });
    // The end is that of the track used: V2 is empty, so the clip starts at 0 s and not at 20 s,
    // where the locked V1 ends.
    EXPECT_EQ(f.spans(f.track(1)), (std::vector<std::pair<Time, Time>>{{sec(0), sec(600)}}));
    EXPECT_EQ(f.track(0).clips.size(), 1u);
}

TEST(MediaCommands, RemoveFromProject) {
    // An empty toast means that the text is not checked. removed stands for both places at once,
    // the media list and the folder.
    struct Case {
        const char* name;
        ui::UiLanguage language;
        bool other_sequence_uses_it;
        std::uint64_t media;
        std::string toast;
        bool removed;
    };
    const std::vector<Case> cases{
        {"unused: out of the media list and the bins", ui::UiLanguage::en, false, 101, "", true},
        {"used in the sequence in view", ui::UiLanguage::en, false, 100,
         "This file is used in the timeline. Delete its clips first.", false},
        {"used only in another sequence", ui::UiLanguage::en, true, 101,
         "This file is used in the timeline. Delete its clips first.", false},
        {"in German", ui::UiLanguage::de, true, 101,
         "Diese Datei wird in der Zeitleiste verwendet. Löschen Sie zuerst ihre Clips.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::set_ui_language(c.language);
        testing::TimelineWindow f(media_project());
        f.run([&](EditorCx& cx) {
            // The project with the second item goes in as a history step of its own, so that
            // undoing the removal later leads back to it and not to the window's first project.
            OpenDocument& tab = *cx.editor.active_document();
            (void)document::history::commit_history_step(
                tab.edits, ui::AppText::undo_step,
                with_second_item(media_project(), c.other_sequence_uses_it), {}, cx.now());
            // Clears the toast, so a text found afterwards comes from the removal.
            cx.show_toast("");
            remove_media(cx, c.media);
        });
        // The toast already holds its text in the case's language, so English can come back before
        // the checks.
        ui::set_ui_language(ui::UiLanguage::en);
        const document::Project& p = f.tab().project();
        const bool listed =
            std::ranges::any_of(*p.timeline.media, [&](const auto& m) { return m->id == c.media; });
        EXPECT_EQ(!listed, c.removed);
        EXPECT_EQ(std::ranges::find(p.bins[0].media, c.media) == p.bins[0].media.end(), c.removed);
        if (!c.toast.empty()) {
            EXPECT_EQ(f.toast(), c.toast);
        }
        // A single undo brings the item back to the list and to its old place in the folder, so
        // both changes belong to one step.
        if (c.removed) {
            f.run([](EditorCx& cx) {
                OpenDocument& tab = *cx.editor.active_document();
                (void)document::history::undo_edit(tab.edits, cx.now());
            });
            EXPECT_EQ(f.tab().project().timeline.media->size(), 2u);
            EXPECT_EQ(f.tab().project().bins[0].media, (std::vector<std::uint64_t>{100, 101}));
        }
    }
}

TEST(MediaCommands, ShowInFolderRevealsTheLinkedFile) {
    MediaWindow f;
    // No file is linked to item 100 yet, so nothing is revealed and a toast appears instead.
    f.run([](EditorCx& cx) { reveal_media(cx, 100); });
    EXPECT_TRUE(f.w.test.platform().revealed().empty());
    EXPECT_EQ(f.toast(), "missing");
    // Links the item to a path and asks again. The test platform keeps a list of the paths it was
    // told to reveal.
    f.run([&](EditorCx& cx) {
        cx.editor.active_document()->media_cache->set_sources(
            {{100, f.data.scratch() / "shot.mov"}});
        reveal_media(cx, 100);
    });
    EXPECT_EQ(f.w.test.platform().revealed(),
              (std::vector<std::filesystem::path>{f.data.scratch() / "shot.mov"}));
}

TEST(MediaCommands, LookAtItStopsPlaybackAndShowsTheItemFromItsStart) {
    MediaWindow f;
    f.run([](EditorCx& cx) {
        // Everything the command has to reset is set beforehand: playback runs, and the source
        // monitor holds another item with In, Out and a position other than the start.
        cx.editor.playback = {.start_instant = cx.cx.now(), .start_position = sec(3)};
        cx.editor.active_document()->source = SourceView{101, sec(1), sec(2), sec(1)};
        open_media_in_source(cx, 100);
    });
    EXPECT_FALSE(f.editor().playing());
    ASSERT_TRUE(f.tab().source);
    EXPECT_EQ(f.tab().source->media, 100u);
    EXPECT_EQ(f.tab().source->position, sec(0));
    EXPECT_FALSE(f.tab().source->in);
    EXPECT_FALSE(f.tab().source->out);
    EXPECT_TRUE(f.tab().source_shown);
}

TEST(MediaCommands, TheKindFilterAndTheTabRow) {
    // Pairs of a choice's position and the filter it sets. Positions 1 to 3 give the position less
    // one; position 4 gives the same 255 as position 0.
    const std::vector<std::pair<std::size_t, std::uint8_t>> filters{
        {0, 255}, {1, 0}, {2, 1}, {3, 2}, {4, 255}};
    MediaWindow f;
    for (const auto& [position, filter] : filters) {
        f.run([&](EditorCx& cx) { on_media_filter_click(cx, position); });
        EXPECT_EQ(f.editor().media_kind_filter, filter) << position;
    }
    f.run([](EditorCx& cx) { on_left_tab_click(cx, 4); });
    EXPECT_EQ(f.editor().left_panel_tab, 4);
    // Position 5 is no tab of the row, so tab 4 stays open.
    f.run([](EditorCx& cx) { on_left_tab_click(cx, 5); });
    EXPECT_EQ(f.editor().left_panel_tab, 4);
}

TEST(TimelineDrop, AMediaItemLandsAtThePointersTimeOnTheTargets) {
    // x counts from the timeline's left edge, header column included. v1_clips includes the clip
    // that is there from the start, while A1 starts empty.
    struct Case {
        const char* name;
        ui::UiLanguage language;
        float x;
        bool video_target;
        bool audio_target;
        std::size_t v1_clips;
        std::size_t a1_clips;
        std::string toast;
    };
    // V1 holds a clip from 0 s to 20 s; the view starts at 30 s, so a drop right at the clip
    // area's left edge lands at 30 s. The pointer is over the ruler, on no track row.
    const std::vector<Case> cases{
        {"over the header column at 30 s", ui::UiLanguage::en, 100, true, true, 2, 1, ""},
        {"without a video target only the sound", ui::UiLanguage::en, 300, false, true, 1, 1, ""},
        {"without a picture target or sound target", ui::UiLanguage::en, 300, false, false, 1, 0,
         "First open a file from the media panel."},
        {"in German", ui::UiLanguage::de, 300, false, false, 1, 0,
         "Öffnen Sie zuerst eine Datei aus dem Medienbereich."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::set_ui_language(c.language);
        MediaWindow f;
        // 10 px down is still within the ruler, so no row picks the track and the targets decide
        // alone.
        f.w.window->simulate_mouse_move({timeline_origin.x + c.x, timeline_origin.y + 10});
        f.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.active_document();
            // The drop turns the pointer's x into a time with this scroll, so it has to be set
            // before the drop runs.
            tab.scroll = 30;
            if (!c.video_target) tab.target_video_track.reset();
            if (!c.audio_target) tab.target_audio_track.reset();
            on_timeline_media_drop(cx, MediaDrag{"shot.mov", 100});
        });
        ui::set_ui_language(ui::UiLanguage::en);
        EXPECT_EQ(f.track(0).clips.size(), c.v1_clips);
        EXPECT_EQ((*f.sequence().audio_tracks)[0]->clips.size(), c.a1_clips);
        if (c.a1_clips > 0) {
            // Left of the clip area the time is held at the view's start, 30 s. At x = 300 it is
            // frame 925, which is 25 frames after frame 900 at 30 s.
            EXPECT_EQ((*f.sequence().audio_tracks)[0]->clips.begin()->start(),
                      c.x < track_header_width ? sec(30) : sec(925, 30));
        }
        if (!c.toast.empty()) {
            EXPECT_EQ(f.toast(), c.toast);
        }
    }
}

// Tracks V1..V3 (2..4) and A1, A2 (5, 6); a clip of media 100 on V1 from `start` to 20 s (10)
// with its linked sound on A1 (11); a 5 s still (101) and an 8 s sound (102) in the project.
document::Project drop_project(Time start) {
    ProjectBuilder b({30, 1}, 3, 2);
    b.add(2, 10, start, sec(20) - start, "shot.mov", 900);
    b.add(5, 11, start, sec(20) - start, "shot.mov", 900);
    document::Project p = with_second_item(b, false);
    // The still was copied from an item with sound. Without channels it is only a picture, and its
    // drop adds nothing to a sound track.
    document::make_mut(document::make_mut(p.timeline.media)[1]).audio_channels = 0;
    document::MediaItem sound = *(*p.timeline.media)[0];
    sound.id = 102;
    sound.name = "tone.wav";
    sound.kind = document::MediaKind::Audio;
    sound.duration = sec(8);
    document::make_mut(p.timeline.media).push_back(document::share(std::move(sound)));
    return p;
}

// The window y of the middle of a track row of drop_project's sequence: V3, V2, V1 from the
// top, then A1 and A2, under the 30 px ruler.
float row_middle(std::uint64_t track) {
    // Indexed by track id less 2, so only ids 2 to 6 are valid. The video rows are 60 px high (V3
    // 0 to 60, V2 to 120, V1 to 180) and the sound rows 52 px (A1 180 to 232, A2 to 284), which
    // gives middles such as 206 for A1.
    const float middles[] = {150, 90, 30, 206, 258};
    return timeline_origin.y + timeline_ruler_height + middles[track - 2];
}

struct DropWindow : TimelineWindow {
    explicit DropWindow(document::Project p) : TimelineWindow(std::move(p)) {}
    // Releases the drag at the time (with the view scrolled to `scroll`) over the row's middle.
    template <class Drop>
    void drop_at(Time at, double scroll, float y, Drop drop) {
        // The view shows 100 px for each second: 30.8 s with the view starting at 30 s lies 80 px
        // right of the header column. A time before the scroll would fall on the header.
        const float x =
            float(timeline_origin.x + track_header_width + (at.seconds() - scroll) * 100);
        // Moving the mouse is what tells the drop its place; drop itself receives only the
        // context.
        w.window->simulate_mouse_move({x, y});
        run([&](EditorCx& cx) {
            cx.editor.active_document()->scroll = scroll;
            drop(cx);
        });
    }
    // Finds the track by its id among the video and then the sound tracks. An unknown id gives an
    // empty list, the same as a track without clips.
    std::vector<std::pair<Time, Time>> spans_on(std::uint64_t track) {
        for (const document::TrackList* list : {&sequence().video_tracks, &sequence().audio_tracks})
            for (const auto& t : **list)
                if (t->id == track) {
                    std::vector<std::pair<Time, Time>> out;
                    for (const document::ClipRef c : t->clips) out.emplace_back(c.start(), c.end());
                    return out;
                }
        return {};
    }
};

TEST(TimelineDrop, OverATrackRowOfItsKindTheItemLandsOnThatTrack) {
    // row is the id of the track under the pointer, which need not be of the item's kind.
    struct Case {
        const char* name;
        std::uint64_t media;
        std::uint64_t row;
        // The clips on V1, V2, V3, A1, A2 after the drop.
        std::vector<std::size_t> counts;
    };
    // Targets V1 and A1; the drop lands at 30.8 s, after the clip and its sound.
    const std::vector<Case> cases{
        {"a sound item over the empty A2", 102, 6, {1, 0, 0, 1, 1}},
        {"a sound item over A1", 102, 5, {1, 0, 0, 2, 0}},
        {"a sound item over a video row goes on the sound target", 102, 3, {1, 0, 0, 2, 0}},
        {"a video item over V2 has its sound on A2", 100, 3, {1, 1, 0, 1, 1}},
        {"a video item over V3 has its sound on the sound target, there being no A3",
         100,
         4,
         {1, 0, 1, 2, 0}},
        {"a video item over an audio row goes on the targets", 100, 6, {2, 0, 0, 2, 0}},
        {"a still over V2", 101, 3, {1, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropWindow f(drop_project(sec(0)));
        f.drop_at(sec(308, 10), 30, row_middle(c.row), [&](EditorCx& cx) {
            on_timeline_media_drop(cx, MediaDrag{"", c.media});
        });
        // Ids 2 to 6 give V1, V2, V3, A1, A2, the order of counts. For the video over V3 this
        // reads 1, 0, 1, 2, 0: A1 has the old clip's sound and the new one's.
        std::vector<std::size_t> counts;
        for (std::uint64_t track = 2; track <= 6; ++track)
            counts.push_back(f.spans_on(track).size());
        EXPECT_EQ(counts, c.counts);
        // The drop lies after 20 s, so the first clip on V1 and on A1 must still be the old one at
        // its full length.
        EXPECT_EQ(f.spans_on(5).front(), std::pair(sec(0), sec(20))) << "the clip's own sound";
        EXPECT_EQ(f.spans_on(2).front(), std::pair(sec(0), sec(20)));
        EXPECT_EQ(f.tab().edits.history.steps().back().label,
                  document::history::StepLabel(ui::AppText::step_add_clip));
    }
}

TEST(TimelineDrop, ADropSnapsItsStartThenItsEndAndWithSnapOffOnlyToTheFrameGrid) {
    // pointer is the time under the mouse and start where the clip must begin. With the still,
    // 149/30 s plus 5 s ends 1 frame before 10 s, so the clip moves to 5 s. With the sound, 62/30
    // s plus 8 s ends 2 frames after 10 s, so it moves back to 2 s. With Snap off, 6021/300 s is
    // frame 602.1 and goes to frame 602.
    struct Case {
        const char* name;
        bool snap;
        Time pointer;
        double scroll;
        std::uint64_t media;
        Time start;
    };
    // The clip on V1 runs from 10 s to 20 s; the pointer's time is already on the frame grid.
    const std::vector<Case> cases{
        {"2 frames after the clip's end", true, sec(602, 30), 15, 101, sec(20)},
        {"1 frame into the clip's end", true, sec(599, 30), 15, 101, sec(20)},
        {"the still's end 1 frame before the clip's start", true, sec(149, 30), 0, 101, sec(5)},
        {"the sound's end 2 frames after the clip's start", true, sec(62, 30), 0, 102, sec(2)},
        {"nothing near", true, sec(35, 2), 15, 101, sec(35, 2)},
        {"Snap off", false, sec(602, 30), 15, 101, sec(602, 30)},
        {"Snap off, between frames", false, sec(6021, 300), 15, 101, sec(602, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropWindow f(drop_project(sec(10)));
        f.set_preferences([&](shell::Preferences& p) { p.snap = c.snap; });
        // The sound goes over A2 and the still over V2, both empty. The drop therefore cuts
        // nothing, and the edges it snaps to are those of clips on other tracks.
        const std::uint64_t row = c.media == 102 ? 6 : 3;
        f.drop_at(c.pointer, c.scroll, row_middle(row), [&](EditorCx& cx) {
            on_timeline_media_drop(cx, MediaDrag{"", c.media});
        });
        ASSERT_EQ(f.spans_on(row).size(), 1u);
        EXPECT_EQ(f.spans_on(row).front().first, c.start);
        EXPECT_FALSE(f.editor().snap_indicator) << "no guide is left after the drop";
    }
}

TEST(TimelineDrop, ATitleCardLandsOnTheVideoRowUnderThePointerOrElseOnAFreeTitleTrack) {
    // track is the id of the track the title must end on, and span its start and end. Over the
    // ruler, 179/30 s plus the title's 4 s ends 1 frame before the clip at 10 s, so the span
    // becomes 6 s to 10 s. V1 is free there too, yet the title goes to V2.
    struct Case {
        const char* name;
        float y;
        Time pointer;
        std::uint64_t track;
        std::pair<Time, Time> span;
    };
    // The clip on V1 runs from 10 s to 20 s; a headline title lasts 4 s.
    const std::vector<Case> cases{
        {"over V1, overwriting the clip's end, snapped to its end",
         row_middle(2),
         sec(599, 30),
         2,
         {sec(20), sec(24)}},
        {"over V1 inside the clip", row_middle(2), sec(12), 2, {sec(12), sec(16)}},
        {"over V3", row_middle(4), sec(1), 4, {sec(1), sec(5)}},
        {"over an audio row, on the free title track V2",
         row_middle(6),
         sec(1),
         3,
         {sec(1), sec(5)}},
        {"over the ruler, its end snapped to the clip's start",
         timeline_origin.y + 10,
         sec(179, 30),
         3,
         {sec(6), sec(10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropWindow f(drop_project(sec(10)));
        // The view starts 2 s before the pointer's time but not before 0, so the pointer lies at
        // most 200 px into the clip area and stays on screen.
        f.drop_at(c.pointer, std::max(c.pointer.seconds() - 2, 0.0), c.y, [&](EditorCx& cx) {
            on_timeline_title_drop(cx, TitleDrag{"Big title", "headline"});
        });
        // The drop leaves just the new title selected, and that is how its id is found.
        ASSERT_EQ(f.tab().edits.selection.clips.size(), 1u);
        const std::uint64_t title = f.tab().edits.selection.clips.front();
        const auto found = document::edit::find_clip_pos(f.sequence().video_tracks,
                                                         f.sequence().audio_tracks, title);
        // Must hold before found is used below; a title that was not placed stops the test here.
        ASSERT_TRUE(found);
        const document::ClipRef clip = document::edit::clip_at(f.sequence(), *found);
        // The position gives an index into the track list, which is turned into the track's id to
        // compare with the case.
        EXPECT_EQ((*f.sequence().video_tracks)[found->track.index]->id, c.track);
        EXPECT_EQ(std::pair(clip.start(), clip.end()), c.span);
        EXPECT_TRUE(std::holds_alternative<document::TitleSource>(clip->source));
        EXPECT_EQ(f.sequence().video_tracks->size(), 3u) << "no new track";
    }
}

TEST(TimelineDrop, APointerOutsideTheTimelinePlacesNothing) {
    MediaWindow f;
    // One pixel above the timeline's top edge, while x alone would be a valid place in the clip
    // area.
    f.w.window->simulate_mouse_move({timeline_origin.x + 300, timeline_origin.y - 1});
    f.run([](EditorCx& cx) { on_timeline_media_drop(cx, MediaDrag{"shot.mov", 100}); });
    EXPECT_EQ(f.track(0).clips.size(), 1u);
    // The history holds one entry before any edit, so a size of 1 means that no step was added.
    EXPECT_EQ(f.tab().edits.history.steps().size(), 1u);
}

}  // namespace
}  // namespace vantor_app::editor
