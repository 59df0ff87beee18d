/*
 * Checks what the start screen, Save and Save As actions do to open project tabs. Each test opens
 * tabs in its own FilesWindow, sets up state inside run, calls the handler found by action type,
 * then reads the result back from the editor or the test platform.
 */
#include <gtest/gtest.h>

#include "editor_files_fixture.hpp"
#include "vantor_app/editor/commands/project_tabs.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using testing::FilesWindow;
using testing::small_project;

TEST(ProjectTabs, TheStartScreenKeepsEveryTabOpenAndEndsWhatRuns) {
    FilesWindow f;
    f.w.open(small_project("A"));
    f.w.open(small_project("B"));
    f.w.run([](EditorCx& cx) {
        // Playback, a pending drag and a guide are all set first, so the expectations below hold
        // only if the handler ends each of them.
        cx.editor.playback.start_instant = cx.cx.now();
        cx.editor.pending_drag.emplace();
        cx.app().set_global(EditorGuide{"vantor-edit", "Edit", {}, {}});
        editor_action_handlers().find<vantor::ShowStart>()(cx);
    });
    const Editor& editor = f.w.editor();
    EXPECT_FALSE(editor.active_tab);
    EXPECT_EQ(editor.tabs.size(), 2u);
    EXPECT_FALSE(editor.playing());
    EXPECT_FALSE(editor.pending_drag);
    EXPECT_FALSE(current_guide_key(f.w.app()));
    // With both tabs kept, index 1 still names the second project and can be brought back into
    // view.
    f.w.run([](EditorCx& cx) { activate_tab(cx, 1); });
    EXPECT_EQ(f.w.editor().active_tab, 1u);
}

TEST(ProjectTabs, SaveAndSaveAsRowsSaveTheTabInView) {
    FilesWindow f;
    const fs::path file = f.data.scratch() / "Film.vproj";
    const DocumentId id = f.w.open(small_project());
    // With a path already on the tab, Save writes there and opens no panel, while SaveAs asks once
    // and suggests the file's own name.
    f.w.run([&](EditorCx& cx) { cx.editor.find_tab(id)->path = file; });
    f.w.run([](EditorCx& cx) { editor_action_handlers().find<vantor::Save>()(cx); });
    f.w.test.run_until_parked();
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(f.w.test.platform().new_path_panels().empty());
    f.w.run([](EditorCx& cx) { editor_action_handlers().find<vantor::SaveAs>()(cx); });
    ASSERT_EQ(f.w.test.platform().new_path_panels().size(), 1u);
    EXPECT_EQ(f.w.test.platform().new_path_panels()[0].suggested_name, "Film.vproj");
}

}  // namespace
}  // namespace vantor_app::editor
