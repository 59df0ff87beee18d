// Quitting and closing through the editor on a test window: Ctrl+Q and Ctrl+W as the shell binds
// them, the unsaved questions answered as scripted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_files_fixture.hpp"
#include "shell/actions.hpp"
#include "shell/menus/app_menus.hpp"
#include "shell/windowed/shell_run.hpp"
#include "vantor_app/editor/documents/quit.hpp"
#include "vantor_app/editor/window/keymap.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using testing::FilesWindow;
using testing::small_project;

// Positions of the buttons in the unsaved question, used as scripted answers. A question dismissed
// without a button is scripted as std::nullopt instead.
constexpr std::size_t kSave = 0, kDontSave = 1, kCancel = 2;

// The shell's keys and its app-wide Quit, and the editor's keys.
void bind_as_the_shell_does(FilesWindow& f) {
    pui::App& app = f.w.app();
    app.bind_keys(shell::shell_key_bindings());
    app.bind_keys(install_editor_keymap());
    // The handler only queues the quit, so it runs after the key's dispatch has ended and not
    // inside it. A test therefore has to run the app until it is parked before it looks at
    // questions or quit calls. detach lets the handler outlive this function.
    app.on_action<shell::Quit>([](const shell::Quit&, pui::App& a) {
           a.defer([](pui::App& d) { shell::app_hooks(d)->quit(d); });
       })
        .detach();
    f.w.window->settle();
}

// Each row opens A and B, edits the first `edited` of them, presses the key and compares the
// questions in order. A cancelled or dismissed question ends the round: with Cancel scripted
// first, A is asked about and B is not, and nothing quits.
TEST(EditorQuit, CtrlQAsksAboutEachUnsavedTabThenQuits) {
    struct Row {
        const char* name;
        int edited;
        // One entry for each question expected, in order; std::nullopt is a dismissal, which must
        // count as Cancel.
        std::vector<std::optional<std::size_t>> answers;
        std::vector<std::string> asked;
        bool quits;
    };
    const Row rows[] = {
        {"clean", 0, {}, {}, true},
        {"both declined", 2, {kDontSave, kDontSave}, {"A", "B"}, true},
        {"Cancel at the second", 2, {kDontSave, kCancel}, {"A", "B"}, false},
        {"Cancel at the first", 2, {kCancel}, {"A"}, false},
        {"dismissed", 1, {std::nullopt}, {"A"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The flag takes no app, so it is shared by the whole process and an earlier row or test
        // may have set it already. Its value is read before the window exists, for the check at
        // the end of the row.
        const bool confirmed_before = shell::quit_confirmed();
        FilesWindow f;
        const DocumentId a = f.w.open(small_project("A"), "A");
        const DocumentId b = f.w.open(small_project("B"), "B");
        // The count is cumulative: 1 edits A alone, 2 edits both.
        if (row.edited > 0) f.edit(a);
        if (row.edited > 1) f.edit(b);
        bind_as_the_shell_does(f);
        f.answers.assign(row.answers.begin(), row.answers.end());
        // The keystroke is spelled with cmd, though the heading calls it Ctrl+Q.
        ASSERT_TRUE(f.w.window->simulate_keystrokes("cmd-q"));
        f.w.test.run_until_parked();
        std::vector<std::string> expected;
        for (const std::string& name : row.asked)
            expected.push_back("Save the changes to “" + name + "”?");
        EXPECT_EQ(f.questions, expected);
        // The test platform counts quit calls and does not end the process, so the remaining rows
        // can still run.
        EXPECT_EQ(f.w.test.platform().quit_calls(), row.quits ? 1 : 0);
        // A row that must not quit can show that the flag stayed false only if it was false at the
        // start. A row that quits is checked either way.
        if (row.quits || !confirmed_before) {
            EXPECT_EQ(shell::quit_confirmed(), row.quits);
        }
        // A confirmed quit goes to the platform and leaves the window itself open, which the rows
        // that quit show as well.
        EXPECT_TRUE(f.w.window->is_open());
    }
}

// A is edited, yet without a window there is nowhere to ask about it, so the quit goes straight
// through and no question is recorded.
TEST(EditorQuit, WithTheWindowGoneItQuitsAtOnce) {
    FilesWindow f;
    f.edit(f.w.open(small_project("A"), "A"));
    (void)f.w.window->handle().update_any(f.w.app(), [](pui::Window& w, pui::App&) { w.remove(); });
    f.w.test.run_until_parked();
    ASSERT_FALSE(f.w.window->is_open());
    // The hook is called directly because a keystroke would need the window that has just been
    // removed.
    f.w.application->hooks()->quit(f.w.app());
    f.w.test.run_until_parked();
    EXPECT_TRUE(f.questions.empty());
    EXPECT_EQ(f.w.test.platform().quit_calls(), 1);
    EXPECT_TRUE(shell::quit_confirmed());
}

// The clean pass closes on the first press. The edited pass needs two presses, since Cancel at B
// stops the first one.
TEST(EditorClose, TheWindowClosesAtOnceWhenCleanElseAfterTheLastAnswer) {
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "clean");
        FilesWindow f;
        const DocumentId a = f.w.open(small_project("A"), "A");
        const DocumentId b = f.w.open(small_project("B"), "B");
        if (edited) {
            f.edit(a);
            f.edit(b);
        }
        // Both passes get the same script; the clean one asks nothing and leaves it unused.
        f.answers = {kDontSave, kCancel};
        f.w.window->platform_window().press_close();
        f.w.test.run_until_parked();
        EXPECT_EQ(f.questions.size(), edited ? 2u : 0u);
        EXPECT_EQ(f.w.window->is_open(), edited) << "Cancel at the second keeps it open";
        if (!edited) continue;
        // A single answer is enough now: A was declined in the first round and that decision
        // holds, so B alone is asked about. The recorded questions add up over both rounds, 2 + 1
        // = 3.
        f.answers = {kDontSave};
        f.w.window->platform_window().press_close();
        f.w.test.run_until_parked();
        EXPECT_EQ(f.questions.size(), 3u) << "the declined tab is not asked again";
        EXPECT_FALSE(f.w.window->is_open()) << "closed after the last answer";
    }
}

