/*
 * Checks the state an editor starts in and the moments when that state changes: opening tabs,
 * changing a preference, creating the monitor without a GPU and asking the window to close. Tests
 * that need a document open one through EditorWindow, change the editor inside w.run and read the
 * result through w.editor(). The GPU tests start their log capture before the monitor is created,
 * since the warning is part of what they check. The closing test puts a counter in place of the
 * document commands, so a question about unsaved work becomes a number.
 */
#include <gtest/gtest.h>

#include "base/testing/log_capture.hpp"
#include "editor_window_fixture.hpp"
#include "shell/preference_updates.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/monitor_canvas.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using testing::EditorWindow;
using testing::small_project;

TEST(EditorConstruction, AFreshEditorStartsEmpty) {
    shell::RecentFiles recent{{"/projects/a.vproj"}};
    EditorWindow w(recent);
    const Editor& e = w.editor();
    EXPECT_FALSE(e.active_tab);
    EXPECT_TRUE(e.tabs.empty());
    EXPECT_EQ(e.tool, EditorTool::Select);
    EXPECT_EQ(e.workspace, EditorWorkspace::Edit);
    EXPECT_EQ(e.left_panel_tab, 0);
    EXPECT_EQ(e.media_kind_filter, 255);
    EXPECT_TRUE(e.captions_shown);
    EXPECT_FALSE(e.loop);
    EXPECT_FALSE(e.safe_areas);
    EXPECT_FALSE(e.playing());
    EXPECT_FALSE(e.toast_owner);
    EXPECT_EQ(e.next_document_id, 1u);
    EXPECT_EQ(e.export_queue.next_id, 1u);
    EXPECT_TRUE(e.export_queue.entries.empty());
    EXPECT_EQ(e.recent_files, recent);
    EXPECT_TRUE(e.jobs && e.job_sender && e.job_events);
    EXPECT_TRUE(e.tour);
    EXPECT_FALSE(e.frame_view.latest_frame());
    EXPECT_EQ(e.tasks.size(), 1u) << "the tick task";
}

// After the erase one tab is left, the one with id 2. An id taken from the number of tabs would be
// 2 again and clash with it; next_document_id gives 3.
TEST(EditorConstruction, DocumentIdsAreNeverReused) {
    EditorWindow w;
    EXPECT_EQ(w.open(small_project()), 1u);
    EXPECT_EQ(w.open(small_project()), 2u);
    w.run([](EditorCx& cx) {
        cx.editor.tabs.erase(cx.editor.tabs.begin());
        // The second open left active_tab at 1, which is past the end once the first tab is
        // erased, so the index is moved to the remaining tab by hand.
        cx.editor.active_tab = 0;
    });
    EXPECT_EQ(w.open(small_project()), 3u);
}

TEST(EditorConstruction, AnAddedTabComesIntoViewAimedAtTheFirstTracks) {
    EditorWindow w;
    w.open(small_project(), "One");
    w.run([](EditorCx& cx) { cx.editor.frame_view.present(nullptr, 4, 4); });
    const DocumentId second = w.open(small_project(), "Two");
    const Editor& e = w.editor();
    // active_tab is a position in tabs and starts at 0, while document ids start at 1: the second
    // tab is at index 1 and has id 2.
    ASSERT_EQ(e.active_tab, 1u);
    const OpenDocument& tab = e.tabs[1];
    EXPECT_EQ(tab.document_id, second);
    EXPECT_EQ(tab.target_video_track, 2u);
    EXPECT_EQ(tab.target_audio_track, 4u);
    EXPECT_TRUE(tab.clean());
    // Opening a project already counts as revision 1, and the tab is clean at that revision.
    EXPECT_EQ(tab.revision(), 1u);
    EXPECT_EQ(tab.view_revision(), 1u);
    EXPECT_FALSE(e.frame_view.latest_frame()) << "the monitor empties";
    EXPECT_TRUE(tab.media_cache);
}

TEST(EditorConstruction, ChangingAPreferenceRebuildsTheMenusAndDrawsAgain) {
    EditorWindow w;
    w.window->settle();
    // Counts notifications from the editor entity, not painted frames. Observation starts after
    // the window has settled, so the first drawing is not counted.
    int draws = 0;
    auto counter = w.app().observe(*w.global().editor.upgrade(), [&](auto, pui::App&) {
        ++draws;
        return true;
    });
    shell::Preferences next = shell::Preferences::global_or_default(w.app());
    // The value is flipped, not set, so the preference really changes whatever its default is.
    next.reduce_motion = !next.reduce_motion;
    shell::update_preferences(shell::installed_preferences(w.app()),
                              std::make_shared<shell::Preferences>(next), w.app());
    w.test.run_until_parked();
    // One change may notify the editor more than once, so only a lower bound is checked.
    EXPECT_GE(draws, 1);
}

