// The top bar: the save state's order, undo and redo with their steps, the export progress
// text, the workspace step and which items a bar without a document holds.

#include "vantor_app/editor/top_bar.hpp"

#include <gtest/gtest.h>

#include "document/history/commit.hpp"
#include "editor_window_fixture.hpp"
#include "vantor_app/editor/view_controls.hpp"

namespace vantor_app::editor {
namespace {

using testing::EditorWindow;
namespace history = document::history;

// A project with one changed step (the sequence renamed) after the opened one.
void commit_rename(OpenDocument& tab, ui::AppText label, history::Instant at) {
    document::Project project = tab.project();
    document::make_mut(document::make_mut(project.timeline.sequences)[0]).name += "!";
    const history::CommitResult result =
        history::commit_history_step(tab.edits, label, std::move(project), tab.edits.selection, at);
    ASSERT_TRUE(std::holds_alternative<history::Committed>(result));
}

TEST(TopBar, TheSaveStateTakesTheFirstRuleThatApplies) {
    EditorWindow w;
    w.open(testing::small_project());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        EXPECT_EQ(save_state_text(tab), "Not saved yet");
        tab.path = "/films/trip.lumora";
        EXPECT_EQ(save_state_text(tab), "Saved");
        tab.pending_imports = 2;
        EXPECT_EQ(save_state_text(tab), "Importing…");
        tab.pending_imports = 0;
        commit_rename(tab, ui::AppText::step_trim, {.seconds = 10, .nanoseconds = 0});
        EXPECT_EQ(save_state_text(tab), "Edited");
        tab.autosave.last_journal_write = history::Instant{.seconds = 11, .nanoseconds = 0};
        EXPECT_EQ(save_state_text(tab), "Edited, kept safe");
        tab.pending_imports = 1;
        EXPECT_EQ(save_state_text(tab), "Importing…") << "importing comes first";
    });
}

TEST(TopBar, UndoAndRedoNameTheirSteps) {
    EditorWindow w;
    w.open(testing::small_project());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        EXPECT_EQ(undo_label(tab), "Undo");
        EXPECT_EQ(redo_label(tab), "Redo");
        commit_rename(tab, ui::AppText::step_trim, {.seconds = 10, .nanoseconds = 0});
        EXPECT_EQ(undo_label(tab), "Undo Trim");
        EXPECT_EQ(redo_label(tab), "Redo");
        ASSERT_TRUE(history::undo_edit(tab.edits, {.seconds = 11, .nanoseconds = 0}));
        EXPECT_EQ(undo_label(tab), "Undo");
        EXPECT_EQ(redo_label(tab), "Redo Trim");
    });
}

TEST(TopBar, ExportProgressIsAWholePercentage) {
    struct Case {
        double fraction;
        const char* text;
    };
    for (const Case c : {Case{0.996, "Exporting 100%"}, Case{0.004, "Exporting 0%"},
                         Case{0.4249, "Exporting 42%"}, Case{0.5, "Exporting 50%"}})
        EXPECT_EQ(export_progress_text(c.fraction), c.text) << c.fraction;
}

TEST(TopBar, WithoutADocumentOnlyTheModeSwitchAndHelpRemain) {
    EditorWindow w;
    w.run([](EditorCx& cx) {
        ui::chrome::TitleBar bar = render_top_bar(cx);
        EXPECT_TRUE(bar.leading.empty());
        EXPECT_FALSE(bar.center);
        ASSERT_EQ(bar.trailing.size(), 2u) << "no AI Connect session here";
        EXPECT_EQ(bar.trailing[0].entry->id, "mode-switch-menu");
        EXPECT_EQ(bar.trailing[0].entry->label, "Advanced");
        EXPECT_EQ(bar.trailing[1].entry->id, "help-menu");
    });
    w.open(testing::small_project());
    w.run([](EditorCx& cx) {
        ui::chrome::TitleBar bar = render_top_bar(cx);
        EXPECT_EQ(bar.leading.size(), 5u);
        EXPECT_TRUE(bar.center);
        ASSERT_EQ(bar.trailing.size(), 3u);
        EXPECT_EQ(bar.trailing[2].entry->id, "export-menu");
        for (const std::size_t index : {1u, 2u, 3u, 0u, 7u}) {
            on_workspace_pick(cx, index);
            EXPECT_EQ(std::size_t(cx.editor.workspace), index == 7 ? 0 : index);
        }
    });
}

}  // namespace
}  // namespace vantor_app::editor
