/*
 * Runs the editor in a test window and checks what its drawing shows: the title, the focus, the
 * help column, dropped files and the coach marks. Tests change the state through an EditorCx or
 * through window input, let the window settle or the app run until parked, and then read the dump,
 * the tabs or the app's globals. State changed by hand needs a notify before it is drawn. The
 * project commands are looked up as an app global, which lets one test put a recorder in their
 * place. The interface language is shared by the whole process, so a test that changes it sets it
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "editor_files_fixture.hpp"
#include "editor_window_fixture.hpp"
#include "results_fixture.hpp"
#include "shell/actions.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/documents/save_flow.hpp"
#include "vantor_app/editor/views/coach_mark.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using testing::dump_bounds;
using testing::EditorWindow;
using testing::small_project;

// Records what the editor asks of the project commands.
struct RecordingCommands final : DocumentCommands {
    // Paths in the order they were asked for; the demo is entered under the word "demo" because it
    // comes without a path.
    std::vector<fs::path> opened;
    std::vector<DocumentId> closed;
    void open_path(EditorCx&, const fs::path& path) override { opened.push_back(path); }
    void open_demo(EditorCx&) override { opened.push_back("demo"); }
    // Goes on at once, as if nothing were unsaved. A recorder that dropped `then` would leave
    // whatever waits behind the question undone.
    void confirm_unsaved_then(EditorCx& cx, std::vector<DocumentId>, EditorThen then) override {
        then(cx);
    }
    // Notes the id and closes nothing, so the tabs stay as they were after a close request.
    void close_tab_asking(EditorCx&, DocumentId id) override { closed.push_back(id); }
};

// Without a tab the window has a fixed title and shows the start screen; opening one replaces
// both.
TEST(EditorRender, TheTitleFollowsTheTabInView) {
    EditorWindow w;
    w.window->settle();
    EXPECT_EQ(w.window->window().title(), "Lumora");
    ASSERT_TRUE(dump_bounds(w.window->dump(), "start-screen"));
    w.open(small_project(), "Aurora Trip");
    w.window->settle();
    EXPECT_EQ(w.window->window().title(), "Aurora Trip");
    EXPECT_FALSE(dump_bounds(w.window->dump(), "start-screen"));
}

// Opening a tab asks for the focus once, and the first render uses that request up. Were it to
// remain, each later render would pull the focus back from wherever the user had put it.
TEST(EditorRender, AnOpenedTabTakesTheFocusOnce) {
    EditorWindow w;
    w.open(small_project());
    w.window->settle();
    const pui::FocusHandle editing = w.editor().editing_focus;
    EXPECT_TRUE(w.window->window().is_focused(editing));
    // The focus is moved away and a render forced by notify, so a leftover focus request would
    // show.
    w.window->window().focus(w.editor().root_focus);
    w.run([](EditorCx& cx) { cx.notify(); });
    w.window->settle();
    EXPECT_FALSE(w.window->window().is_focused(editing)) << "later renders leave the focus";
}

TEST(EditorRender, TheHelpColumnComesAndGoes) {
    EditorWindow w;
    // The width is fixed because the edge check counts on it: a column 380 wide that ends at 1440
    // starts at 1060.
    w.window->resize({1440, 900});
    w.open(small_project());
    w.window->settle();
    // Bounds are left, top, width and height. They are kept to show that hiding the column gives
    // the layout back exactly the room it had.
    const auto layout_before = dump_bounds(w.window->dump(), "editor-layout");
    ASSERT_TRUE(layout_before);
    EXPECT_FALSE(dump_bounds(w.window->dump(), "help-column"));
    w.run([](EditorCx& cx) {
        cx.editor.help_shown = true;
        cx.notify();
    });
    w.window->settle();
    const auto help = dump_bounds(w.window->dump(), "help-column");
    ASSERT_TRUE(help);
    EXPECT_EQ((*help)[2], 380);
    EXPECT_EQ((*help)[0] + (*help)[2], 1440) << "at the right edge";
    w.run([](EditorCx& cx) {
        cx.editor.help_shown = false;
        cx.notify();
    });
    w.window->settle();
    EXPECT_FALSE(dump_bounds(w.window->dump(), "help-column"));
    EXPECT_EQ(dump_bounds(w.window->dump(), "editor-layout"), layout_before);
}

TEST(EditorRender, DroppedFilesReachTheEditorAndCloseDocumentAsksForTheTabInView) {
    EditorWindow w;
    auto commands = std::make_shared<RecordingCommands>();
    // Set before the drop and the close action, so that the editor finds the recorder when it
    // looks the commands up.
    w.app().set_global(DocumentCommandsGlobal{commands});
    w.open(small_project(), "One");
    const DocumentId second = w.open(small_project(), "Two");
    w.window->settle();
    w.window->simulate_drop({300, 300}, {"/films/Trip.vproj", "/films/shot.mov"});
    w.test.run_until_parked();
    // Neither file exists: the project cannot be read, then the movie's import names it.
    const auto* host = w.app().try_global<ui::ToastHost>();
    ASSERT_TRUE(host && host->current);
    EXPECT_EQ(host->current->message, "These files cannot be read: shot.mov");
    EXPECT_EQ(w.editor().tabs.size(), 2u);

    // "Two" was opened last and is therefore in view, so its id alone may reach the recorder.
    w.window->window().dispatch_action(shell::CloseDocument{});
    w.test.run_until_parked();
    EXPECT_EQ(commands->closed, std::vector<DocumentId>{second});
}

// A saved project and a video that ffmpeg made, dropped on the window together as the desktop
// hands them over: the project opens in a tab of its own and comes into view, and the video is
// imported into it, not into the tab that was in view.
TEST(EditorRender, ADroppedProjectAndVideoArriveTogether) {
    // Declared first and so destroyed last, after the windows that use the files in it.
    const base::test::ScratchDir dir;
    const fs::path video = dir / "shot.mp4";
    testing::make(testing::kFfmpeg +
                  "-f lavfi -i testsrc=size=64x48:rate=10 -t 1 -pix_fmt yuv420p " + video.string());
    const fs::path project = dir / "Trip.vproj";
    {
        // The writer has a scope of its own, so its window is gone before the tested one is made
        // and the project passes between them through the file alone.
        testing::FilesWindow writer;
        const DocumentId id = writer.w.open(small_project("Trip"), "Trip");
        writer.w.run([&](EditorCx& cx) { save_to_path(cx, id, project, {}); });
        writer.w.test.run_until_parked();
        ASSERT_TRUE(fs::exists(project));
    }
    EditorWindow w;
    w.open(small_project(), "Film");
    w.window->settle();
    // The project leads the list and must be open before the video is imported. If the import did
    // not wait for it, the video would land in "Film", which the last check rules out.
    w.window->simulate_drop({300, 300}, {project, video});
    w.test.run_until_parked();
    ASSERT_EQ(w.editor().tabs.size(), 2u);
    const OpenDocument& shown = *w.editor().active_document();
    EXPECT_EQ(shown.name, "Trip.vproj");
    const auto& media = *shown.project().timeline.media;
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0]->name, "shot.mp4");
    EXPECT_TRUE(w.editor().tabs[0].project().timeline.media->empty());
}

// The step's texts come from a function of the language. It is called when the tour starts and its
// result is kept in the step, so a later change of language does not alter a mark already running.
TEST(EditorRender, ACoachMarkKeepsTheLanguageItStartedIn) {
    EditorWindow w;
    ui::set_ui_language(ui::UiLanguage::de);
    bool prepared = false;
    w.run([&](EditorCx& cx) {
        start_tour(cx, {[&](EditorCx&) { prepared = true; },
                        [](ui::UiLanguage language) {
                            return language == ui::UiLanguage::de
                                       ? std::pair<std::string, std::string>{"Zeitleiste", "Hier"}
                                       : std::pair<std::string, std::string>{"Timeline", "Here"};
                        },
                        "timeline"});
    });
    // Switching after the start is the point of the test: asking for the texts again would now
    // give "Timeline" and "Here". It also restores English before the first assertion, so a
    // failure cannot leave German to later tests.
    ui::set_ui_language(ui::UiLanguage::en);
    EXPECT_TRUE(prepared);
    const auto& tour = w.app().read(w.editor().tour);
    ASSERT_TRUE(tour.running());
    ASSERT_EQ(tour.steps.size(), 1u);
    EXPECT_EQ(tour.steps[0].anchor, "timeline");
    EXPECT_EQ(tour.steps[0].title, "Zeitleiste");
    EXPECT_EQ(tour.steps[0].body, "Hier");
}

}  // namespace
}  // namespace vantor_app::editor
