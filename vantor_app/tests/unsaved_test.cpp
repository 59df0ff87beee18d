/*
 * Checks that unsaved work is asked about before it is lost, when a tab or the window closes. Most
 * tests queue answers, run a command, let pending tasks finish, and then look at the questions
 * asked and the tabs left. A tab counts as settled when it has nothing to ask about, and Don't
 * Save settles it until the next edit. The walk over several tabs asks about each unsettled one in
 * turn and runs its final step after the last answer, while Cancel or a dismissed question ends
 * it. The last test ties these answers to the recovery journal on disk.
 */
#include "vantor_app/editor/documents/unsaved.hpp"

#include <gtest/gtest.h>

#include "document/recovery/recovery_session.hpp"
#include "editor_files_fixture.hpp"
#include "recovery_fixture.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using testing::FilesWindow;
using testing::small_project;

// Positions of the answers in the question. They serve as scripted answers, as arguments to
// answer_unsaved_question and as the number in the id of a drawn button, so all three depend on
// this order.
constexpr std::size_t kSave = 0, kDontSave = 1, kCancel = 2;

TEST(CloseTab, TheCloseButtonAsksOnlyAboutUnsettledTabs) {
    struct Row {
        const char* name;
        bool edited;
        // An empty optional stands for a question dismissed without an answer, which must count as
        // Cancel.
        std::vector<std::optional<std::size_t>> answers;
        bool closed;
        std::size_t asked;
    };
    const Row rows[] = {
        {"a clean tab closes at once", false, {}, true, 0},
        {"Cancel keeps it open and edited", true, {kCancel}, false, 1},
        {"a dismissed question keeps it", true, {std::nullopt}, false, 1},
        {"Don't Save closes it", true, {kDontSave}, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FilesWindow f;
        const DocumentId id = f.w.open(small_project(), "Film.vproj");
        if (row.edited) f.edit(id);
        f.answers.assign(row.answers.begin(), row.answers.end());
        f.w.run([&](EditorCx& cx) { close_tab_asking(cx, id); });
        // The answer arrives in a later task, so the tab is checked after pending work has run.
        f.w.test.run_until_parked();
        EXPECT_EQ(f.tab(id) == nullptr, row.closed);
        ASSERT_EQ(f.questions.size(), row.asked);
        if (row.asked) {
            EXPECT_EQ(f.questions[0], "Save the changes to “Film.vproj”?");
        }
        if (!row.closed) {
            // A tab that stays open must still be unsettled, or the next close would drop the edit
            // without asking.
            EXPECT_FALSE(f.tab(id)->settled());
        }
    }
}

// The question is drawn in the window and answered by a click after other tabs closed: the
// answer finds its tab by document id, never by the place the tab had when it was asked.
TEST(CloseTab, TheAnswerClosesTheTabItAskedAboutWhereverTheTabsMoved) {
    struct Row {
        const char* name;
        std::size_t closed_meanwhile;  // index among A, B, C
        std::vector<std::string> left;
    };
    // The tab asked about, B, sits at place 1. In both rows that place belongs to C by the time of
    // the click, so an answer that kept the place would close C.
    const Row rows[] = {
        {"an earlier tab closed, the asked one moved down", 0, {"C.vproj"}},
        {"the asked tab closed meanwhile", 1, {"A.vproj", "C.vproj"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FilesWindow f;
        // Takes away the scripted answers, so the question stays open on screen while other tabs
        // close.
        f.w.test.platform().set_prompt_responder({});
        f.w.open(small_project(), "A.vproj");
        const DocumentId b = f.w.open(small_project(), "B.vproj");
        f.w.open(small_project(), "C.vproj");
        f.edit(b);
        f.w.run([&](EditorCx& cx) { close_tab_asking(cx, b); });
        f.w.test.run_until_parked();
        f.w.window->settle();
        ASSERT_TRUE(pui::find_dump_node(f.w.window->dump(), "kit-root/kit-prompt"));
        f.w.run([&](EditorCx& cx) { close_tab(cx, row.closed_meanwhile); });
        // Draws the window again after the tab has gone, so the click meets the current layout.
        f.w.window->settle();
        f.w.window->simulate_click("kit-root/kit-prompt/kit-prompt-card/kit-prompt-answer-" +
                                   std::to_string(kDontSave));
        f.w.test.run_until_parked();
        std::vector<std::string> left;
        for (const OpenDocument& tab : f.w.editor().tabs) left.push_back(tab.name);
        EXPECT_EQ(left, row.left);
    }
}

TEST(CloseTab, SaveOnANeverSavedProjectClosesOnlyAfterTheSave) {
    FilesWindow f;
    const DocumentId id = f.w.open(small_project(), "Untitled");
    f.edit(id);
    // One answer for each of the two attempts to close: the first ends in a cancelled panel, the
    // second in a save.
    f.answers = {kSave, kSave};
    f.w.run([&](EditorCx& cx) { close_tab_asking(cx, id); });
    f.w.test.run_until_parked();
    ASSERT_EQ(f.w.test.platform().new_path_panels().size(), 1u);
    // A cancelled panel leaves the tab open.
    f.choose_new_path(std::nullopt);
    ASSERT_TRUE(f.tab(id));
    f.w.run([&](EditorCx& cx) { close_tab_asking(cx, id); });
    f.w.test.run_until_parked();
    // Choosing Save is not enough to close the tab: it stays while the panel waits for a path, so
    // a cancelled or failed save cannot lose the work.
    EXPECT_TRUE(f.tab(id));
    f.choose_new_path(f.data.scratch() / "Film");
    EXPECT_FALSE(f.tab(id));
    // The chosen name had no extension, and the save added .vproj to it.
    EXPECT_TRUE(fs::is_regular_file(f.data.scratch() / "Film.vproj"));
}

TEST(CloseTab, DontSaveHoldsOnlyUntilTheNextEdit) {
    FilesWindow f;
    const DocumentId id = f.w.open(small_project());
    f.edit(id);
    // Answers directly, with no question drawn and an empty follow-up, so the tab stays open and
    // only its settled state changes.
    f.w.run([&](EditorCx& cx) { answer_unsaved_question(cx, kDontSave, id, {}); });
    EXPECT_TRUE(f.tab(id)->settled());
    EXPECT_FALSE(f.tab(id)->autosave.journal);
    f.edit(id);
    EXPECT_FALSE(f.tab(id)->settled());
    f.answers = {kDontSave};
    f.w.run([&](EditorCx& cx) { close_tab_asking(cx, id); });
    f.w.test.run_until_parked();
    // Only the close after the second edit asked. The earlier Don't Save did not carry over to the
    // new edit.
    EXPECT_EQ(f.questions.size(), 1u);
    EXPECT_FALSE(f.tab(id));
}

TEST(UnsavedWalk, AsksAboutEachUnsettledTabInTurn) {
    struct Row {
        const char* name;
        std::vector<std::optional<std::size_t>> answers;
        std::size_t asked;
        bool finished;
    };
    // Only B and C are edited, so A is never asked about. "Cancel at the third" therefore means
    // the second question, the one about C.
    const Row rows[] = {
        {"both declined", {kDontSave, kDontSave}, 2, true},
        {"Cancel at the third", {kDontSave, kCancel}, 2, false},
        {"Cancel at the second", {kCancel}, 1, false},
        {"dismissed", {std::nullopt}, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FilesWindow f;
        f.w.open(small_project("A"), "A");
        const DocumentId b = f.w.open(small_project("B"), "B");
        const DocumentId c = f.w.open(small_project("C"), "C");
        f.edit(b);
        f.edit(c);
        // Puts A in view. C was opened last, and the check below needs a start from which moving
        // to B can be seen.
        f.w.run([&](EditorCx& cx) { activate_tab(cx, 0); });
        f.answers.assign(row.answers.begin(), row.answers.end());
        bool finished = false;
        std::vector<std::optional<std::size_t>> in_view;
        f.w.run([&](EditorCx& cx) {
            confirm_unsaved_then(cx, {}, [&](EditorCx&) { finished = true; });
            // Read in the same call, before any answer is handled, so it shows the tab in view
            // while the first question is open.
            in_view.push_back(cx.editor.active_tab);
        });
        f.w.test.run_until_parked();
        // Stops the row here if the count is wrong, since the lines below index into the
        // questions.
        ASSERT_EQ(f.questions.size(), row.asked);
        EXPECT_EQ(f.questions[0], "Save the changes to “B”?");
        if (row.asked > 1) {
            EXPECT_EQ(f.questions[1], "Save the changes to “C”?");
        }
        EXPECT_EQ(in_view[0], 1u) << "the first unsettled tab comes into view";
        EXPECT_EQ(finished, row.finished);
        EXPECT_EQ(f.w.editor().tabs.size(), 3u) << "the walk closes nothing itself";
    }
}

TEST(UnsavedWalk, WithEverythingSettledTheFinalStepRunsAtOnce) {
    FilesWindow f;
    f.w.open(small_project());
    bool finished = false;
    f.w.run(
        [&](EditorCx& cx) { confirm_unsaved_then(cx, {}, [&](EditorCx&) { finished = true; }); });
    // No pending work is run before this check, so the final step has to run inside the call
    // itself.
    EXPECT_TRUE(finished);
    EXPECT_TRUE(f.questions.empty());
}

TEST(UnsavedWalk, ClosingTheWindowWithAnEditedTabAsksFirst) {
    FilesWindow f;
    const DocumentId id = f.w.open(small_project());
    f.edit(id);
    // The first press is answered with Cancel and must leave the window open. The second, with
    // Don't Save, lets it close.
    f.answers = {kCancel, kDontSave};
    f.w.window->platform_window().press_close();
    f.w.test.run_until_parked();
    EXPECT_EQ(f.questions.size(), 1u);
    EXPECT_FALSE(f.w.window->platform_window().closed());
    f.w.window->platform_window().press_close();
    f.w.test.run_until_parked();
    EXPECT_EQ(f.questions.size(), 2u);
    // Asks the platform which windows are open rather than the window that has just closed.
    EXPECT_TRUE(f.w.test.platform().opened_windows().empty());
}

TEST(CloseTab, TheTabInViewFollowsTheClosedOne) {
    struct Row {
        const char* name;
        std::size_t active;
        std::size_t closed;
        std::optional<std::size_t> active_after;
        std::vector<std::string> left;
    };
    // When the tab in view closes, the one to its right takes its place, or the one to its left if
    // it was the last. When another tab closes, the same tab stays in view: with C at place 2,
    // closing A moves it to place 1.
    const Row rows[] = {
        {"the middle one in view", 1, 1, 1, {"A", "C"}},
        {"the last one in view", 2, 2, 1, {"A", "B"}},
        {"one left of the one in view", 2, 0, 1, {"B", "C"}},
        {"one right of the one in view", 0, 2, 0, {"A", "B"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FilesWindow f;
        for (const char* name : {"A", "B", "C"}) f.w.open(small_project(name), name);
        f.w.run([&](EditorCx& cx) {
            activate_tab(cx, row.active);
            close_tab(cx, row.closed);
        });
        EXPECT_EQ(f.w.editor().active_tab, row.active_after);
        std::vector<std::string> left;
        for (const OpenDocument& tab : f.w.editor().tabs) left.push_back(tab.name);
        EXPECT_EQ(left, row.left);
    }
    FilesWindow f;
    const DocumentId only = f.w.open(small_project());
    f.w.run([&](EditorCx& cx) { close_tab(cx, 0); });
    // With no tabs left there is no active index, so code that reads active_tab has to allow for
    // an empty value.
    EXPECT_FALSE(f.w.editor().active_tab);
    // The list is empty again, yet the id goes up by one. Recovery folders are named after the id,
    // so a repeated one could lead to another document's journal.
    EXPECT_EQ(f.w.open(small_project()), only + 1) << "ids are never given twice";
}

// Each way of settling a tab for good removes its recovery slot; Cancel keeps it.
TEST(RecoverySlot, GoesWithDontSaveACleanSaveAndAClosedTab) {
    // The rows below read the session's folder through a pointer, so the test stops here if no
    // session could be set up.
    ASSERT_FALSE(testing::fresh_recovery_session().empty());
    struct Row {
        const char* name;
        // A plain function pointer, so the lambdas in the rows capture nothing and are handed the
        // window and the id.
        void (*settle)(testing::FilesWindow&, DocumentId);
        bool kept;
    };
    const Row rows[] = {
        {"Cancel",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) { answer_unsaved_question(cx, kCancel, id, {}); });
         },
         true},
        {"Don't Save",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) { answer_unsaved_question(cx, kDontSave, id, {}); });
         },
         false},
        {"a save",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) { answer_unsaved_question(cx, kSave, id, {}); });
             // The project was never saved, so the Save answer only opens the panel. The save is
             // done, and the journal removed, once a path is chosen.
             f.choose_new_path(f.data.scratch() / "Film");
         },
         false},
        {"closing",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) { close_tab(cx, *cx.editor.tab_index(id)); });
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FilesWindow f;
        const DocumentId id = f.w.open(small_project(), "Untitled");
        f.edit(id);
        // Writes the journal at once, so the test does not depend on when an autosave would happen
        // by itself.
        f.w.run([&](EditorCx& cx) { cx.write_autosave(*cx.editor.tab_index(id)); });
        const fs::path journal =
            document::recovery_session()->folder() / (std::to_string(id) + ".journal");
        // The journal must exist before the tab is settled, or its absence afterwards would prove
        // nothing.
        ASSERT_TRUE(fs::is_directory(journal));
        row.settle(f, id);
        EXPECT_EQ(fs::exists(journal), row.kept);
        // After closing there is no tab to look at. Otherwise the tab's own journal handle must
        // agree with the disk, so that it does not go on holding a folder that was removed.
        if (const OpenDocument* tab = f.tab(id)) {
            EXPECT_EQ(tab->autosave.journal.has_value(), row.kept);
        }
    }
}

}  // namespace
}  // namespace vantor_app::editor
