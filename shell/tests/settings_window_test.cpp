/*
 * Drives the Settings window inside a test application: clicks and keystrokes go in, and results
 * are read back from the element dump, the drawn scene, the window title or the installed
 * preferences. SettingsApp sets up the identity and a preference saver and hands out a drawn
 * window; EditorHooks plays the application where a test needs a recent list or a welcome. Where
 * an effect shows only in a later frame or queued task, settle() or run_until_parked() comes
 * before the check. The interface language is set without reference to an application, so tests
 * that change it put English back at the end.
 */
#include "shell/settings/settings_window.hpp"

#include <gtest/gtest.h>

#include "shell/actions.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/settings_rows.hpp"
#include "shell/settings/shell_texts.hpp"
#include "ui/i18n/language.hpp"
#include "ui/testing/catalog_check.hpp"
#include "widget_window.hpp"

namespace shell::settings {
namespace {

namespace pui = platform::ui;
namespace wt = ui::widgets::testing;

// Whether the dump marks the element selected.
bool is_selected(const base::JsonObject& node) {
    // An element that carries no such flag counts as not selected.
    return pui::dump_accessible_flag(&node, "selected").value_or(false);
}

// A document application that offers the welcome, and keeps a recent list of `recent` entries.
struct WelcomingApp final : DocumentApp {
    bool offers_welcome() const override { return true; }
};
// The test sets `recent` to say whether the list has entries, and `cleared` counts the requests to
// empty it. with_editor runs its step at once, so nothing has to be awaited.
struct EditorHooks final : AppHooks {
    bool recent = false;
    int cleared = 0;
    void quit(pui::App&) override {}
    void with_editor(pui::Fn<void(pui::App&)> step, pui::App& app) override { step(app); }
    bool keeps_recent_projects() const override { return true; }
    bool has_recent_projects(pui::App&) const override { return recent; }
    void clear_recent_projects(pui::App&) override { ++cleared; }
    std::vector<AppSettingsPage> settings_pages() const override { return {}; }
    std::shared_ptr<DocumentApp> document_opener() const override {
        return std::make_shared<WelcomingApp>();
    }
    std::vector<pui::AnyElement> settings_page_view(const AppSettingsPageState&, pui::Window&,
                                                    pui::App&) override {
        return {};
    }
};

struct SettingsApp {
    wt::WidgetApp widgets;
    explicit SettingsApp(bool dark = false) : widgets(dark) {
        set_app(lumora_identity());
        // The callback drops the string it is given, so a changed preference can be read back from
        // the application but is not stored by it.
        install_preference_saver(std::make_shared<PreferenceSaver>([](const std::string&) {}),
                                 app());
    }
    pui::App& app() { return widgets.app(); }

