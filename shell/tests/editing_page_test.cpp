// The editor's settings rows in the Settings window: the Editing page's dropdowns and switches
// over the full preferences record, the General page's mode row, and no rows elsewhere.

#include "shell/settings/editing_page.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/settings_rows.hpp"
#include "shell/settings/settings_window.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "widget_window.hpp"

namespace shell::settings {
namespace {

namespace pui = platform::ui;
namespace wt = ui::widgets::testing;

// An editor application that offers the welcome (so Appearance shows "Reduce motion").
struct WelcomingApp final : DocumentApp {
    bool offers_welcome() const override { return true; }
};

// The editor's hooks as far as the Settings window asks them.
struct EditingHooks final : AppHooks {
    void quit(pui::App&) override {}
    void with_editor(pui::Fn<void(pui::App&)> step, pui::App& app) override { step(app); }
    bool keeps_recent_projects() const override { return false; }
    bool has_recent_projects(pui::App&) const override { return false; }
    void clear_recent_projects(pui::App&) override {}
    std::vector<AppSettingsPage> settings_pages() const override {
        return {editing_settings_page()};
    }
    std::shared_ptr<DocumentApp> document_opener() const override {
        return welcoming ? std::make_shared<WelcomingApp>() : nullptr;
    }
    bool welcoming = false;
    std::vector<pui::AnyElement> settings_page_view(const AppSettingsPageState& page, pui::Window&,
                                                    pui::App& app) override {
        return render_editing_page(page, app);
    }
};

// The texts drawn inside the element whose id ends with `id` (not its icons), joined by spaces.
std::string text_inside(const base::JsonValue& node, bool inside, std::string_view id) {
    const auto* object = node.as_object();
    if (object == nullptr) return {};
    if (const auto* own = object->find("id");
        own && own->as_string() && own->as_string()->ends_with(id))
        inside = true;
    std::string out;
    const auto* kind = object->find("kind");
    const bool icon = kind && kind->as_string() && *kind->as_string() == "svg";
    if (const auto* text = object->find("text"); inside && !icon && text && text->as_string())
        out = *text->as_string();
    if (const auto* children = object->find("children"); children && children->as_array()) {
        for (const base::JsonValue& child : *children->as_array()) {
            const std::string more = text_inside(child, inside, id);
            if (!more.empty()) out += (out.empty() ? "" : " ") + more;
        }
    }
    return out;
}

std::optional<bool> checked(const pui::TestWindow& window, std::string_view id) {
    return pui::dump_accessible_flag(wt::find_node(window.dump(), id), "checked");
}

struct EditingApp {
    wt::WidgetApp widgets;
    std::shared_ptr<std::atomic<int>> writes = std::make_shared<std::atomic<int>>(0);
    explicit EditingApp(bool welcoming = false) {
        set_app(lumora_identity());
        install_preference_saver(
            std::make_shared<PreferenceSaver>([writes = writes](const std::string&) { ++*writes; }),
            app());
        auto hooks = std::make_shared<EditingHooks>();
        hooks->welcoming = welcoming;
        install_app_hooks(app(), std::move(hooks));
    }
    pui::App& app() { return widgets.app(); }
    pui::TestWindow open(const SettingsPage& page) {
        open_settings_page(page, app());
        pui::TestWindow window(widgets.test, app().global<SettingsWindow>().handle);
        window.resize({760, 800});
        window.window().refresh();
        window.settle();
        return window;
    }
    void store(const pui::Fn<void(Preferences&)>& change) {
        change_app_preferences(app(), change);
        widgets.test.run_until_parked();
    }
    // Opens the dropdown and picks its `index`-th item.
    void choose(pui::TestWindow& window, const std::string& dropdown, int index) {
        wt::click(window, dropdown);
        window.settle();
        wt::click(window, "dropdown-menu:" + dropdown + "/popover-content/menu-level-0/menu-item-" +
                              std::to_string(index));
        window.settle();
        widgets.test.run_until_parked();
    }
};

std::string trigger(const pui::TestWindow& window, std::string_view id) {
    return text_inside(window.dump(), false, id);
}

TEST(EditingPage, DefaultsWithoutAnInstalledRecord) {
    EditingApp e;
    auto window = e.open(SettingsPage::application(kEditingPage));
    EXPECT_EQ(trigger(window, "sequence-preset"), "Widescreen HD");
    EXPECT_EQ(trigger(window, "default-transition"), "Crossfade");
    EXPECT_EQ(trigger(window, "transition-length"), "1 s");
    EXPECT_EQ(checked(window, "snap"), true);
    EXPECT_EQ(checked(window, "linked"), true);
    EXPECT_EQ(checked(window, "backup"), false);
    EXPECT_EQ(installed_preferences(e.app()), nullptr);
    EXPECT_TRUE(wt::has_node(window, "settings-nav-Editing"));
}

TEST(EditingPage, StoredValuesShowTheOptionTheEditorUses) {
    const struct {
        const char* dropdown;
        pui::Fn<void(Preferences&)> change;
        const char* shown;
    } rows[] = {
        {"sequence-preset", [](Preferences& p) { p.sequence_preset = 9; }, "Widescreen 720p"},
        {"sequence-preset", [](Preferences& p) { p.sequence_preset = 3; },
         "Portrait 4:5 (Instagram feed)"},
        {"default-transition", [](Preferences& p) { p.transition = 7; }, ""},
        {"default-transition", [](Preferences& p) { p.transition = 4; }, "Push"},
        {"transition-length", [](Preferences& p) { p.transition_seconds = 1.04; }, "1 s"},
        {"transition-length", [](Preferences& p) { p.transition_seconds = 0.75; }, ""},
        {"transition-length", [](Preferences& p) { p.transition_seconds = 2.5; }, ""},
        {"transition-length", [](Preferences& p) { p.transition_seconds = -1; }, ""},
        {"transition-length", [](Preferences& p) { p.transition_seconds = 0.5; }, "0.5 s"},
    };
    for (const auto& row : rows) {
        EditingApp e;
        e.store(row.change);
        auto window = e.open(SettingsPage::application(kEditingPage));
        EXPECT_EQ(trigger(window, row.dropdown), row.shown) << row.dropdown << " " << row.shown;
    }
}

TEST(EditingPage, ChoicesAndSwitchesStoreTheirValue) {
    EditingApp e;
    auto window = e.open(SettingsPage::application(kEditingPage));
    e.choose(window, "default-transition", 4);
    EXPECT_EQ(Preferences::global_or_default(e.app()).transition, 4);
    EXPECT_EQ(trigger(window, "default-transition"), "Push");
    e.choose(window, "transition-length", 2);
    EXPECT_EQ(Preferences::global_or_default(e.app()).transition_seconds, 1.5);
    e.choose(window, "sequence-preset", 5);
    EXPECT_EQ(Preferences::global_or_default(e.app()).sequence_preset, 5u);
    // The marked option changes nothing and writes nothing.
    const int writes = *e.writes;
    ASSERT_EQ(writes, 3);
    e.choose(window, "sequence-preset", 5);
    EXPECT_EQ(*e.writes, writes);

    wt::click(window, "snap");
    window.settle();
    wt::click(window, "backup");
    window.settle();
    const Preferences p = Preferences::global_or_default(e.app());
    EXPECT_FALSE(p.snap);
    EXPECT_TRUE(p.linked);
    EXPECT_TRUE(p.backup_on_save);
    EXPECT_EQ(checked(window, "snap"), false);
    EXPECT_EQ(checked(window, "backup"), true);
}

TEST(EditingPage, GeneralGetsTheModeRowAndOtherPagesNone) {
    EditingApp e;
    auto window = e.open(SettingsPage::general());
    EXPECT_EQ(checked(window, "advanced"), false);
    wt::click(window, "advanced");
    window.settle();
    EXPECT_TRUE(Preferences::global_or_default(e.app()).advanced);
    EXPECT_TRUE(ui::advanced_mode_enabled(e.app()));
    for (std::string_view key :
         {"Appearance", "About", "Models", "AiConnect", "editing", "Editing "}) {
        EXPECT_TRUE(render_editing_page(AppSettingsPageState{key}, e.app()).empty()) << key;
    }
    EXPECT_EQ(render_editing_page(AppSettingsPageState{kEditingPage}, e.app()).size(), 6u);
}

// The global ids and accessible labels of the switches in a dump, in paint order.
void collect_switches(const base::JsonValue& node,
                      std::vector<std::pair<std::string, std::string>>& out) {
    const auto* object = node.as_object();
    if (object == nullptr) return;
    if (pui::dump_accessible_text(object, "role") == "switch") {
        const auto* id = object->find("id");
        out.emplace_back(id && id->as_string() ? *id->as_string() : std::string(),
                         pui::dump_accessible_text(object, "label").value_or(""));
    }
    if (const auto* children = object->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array()) collect_switches(child, out);
}

// Screen readers name each switch by the label of its row, in the interface language.
TEST(SettingsSwitches, EachIsNamedByItsRowsLabel) {
    for (const ui::UiLanguage language : {ui::UiLanguage::en, ui::UiLanguage::de}) {
        ui::set_ui_language(language);
        const bool german = language == ui::UiLanguage::de;
        EditingApp e(true);
        const struct {
            SettingsPage page;
            std::vector<std::pair<std::string, std::string>> switches;  // id suffix, label
        } pages[] = {
            {SettingsPage::general(),
             {{"advanced", german ? "Im erweiterten Modus starten" : "Start in Advanced mode"},
              {"show-guides", german ? "Anleitung zeigen, wenn eine Aufgabe beginnt"
                                     : "Show the guide when a task starts"}}},
            {SettingsPage::appearance(),
             {{"reduce-motion", german ? "Bewegung reduzieren" : "Reduce motion"}}},
            {SettingsPage::application(kEditingPage),
             {{"snap", german ? "Beim Ziehen einrasten" : "Snap while dragging"},
              {"linked", german ? "Bild und Ton zusammen auswählen"
                                : "Select picture and sound together"},
              {"backup", german ? "Beim Sichern eine Sicherungskopie behalten"
                                : "Keep a backup when saving"}}},
        };
        for (const auto& p : pages) {
            auto window = e.open(p.page);
            std::vector<std::pair<std::string, std::string>> found;
            collect_switches(window.dump(), found);
            ASSERT_EQ(found.size(), p.switches.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                EXPECT_TRUE(found[i].first.ends_with(p.switches[i].first)) << found[i].first;
                EXPECT_EQ(found[i].second, p.switches[i].second) << found[i].first;
            }
        }
    }
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(EditingPage, ALanguageChangeRelabelsTheRowsButNotTheLengths) {
    EditingApp e;
    auto window = e.open(SettingsPage::application(kEditingPage));
    change_shell_preferences(e.app(), [](ShellPreferences& p) { p.language = ui::UiLanguage::de; });
    window.settle();
    EXPECT_EQ(trigger(window, "sequence-preset"), "Breitbild HD");
    EXPECT_EQ(trigger(window, "transition-length"), "1 s");
    EXPECT_EQ(trigger(window, "settings-nav-Editing"), "Bearbeitung");
    ui::set_ui_language(ui::UiLanguage::en);
}

}  // namespace
}  // namespace shell::settings
