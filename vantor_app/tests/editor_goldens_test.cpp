// The editor window's pictures in light and dark against their goldens: the window without a
// project, a project in view and the help column with the guides at 1,100 and 1,440 px, one
// guide open, the recovery question at start, the start screen's goal and size cards and its
// Samples page at one and two device pixels a point, and its Learn page with the guides' pictures.

#include <gtest/gtest.h>

#include "editor_files_fixture.hpp"
#include "editor_window_fixture.hpp"
#include "golden_picture.hpp"
#include "shell/home/start_screen.hpp"
#include "shell/learn/learn_panel.hpp"
#include "shell/preference_updates.hpp"
#include "ui/theme/appearance.hpp"
#include "vantor_app/editor/documents/startup.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using testing::EditorWindow;
using testing::small_project;

enum class Shot { Empty, Tab, Help, HelpArticle, RecoveryQuestion };

void stage(EditorWindow& w, Shot shot) {
    if (shot != Shot::Empty && shot != Shot::RecoveryQuestion)
        w.open(small_project(), "Aurora Trip");
    if (shot == Shot::Help || shot == Shot::HelpArticle)
        w.run([](EditorCx& cx) {
            cx.editor.help_shown = true;
            cx.notify();
        });
    if (shot == Shot::HelpArticle)
        w.app().update(w.editor().learn_panel, [](shell::learn::LearnPanel& panel,
                                                  pui::Context<shell::learn::LearnPanel>& cx) {
            panel.open_guide("cut", cx);
        });
    if (shot == Shot::RecoveryQuestion)
        w.run([](EditorCx& cx) {
            const auto slot = [](const char* data, const char* name) {
                return document::RecoverySlot{"/r", data, "/r/1.json", name, std::nullopt, 1};
            };
            finish_startup(cx, {slot("/r/1.journal", "Trip"), slot("/r/2.journal", "Short")}, {},
                           false);
        });
}

TEST(EditorGoldens, TheWindowInLightAndDark) {
    const struct {
        Shot shot;
        const char* name;
        float width = 1100;
    } shots[] = {{Shot::Empty, "editor-empty"},
                 {Shot::Tab, "editor-tab"},
                 {Shot::Tab, "editor-tab-1440", 1440},
                 {Shot::Help, "editor-help"},
                 {Shot::Help, "editor-help-1440", 1440},
                 {Shot::HelpArticle, "editor-help-article"},
                 {Shot::RecoveryQuestion, "editor-recovery-question"}};
    for (const auto& s : shots) {
        for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
            // The learn panel reads the guides read so far from the data folder.
            const testing::ScopedDataHome data;
            EditorWindow w({}, true);
            ui::set_appearance(appearance, w.app());
            w.window->resize({s.width, 700});
            stage(w, s.shot);
            // The guides' pictures decode in the background after the first frame.
            for (int i = 0; i < 2; ++i) {
                w.test.run_until_parked();
                w.window->settle();
            }
            vantor_app::testing::expect_golden(
                *w.window,
                std::string(s.name) + (appearance == ui::Appearance::Dark ? "-dark" : "-light"));
        }
    }
}

// The start screen after the welcome in a window of `size`, on `page`, against the goldens
// "<name>-light", "<name>-dark" and, at two device pixels a point, their "@2x" forms.
void expect_start_goldens(shell::home::view::StartPage page, const std::string& name,
                          pui::Size size = {1100, 820},
                          std::initializer_list<float> scales = {1.f, 2.f}) {
    for (const float scale : scales) {
        for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
            const testing::ScopedDataHome data;
            EditorWindow w({}, true);
            shell::Preferences welcomed;
            welcomed.welcomed = true;
            shell::install_preferences(std::make_shared<const shell::Preferences>(welcomed),
                                       w.app());
            ui::set_appearance(appearance, w.app());
            w.window->resize(size);
            w.app().update(w.editor().start_screen,
                           [page](shell::home::view::StartScreen& s,
                                  pui::Context<shell::home::view::StartScreen>& cx) {
                               s.page = page;
                               cx.notify();
                           });
            // The sample pictures decode in the background after the first frame.
            w.window->settle();
            w.test.run_until_parked();
            w.window->settle();
            vantor_app::testing::expect_golden(
                *w.window,
                name + (appearance == ui::Appearance::Dark ? "-dark" : "-light") +
                    (scale == 2 ? "@2x" : ""),
                scale);
        }
    }
}

TEST(EditorGoldens, TheStartScreensGoalAndSizeCards) {
    expect_start_goldens(shell::home::view::StartPage::Home, "start-cards");
}

TEST(EditorGoldens, TheStartScreensSampleCards) {
    expect_start_goldens(shell::home::view::StartPage::Samples, "start-samples");
}

// The Learn page at a content width of 1000, every guide's tile with its picture.
TEST(EditorGoldens, TheStartScreensLearnPage) {
    const pui::Size size{1328, 1400};
    ASSERT_EQ(shell::home::view::content_width(size.width), 1000.f);
    expect_start_goldens(shell::home::view::StartPage::Learn, "start-learn-1000", size, {1.f});
}

}  // namespace
}  // namespace vantor_app::editor
