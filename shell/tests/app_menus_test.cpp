/*
 * Builds the application's menu bar inside a test app and compares it with expected titles,
 * labels, action names, check marks and shortcuts. The cases that need menus go through MenuApp,
 * which publishes the identity and language; its menus() then builds the bar from the current
 * state and reads it back from the app. Small search helpers walk the returned items and hand out
 * pointers or references into that vector, so the caller has to keep it alive while using them. A
 * change of language, preferences, session or appearance has to come before the menus() call that
 * is meant to show it.
 */
#include "shell/menus/app_menus.hpp"

#include <gtest/gtest.h>

#include "base/testing/scratch_dir.hpp"
#include "platform/kit/shortcut_text.hpp"
#include "platform/ui/test_app.hpp"
#include "shell/actions.hpp"
#include "shell/ai/session.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/menus/menu_texts.hpp"
#include "shell/preference_updates.hpp"
#include "shell/windowed/shell_run.hpp"
#include "ui/i18n/language.hpp"
#include "ui/testing/catalog_check.hpp"
#include "ui/theme/appearance.hpp"

// Stand-ins of the editor's actions, registered by name as the editor registers its own.
namespace standin {
// The C++ types live in standin, but the registered names start with vantor::, which is the prefix
// the tests filter on. Seven lists of twelve names and one of four make the 88 that the editor
// action test expects, so a new menu action changes both places.
LUMORA_ACTIONS(vantor, NewProject, NewSequence, ShowStart, Open, OpenDemo, Import, ImportTimeline, Relink, Save, SaveAs, Export, ExportFrame)
LUMORA_ACTIONS(vantor, ExportTimeline, ExportPremiereXml, ShowQueue, Undo, Redo, Cut, Copy, Paste, PasteAttributes, Duplicate, Delete, RippleDelete)
LUMORA_ACTIONS(vantor, SelectAll, Deselect, SplitAtPlayhead, SplitAllTracks, SpeedDialog, FreezeFrame, ToggleLink, ToggleEnabled, Nest, DetectScenes, Normalize, MatchLoudness)
LUMORA_ACTIONS(vantor, CopyColour, ResetColour, LoadLut, SequenceSettings, InsertEdit, OverwriteEdit, Lift, Extract, RippleStart, RippleEnd, ExtendEdit, MarkIn)
LUMORA_ACTIONS(vantor, MarkOut, MarkClip, ClearInOut, AddMarker, DefaultTransition, DefaultAudioTransition, AddVideoTrack, AddAudioTrack, ToggleSnap, ToggleLinked, NewTitle, NewMatte)
LUMORA_ACTIONS(vantor, NewAdjustment, AddCaption, Transcribe, ImportCaptions, ExportCaptions, ClearCaptions, PlayPause, ShuttleBack, ShuttleStop, ShuttleForward, StepBack, StepForward)
LUMORA_ACTIONS(vantor, PrevEdit, NextEdit, GoStart, GoEnd, GoIn, GoOut, ToggleLoop, WorkspaceEdit, WorkspaceColour, WorkspaceAudio, WorkspaceCaptions, ZoomIn)
LUMORA_ACTIONS(vantor, ZoomOut, ZoomFit, ToggleSafeAreas, FullScreen)
}  // namespace standin