// The menu's Close item: the shell's row with the action it dispatches.
std::unique_ptr<pui::Action> close_menu_action(pui::App& app) {
    // The action is moved out of its menu row, so the caller owns it and can dispatch it after the
    // menus are gone. Rows holding something other than an action are passed over by get_if.
    for (platform::kit::Menu& menu : shell::app_menus(app))
        for (platform::kit::MenuItem& item : menu.items)
            if (auto* action = std::get_if<platform::kit::MenuAction>(&item.entry);
                action && action->action->name() == "shell::CloseDocument")
                return std::move(action->action);
    return nullptr;
}

// Both ways of closing must give the same result, so one script runs for each: Cancel on the
// edited B, then decline B, then close the clean A.
TEST(EditorClose, CtrlWAndTheMenuCloseTheTabInViewAskingFirst) {
    for (const bool by_menu : {false, true}) {
        SCOPED_TRACE(by_menu ? "menu" : "key");
        FilesWindow f;
        f.w.open(small_project("A"), "A");
        const DocumentId b = f.w.open(small_project("B"), "B");
        f.edit(b);
        bind_as_the_shell_does(f);
        // The ASSERT lines inside return from this lambda alone and do not stop the test. The
        // settle at the end lets the window catch up with the tab change before the next close.
        const auto close = [&] {
            if (by_menu) {
                const auto action = close_menu_action(f.w.app());
                ASSERT_NE(action, nullptr);
                f.w.window->window().dispatch_action(*action);
            } else {
                ASSERT_TRUE(f.w.window->simulate_keystrokes("cmd-w"));
            }
            f.w.test.run_until_parked();
            f.w.window->settle();
        };
        f.answers = {kCancel};
        close();
        EXPECT_EQ(f.questions.size(), 1u);
        EXPECT_EQ(f.w.editor().tabs.size(), 2u) << "Cancel keeps the tab";
        f.answers = {kDontSave};
        close();
        ASSERT_EQ(f.w.editor().tabs.size(), 1u);
        EXPECT_EQ(f.w.editor().tabs[0].name, "A");
        // No answer is scripted for this close: A has no edits, so the question count stays at 2.
        // Closing the last tab leaves the window open.
        close();
        EXPECT_EQ(f.questions.size(), 2u) << "a saved tab closes without a question";
        EXPECT_TRUE(f.w.editor().tabs.empty());
        EXPECT_TRUE(f.w.window->is_open());
    }
}

}  // namespace
}  // namespace vantor_app::editor
