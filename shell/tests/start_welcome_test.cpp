/*
 * Drives the start screen's welcome sheet through a test window: simulated clicks and keystrokes
 * go in, and the checks read back the dumped element tree, the drawn texts, the start state and
 * the installed preferences. The usual screen is offered the sheet with no preferences installed,
 * so the sheet is showing when the test begins. After an input, settle has to run before its
 * outcome is read. The interface language lives outside the harness, so a test that changes it
 * leaves it on English for the ones that follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/home/start_screen.hpp"
#include "shell/home/welcome_sheet.hpp"
#include "start_harness.hpp"
#include "ui/i18n/language.hpp"
#include "ui/widgets/tour.hpp"

namespace shell::home::testing {
namespace {

namespace wt = ui::widgets::testing;
using view::StartPage;

ShellPreferences installed(pui::App& app) {
    auto record = installed_preferences(app);
    return record ? record->base() : ShellPreferences{};
}

// The global id of the element that has the focus in the last frame, depth first.
std::optional<std::string> focused_id(const base::JsonValue& node) {
    const base::JsonObject* object = node.as_object();
    if (!object) return std::nullopt;
    const base::JsonValue* focused = object->find("focused");
    // Both the presence and the value count: a node whose focused is false, or is no boolean,
    // passes the search on to its children.
    if (focused && focused->as_bool() && *focused->as_bool()) {
        const base::JsonValue* id = object->find("id");
        // A focused node without a string id gives "?", which keeps it apart from the empty result
        // for no focus at all.
        return id && id->as_string() ? std::string(*id->as_string()) : std::string("?");
    }
    if (const base::JsonValue* children = object->find("children");
        children && children->as_array())
        for (const base::JsonValue& child : *children->as_array())
            if (auto found = focused_id(child)) return found;
    return std::nullopt;
}

// The order of the members matters: the window's initialiser passes h to prepare, so h must be
// built first, and it is destroyed last.
struct WelcomeScreen {
    StartHarness h;
    pui::TestWindow window;
    WelcomeScreen() : window(prepare(h)) {}
    static pui::TestWindow prepare(StartHarness& h) {
        h.doc->welcome = true;
        h.doc->offer_everything();
        return h.open({1200, 800});
    }
};

TEST(WelcomeSheet, IsDueUntilAnsweredAndOnlyWhenOffered) {
    {
        WelcomeScreen w;  // no preferences installed: due
        // A screen reader finds the dialog by its title, and the look's choice by its label.
        const base::JsonObject* sheet = wt::find_node(w.window.dump(), "welcome-sheet");
        EXPECT_EQ(pui::dump_accessible_text(sheet, "role"), "dialog");
        EXPECT_EQ(pui::dump_accessible_text(sheet, "label"), "Welcome to Lumora");
        EXPECT_EQ(pui::dump_accessible_text(wt::find_node(w.window.dump(), "welcome-appearance"),
                                            "label"),
                  "Appearance");
    }
    {
        StartHarness h;
        h.doc->welcome = true;
        h.install_welcomed(true);
        auto window = h.open();
        EXPECT_FALSE(wt::has_node(window, "welcome-sheet"));
    }
    {
        StartHarness h;  // the application offers none
        auto window = h.open();
        EXPECT_FALSE(wt::has_node(window, "welcome-sheet"));
    }
}

// Skip saves that the user was welcomed but drops the choice made on the cards: Pro is picked, yet
// advanced stays false, no tour starts and the focus goes back to the start screen's own handle.
TEST(WelcomeSheet, ProThenSkipSavesWelcomedAndLeavesAdvanced) {
    WelcomeScreen w;
    wt::click(w.window, "welcome-pro");
    w.h.settle(w.window);
    EXPECT_EQ(w.h.state().welcome_choice, 1);
    wt::click(w.window, "welcome-skip");
    w.h.settle(w.window);
    const ShellPreferences p = installed(w.h.app());
    EXPECT_TRUE(p.welcomed);
    EXPECT_FALSE(p.advanced);
    EXPECT_FALSE(wt::has_node(w.window, "welcome-sheet"));
    EXPECT_FALSE(w.h.app().read(w.h.state().tour).running());
    EXPECT_TRUE(w.window.window().is_focused(w.h.state().focus_handle));
}

TEST(WelcomeSheet, NewThenStartRunsTheTourFromTheTasks) {
    WelcomeScreen w;
    // The page and the search are moved away from Home and from an empty query first; otherwise
    // the checks for both below would pass even if Start reset nothing.
    w.h.state().page = StartPage::Samples;
    w.h.search(w.window, "trim");
    wt::click(w.window, "welcome-start");
    w.h.settle(w.window);
    const ShellPreferences p = installed(w.h.app());
    EXPECT_TRUE(p.welcomed);
    EXPECT_FALSE(p.advanced);
    EXPECT_EQ(w.h.state().page, StartPage::Home);
    EXPECT_EQ(w.h.state().query(w.h.app()), "");
    const auto& tour = w.h.app().read(w.h.state().tour);
    ASSERT_TRUE(tour.running());
    ASSERT_EQ(tour.steps.size(), 4u);
    EXPECT_EQ(tour.steps[0].anchor, "start-tasks");
    EXPECT_EQ(tour.steps[0].title, "Start with a task");
    EXPECT_EQ(tour.steps[3].anchor, "start-search");
    EXPECT_EQ(*tour.current, 0u);
}

// In a short window the Recent area lies below the fold: its step scrolls the page until the
// area and its ring show whole inside the page's column.
TEST(WelcomeSheet, TheTourScrollsEachAreaIntoViewBeforeRingingIt) {
    // Built by hand because WelcomeScreen opens 800 high, and here the window has to be short.
    StartHarness h;
    h.doc->welcome = true;
    h.doc->offer_everything();
    pui::TestWindow window = h.open({1200, 560});
    wt::click(window, "welcome-start");
    h.settle(window);
    const auto& tour = h.app().read(h.state().tour);
    ASSERT_TRUE(tour.running());
    const auto column = wt::bounds_of(window, "start-main");
    for (std::size_t step = 0; step < 3; ++step) {
        SCOPED_TRACE(tour.steps[step].anchor);
        // current is optional: if the tour had ended early it would hold nothing and differ from
        // step, which stops the test here.
        ASSERT_EQ(tour.current, step);
        const auto ring = ui::components::tour::find_tour_anchor(tour.steps[step].anchor,
                                                                 window.window().id(), h.app());
        ASSERT_TRUE(ring);
        EXPECT_TRUE(wt::has_node(window, "coach"));
        // The ring reaches 4 beyond the area at the top and the bottom. With a column from 96 to
        // 304, an area at 100 that is 200 high just fits: 100 - 4 = 96 and 100 + 200 + 4 = 304.
        EXPECT_GE(ring->origin.y - 4, column[1]);
        EXPECT_LE(ring->origin.y + ring->size.height + 4, column[1] + column[3]);
        if (tour.steps[step].anchor == "start-recent") {
            EXPECT_GT(h.state().scroll.offset().y, 0) << "the area was below the fold";
        }
        ASSERT_TRUE(window.simulate_keystrokes("right"));
        h.settle(window);
    }
}

TEST(WelcomeSheet, ProThenStartSetsAdvancedWithoutATour) {
    WelcomeScreen w;
    wt::click(w.window, "welcome-pro");
    w.h.settle(w.window);
    wt::click(w.window, "welcome-start");
    w.h.settle(w.window);
    const ShellPreferences p = installed(w.h.app());
    EXPECT_TRUE(p.welcomed);
    EXPECT_TRUE(p.advanced);
    EXPECT_FALSE(w.h.app().read(w.h.state().tour).running());
}

TEST(WelcomeSheet, PickingDeutschSwitchesAtOnceAndSkipKeepsIt) {
    WelcomeScreen w;
    wt::click(w.window, "welcome-language");
    w.h.settle(w.window);
    const auto texts = wt::drawn_texts(w.window);
    ASSERT_NE(std::find(texts.begin(), texts.end(), "Deutsch"), texts.end());
    // The third entry of the menu.
    wt::click(w.window, "menu-item-2");
    w.h.settle(w.window);
    // The language changes on the pick itself, before the sheet is answered, and the sheet's own
    // texts are redrawn in it.
    EXPECT_EQ(ui::ui_language(), ui::UiLanguage::de);
    const auto german = wt::drawn_texts(w.window);
    EXPECT_NE(std::find(german.begin(), german.end(), "Überspringen"), german.end());
    // Skip drops a Pro choice but not the language: that is already in force and is saved.
    wt::click(w.window, "welcome-skip");
    w.h.settle(w.window);
    EXPECT_EQ(installed(w.h.app()).language, ui::UiLanguage::de);
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(WelcomeSheet, TheSystemEntryNamesTheSystemsLanguage) {
    // A German system with English chosen: the first entry names German, in English.
    const char* old = std::getenv("LANGUAGE");
    // Copied into a string, because the setenv below may invalidate the memory that getenv's
    // pointer refers to.
    const std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("LANGUAGE", "de_DE", 1);
    ui::set_ui_language(ui::UiLanguage::en);
    // Read while LANGUAGE is still German; the checks wait until the variable is restored, so a
    // failing one cannot leave it changed.
    const auto labels = welcome_language_labels();
    if (kept) {
        ::setenv("LANGUAGE", kept->c_str(), 1);
    } else {
        ::unsetenv("LANGUAGE");
    }
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[0], "Same as system (Deutsch)");
    EXPECT_EQ(labels[1], "English");
    EXPECT_EQ(labels[7], "Română");
}

TEST(WelcomeSheet, KeysOnTheSheet) {
    {
        WelcomeScreen w;
        // The selected card has the focus; Shift+Tab reaches Skip, where Shift+Enter does nothing
        // and Enter skips.
        EXPECT_TRUE(w.window.window().focused());
        ASSERT_TRUE(w.window.simulate_keystrokes("shift-tab"));
        w.h.settle(w.window);
        ASSERT_TRUE(w.window.simulate_keystrokes("shift-enter"));
        w.h.settle(w.window);
        EXPECT_TRUE(wt::has_node(w.window, "welcome-sheet"));
        ASSERT_TRUE(w.window.simulate_keystrokes("enter"));
        w.h.settle(w.window);
        EXPECT_FALSE(wt::has_node(w.window, "welcome-sheet"));
    }
    {
        WelcomeScreen w;
        // Shift+Enter with the focus on a card: no choice changes, the sheet stays.
        ASSERT_TRUE(w.window.simulate_keystrokes("shift-enter"));
        w.h.settle(w.window);
        EXPECT_TRUE(wt::has_node(w.window, "welcome-sheet"));
        // Escape ends it as Skip does.
        ASSERT_TRUE(w.window.simulate_keystrokes("escape"));
        w.h.settle(w.window);
        EXPECT_FALSE(wt::has_node(w.window, "welcome-sheet"));
        EXPECT_TRUE(installed(w.h.app()).welcomed);
    }
}

TEST(WelcomeSheet, FocusStaysInsideTheSheet) {
    WelcomeScreen w;
    // The selected card has the focus from the first frame.
    const auto first = focused_id(w.window.dump());
    ASSERT_TRUE(first);
    // The id is a global path, so just its end is compared with the element's own name.
    EXPECT_TRUE(first->ends_with("welcome-new")) << *first;
    const std::size_t runs_before = w.h.doc->runs->size();
    // Checked after each Tab, so that a focus which leaves the sheet for one step and comes back
    // is caught as well.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(w.window.simulate_keystrokes("tab"));
        w.h.settle(w.window);
        const auto focused = focused_id(w.window.dump());
        ASSERT_TRUE(focused) << i;
        EXPECT_NE(focused->find("/welcome/"), std::string::npos) << *focused;
    }
    // Enter and Space reach only the sheet: no task runs.
    ASSERT_TRUE(w.window.simulate_keystrokes("space"));
    w.h.settle(w.window);
    // Compared with the count taken before the first Tab, so a task started by one of the keys in
    // between would show.
    EXPECT_EQ(w.h.doc->runs->size(), runs_before);
}

}  // namespace
}  // namespace shell::home::testing