namespace shell {
namespace {

namespace fs = std::filesystem;
namespace kit = platform::kit;
namespace pui = platform::ui;

// One app per instance, while the identity and the UI language are set without an app and outlive
// it.
struct MenuApp {
    pui::TestApp test;
    MenuApp() {
        // Runs again for each MenuApp in the process; the first publication stays, so the later
        // calls change nothing.
        set_app(lumora_identity());
        ui::set_ui_language(ui::UiLanguage::en);
        // The saver's callback drops the text it receives, so a preference changed by a test is
        // written nowhere.
        install_preference_saver(std::make_shared<PreferenceSaver>([](const std::string&) {}),
                                 app());
    }
    // Puts English back even when an ASSERT leaves a test early, so a German test cannot leak its
    // language into code that runs later in the process.
    ~MenuApp() { ui::set_ui_language(ui::UiLanguage::en); }
    pui::App& app() { return test.app(); }
    // Rebuilds on every call and returns the list by value. A list fetched earlier does not follow
    // later changes of state.
    std::vector<kit::Menu> menus() {
        build_app_menus(app());
        return kit::menus(app());
    }
};

const kit::Menu& menu_titled(const std::vector<kit::Menu>& menus, std::string_view title) {
    for (const kit::Menu& menu : menus)
        if (menu.title == title) return menu;
    // Records a failure without stopping the test. The empty static menu gives the caller a valid
    // reference, so its next lookup finds nothing instead of reading a missing element.
    ADD_FAILURE() << "no menu " << title;
    static const kit::Menu none;
    return none;
}

// Every action item, submenus included, depth first.
void collect(const std::vector<kit::MenuItem>& items, std::vector<const kit::MenuAction*>& out) {
    // An entry holds one alternative at a time, so at most one of the two checks matches;
    // separators match neither and add nothing. A submenu's actions land exactly where the submenu
    // stands, which keeps the output in reading order.
    for (const kit::MenuItem& item : items) {
        if (const auto* action = std::get_if<kit::MenuAction>(&item.entry)) out.push_back(action);
        if (const auto* sub = std::get_if<kit::Submenu>(&item.entry)) collect(sub->items, out);
    }
}
// The pointers refer to items inside `menu` and dangle once the vector that holds it is gone.
std::vector<const kit::MenuAction*> action_items(const kit::Menu& menu) {
    std::vector<const kit::MenuAction*> out;
    collect(menu.items, out);
    return out;
}
// Looks inside submenus as well; if a label occurs twice, the first one in depth-first order wins.
const kit::MenuAction* item_labelled(const kit::Menu& menu, std::string_view label) {
    for (const kit::MenuAction* item : action_items(menu))
        if (item->label == label) return item;
    return nullptr;
}
// Searches the menu's top level only, unlike item_labelled, and does not find a submenu nested in
// another.
const kit::Submenu* submenu_titled(const kit::Menu& menu, std::string_view title) {
    for (const kit::MenuItem& item : menu.items)
        if (const auto* sub = std::get_if<kit::Submenu>(&item.entry); sub && sub->title == title)
            return sub;
    return nullptr;
}

TEST(AppMenus, TheCatalogHasEveryTextInEveryLanguage) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(menu_texts.data()));
}

TEST(AppMenus, NineMenusInBarOrderAndTheApplicationMenuWithoutTheDesktopsItems) {
    MenuApp m;
    const auto menus = m.menus();
    std::vector<std::string> titles;
    for (const auto& menu : menus) titles.push_back(menu.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Lumora", "File", "Edit", "Clip", "Sequence",
                                                "Titles and Captions", "Playback", "View",
                                                "Window"}));
    std::vector<std::string> labels;
    for (const kit::MenuItem& item : menus[0].items) {
        // Every entry that is not an action becomes a dash, so one list comparison covers the
        // labels, their order and the places between the groups.
        if (const auto* a = std::get_if<kit::MenuAction>(&item.entry)) labels.push_back(a->label);
        else labels.push_back("—");
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"About Lumora", "Settings…", "Check for Updates…",
                                                "Contact Support…", "—", "Hide Lumora", "—",
                                                "Quit Lumora"}));
    EXPECT_EQ(menus.back().items.size(), 2u);  // Minimize and Zoom, no trailing separator
}

TEST(AppMenus, GermanLabelsFillTheDisplayName) {
    MenuApp m;
    // Has to follow the MenuApp constructor, which sets English, and precede menus(), which picks
    // the texts.
    ui::set_ui_language(ui::UiLanguage::de);
    const auto menus = m.menus();
    EXPECT_TRUE(item_labelled(menus[0], "Über Lumora"));
    EXPECT_TRUE(item_labelled(menus[0], "Lumora ausblenden"));
    EXPECT_TRUE(item_labelled(menus[0], "Lumora beenden"));
    EXPECT_EQ(menus.back().title, "Fenster");
    EXPECT_EQ(menus[1].title, "Ablage");
}