TEST(EditorConstruction, WithoutAGpuTheMonitorWarnsOnceAndOpensEmpty) {
    struct Row {
        // The errors are built by hand, so each row gives the same result whether or not the
        // machine has a graphics adapter.
        std::expected<gpu::GpuDevice, gpu::GpuError> device;
        const char* reason;
    };
    const Row rows[] = {
        {std::unexpected(gpu::GpuError::turned_off()), "the GPU is turned off (CANVAS_GPU=off)"},
        {std::unexpected(gpu::GpuError::no_adapter("none")), "no graphics adapter: none"},
        {std::unexpected(gpu::GpuError::device_failed("oom")), "graphics device failed: oom"},
    };
    for (const Row& row : rows) {
        // Each row has its own capture; with one shared by the loop, the second row would find two
        // records where one is expected.
        base::test::LogCapture log;
        gpu_view::FrameView view;
        const MonitorCanvas monitor = create_monitor_canvas(view, row.device);
        EXPECT_EQ(monitor.no_gpu_reason, row.reason);
        EXPECT_TRUE(monitor.canvas);
        const auto records = log.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, spdlog::level::warn);
        EXPECT_EQ(records[0].target, "canvas::surface");
        EXPECT_EQ(records[0].text, std::string("canvas: no GPU, nothing to draw: ") + row.reason);
    }
}

TEST(EditorConstruction, TheProcessDeviceTurnedOffGivesOneWarningForTheEditor) {
    // Set before the window is built, because building it is what creates the monitor and logs the
    // warning.
    setenv("CANVAS_GPU", "off", 1);
    base::test::LogCapture log;
    EditorWindow w;
    int warnings = 0;
    // Building a whole editor window may log other things, so only this exact text is counted.
    for (const auto& record : log.records())
        if (record.text ==
            "canvas: no GPU, nothing to draw: the GPU is turned off (CANVAS_GPU=off)")
            ++warnings;
    // Cleared before the skip below, which returns from the test and would otherwise leave the GPU
    // turned off for later tests in the process.
    unsetenv("CANVAS_GPU");
    // The device belongs to the process. If an earlier test already made it, the variable came too
    // late and no warning is due.
    if (gpu::gpu_device().has_value()) GTEST_SKIP() << "the process made its device earlier";
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(w.editor().frame_view.latest_frame());
}

// A settled tab need not be clean: the commit makes it neither, and marking that revision as
// thrown away settles it again without a save.
TEST(EditorConstruction, SettlingFollowsTheSavedStepAndTheDeclinedRevision) {
    EditorWindow w;
    w.open(small_project());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = cx.editor.tabs[0];
        EXPECT_TRUE(tab.settled());
        document::Project edited = tab.project();
        // Raising the next id is enough to make the project differ from the saved one, with no
        // clip touched.
        edited.timeline.next_id += 1;
        document::history::commit_history_step(tab.edits, ui::AppText{}, edited, {}, cx.now());
        EXPECT_FALSE(tab.clean());
        EXPECT_FALSE(tab.settled());
        // The mark holds a revision number, not a flag, so it speaks for this one state of the
        // document.
        tab.autosave.thrown_away_edit = tab.revision();
        EXPECT_TRUE(tab.settled());
        EXPECT_EQ(tab.declined_revision(), tab.revision());
    });
}

}  // namespace
}  // namespace vantor_app::editor

namespace vantor_app::editor {
namespace {

// Counts the questions and leaves them unanswered.
struct CountingCommands final : DocumentCommands {
    int questions = 0;
    void open_path(EditorCx&, const std::filesystem::path&) override {}
    void open_demo(EditorCx&) override {}
    // The continuation is dropped without being called, so a close that waits for the answer never
    // goes on and the window stays open.
    void confirm_unsaved_then(EditorCx&, std::vector<DocumentId>, EditorThen) override {
        ++questions;
    }
    void close_tab_asking(EditorCx&, DocumentId) override {}
};

// An unmodified tab gives a closed window and 0 questions; a modified one gives an open window and
// exactly 1 question.
TEST(EditorConstruction, TheWindowClosesAtOnceOnlyWhenEveryTabIsSettled) {
    for (const bool modified : {false, true}) {
        EditorWindow w;
        // The test keeps its own shared pointer beside the one in the global, so the count can
        // still be read after the window has closed.
        auto commands = std::make_shared<CountingCommands>();
        w.app().set_global(DocumentCommandsGlobal{commands});
        w.open(small_project());
        if (modified)
            w.run([](EditorCx& cx) {
                document::Project edited = cx.editor.tabs[0].project();
                edited.timeline.next_id += 1;
                document::history::commit_history_step(cx.editor.tabs[0].edits, ui::AppText{},
                                                       edited, {}, cx.now());
            });
        w.window->window().request_close();
        w.test.run_until_parked();
        EXPECT_EQ(w.window->is_open(), modified);
        EXPECT_EQ(commands->questions, modified ? 1 : 0);
    }
}

}  // namespace
}  // namespace vantor_app::editor
