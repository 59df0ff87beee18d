// The editor window's own listeners: the press outside an open menu, and the shell's window
// actions on the editor's root.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "editor_window_fixture.hpp"
#include "panel_probe.hpp"
#include "platform/kit/dialogs/prompt.hpp"
#include "platform/ui/div.hpp"
#include "shell/actions.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "shell/settings/settings_pages.hpp"
#include "ui/theme/appearance.hpp"
#include "vantor_app/editor/views/window_listeners.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using testing::EditorWindow;

// The menu spans 100 to 150 across and 100 to 140 down. The left and top edges belong to it, the
// right and bottom edges do not: 149.9 is inside and 150 is outside. A comparison with NaN is
// false, so such a point must fail the test for being inside.
TEST(OutsideClick, BoundsAreHalfOpenAndNotANumberIsOutside) {
    const pui::Bounds menu{{100, 100}, {50, 40}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        pui::Point at;
        bool inside;
    };
    const Row rows[] = {{{100, 100}, true},  {{149.9f, 139.9f}, true}, {{150, 120}, false},
                        {{120, 140}, false}, {{99.9f, 120}, false},    {{nan, 120}, false},
                        {{120, nan}, false}};
    for (const Row& row : rows)
        EXPECT_EQ(inside_bounds(menu, row.at), row.inside) << row.at.x << "," << row.at.y;
}

// A window with kit Root whose content is a full-size target, counting its bubbling presses,
// and over it at (100, 100) a 50 x 40 menu that closes on a press outside it.
struct MenuWindow {
    EditorWindow w;
    // Shared because the press handler keeps its own pointer to the count, while the tests read it
    // from here.
    std::shared_ptr<int> presses = std::make_shared<int>(0);
    std::optional<pui::TestWindow> window;

    MenuWindow() {
        // The menu is drawn whatever open_menu holds, so the tests judge closing by that number
        // and not by what is on screen. It is also a child of the target, so a press on the menu
        // bubbles up and is counted too.
        auto body = std::make_shared<std::function<pui::AnyElement(EditorCx&)>>(
            [presses = presses](EditorCx& cx) -> pui::AnyElement {
                return pui::div()
                    .id("target")
                    .relative_position()
                    .size_full()
                    .on_mouse_down(pui::MouseButton::left(),
                                   [presses](const pui::MouseDownEvent&, pui::Window&, pui::App&) {
                                       ++*presses;
                                   })
                    .child(pui::div()
                               .absolute()
                               .top(pui::px(100))
                               .left(pui::px(100))
                               .child(close_menu_on_click_outside(
                                   pui::div().w(pui::px(50)).h(pui::px(40)).into_element(),
                                   cx.cx.weak_entity())));
            });
        pui::WindowOptions options;
        options.size = {400, 300};
        // Opened in the fixture's own test app and given its editor, so a press in this window
        // changes the state that w.editor() reads. The window is an optional because it can only
        // be opened once the body above exists.
        window.emplace(pui::open_test_window<platform::kit::Root>(
            w.test, options, [&](pui::Window&, pui::App& a) {
                return platform::kit::Root::create(
                    pui::AnyView(a.new_entity<testing::PanelProbeView>(
                        [&](pui::Context<testing::PanelProbeView>&) {
                            return testing::PanelProbeView{w.global().editor, body, {}};
                        })),
                    a);
            }));
        window->settle();
    }

    void open_menu() {
        // Sets the number directly instead of pressing a button; 0 means that no menu is open.
        w.run([](EditorCx& cx) { cx.editor.open_menu = 1; });
        window->settle();
    }
    void press(pui::Point at) {
        window->simulate_mouse_down(at);
        window->simulate_mouse_up(at);
        window->settle();
    }
};

TEST(OutsideClick, ThePressOutsideClosesTheMenuAndGoesOn) {
    struct Row {
        pui::Point at;
        bool closes;
    };
    const Row rows[] = {{{150, 120}, true},  {{120, 140}, true},  {{100, 120}, false},
                        {{120, 100}, false}, {{125, 120}, false}, {{20, 20}, true}};
    // Each row gets a new window, so the menu is open and the count is 0 before its press. The
    // edges follow the half-open bounds: x = 150 or y = 140 closes the menu, x = 100 or y = 100
    // does not.
    for (const Row& row : rows) {
        MenuWindow m;
        m.open_menu();
        m.press(row.at);
        EXPECT_EQ(m.w.editor().open_menu, row.closes ? 0u : 1u) << row.at.x << "," << row.at.y;
        // Never consumed: the element under the pointer still gets the press.
        EXPECT_EQ(*m.presses, 1) << row.at.x << "," << row.at.y;
    }
}

// While a prompt is up, a press outside the menu belongs to the prompt and must leave the menu
// alone.
TEST(OutsideClick, APromptKeepsTheMenuOpen) {
    MenuWindow m;
    m.open_menu();
    (void)m.window->handle().update_any(m.w.app(), [](pui::Window& window, pui::App& app) {
        (void)platform::kit::prompt(window, app, pui::PromptLevel::Info, "Sure?", std::nullopt,
                                    {{"OK", pui::AnswerRole::Default}});
    });
    m.window->settle();
    bool prompted = false;
    (void)m.window->handle().update_any(m.w.app(), [&](pui::Window& window, pui::App& app) {
        prompted = platform::kit::has_prompt(window, app);
    });
    // Without this check the test could not tell a menu kept open by the prompt from one kept open
    // for another reason.
    ASSERT_TRUE(prompted);
    // This point is outside the menu, in the same corner as (20, 20), which closes it when no
    // prompt is up. The press alone is enough, as closing does not wait for the release.
    m.window->simulate_mouse_down({10, 10});
    m.window->settle();
    EXPECT_EQ(m.w.editor().open_menu, 1u);
}

TEST(WindowActions, DarkWithNoPreferencesStoredWritesADefaultRecord) {
    EditorWindow w;
    w.window->settle();
    // The case depends on starting with no record, so that the action has to create one.
    ASSERT_FALSE(shell::installed_preferences(w.app()));
    w.window->window().dispatch_action(shell::SetAppearance(ui::Appearance::Dark));
    w.test.run_until_parked();
    const auto record = shell::installed_preferences(w.app());
    ASSERT_TRUE(record);
    // Comparing whole records shows that the new one holds defaults in everything but the
    // appearance.
    shell::Preferences expected;
    expected.appearance = ui::Appearance::Dark;
    EXPECT_EQ(shell::Preferences::global_or_default(w.app()), expected);
}

TEST(WindowActions, ContactSupportHandsThePlatformOneMailAddress) {
    EditorWindow w;
    w.window->settle();
    w.window->window().dispatch_action(shell::ContactSupport{});
    w.test.run_until_parked();
    // The test platform records the addresses it is asked to open, and one action must give
    // exactly one.
    ASSERT_EQ(w.test.platform().opened_urls().size(), 1u);
    EXPECT_EQ(w.test.platform().opened_urls()[0],
              "mailto:" + std::string(shell::settings::support_address()));
    // The expected text above is built from the same function, so an empty address would match it.
    // Looking for the @ rules that out.
    EXPECT_NE(shell::settings::support_address().find('@'), std::string_view::npos);
}

}  // namespace
}  // namespace vantor_app::editor
