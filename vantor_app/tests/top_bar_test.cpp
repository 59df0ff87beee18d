// The top bar: the save state's order, undo and redo with their steps, the export progress
// text and item, the workspace step and which items a bar without a document holds.

#include "vantor_app/editor/views/top_bar.hpp"

#include <gtest/gtest.h>

#include "base/testing/desktop_locale.hpp"
#include "document/history/commit.hpp"
#include "editor_window_fixture.hpp"
#include "panel_dump.hpp"
#include "ui/i18n/language.hpp"
#include "vantor_app/editor/views/view_controls.hpp"

namespace vantor_app::editor {
namespace {

using testing::EditorWindow;
namespace history = document::history;

// A project with one changed step (the sequence renamed) after the opened one.
void commit_rename(OpenDocument& tab, ui::AppText label, history::Instant at) {
    // A project value of its own, so the edit below happens on this copy and reaches the tab only
    // through the commit.
    document::Project project = tab.project();
    // The sequence list and each sequence sit behind shared handles, so both levels go through
    // make_mut before the name may change.
    document::make_mut(document::make_mut(project.timeline.sequences)[0]).name += "!";
    // The tab's current selection is passed back unchanged, so the step differs from the one
    // before it only in the name and the label.
    const history::CommitResult result =
        history::commit_history_step(tab.edits, label, std::move(project), tab.edits.selection, at);
    // A fatal assertion here ends only this helper; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(std::holds_alternative<history::Committed>(result));
}

// One tab is led through the states in turn, and each check builds on what the lines before it
// left set, so the order of the lines matters.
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
        // Back to zero first, because a pending import would hide the edited state that the next
        // check wants to see.
        tab.pending_imports = 0;
        commit_rename(tab, ui::AppText::step_trim, {.seconds = 10, .nanoseconds = 0});
        EXPECT_EQ(save_state_text(tab), "Edited");
        // The journal write at 11 s is later than the edit at 10 s, so the edit counts as kept
        // although the file itself was not saved.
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
        // The label comes from the caller and not from what changed, so a renamed sequence is
        // listed here as a trim.
        commit_rename(tab, ui::AppText::step_trim, {.seconds = 10, .nanoseconds = 0});
        EXPECT_EQ(undo_label(tab), "Undo Trim");
        EXPECT_EQ(redo_label(tab), "Redo");
        // Undoing moves the step to the redo side. The opened project is then the current step and
        // cannot be undone, so the undo label loses its step name.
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
    // The values tell rounding from cutting: 0.996 is 99.6 percent and shows as 100, where cutting
    // would give 99, while 0.4 and 42.49 percent round down to 0 and 42.
    for (const Case c : {Case{0.996, "Exporting 100%"}, Case{0.004, "Exporting 0%"},
                         Case{0.4249, "Exporting 42%"}, Case{0.5, "Exporting 50%"}})
        EXPECT_EQ(export_progress_text(c.fraction), c.text) << c.fraction;
}

// Only a running export shows in the bar, as "Exporting {n}%" in the interface language to the
// eye and to a screen reader, following its progress; a click opens the queue.
TEST(TopBar, ARunningExportShowsItsProgressAndAClickOpensTheQueue) {
    // The desktop locale is German while the interface starts in English, so the English texts
    // below show that the interface language decides, not the locale.
    const base::test::DesktopLocale comma("de_DE.UTF-8");
    EditorWindow w;
    w.window->resize({1400, 800});
    w.open(testing::small_project());
    // Appends an entry with the next free id, then lets the window settle so that a dump taken
    // afterwards shows the new queue.
    const auto add = [&w](ExportJobState state, float progress) {
        w.run([&](EditorCx& cx) {
            ExportQueueEntry entry;
            entry.id = cx.editor.export_queue.next_id++;
            entry.name = "Trip.mp4";
            entry.state = state;
            entry.progress = progress;
            cx.editor.export_queue.entries.push_back(std::move(entry));
            cx.notify();
        });
        w.window->settle();
    };
    // A finished and a waiting entry give no item. They stay in the queue, so the running one
    // added next has to be found behind them.
    add(ExportJobState::Done, 1);
    add(ExportJobState::Waiting, 0);
    EXPECT_EQ(testing::dump_node(w.window->dump(), "export-progress"), nullptr);

    add(ExportJobState::Running, 0.4249f);
    const struct {
        ui::UiLanguage language;
        float progress;
        const char* text;
    } cases[] = {
        {ui::UiLanguage::en, 0.4249f, "Exporting 42%"},
        {ui::UiLanguage::en, 0.5f, "Exporting 50%"},
        {ui::UiLanguage::de, 0.5f, "Exportiere 50 %"},
    };
    // The queue stays the same and only language and progress change, so the item has to follow
    // both. German puts a space before the percent sign.
    for (const auto& c : cases) {
        ui::set_ui_language(c.language);
        w.run([&](EditorCx& cx) {
            // The running entry was added last, which is why back() reaches it.
            cx.editor.export_queue.entries.back().progress = c.progress;
            cx.notify();
        });
        w.window->settle();
        const base::JsonObject* node = testing::dump_node(w.window->dump(), "export-progress");
        ASSERT_NE(node, nullptr) << c.text;
        EXPECT_EQ(testing::dump_text(*node), c.text);
        EXPECT_EQ(platform::ui::dump_accessible_text(node, "label"), c.text);
        EXPECT_EQ(platform::ui::dump_accessible_text(node, "role"), "button");
    }
    // The language is set for the whole process, so it goes back to English for the tests that
    // follow.
    ui::set_ui_language(ui::UiLanguage::en);

    const auto b = testing::dump_bounds(w.window->dump(), "export-progress");
    ASSERT_TRUE(b);
    // The bounds are x, y, width and height, so this is the middle of the item: an x of 100 and a
    // width of 40 give a click at 120.
    w.window->simulate_click({float((*b)[0] + (*b)[2] / 2), float((*b)[1] + (*b)[3] / 2)});
    w.test.run_until_parked();
    w.window->settle();
    EXPECT_NE(testing::dump_node(w.window->dump(), "queue-sheet"), nullptr);
}

TEST(TopBar, WithoutADocumentOnlyTheModeSwitchAndHelpRemain) {
    EditorWindow w;
    w.run([](EditorCx& cx) {
        ui::chrome::TitleBar bar = render_top_bar(cx);
        EXPECT_TRUE(bar.leading.empty());
        EXPECT_FALSE(bar.center);
        // Fatal, because the lines below index into the list.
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
        // Index 7 names no workspace and is expected to end at 0. As 0 is picked just before it,
        // the check holds whether such a pick is ignored or leads back to the first workspace.
        for (const std::size_t index : {1u, 2u, 3u, 0u, 7u}) {
            on_workspace_pick(cx, index);
            EXPECT_EQ(std::size_t(cx.editor.workspace), index == 7 ? 0 : index);
        }
    });
}

}  // namespace
}  // namespace vantor_app::editor