TEST(AppMenus, EveryEditorActionHasOneItemWithItsLabel) {
    MenuApp m;
    const auto menus = m.menus();
    std::vector<std::string_view> found;
    // Menus in bar order and items depth first: the comparison with editor_menu_action_names()
    // below includes the order, so moving an item in the menu means moving its name in that list
    // too.
    for (const auto& menu : menus)
        for (const kit::MenuAction* item : action_items(menu))
            if (item->action->name().starts_with("vantor::")) found.push_back(item->action->name());
    EXPECT_EQ(found.size(), 88u);
    EXPECT_EQ(found, editor_menu_action_names());
    // Close belongs to the shell, so its name fails the vantor:: filter above and needs a check of
    // its own.
    const kit::MenuAction* close = item_labelled(menu_titled(menus, "File"), "Close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->action->name(), "shell::CloseDocument");
    const struct {
        const char* menu;
        const char* label;
        const char* action;
    } rows[] = {
        {"File", "Import Timeline from Another Editor…", "vantor::ImportTimeline"},
        {"Edit", "Select None", "vantor::Deselect"},
        {"Clip", "Make the selected clips equally loud", "vantor::MatchLoudness"},
        {"Sequence", "Remove In to Out, close the gap", "vantor::Extract"},
        {"Titles and Captions", "Colour clip", "vantor::NewMatte"},
        {"Playback", "Play in a loop", "vantor::ToggleLoop"},
        {"View", "Sound", "vantor::WorkspaceAudio"},
    };
    for (const auto& row : rows) {
        const kit::MenuAction* item = item_labelled(menu_titled(menus, row.menu), row.label);
        ASSERT_TRUE(item) << row.label;
        EXPECT_EQ(item->action->name(), row.action);
    }
}

TEST(AppMenus, TheViewMenuShowsTheAiConnectSubmenuOnlyWithASession) {
    MenuApp m;
    // The count before any session exists. Creating one adds two top-level entries, 12 to 14, of
    // which one is the submenu.
    EXPECT_EQ(menu_titled(m.menus(), "View").items.size(), 12u);
    base::test::ScratchDir scratch;
    ai::SessionSettings settings;
    const fs::path folder = scratch / "ai";
    // The lambda holds its own copy of the folder, and all three paths lie in the scratch
    // directory.
    settings.paths = [folder] {
        return std::optional(ai::AiConnectPaths{folder, folder / "secret", folder / "ai.sock"});
    };
    ai::Session::create(m.app(), std::make_shared<ai::EmptyToolHost>(), std::move(settings));
    const struct {
        bool on;
        // The session alone decides whether the submenu is there; the on/off state only changes
        // the label of its first item.
        const char* first;
    } rows[] = {{false, "Turn On for This Session"}, {true, "Turn Off AI Connect"}};
    for (const auto& row : rows) {
        ai::set_ai_connect_on(m.app(), row.on);
        ASSERT_EQ(ai::ai_connect_is_on(m.app()), row.on);
        const auto menus = m.menus();
        const kit::Menu& view = menu_titled(menus, "View");
        ASSERT_EQ(view.items.size(), 14u);
        const kit::Submenu* ai = submenu_titled(view, "AI Connect");
        ASSERT_TRUE(ai);
        ASSERT_EQ(ai->items.size(), 2u);
        EXPECT_EQ(std::get<kit::MenuAction>(ai->items[0].entry).label, row.first);
        EXPECT_EQ(std::get<kit::MenuAction>(ai->items[1].entry).label, "AI Connect Settings…");
    }
}

TEST(AppMenus, ExactlyTheCurrentAppearanceIsChecked) {
    for (ui::Appearance appearance : {ui::Appearance::System, ui::Appearance::Light, ui::Appearance::Dark}) {
        // A new app for each appearance, so no round starts from the choice of the one before.
        MenuApp m;
        ui::set_appearance(appearance, m.app());
        const auto menus = m.menus();
        const kit::Submenu* sub = submenu_titled(menu_titled(menus, "View"), "Appearance");
        ASSERT_TRUE(sub);
        std::vector<bool> checks;
        for (const kit::MenuItem& item : sub->items) {
            const auto& a = std::get<kit::MenuAction>(item.entry);
            checks.push_back(a.checked);
            // The cast is unchecked: it relies on every item of this submenu carrying a
            // SetAppearance action. The std::get above likewise throws if an entry is not an
            // action, such as a separator.
            EXPECT_EQ(a.checked,
                      static_cast<const SetAppearance&>(*a.action).appearance == appearance);
        }
        // The comparison per item would still pass if the current appearance had no item at all;
        // the count catches that.
        EXPECT_EQ(std::count(checks.begin(), checks.end(), true), 1);
    }
}

TEST(AppMenus, SnapAndLinkedFollowThePreferences) {
    MenuApp m;
    // Builds the menus afresh for each question and reduces the item to a bool before the local
    // list goes away. A missing item also gives false, so the EXPECT_TRUE for Snap comes before
    // the EXPECT_FALSE.
    auto checked = [&](const char* label) {
        const auto menus = m.menus();
        const kit::MenuAction* item = item_labelled(menu_titled(menus, "Sequence"), label);
        return item && item->checked;
    };
    EXPECT_TRUE(checked("Snap"));
    EXPECT_TRUE(checked("Picture and sound together"));
    // As the editor answers the action: the preference flips.
    m.app().on_action<standin::ToggleSnap>([](const standin::ToggleSnap&, pui::App& a) {
        // Changes a copy and publishes it as a new object through update_preferences.
        Preferences next = Preferences::global_or_default(a);
        next.snap = !next.snap;
        update_preferences(installed_preferences(a), std::make_shared<Preferences>(next), a);
    }).detach();
    EXPECT_TRUE(m.app().dispatch_app_action(standin::ToggleSnap{}));
    EXPECT_FALSE(checked("Snap"));
    EXPECT_TRUE(checked("Picture and sound together"));
    // Only these two can be checked.
    std::size_t checks = 0;
    for (const auto& menu : m.menus())
        for (const kit::MenuAction* item : action_items(menu))
            if (item->checked && item->action->name().starts_with("vantor::")) ++checks;
    // Snap is off by now, which leaves the linked item. The checked appearance item is not
    // counted, since its action lacks the vantor:: prefix.
    EXPECT_EQ(checks, 1u);
}

TEST(AppMenus, ItemsShowTheKeyBindingsAsShortcuts) {
    MenuApp m;
    // Shortcuts are looked up in the app's keymap, so without these bindings each row would yield
    // no text.
    m.app().bind_keys(shell_key_bindings());
    const auto menus = m.menus();
    const struct {
        const char* label;
        // nullopt means the action has no binding; the comparison tells that apart from an empty
        // text.
        std::optional<std::string> shortcut;
    } rows[] = {{"Settings…", "Ctrl+,"}, {"Quit Lumora", "Ctrl+Q"}, {"Hide Lumora", "Ctrl+H"},
                {"About Lumora", std::nullopt}};
    for (const auto& row : rows) {
        const kit::MenuAction* item = item_labelled(menus[0], row.label);
        ASSERT_TRUE(item) << row.label;
        EXPECT_EQ(kit::first_shortcut_text(m.app().keymap(), *item->action), row.shortcut) << row.label;
    }
    const kit::MenuAction* minimize = item_labelled(menus.back(), "Minimize");
    ASSERT_TRUE(minimize);
    EXPECT_EQ(kit::first_shortcut_text(m.app().keymap(), *minimize->action), "Ctrl+M");
}

}  // namespace
}  // namespace shell
