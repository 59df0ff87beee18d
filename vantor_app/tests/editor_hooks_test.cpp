#include "vantor_app/editor/window/editor_hooks.hpp"

#include <gtest/gtest.h>

#include "base/testing/command_run.hpp"
#include "editor_window_fixture.hpp"
#include "shell/data_folder.hpp"
#include "shell/quit_guard.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using testing::EditorWindow;

// Answers every question at once, counting them.
struct AnsweringCommands final : DocumentCommands {
    int questions = 0;
    void open_path(EditorCx&, const fs::path&) override {}
    void open_demo(EditorCx&) override {}
    void confirm_unsaved_then(EditorCx& cx, std::vector<DocumentId>, EditorThen then) override {
        // Counted before the continuation runs, so the count is already right for whatever then
        // does.
        ++questions;
        then(cx);
    }
    void close_tab_asking(EditorCx&, DocumentId) override {}
};

TEST(EditorHooks, TheShellSeesFourteenToolsAndOneEditingPage) {
    EditorWindow w;
    EXPECT_EQ(w.application->tool_host()->tools().size(), 14u);
    const auto hooks = w.application->hooks();
    const auto pages = hooks->settings_pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].key, "Editing");
    EXPECT_TRUE(hooks->settings_page_view({"General"}, w.window->window(), w.app()).empty())
        << "General keeps the shell's one Simple/Advanced control";
    EXPECT_EQ(hooks->settings_page_view({"Editing"}, w.window->window(), w.app()).size(), 6u);
}

TEST(EditorHooks, RecentProjectsAreTheEditorsAndClearingRewritesTheFile) {
    // Declared before the window, so it is destroyed after it and the data folder override
    // outlasts the editor.
    const testing::ScopedDataHome data;
    EditorWindow w(shell::RecentFiles{{"/p/a.vproj", "/p/b.vproj"}});
    fs::create_directories(*shell::data_folder());
    const auto hooks = w.application->hooks();
    EXPECT_TRUE(hooks->has_recent_projects(w.app()));
    hooks->clear_recent_projects(w.app());
    EXPECT_FALSE(hooks->has_recent_projects(w.app()));
    // jq -c prints compact JSON with one newline, so the check does not depend on how the file is
    // spaced or indented.
    const auto read = base::test::run_command(
        "jq -c . '" + (*shell::data_folder() / "recent.json").string() + "'");
    EXPECT_EQ(read.output, "{\"paths\":[]}\n");
}

TEST(EditorHooks, QuitAndStepsWaitForTheUnsavedQuestion) {
    for (const bool with_commands : {false, true}) {
        EditorWindow w;
        auto commands = std::make_shared<AnsweringCommands>();
        // Without this global the step and the quit go ahead unasked, giving 0 questions. With it,
        // with_editor and quit ask once each, giving 2.
        if (with_commands) w.app().set_global(DocumentCommandsGlobal{commands});
        const auto hooks = w.application->hooks();
        bool stepped = false;
        hooks->with_editor([&](pui::App&) { stepped = true; }, w.app());
        w.test.run_until_parked();
        EXPECT_TRUE(stepped);
        hooks->quit(w.app());
        w.test.run_until_parked();
        EXPECT_TRUE(shell::quit_confirmed());
        EXPECT_EQ(commands->questions, with_commands ? 2 : 0);
    }
}

}  // namespace
}  // namespace vantor_app::editor
