#include <gtest/gtest.h>

#include <vector>

#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "vantor_app/editor/commands/listener_bodies.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ai::testing::ProjectBuilder;
using base::Time;

pui::ClickEvent click(int count, bool keyboard = false) {
    pui::ClickEvent event;
    event.down.click_count = count;
    event.up.click_count = count;
    event.origin = keyboard ? pui::ClickEvent::Origin::Keyboard : pui::ClickEvent::Origin::Mouse;
    return event;
}

TEST(ListenerBodies, OnlyAMouseDoubleClickOpensAMediaTileInTheSourceMonitor) {
    struct Case {
        const char* name;
        pui::ClickEvent event;
        bool opens;
    };
    const std::vector<Case> cases{
        {"a single click", click(1), false},
        {"a keyboard click", click(2, true), false},
        {"the second click of a double click", click(2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::EditorWindow w;
        w.open(ProjectBuilder().build());
        w.run([&](EditorCx& cx) {
            cx.editor.playback.start_instant = cx.cx.now();
            on_media_item_double_click(cx, 100, c.event);
        });
        const OpenDocument& tab = *w.editor().active_document();
        EXPECT_EQ(tab.source_shown, c.opens);
        EXPECT_EQ(tab.source.has_value(), c.opens);
        EXPECT_EQ(w.editor().playing(), !c.opens);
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
    const std::uint64_t marker = project.timeline.sequences->front()->markers->front()->id;
    testing::EditorWindow w;
    w.open(std::move(project));
    w.run([](EditorCx& cx) { cx.editor.active_document()->edits.selection.clips = {10}; });
    const std::uint64_t views = w.editor().active_document()->view_revision();
    for (int pick = 0; pick < 2; ++pick) {
        w.run([&](EditorCx& cx) {
            cx.editor.active_document()->playhead = Time{1, 1};
            on_marker_row_pick(cx, marker);
        });
        EXPECT_EQ(w.editor().active_document()->playhead, (Time{3, 1}));
    }
    const OpenDocument& tab = *w.editor().active_document();
    EXPECT_EQ(tab.view_revision(), views + 1);
    EXPECT_EQ(tab.edits.selection, (document::history::Selection{{}, marker, {}}));
}

TEST(ListenerBodies, ASourcePatchTagSetsTheTargetOfItsTracksKindOnly) {
    testing::EditorWindow w;
    w.open(ProjectBuilder().build());  // video 2, 3, 4; audio 5, 6
    w.run([](EditorCx& cx) {
        cx.editor.active_document()->target_video_track = 3;
        on_source_patch_pick(cx, 6);
    });
    EXPECT_EQ(w.editor().active_document()->target_video_track, 3u);
    EXPECT_EQ(w.editor().active_document()->target_audio_track, 6u);
    w.run([](EditorCx& cx) { on_source_patch_pick(cx, 4); });
    EXPECT_EQ(w.editor().active_document()->target_video_track, 4u);
    EXPECT_EQ(w.editor().active_document()->target_audio_track, 6u);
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

    const bool shown = w.editor().captions_shown;
    w.run([](EditorCx& cx) { on_captions_track_toggle(cx); });
    EXPECT_EQ(w.editor().captions_shown, !shown);
    w.run([](EditorCx& cx) { on_captions_visible_set(cx, true); });
    EXPECT_TRUE(w.editor().captions_shown);
    w.run([](EditorCx& cx) { on_captions_visible_set(cx, true); });
    EXPECT_TRUE(w.editor().captions_shown);
}

}  // namespace
}  // namespace vantor_app::editor
