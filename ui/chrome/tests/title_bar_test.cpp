/*
 * Opens test windows that hold a title bar or a document title, drives them with simulated mouse
 * input, and checks the window's state, element bounds and painted quads. The title bar tests
 * share BarWindow, whose tree makes a fresh bar from the shared options each time it is built. A
 * test that changes those options or the window's state after opening calls refresh and then
 * settle before it measures, so that the measured frame shows the change. The document title test
 * opens a small window of its own for each case.
 */
#include "ui/chrome/title_bar.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/kit/theme.hpp"
#include "ui/chrome/doc_title.hpp"
#include "ui/theme/colours.hpp"
#include "widget_window.hpp"

namespace ui::chrome {
namespace {

using namespace ui::widgets::testing;
namespace pui = platform::ui;
using platform::kit::Theme;
using platform::kit::ThemeKey;

// A bar with a button in the leading group, a claiming element in the middle slot, one trailing
// item and room to spare; `frameless` windows draw their own controls.
struct BarWindow {
    // Declared before the window so that it is destroyed after it: the window is opened on this
    // test app.
    WidgetApp widgets;
    std::optional<pui::TestWindow> window;
    std::shared_ptr<TitleBar> options = std::make_shared<TitleBar>();

    explicit BarWindow(bool frameless = false, std::string_view button_layout = "") {
        // Set before the window opens, so that its first layout already sees where the buttons go.
        if (!button_layout.empty()) widgets.test.platform().set_window_button_layout(button_layout);
        pui::WindowOptions window_options;
        window_options.size = {800, 200};
        window_options.transparent_title_bar = frameless;
        // The closures below take a copy of the shared pointer, so they share ownership of the
        // options and do not refer to this BarWindow.
        auto flags = options;
        window.emplace(pui::open_test_window<platform::kit::Root>(
            widgets.test, window_options, [flags](pui::Window&, pui::App& a) {
                auto content = a.new_entity<TreeView>([flags](pui::Context<TreeView>&) {
                    return TreeView{[flags](pui::Window&, pui::App&) -> pui::AnyElement {
                        TitleBar bar;
                        // Only `transparent` passes from the shared options to the bar; setting
                        // another field on `options` has no effect on what is shown.
                        bar.transparent = flags->transparent;
                        bar.leading.push_back(pui::div().id("leading-button").size(pui::px(24)));
                        bar.trailing.push_back({pui::div().id("trailing-item").size(pui::px(24)), std::nullopt});
                        // Claims a press by preventing the default in its own handler. The leading
                        // button has no handler, so the two elements cover different ways of
                        // keeping a press from the bar.
                        bar.center = pui::div().id("claims").size(pui::px(24)).on_mouse_down(
                            pui::MouseButton::left(),
                            [](const pui::MouseDownEvent&, pui::Window& w, pui::App&) { w.prevent_default(); });
                        return pui::div().size_full().flex_col().child(std::move(bar));
                    }};
                });
                return platform::kit::Root::create(pui::AnyView(content), a);
            }));
        window->settle();
    }
    pui::TestPlatformWindow& platform() { return window->platform_window(); }
    // The count runs on for the life of the window, so an expectation later in a test includes the
    // earlier moves.
    int moves() { return platform().system_moves(); }
    // An empty point of the bar, right of the leading group.
    static constexpr pui::Point empty{300, 24};
};

TEST(TitleBar, AMoveOfThreePixelsFromAnEmptyPressMovesTheWindowOnce) {
    BarWindow w;
    w.window->simulate_mouse_down(BarWindow::empty);
    // 2.9 pixels stay under the threshold and the next move, to exactly 3, reaches it: the limit
    // itself counts.
    w.window->simulate_mouse_move({BarWindow::empty.x + 2.9f, BarWindow::empty.y}, pui::MouseButton::left());
    EXPECT_EQ(w.moves(), 0);
    w.window->simulate_mouse_move({BarWindow::empty.x + 3, BarWindow::empty.y}, pui::MouseButton::left());
    EXPECT_EQ(w.moves(), 1);
    w.window->simulate_mouse_move({BarWindow::empty.x + 30, BarWindow::empty.y}, pui::MouseButton::left());
    EXPECT_EQ(w.moves(), 1);  // not again until a new press
    w.window->simulate_mouse_up({BarWindow::empty.x + 30, BarWindow::empty.y});
    w.window->simulate_mouse_down(BarWindow::empty);
    // This press is dragged straight down, so vertical travel counts too; the total goes from 1 to
    // 2.
    w.window->simulate_mouse_move({BarWindow::empty.x, BarWindow::empty.y + 4}, pui::MouseButton::left());
    EXPECT_EQ(w.moves(), 2);
}

TEST(TitleBar, PressesOnTheLeadingGroupOrOnAClaimingElementArmNothing) {
    BarWindow w;
    for (const char* id : {"leading-button", "claims"}) {
        SCOPED_TRACE(id);
        const pui::Point at = centre_of(*w.window, id);
        w.window->simulate_mouse_down(at);
        // 20 pixels is far past the 3 that start a move, so a count of 0 means the press was not
        // armed, not that the drag was too short.
        w.window->simulate_mouse_move({at.x + 20, at.y}, pui::MouseButton::left());
        w.window->simulate_mouse_up({at.x + 20, at.y});
        EXPECT_EQ(w.moves(), 0);
    }
}

TEST(TitleBar, AMoveWithoutTheButtonClearsAPressReleasedElsewhere) {
    BarWindow w;
    w.window->simulate_mouse_down(BarWindow::empty);
    // The release happened outside the bar: the bar sees a move with no button held.
    w.window->simulate_mouse_move({BarWindow::empty.x + 1, BarWindow::empty.y});
    // The button is held again but without a new press. At 20 pixels from the old press point this
    // would move the window if that press were still armed.
    w.window->simulate_mouse_move({BarWindow::empty.x + 20, BarWindow::empty.y}, pui::MouseButton::left());
    EXPECT_EQ(w.moves(), 0);
}

TEST(TitleBar, ADoubleClickOnAnEmptyPartPerformsTheDoubleClickActionOnce) {
    BarWindow w;
    // Starting unmaximized is what makes the later check prove a change.
    ASSERT_FALSE(w.platform().is_maximized());
    w.window->simulate_click(BarWindow::empty);
    w.window->simulate_click(BarWindow::empty);
    EXPECT_TRUE(w.platform().is_maximized());
    // If the third click acted as another double click, it would toggle the window back, so
    // staying maximized shows that the action ran once.
    w.window->simulate_click(BarWindow::empty);  // click count 3
    EXPECT_TRUE(w.platform().is_maximized());

    // A double click whose second press lands on a claiming element does nothing.
    BarWindow other;
    other.window->simulate_click(centre_of(*other.window, "claims"));
    other.window->simulate_click(centre_of(*other.window, "claims"));
    EXPECT_FALSE(other.platform().is_maximized());
}

TEST(TitleBar, LeavesRoomForTheWindowControlsWhereTheDesktopPutsThem) {
    const struct {
        bool frameless;
        const char* layout;
        bool full_screen;
        // Expected insets in pixels. A negative value means that the inset depends on the controls
        // and is worked out from window_control_slots below.
        float left, right;
    } cases[] = {
        {false, "", false, 8, 10},                              // the desktop's own decorations
        {true, "close,minimize,maximize:", false, -1, 10},      // buttons at the left
        {true, ":minimize,maximize,close", false, 8, -1},       // buttons at the right
        {true, "close,minimize,maximize:", true, 8, 10},        // full screen: no controls
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        BarWindow w(c.frameless, c.layout);
        if (c.full_screen) {
            // Full screen is entered after opening, so the bar has to be laid out again before its
            // bounds are read.
            w.platform().toggle_fullscreen();
            w.window->window().refresh();
            w.window->settle();
        }
        const pui::TitleBarSlots slots = pui::window_control_slots(w.window->window(), w.widgets.app());
        const auto bar = bounds_of(*w.window, "title-bar");
        const auto leading = bounds_of(*w.window, "title-bar-leading");
        // Bounds are x, y, width and height, so index 3 is the bar's height and index 0 plus index
        // 2 is a right edge.
        EXPECT_EQ(bar[3], 48);
        const float left = c.left < 0 ? slots.left : c.left;
        // Guards the case that takes its value from the slots: a slot of 0 would otherwise match a
        // group placed at 0 and hide missing room.
        EXPECT_GT(left, 0);
        EXPECT_FLOAT_EQ(leading[0], left);
        // The trailing group ends where the drag row's right padding starts.
        const auto trailing = bounds_of(*w.window, "trailing-item");
        // On the right the controls' slot is added to the padding of 10, while on the left it
        // stands in place of the 8. Without controls the item ends at 800 - 10 = 790.
        const float right = c.right < 0 ? 10 + slots.right : c.right;
        EXPECT_FLOAT_EQ(trailing[0] + trailing[2], 800 - right);
    }
}

TEST(TitleBar, ATransparentBarPaintsOnlyItsBottomBorder) {
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        BarWindow w;
        w.options->transparent = transparent;
        // The window was first built with the default options; the refresh makes the tree read the
        // changed flag.
        w.window->window().refresh();
        w.window->settle();
        const Theme& theme = Theme::global(w.widgets.app());
        bool filled = false, bordered = false;
        for (const pui::Quad* q : w.window->scene().all<pui::Quad>()) {
            // The bar's quads are told from the rest of the scene by their height of 48, the same
            // height the layout test expects.
            if (q->bounds.size.height != 48) continue;
            // Results are gathered over all matching quads because the fill and the border need
            // not be on the same one.
            filled |= q->background.solid == theme.colour(ThemeKey::TitleBarBackground);
            bordered |= q->border_widths.bottom == 1 && q->border_color == theme.colour(ThemeKey::TitleBarBorder);
        }
        EXPECT_EQ(filled, !transparent);
        EXPECT_TRUE(bordered);
    }
}

TEST(DocTitle, ShowsTheBadgeTheNameWithinItsWidthAndAStatusThatNeverShrinks) {
    // Eighty wide letters cannot fit in 260 pixels, which forces the name to be cut.
    const std::string long_name(80, 'W');
    const struct {
        std::string name;
        std::optional<std::string> status;
    } cases[] = {{"", std::nullopt}, {"Holiday cut", std::string("Edited")}, {long_name, std::string("Saved")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetApp widgets;
        pui::TestWindow window = open_tree(widgets, {600, 60}, [&](pui::Window&, pui::App&) {
            return pui::div().flex_row().w_full().child(
                DocTitle{c.name, c.status, editor_title_colour, editor_title_icon});
        });
        window.settle();
        const auto name = bounds_of(window, "doc-title");
        EXPECT_LE(name[2], 260);
        const auto texts = drawn_texts(window);
        if (c.status) {
            // The whole string must match, so a status shortened to make room for the long name
            // would fail here.
            EXPECT_NE(std::find(texts.begin(), texts.end(), *c.status), texts.end());
        }
        if (c.name == long_name) {
            // A name that is too long takes up the full limit, and its text ends in an ellipsis;
            // shorter names only have to stay within it.
            EXPECT_EQ(name[2], 260);
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.ends_with("\u2026"); }));
        }
        bool badge = false;
        for (const pui::Quad* q : window.scene().all<pui::Quad>())
            badge |= q->bounds.size.width == 18 && q->background.solid == editor_title_colour;
        EXPECT_TRUE(badge);
        // Exactly one monochrome sprite is expected in the whole scene, even when there is no name
        // or status.
        EXPECT_EQ(window.scene().all<pui::MonoSprite>().size(), 1u);
    }
}

}  // namespace
}  // namespace ui::chrome
