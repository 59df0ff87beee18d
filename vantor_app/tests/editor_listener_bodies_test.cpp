/*
 * Checks what the editor's clickable parts do to the editor's state, from two sides. Some tests
 * call the on_ functions directly inside a window's run, with ids and values of their own choice.
 * Others send clicks or keys to elements by their ids, so they also cover the way from the element
 * to its function. In both, the state to be changed is set up first, the input follows, and the
 * active document or the editor is then read back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "editor_key_probe.hpp"
#include "editor_window_fixture.hpp"
#include "panel_dump.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/listener_bodies.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ai::testing::ProjectBuilder;
using base::Time;

// A media tile opens in the source monitor only on the later clicks of a mouse double click: the
// item from its start without In and Out, playback stopped. A keyboard click (Space) does not.
TEST(ListenerBodies, OnlyAMouseDoubleClickOpensAMediaTileInTheSourceMonitor) {
    // act sends the input to a window that is already playing; opens says whether the source
    // monitor must then show the tile's item. Playback is expected to be the exact opposite of
    // opens.
    struct Case {
        const char* name;
        std::function<void(testing::CommandWindow&)> act;
        bool opens;
    };
    // Makes an act that clicks the tile's centre count times. The inner lambda returns nothing
    // because ASSERT_TRUE leaves it with a plain return; the loop over the cases goes on after
    // such a failure.
    const auto clicks = [](int count) {
        return [count](testing::CommandWindow& f) {
            const auto tile = testing::dump_bounds(f.w.window->dump(), "media-100");
            ASSERT_TRUE(tile);
            // The dumped bounds are left, top, width and height, so the centre is left + width / 2
            // and top + height / 2.
            const pui::Point centre{float((*tile)[0] + (*tile)[2] / 2),
                                    float((*tile)[1] + (*tile)[3] / 2)};
            // The clicks follow each other at one point with nothing in between, so that they
            // count as one double or triple click. Settling comes only after the last.
            for (int i = 0; i < count; ++i) f.w.window->simulate_click(centre);
        };
    };
    const std::vector<Case> cases{
        {"a single click", clicks(1), false},
        {"a double click", clicks(2), true},
        {"a triple click", clicks(3), true},
        {"a keyboard click",
         [](testing::CommandWindow& f) {
             // The keyboard case needs the program's key bindings and a focus to start from: from
             // the root, Tab walks to the tile, and Space then clicks it.
             testing::bind_as_the_bootstrap_does(f.w.app());
             f.w.window->window().focus(f.editor().root_focus);
             ASSERT_TRUE(testing::tab_to(*f.w.window, "media-100"));
             ASSERT_TRUE(f.w.window->simulate_keystrokes("space"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::CommandWindow f;
        // Playback runs before the input, so a click that must not open the item is also seen to
        // leave playback alone.
        f.run([&](EditorCx& cx) { cx.editor.playback.start_instant = cx.cx.now(); });
        f.w.window->settle();
        c.act(f);
        f.w.window->settle();
        const OpenDocument& tab = f.tab();
        EXPECT_EQ(tab.source_shown, c.opens);
        EXPECT_EQ(tab.source.has_value(), c.opens);
        EXPECT_EQ(f.editor().playing(), !c.opens);
        if (c.opens) {
            EXPECT_EQ(tab.source->media, 100u);
            EXPECT_FALSE(tab.source->in);
            EXPECT_FALSE(tab.source->out);
            EXPECT_EQ(tab.source->position, Time{});
        }
    }
}

TEST(ListenerBodies, AMarkerRowSeeksEachTimeButSelectsTheMarkerOnce) {
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{5, 1});
    b.marker(Time{3, 1}, "Here");
    document::Project project = b.build();
    // The builder gives the marker its id, so it is read here, before the project is moved into
    // the window.
    const std::uint64_t marker = project.timeline.sequences->front()->markers->front()->id;
    testing::EditorWindow w;
    w.open(std::move(project));
    // A selected clip gives the first pick something to replace. The revision is read after this,
    // so the setup does not count.
    w.run([](EditorCx& cx) { cx.editor.active_document()->edits.selection.clips = {10}; });
    const std::uint64_t views = w.editor().active_document()->view_revision();
    // The playhead goes back to 1 s before each pick, so the second pick must seek to 3 s again
    // although the marker is already selected.
    for (int pick = 0; pick < 2; ++pick) {
        w.run([&](EditorCx& cx) {
            cx.editor.active_document()->playhead = Time{1, 1};
            on_marker_row_pick(cx, marker);
        });
        EXPECT_EQ(w.editor().active_document()->playhead, (Time{3, 1}));
    }
    const OpenDocument& tab = *w.editor().active_document();
    // Two picks add one revision: the first changes the selection, the second finds it as it
    // should be, and moving the playhead does not count.
    EXPECT_EQ(tab.view_revision(), views + 1);
    EXPECT_EQ(tab.edits.selection, (document::history::Selection{{}, marker, {}}));
}

TEST(ListenerBodies, ASourcePatchTagSetsTheTargetOfItsTracksKindOnly) {
    testing::EditorWindow w;
    w.open(ProjectBuilder().build());  // video 2, 3, 4; audio 5, 6
    // Track 6 is a sound track, so the sound target becomes 6 and the video target stays at 3; the
    // pick of track 4 below does the reverse.
    w.run([](EditorCx& cx) {
        cx.editor.active_document()->target_video_track = 3;
        on_source_patch_pick(cx, 6);
    });
    EXPECT_EQ(w.editor().active_document()->target_video_track, 3u);
    EXPECT_EQ(w.editor().active_document()->target_audio_track, 6u);
    w.run([](EditorCx& cx) { on_source_patch_pick(cx, 4); });
    EXPECT_EQ(w.editor().active_document()->target_video_track, 4u);
    EXPECT_EQ(w.editor().active_document()->target_audio_track, 6u);
    // No track has the id 99, and such a pick leaves the target as it was.
    w.run([](EditorCx& cx) { on_source_patch_pick(cx, 99); });
    EXPECT_EQ(w.editor().active_document()->target_video_track, 4u);
}

TEST(ListenerBodies, BinsAndCaptionSwitches) {
    testing::EditorWindow w;
    w.open(ProjectBuilder().build());
    w.run([](EditorCx& cx) { on_media_bin_pick(cx, 7); });
    EXPECT_EQ(w.editor().active_document()->open_bin, 7u);
    w.run([](EditorCx& cx) { on_media_bin_all(cx); });
    EXPECT_FALSE(w.editor().active_document()->open_bin);

    // The toggle is compared with the value found, so the check holds whatever the editor starts
    // with. The setter is called twice with true to show that it sets the value and does not flip
    // it.
    const bool shown = w.editor().captions_shown;
    w.run([](EditorCx& cx) { on_captions_track_toggle(cx); });
    EXPECT_EQ(w.editor().captions_shown, !shown);
    w.run([](EditorCx& cx) { on_captions_visible_set(cx, true); });
    EXPECT_TRUE(w.editor().captions_shown);
    w.run([](EditorCx& cx) { on_captions_visible_set(cx, true); });
    EXPECT_TRUE(w.editor().captions_shown);
}

// The elements run these bodies: a track's tag sets its kind's target, the folder rows pick a
// folder and All, the captions row's eye flips the captions, a tab of the left panel's row
// shows its tab.
TEST(ListenerBodies, TheElementsInTheWindowRunTheirBodies) {
    ProjectBuilder b;  // video 2, 3, 4; audio 5, 6
    b.sequence().captions =
        document::captions_to_shared_list({{Time{1}, Time{2}, "Hello", std::nullopt}});
    document::Project project = b.build();
    project.bins.push_back({7, "Shots", {}});
    testing::CommandWindow f(std::move(project));
    ui::set_advanced_mode(true, f.w.app());
    // The targets start on tracks 2 and 6 while the clicks go to 3 and 5, so each click has a
    // change to make. The fields are written directly, hence the notify to have the window drawn
    // anew.
    f.run([](EditorCx& cx) {
        cx.editor.active_document()->target_video_track = 2;
        cx.editor.active_document()->target_audio_track = 6;
        cx.notify();
    });
    f.click("track-tag-3");
    EXPECT_EQ(f.tab().target_video_track, 3u);
    EXPECT_EQ(f.tab().target_audio_track, 6u);
    // The sound rows below the fold.
    f.run([](EditorCx& cx) {
        cx.editor.active_document()->vertical_scroll = 400;
        cx.notify();
    });
    f.click("track-tag-5");
    EXPECT_EQ(f.tab().target_audio_track, 5u);
    EXPECT_EQ(f.tab().target_video_track, 3u);

    f.click("bin-7");
    EXPECT_EQ(f.tab().open_bin, 7u);
    // The row with id 0 stands for All: it clears open_bin and does not store 0.
    f.click("bin-0");
    EXPECT_FALSE(f.tab().open_bin);

    f.run([](EditorCx& cx) {
        cx.editor.active_document()->vertical_scroll = 0;
        cx.notify();
    });
    const bool shown = f.editor().captions_shown;
    f.click("captions-show");
    EXPECT_EQ(f.editor().captions_shown, !shown);
    f.click("captions-show");
    EXPECT_EQ(f.editor().captions_shown, shown);

    // The number after the slash is the tab's position in the row, the same number left_panel_tab
    // then holds.
    f.click("left-tabs/2");
    EXPECT_EQ(f.editor().left_panel_tab, 2);
}

}  // namespace
}  // namespace vantor_app::editor