    // Opens (or raises) Settings and returns its window, drawn.
    pui::TestWindow open(pui::Size size = {760, 540}) {
        open_settings_window(app());
        // The handle comes from the SettingsWindow global, so this must follow
        // open_settings_window.
        pui::TestWindow window(widgets.test, app().global<SettingsWindow>().handle);
        // Resizing comes before the refresh, so that the settled frame is laid out at the
        // requested size.
        window.resize(size);
        window.window().refresh();
        window.settle();
        return window;
    }
    // Asks the view itself, not the drawing. The global's reference has to be upgraded first, so
    // this works only while the view is alive.
    SettingsPage page() { return app().read(*app().global<SettingsWindow>().view.upgrade()).page; }
};

TEST(SettingsWindow, OneWindowKeepsItsPageAndAiConnectSwitchesIt) {
    SettingsApp s;
    auto window = s.open();
    EXPECT_EQ(s.app().windows().size(), 1u);
    wt::click(window, "settings-nav-Appearance");
    window.settle();
    EXPECT_EQ(s.page(), SettingsPage::appearance());
    // Opening again must reuse the window: the count stays 1 and the page stays Appearance instead
    // of going back to General.
    s.open();
    EXPECT_EQ(s.app().windows().size(), 1u);
    EXPECT_EQ(s.page(), SettingsPage::appearance());
    // Until the AI Connect session exists its page is not listed: selected, no entry marked.
    auto listeners = listen_for_settings_actions(s.app());
    EXPECT_TRUE(s.app().dispatch_app_action(AiConnectSettings{}));
    window.settle();
    EXPECT_EQ(s.page(), SettingsPage::ai_connect());
    EXPECT_FALSE(wt::has_node(window, "settings-nav-AiConnect"));
    for (const char* id :
         {"settings-nav-General", "settings-nav-Appearance", "settings-nav-About"}) {
        const auto* node = wt::find_node(window.dump(), id);
        ASSERT_NE(node, nullptr) << id;
        EXPECT_FALSE(is_selected(*node)) << id;
    }
}

TEST(SettingsWindow, CloseDocumentClosesItAndAReopenedOneStartsOnGeneral) {
    SettingsApp s;
    auto window = s.open();
    wt::click(window, "settings-nav-About");
    window.settle();
    window.window().dispatch_action(CloseDocument{});
    // The close takes effect once the queued work has run, so is_open() is read after that.
    s.widgets.test.run_until_parked();
    EXPECT_FALSE(window.is_open());
    auto reopened = s.open();
    EXPECT_TRUE(reopened.is_open());
    EXPECT_EQ(s.page(), SettingsPage::general());
    auto listeners = listen_for_settings_actions(s.app());
    window.settle();
}

TEST(SettingsWindow, EscapeClosesItOnceAnOpenMenuHasTakenItsOwn) {
    SettingsApp s;
    auto window = s.open();
    wt::click(window, "language");
    window.settle();
    ASSERT_TRUE(wt::has_node(window, "dropdown-menu:language/popover-content"));
    // The first escape must close only the menu. That the window survived it shows below, where it
    // still accepts shift-escape and is still open afterwards; only the next plain escape may
    // close it.
    ASSERT_TRUE(window.simulate_keystrokes("escape"));
    s.widgets.test.run_until_parked();
    window.settle();
    EXPECT_FALSE(wt::has_node(window, "dropdown-menu:language/popover-content"));
    ASSERT_TRUE(window.simulate_keystrokes("shift-escape"));
    s.widgets.test.run_until_parked();
    ASSERT_TRUE(window.is_open());
    ASSERT_TRUE(window.simulate_keystrokes("escape"));
    s.widgets.test.run_until_parked();
    EXPECT_FALSE(window.is_open());
    EXPECT_FALSE(s.app().find_window(window.handle().id()));
}

TEST(SettingsWindow, NarrowWindowsShowTheIconSidebar) {
    // The two widths lie on either side of the breakpoint: 639 still gives the narrow sidebar
    // without labels, 640 the full one with them.
    const struct {
        float width;
        float sidebar;
        bool labels;
    } rows[] = {{639, kNarrowSidebarWidth, false}, {640, kSidebarWidth, true}};
    for (const auto& row : rows) {
        SettingsApp s;
        auto window = s.open({row.width, 540});
        EXPECT_EQ(wt::bounds_of(window, "settings-sidebar")[2], row.sidebar) << row.width;
        EXPECT_EQ(wt::has_node(window, "settings-nav-General/label"), row.labels) << row.width;
        // Index 0 is x: the body must begin exactly where the sidebar ends, at either width.
        const float side = wt::bounds_of(window, "settings-body")[0];
        EXPECT_EQ(side, row.sidebar) << row.width;
    }
}

// Every sidebar entry shows its whole label, with each optional page listed, in each language.
TEST(SettingsWindow, EverySidebarLabelFitsInEveryLanguage) {
    for (std::size_t l = 0; l < ui::language_count; ++l) {
        const auto language = ui::UiLanguage(l);
        SCOPED_TRACE(ui::language_code(language));
        // Set before the application and window are built, so that the first frame is already in
        // this language.
        ui::set_ui_language(language);
        SettingsApp s;
        // Both optional pages are switched on before the window opens, so their labels are
        // measured too.
        s.app().set_global(OptionalPagesGlobal{{.ai_connect = true, .models = true}});
        auto window = s.open();
        const float sidebar = wt::bounds_of(window, "settings-sidebar")[2];
        int labels = 0;
        for (const pui::GlyphRun* run : window.scene().all<pui::GlyphRun>()) {
            // Runs that start at or beyond the sidebar's right edge belong to the page beside it
            // and are skipped.
            if (run->origin.x >= sidebar) continue;
            ++labels;
            // A label that was cut to fit ends in an ellipsis.
            EXPECT_FALSE(run->line.text.ends_with("…")) << run->line.text;
        }
        // General, Appearance, About and the two optional pages make five labels. Without this the
        // loop would also pass if it had found no text at all.
        EXPECT_GE(labels, 5);
    }
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(SettingsWindow, LanguageChangeRetitlesOnTheNextFrame) {
    SettingsApp s;
    auto window = s.open();
    EXPECT_EQ(window.platform_window().title(), "Settings");
    change_shell_preferences(s.app(), [](ShellPreferences& p) { p.language = ui::UiLanguage::de; });
    window.settle();
    EXPECT_EQ(window.platform_window().title(), "Einstellungen");
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(SettingsPages, AppearanceChoosesOneOption) {
    SettingsApp s;
    auto window = s.open();
    wt::click(window, "settings-nav-Appearance");
    window.settle();
    wt::click(window, "appearance-2");
    window.settle();
    EXPECT_EQ(installed_preferences(s.app())->base().appearance, ui::Appearance::Dark);
    int selected = 0;
    for (const char* id : {"appearance-0", "appearance-1", "appearance-2"}) {
        const auto* node = wt::find_node(window.dump(), id);
        ASSERT_NE(node, nullptr);
        // Each flag adds 0 or 1, so a sum of 1 means that exactly one option is marked.
        selected += is_selected(*node);
    }
    EXPECT_EQ(selected, 1);
    // The value 5 matches none of the three options, and then none may be marked; falling back to
    // a default choice would fail here.
    change_shell_preferences(
        s.app(), [](ShellPreferences& p) { p.appearance = static_cast<ui::Appearance>(5); });
    window.settle();
    for (const char* id : {"appearance-0", "appearance-1", "appearance-2"}) {
        EXPECT_FALSE(is_selected(*wt::find_node(window.dump(), id))) << id;
    }
}

TEST(SettingsPages, GeneralShowsTheDefaultsAndSwitchesStoreTheirState) {
    SettingsApp s;
    auto hooks = std::make_shared<EditorHooks>();
    install_app_hooks(s.app(), hooks);
    auto window = s.open();
    const auto texts = wt::drawn_texts(window);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Language"), texts.end());
    // No record is installed until something changes; the page shows its defaults without one. The
    // first click below creates it.
    EXPECT_EQ(installed_preferences(s.app()), nullptr);
    wt::click(window, "show-guides");
    window.settle();
    ASSERT_NE(installed_preferences(s.app()), nullptr);
    // One click turned the switch off, so its default is on.
    EXPECT_FALSE(installed_preferences(s.app())->base().show_guides);

    // "Clear" with an empty list does nothing; with entries it asks the application.
    wt::click(window, "clear-recent-list");
    EXPECT_EQ(hooks->cleared, 0);
    hooks->recent = true;
    // The hook's flag changed without the window being told, so a redraw has to be asked for
    // before the button can act on it.
    window.window().refresh();
    window.settle();
    wt::click(window, "clear-recent-list");
    EXPECT_EQ(hooks->cleared, 1);

    wt::click(window, "setting-mode/1");
    window.settle();
    EXPECT_TRUE(installed_preferences(s.app())->base().advanced);
}

TEST(SettingsPages, GeneralWithoutTheRecentListOrTheWelcome) {
    // No hooks are installed here, so there is no application to supply the list or the welcome,
    // and the rows that depend on them must be absent while the language row stays.
    SettingsApp s;
    auto window = s.open();
    EXPECT_TRUE(wt::has_node(window, "language"));
    EXPECT_FALSE(wt::has_node(window, "recent-limit"));
    EXPECT_FALSE(wt::has_node(window, "setting-mode"));
}

TEST(ShellTexts, CatalogIsComplete) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(shell_texts.data()));
}

}  // namespace
}  // namespace shell::settings
