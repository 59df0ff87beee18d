// Buttons, switches, checkboxes and the kit tooltip: presses by pointer and keyboard, disabled
// controls, the state each draws, and their goldens in light and dark.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kit_window.hpp"
#include "platform/kit/components/button.hpp"
#include "platform/kit/components/toggles.hpp"
#include "platform/kit/theme.hpp"

namespace platform::kit {
namespace {

using namespace std::chrono_literals;
using testing::bounds_of;
using testing::KitApp;
using testing::open_tree;
using Log = std::shared_ptr<std::vector<std::string>>;

namespace demo {
LUMORA_ACTIONS(demo, Save)
}  // namespace demo

// Names the source of a press, so that the logs can tell a click from a key.
std::string origin(const ui::ClickEvent& e) {
    return e.is_keyboard() ? "key" : "mouse";
}

TEST(Button, PressesByClickAndByEnterOrSpaceWhileFocusedButNotWhenDisabled) {
    KitApp kit;
    Log log = std::make_shared<std::vector<std::string>>();
    ui::TestWindow window =
        open_tree(kit, {400, 100}, [log](ui::Window&, ui::App&) -> ui::AnyElement {
            // Makes a handler that shares the log. The shared pointer is copied into each one, so
            // the log lives as long as any handler does.
            auto logging = [log](std::string name) {
                return [log, name](const ui::ClickEvent& e, ui::Window&, ui::App&) {
                    log->push_back(name + " " + origin(e));
                };
            };
            return ui::div()
                .flex_row()
                .gap(8)
                .child(Button("save").label("Save").primary().on_click(logging("save")))
                .child(Button("off").label("Off").disabled().on_click(logging("off")))
                .child(Button("more").icon("ellipsis").ghost().on_click(logging("more")));
        });
    window.simulate_click("kit-root/save");
    // The click lands on the disabled button and must add no line to the log.
    window.simulate_click("kit-root/off");
    window.simulate_click("kit-root/more");
    EXPECT_EQ(*log, (std::vector<std::string>{"save mouse", "more mouse"}));

    // Tab skips the disabled button; Enter and Space press the focused one.
    log->clear();
    // The first Tab focuses "save" and Enter presses it, the second goes on to "more" and Space
    // presses that. Shift-Enter must press nothing, so five keystrokes leave two lines.
    ASSERT_TRUE(window.simulate_keystrokes("tab enter tab space shift-enter"));
    EXPECT_EQ(*log, (std::vector<std::string>{"save key", "more key"}));

    // An icon alone makes a square button.
    EXPECT_EQ(bounds_of(window, "kit-root/more")[2], 32.f);
    EXPECT_EQ(bounds_of(window, "kit-root/more")[3], 32.f);
}

// Each setter is called on the moved builder and its result assigned back to the same variable.
// Where a setter returns a reference to its own object, that is a move onto itself, which could
// empty the id or the label. The controls must still be found under their ids afterwards.
TEST(Button, ABuilderReassignedToItselfKeepsWhatItWasGiven) {
    KitApp kit;
    ui::TestWindow window = open_tree(kit, {300, 100}, [](ui::Window&, ui::App&) -> ui::AnyElement {
        Button b = Button("b").label("Go");
        b = std::move(b).primary();
        Switch s = Switch("s");
        s = std::move(s).checked(true);
        Checkbox c = Checkbox("c").label("Tick");
        c = std::move(c).checked(true);
        return ui::div().flex_row().child(std::move(b)).child(std::move(s)).child(std::move(c));
    });
    EXPECT_TRUE(window.center_of("kit-root/b"));
    EXPECT_TRUE(window.center_of("kit-root/s"));
    EXPECT_TRUE(window.center_of("kit-root/c"));
}

// The buttons don't touch any other filled element, so the scene's solid fills, in drawing order,
// are the three button backgrounds and nothing more. A stray fill would break the comparison as
// surely as a wrong colour.
TEST(Button, EachVariantFillsWithItsThemeColour) {
    KitApp kit;
    ui::TestWindow window = open_tree(kit, {400, 100}, [](ui::Window&, ui::App&) -> ui::AnyElement {
        return ui::div()
            .p(20)
            .flex_row()
            .child(Button("p").label("P").primary())
            .child(Button("d").label("D").danger())
            .child(Button("o").label("O"));
    });
    const Theme& theme = Theme::global(kit.app());
    std::vector<ui::Hsla> fills;
    for (const ui::Quad* q : window.scene().all<ui::Quad>()) {
        // Quads without a solid background are passed over; the optional is read only when it is
        // set.
        if (q->background.solid) fills.push_back(*q->background.solid);
    }
    EXPECT_EQ(fills, (std::vector<ui::Hsla>{theme.colour(ThemeKey::PrimaryBackground),
                                            theme.colour(ThemeKey::ButtonDangerBackground),
                                            theme.colour(ThemeKey::Background)}));
}

TEST(Tooltip, ShowsItsTextWithTheActionsKeystroke) {
    KitApp kit;
    std::vector<ui::KeyBinding> bindings;
    bindings.push_back(
        *ui::KeyBinding::create("cmd-s", std::make_unique<demo::Save>(), std::nullopt));
    // Bound before the window opens, so the tooltip can look up the keystroke for its action.
    kit.app().bind_keys(std::move(bindings));
    ui::TestWindow window = open_tree(kit, {300, 200}, [](ui::Window&, ui::App&) -> ui::AnyElement {
        return ui::div()
            .p(20)
            .flex_row()
            .gap(20)
            .child(Button("save").label("Save").tooltip(
                tooltip("Save the project", std::make_unique<demo::Save>())))
            .child(Button("plain").label("Plain").tooltip(tooltip("No keys")));
    });
    // Reads the scene anew at each call and returns every text in drawing order, so a tooltip
    // comes after the button labels.
    auto shown_texts = [&] {
        std::vector<std::string> texts;
        for (const ui::GlyphRun* run : window.scene().all<ui::GlyphRun>())
            texts.push_back(run->line.text);
        return texts;
    };
    // The pointer move is settled before the test clock goes on by 500 ms, the wait before a
    // tooltip shows. The second settle draws what the timer brought up.
    window.simulate_mouse_move(*window.center_of("kit-root/save"));
    window.settle();
    kit.test.advance_clock(500ms);
    window.settle();
    EXPECT_EQ(shown_texts(),
              (std::vector<std::string>{"Save", "Plain", "Save the project", "Ctrl+S"}));

    // Moving on must take the first tooltip away as well as show the second, hence the exact list.
    // A tooltip made without an action shows its text alone.
    window.simulate_mouse_move(*window.center_of("kit-root/plain"));
    window.settle();
    kit.test.advance_clock(500ms);
    window.settle();
    EXPECT_EQ(shown_texts(), (std::vector<std::string>{"Save", "Plain", "No keys"}));
}

// The controls hold no state themselves: each draws the value it was given and passes the opposite
// to its handler. The test keeps the values in shared pointers, because the tree is built again
// for each frame and the handlers outlive the call that made them.
TEST(Toggles, ReportTheStateAPressAsksForAndDrawTheirOwn) {
    KitApp kit;
    auto on = std::make_shared<bool>(false);
    auto ticked = std::make_shared<bool>(true);
    auto presses = std::make_shared<int>(0);
    ui::TestWindow window =
        open_tree(kit, {400, 100}, [=](ui::Window&, ui::App&) -> ui::AnyElement {
            return ui::div()
                .flex_col()
                .items_start()
                .gap(8)
                .child(
                    Switch("wifi").checked(*on).on_click([=](bool state, ui::Window& w, ui::App&) {
                        *on = state, ++*presses;
                        // Without a refresh the stored value would change but the switch would
                        // still show the old one.
                        w.refresh();
                    }))
                .child(Checkbox("agree").label("I agree").checked(*ticked).on_click(
                    [=](bool state, ui::Window& w, ui::App&) {
                        *ticked = state, ++*presses;
                        w.refresh();
                    }))
                .child(Switch("locked").checked(true).disabled().on_click(
                    [=](bool, ui::Window&, ui::App&) { ++*presses; }));
        });
    // The knob sits left when off and right when on.
    auto knob_offset = [&] {
        // The knob is known by its 16 by 16 size and its background colour. "wifi" is drawn before
        // "locked", so the first match is its knob; the result is the distance from the switch's
        // left edge, or -1 when no knob is found.
        const ui::Hsla knob = Theme::global(kit.app()).colour(ThemeKey::Background);
        for (const ui::Quad* q : window.scene().all<ui::Quad>()) {
            if (q->bounds.size == ui::Size{16, 16} && q->background.solid == knob) {
                return q->bounds.origin.x - bounds_of(window, "kit-root/wifi")[0];
            }
        }
        return -1.f;
    };
    // Off leaves a gap of 2 px on the left; on moves the knob by its own width, 2 + 16 = 18.
    EXPECT_EQ(knob_offset(), 2);
    window.simulate_click("kit-root/wifi");
    window.settle();
    EXPECT_TRUE(*on);
    EXPECT_EQ(knob_offset(), 18);
    window.simulate_click("kit-root/wifi");
    window.settle();
    EXPECT_FALSE(*on);

    // The whole checkbox row presses, label included.
    const auto row = bounds_of(window, "kit-root/agree");
    // Four pixels in from the right edge at half height, which is over the label and not the box.
    window.simulate_click(ui::Point{row[0] + row[2] - 4, row[1] + row[3] / 2});
    window.settle();
    EXPECT_FALSE(*ticked);
    // Two Tabs bring the focus to the checkbox, and Space ticks it again.
    ASSERT_TRUE(window.simulate_keystrokes("tab tab space"));
    window.settle();
    EXPECT_TRUE(*ticked);

    window.simulate_click("kit-root/locked");
    // Two clicks on "wifi", one on the checkbox and one Space make 4; the click on the disabled
    // switch adds none.
    EXPECT_EQ(*presses, 4);
}

// Flattens the accessibility tree into one line per node and compares the whole list, so an extra
// node for the enclosing div would fail too.
TEST(Controls, DescribeThemselvesForAssistiveTechnology) {
    KitApp kit;
    ui::TestWindow window = open_tree(kit, {400, 100}, [](ui::Window&, ui::App&) -> ui::AnyElement {
        return ui::div()
            .flex_row()
            .child(Button("save").label("Save"))
            .child(Button("more").icon("ellipsis"))
            .child(Button("close").icon("x").accessible_name("Close"))
            .child(Switch("wifi").checked(true))
            .child(Switch("sound").accessible_name("Sound"))
            .child(Checkbox("agree").label("I agree"))
            .child(Button("send").label("Send").disabled())
            .child(Checkbox("terms").label("Terms").disabled());
    });
    std::vector<std::string> described;
    for (const ui::AccessibilityNode& node : window.window().accessibility_tree()->nodes()) {
        std::string text = std::string(ui::role_name(node.props.role)) + " " + node.props.label;
        // The state is optional. Buttons leave it unset and get no word, while an unset switch or
        // checkbox still says "unchecked".
        if (node.props.checked) text += *node.props.checked ? " checked" : " unchecked";
        if (node.props.disabled) text += " disabled";
        described.push_back(text);
    }
    // An icon button falls back to its icon's name, "ellipsis", unless it is given an accessible
    // name. The double space in "switch  checked" is the empty label of a switch without one.
    EXPECT_EQ(described, (std::vector<std::string>{
                             "button Save", "button ellipsis", "button Close", "switch  checked",
                             "switch Sound unchecked", "checkbox I agree unchecked",
                             "button Send disabled", "checkbox Terms unchecked disabled"}));
}

}  // namespace
}  // namespace platform::kit
