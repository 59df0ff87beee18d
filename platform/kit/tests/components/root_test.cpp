// The window root: its dialog stack (focus handed back, Escape, the backdrop, the handler
// slots, on_close once), notifications that go by themselves, the prompt layer and Tab.

#include "platform/kit/components/root.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kit_window.hpp"
#include "platform/kit/components/button.hpp"
#include "platform/kit/window_chrome.hpp"

namespace platform::kit {
namespace {

using namespace std::chrono_literals;
using testing::bounds_of;
using testing::KitApp;
using testing::open_tree;

// Drives the window root from outside: dialogs and notifications are pushed through Root::update,
// then clicks, keystrokes and clock steps are simulated and the result is read from the root, the
// focus, the scene dump and shared counters. Most dialog tests go through a fixture that opens a
// window with one focusable field and pushes this panel, whose button closes the top dialog. The
// Tab and window chrome tests open trees of their own. After an action the window has to settle
// before its dump or layout is read, since those describe the last drawn frame.
struct Panel {
    std::string id;
    ui::AnyElement render(ui::Window&, ui::Context<Panel>&) {
        return ui::div()
            .id(id)
            .h(ui::px(120))
            .child(Button(id + "-ok")
                       .label("OK")
                       .on_click([](const ui::ClickEvent&, ui::Window& w, ui::App& a) {
                           Root::close_top_dialog(w, a);
                       }));
    }
};

// The defaults give a dialog with every way of closing switched on; a test turns off by position
// what it wants gone, so dialog(460, true, true, false) is one without an overlay.
DialogOptions dialog(float width, bool close_button = true, bool keyboard = true,
                     bool overlay = true) {
    DialogOptions o;
    o.width = width;
    o.show_close_button = close_button;
    o.keyboard = keyboard;
    o.overlay = overlay;
    return o;
}

struct Fixture {
    KitApp kit;
    // Assigned by the tree callback below, so it names the field only once the window has been
    // built.
    ui::FocusHandle field;
    // Shared, so the handlers stored in a dialog hold the counter themselves and need no pointer
    // to the fixture.
    std::shared_ptr<int> closes = std::make_shared<int>(0);
    // The panels whose on_window_close ran, in order.
    std::shared_ptr<std::vector<std::string>> window_closes =
        std::make_shared<std::vector<std::string>>();
    // The callback writes field through this, so the fixture must stay at one address while the
    // window lives. Members are initialised in declaration order, so kit and field must stay above
    // window.
    ui::TestWindow window =
        open_tree(kit, {800, 600}, [this](ui::Window& w, ui::App&) -> ui::AnyElement {
            field = w.keyed_focus_handle("field-focus").tab_stop(true);
            return ui::div().size_full().child(
                ui::div().id("field").w(ui::px(100)).h(ui::px(20)).track_focus(field));
        });

    // Overwrites on_close and on_window_close in the options it is given, so that closes and
    // window_closes count them. The other slots, such as on_cancel and on_ok, pass through as the
    // caller set them.
    DialogId push(DialogOptions options, std::string id = "panel") {
        auto closes_seen = closes;
        options.on_close = [closes_seen](ui::Window&, ui::App&) { ++*closes_seen; };
        // The id is copied into the handler, because the panel's builder below needs it too and
        // the handler may run long after push has returned.
        options.on_window_close = [seen = window_closes, id](ui::App&) { seen->push_back(id); };
        const DialogId pushed = Root::update(
            window.window(), kit.app(), [&](Root& root, ui::Window& w, ui::Context<Root>& cx) {
                auto panel = cx.new_entity<Panel>([&](ui::Context<Panel>&) { return Panel{id}; });
                return root.push_dialog(std::move(options), ui::AnyView(panel), w, cx);
            });
        // Draws the new dialog, so that callers can at once click it by its path or measure it.
        window.settle();
        return pushed;
    }
    const Root& root() { return Root::read(window.window(), kit.app()); }
};

TEST(Root, ClosingTheTopDialogGivesFocusBackAndRunsOnCloseOnce) {
    Fixture f;
    f.window.window().focus(f.field);
    f.push(dialog(480));
    EXPECT_TRUE(f.root().has_open_dialog());
    EXPECT_FALSE(f.window.window().is_focused(f.field));
    // Centred, 480 wide.
    EXPECT_EQ(bounds_of(f.window, "kit-root/kit-dialog-layer-0/kit-dialog")[2], 480.f);
    // The window is 800 wide, so the left edge is (800 - 480) / 2 = 160.
    EXPECT_EQ(bounds_of(f.window, "kit-root/kit-dialog-layer-0/kit-dialog")[0], 160.f);

    // The path ends in the panel's id and that id with -ok added; the click runs
    // Root::close_top_dialog from inside the dialog being closed.
    f.window.simulate_click("kit-root/kit-dialog-layer-0/kit-dialog/panel/panel-ok");
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 0u);
    EXPECT_FALSE(f.root().has_open_dialog());
    EXPECT_TRUE(f.window.window().is_focused(f.field));
    EXPECT_EQ(*f.closes, 1);
}

TEST(Root, EscapeTheBackdropAndTheCloseButtonCloseOnlyWhenTheyMay) {
    Fixture f;
    // No close button and no keyboard: Escape does nothing.
    f.push(dialog(480, false, false));
    EXPECT_FALSE(ui::find_dump_node(f.window.dump(),
                                    "kit-root/kit-dialog-layer-0/kit-dialog/kit-dialog-close"));
    ASSERT_TRUE(f.window.simulate_keystrokes("escape"));
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 1u);

    // A press inside the dialog does not; one on the backdrop closes it, once.
    const auto box = bounds_of(f.window, "kit-root/kit-dialog-layer-0/kit-dialog");
    // Four pixels in from the dialog's top left corner, so the press lands on the box itself and
    // not on the panel's button.
    f.window.simulate_click(ui::Point{box[0] + 4, box[1] + 4});
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 1u);
    // The dialog spans x 160 to 640, so x 20 is on the backdrop.
    f.window.simulate_click(ui::Point{20, 580});
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 0u);
    EXPECT_EQ(*f.closes, 1);

    // With the keyboard on, Escape closes; the close button does too.
    f.push(dialog(560));
    ASSERT_TRUE(f.window.simulate_keystrokes("escape"));
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 0u);
    f.push(dialog(560));
    // Layer numbers count pushes and not open dialogs: this is the fixture's third push, so it is
    // layer 2 although it is the only dialog open.
    f.window.simulate_click("kit-root/kit-dialog-layer-2/kit-dialog/kit-dialog-close");
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 0u);
    // One close each from the backdrop, Escape and the close button.
    EXPECT_EQ(*f.closes, 3);

    // Without the overlay nothing dims or blocks the window, and the root has no open dialog.
    f.push(dialog(460, true, true, false));
    EXPECT_FALSE(f.root().has_open_dialog());
    // The same point that closed the first dialog through its backdrop.
    f.window.simulate_click(ui::Point{20, 580});
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 1u);
}

// Content that takes clicks over the whole dialog, the close button's corner included.
struct ClickableBody {
    std::shared_ptr<int> clicks;
    ui::AnyElement render(ui::Window&, ui::Context<ClickableBody>&) {
        return ui::div().id("body").absolute().inset_0().on_click(
            [clicks = clicks](const ui::ClickEvent&, ui::Window&, ui::App&) { ++*clicks; });
    }
};

TEST(Root, TheCloseButtonKeepsItsClickFromTheContentUnderIt) {
    Fixture f;
    auto clicks = std::make_shared<int>(0);
    // Pushes directly, since Fixture::push would put a Panel in the dialog. No on_close is set
    // here, so the closes counter plays no part.
    Root::update(f.window.window(), f.kit.app(),
                 [&](Root& root, ui::Window& w, ui::Context<Root>& cx) {
                     auto body = cx.new_entity<ClickableBody>(
                         [&](ui::Context<ClickableBody>&) { return ClickableBody{clicks}; });
                     root.push_dialog(dialog(480), ui::AnyView(body), w, cx);
                 });
    f.window.settle();
    // Shows first that the body does take clicks; without this, an unchanged count after the close
    // button's click would prove nothing.
    f.window.simulate_click("kit-root/kit-dialog-layer-0/kit-dialog/body");
    EXPECT_EQ(*clicks, 1);

    f.window.simulate_click("kit-root/kit-dialog-layer-0/kit-dialog/kit-dialog-close");
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 0u);
    EXPECT_EQ(*clicks, 1);
}

TEST(Root, HandlerSlotsThatSayNoKeepTheDialogOpen) {
    Fixture f;
    auto asked = std::make_shared<std::vector<std::string>>();
    // Shared and read on each call, so the test can change the reply while the dialog is open.
    auto answer = std::make_shared<bool>(false);
    DialogOptions options = dialog(520);
    // The comma operator logs the question first and then returns the reply: false keeps the
    // dialog, true lets it close.
    options.on_cancel = [asked, answer](ui::Window&, ui::App&) {
        return asked->push_back("cancel"), *answer;
    };
    options.on_ok = [asked](ui::Window&, ui::App&) { return asked->push_back("ok"), false; };
    f.push(std::move(options));
    // Enter on the dialog asks on_ok.
    ASSERT_TRUE(f.window.simulate_keystrokes("escape enter"));
    f.window.simulate_click(ui::Point{20, 580});
    f.window.simulate_click("kit-root/kit-dialog-layer-0/kit-dialog/kit-dialog-close");
    f.window.settle();
    // In order: Escape asks cancel, Enter asks ok, and the backdrop and the close button both ask
    // cancel. Each was refused, so on_close has not run.
    EXPECT_EQ(*asked, (std::vector<std::string>{"cancel", "ok", "cancel", "cancel"}));
    EXPECT_EQ(f.root().dialog_count(), 1u);
    EXPECT_EQ(*f.closes, 0);

    *answer = true;
    ASSERT_TRUE(f.window.simulate_keystrokes("escape"));
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 0u);
    EXPECT_EQ(*f.closes, 1);
}

TEST(Root, StackedDialogsCloseFromTheTop) {
    Fixture f;
    f.window.window().focus(f.field);
    f.push(dialog(640), "first");
    // Taken while the first dialog is on top, to compare with after the second has closed.
    // Dereferencing relies on the push having moved the focus into the dialog.
    const ui::FocusHandle first_focus = *f.window.window().focused();
    f.push(dialog(480), "second");
    Root::close_top_dialog(f.window.window(), f.kit.app());
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 1u);
    EXPECT_TRUE(f.window.window().is_focused(first_focus));
    Root::close_top_dialog(f.window.window(), f.kit.app());
    // Checked without settling: the focus is handed back during the close call itself, not at the
    // next frame.
    EXPECT_TRUE(f.window.window().is_focused(f.field));
    Root::close_top_dialog(f.window.window(), f.kit.app());  // nothing open: nothing happens
    EXPECT_EQ(*f.closes, 2);
}

TEST(Root, ADialogClosesByItsIdWhereverItIsInTheStack) {
    Fixture f;
    f.window.window().focus(f.field);
    const DialogId first = f.push(dialog(640), "first");
    const DialogId second = f.push(dialog(480), "second");
    const ui::FocusHandle second_focus = *f.window.window().focused();
    EXPECT_NE(first, second);

    // The lower one goes; the top one keeps the focus and its place.
    Root::close_dialog(f.window.window(), f.kit.app(), first);
    f.window.settle();
    EXPECT_EQ(f.root().dialog_count(), 1u);
    EXPECT_FALSE(f.root().has_dialog(first));
    EXPECT_TRUE(f.root().has_dialog(second));
    EXPECT_TRUE(f.window.window().is_focused(second_focus));
    // The remaining dialog is still layer 1 after the one below has gone; its layer name is not
    // renumbered to its place in the stack.
    EXPECT_TRUE(
        ui::find_dump_node(f.window.dump(), "kit-root/kit-dialog-layer-1/kit-dialog/second"));
    EXPECT_EQ(*f.closes, 1);

    // Closing it again, or a dialog never pushed, does nothing.
    Root::close_dialog(f.window.window(), f.kit.app(), first);
    // An id that no push here returned; it must neither fail nor close the dialog that is open.
    Root::close_dialog(f.window.window(), f.kit.app(), second + 100);
    EXPECT_EQ(f.root().dialog_count(), 1u);
    EXPECT_EQ(*f.closes, 1);

    // The top one gives back what the one under it would have.
    Root::close_dialog(f.window.window(), f.kit.app(), second);
    EXPECT_EQ(f.root().dialog_count(), 0u);
    // The second dialog was opened from within the first, whose focus is gone by now. It therefore
    // has to return to where the first would have, the field.
    EXPECT_TRUE(f.window.window().is_focused(f.field));
    EXPECT_EQ(*f.closes, 2);
    // Closing dialogs one by one runs on_close only; on_window_close is kept for the window going
    // away under them.
    EXPECT_TRUE(f.window_closes->empty());
}

TEST(Root, ClosingTheWindowTellsEachOpenDialogOnceTopmostFirst) {
    Fixture f;
    f.push(dialog(640), "first");
    f.push(dialog(480), "second");
    f.push(dialog(400), "third");
    // The third dialog leaves the stack before the window closes, so it accounts for the single
    // on_close and must be absent from the window_closes list.
    Root::close_top_dialog(f.window.window(), f.kit.app());
    f.window.window().request_close();
    // Lets the queued work of the close request finish before the window is asked whether it is
    // open.
    f.kit.test.run_until_parked();
    EXPECT_FALSE(f.window.is_open());
    EXPECT_EQ(*f.window_closes, (std::vector<std::string>{"second", "first"}));
    // Their on_close, which needs the window, does not run.
    EXPECT_EQ(*f.closes, 1);
}

TEST(Root, NotificationsGoAfterTheirTime) {
    Fixture f;
    auto notify = [&](std::string text) {
        Root::update(f.window.window(), f.kit.app(),
                     [&](Root& root, ui::Window&, ui::Context<Root>& cx) {
                         root.push_notification(text, cx);
                     });
        f.window.settle();
    };
    notify("Saved");
    // Staggers the two: Saved is 3 s old when Exported arrives. After 2 s more Saved is 5 s old
    // and gone while Exported is 2 s old and stays, and 3 s later Exported reaches 5 s and goes
    // too. This shows that each has its own timer.
    f.kit.test.advance_clock(3s);
    notify("Exported");
    EXPECT_EQ(f.root().notifications(), (std::vector<std::string>{"Saved", "Exported"}));
    // The left edge of a 320 wide box kept 16 from the right side of the 800 wide window: 464.
    EXPECT_EQ(bounds_of(f.window, "kit-root/kit-notification-0")[0], 800.f - 16 - 320);
    f.kit.test.advance_clock(2s);
    EXPECT_EQ(f.root().notifications(), (std::vector<std::string>{"Exported"}));
    f.kit.test.advance_clock(3s);
    EXPECT_TRUE(f.root().notifications().empty());
}

TEST(Root, TabMovesFocusThroughTheTabStops) {
    KitApp kit;
    ui::TestWindow window = open_tree(kit, {300, 100}, [](ui::Window&, ui::App&) -> ui::AnyElement {
        return ui::div().flex_row().child(Button("a").label("A")).child(Button("b").label("B"));
    });
    auto focused_id = [&] {
        ui::FocusHandle a = window.window().keyed_focus_handle("a-focus");
        (void)a;
        return window.window().focused();
    };
    ASSERT_TRUE(window.simulate_keystrokes("tab"));
    const auto first = focused_id();
    ASSERT_TRUE(window.simulate_keystrokes("tab"));
    const auto second = focused_id();
    ASSERT_TRUE(window.simulate_keystrokes("shift-tab"));
    // The optionals are tested before they are compared, so two empty results cannot pass as a
    // match. Shift-tab must then return to exactly the first handle.
    EXPECT_TRUE(first && second && first != second);
    EXPECT_EQ(focused_id(), first);
}

TEST(Root, FramelessWindowsEndWithTheWindowChromeAboveTheContent) {
    for (bool frameless : {true, false}) {
        KitApp kit;
        auto presses = std::make_shared<int>(0);
        ui::TestWindow window = open_tree(
            kit, {300, 200},
            [presses](ui::Window&, ui::App&) -> ui::AnyElement {
                return ui::div().id("content").size_full().on_mouse_down(
                    ui::MouseButton::left(),
                    [presses](const ui::MouseDownEvent&, ui::Window&, ui::App&) { ++*presses; });
            },
            frameless);
        const base::JsonValue& dump = window.dump();
        if (!frameless) {
            EXPECT_FALSE(ui::find_dump_node(dump, "kit-root/window-controls"));
            EXPECT_FALSE(ui::find_dump_node(dump, "kit-root/resize-edges"));
            continue;
        }
        // x 264 plus the width of 24 ends at 288, which leaves 12 to the right edge of the 300
        // wide window, the same as the gap at the top.
        EXPECT_EQ(bounds_of(window, "kit-root/window-controls/close"),
                  (std::array<float, 4>{264, 12, 24, 24}));
        EXPECT_TRUE(ui::find_dump_node(dump, "kit-root/resize-edges"));
        window.simulate_click("kit-root/window-controls/maximize");
        EXPECT_TRUE(window.platform_window().maximized());
        // One pixel below the top edge and halfway across, so only the top edge is reported and
        // not a corner's two edges.
        window.simulate_mouse_down({150, 1});
        EXPECT_EQ(window.platform_window().resize_edges(), std::vector<ui::Edge>{ui::Edge::Top});
        // The content fills the window and counts left presses, so zero shows that both the
        // maximise button and the resize edge kept theirs from it.
        EXPECT_EQ(*presses, 0);
    }
}

TEST(Root, UnderADialogTheWindowStillClosesMovesAndNamesItsControlsInTheProgramsWords) {
    KitApp kit;
    ui::TestWindow window = open_tree(
        kit, {600, 400}, [](ui::Window&, ui::App&) -> ui::AnyElement { return ui::div().size_full(); }, true);
    auto german = std::make_shared<bool>(false);
    set_window_control_labels(kit.app(), [german] {
        return *german ? WindowControlLabels{"Minimieren", "Maximieren", "Wiederherstellen", "Schließen"}
                       : WindowControlLabels{};
    });
    window.settle();
    int asked = 0;
    // Returning false refuses the close, which keeps the window open for the checks that follow
    // the click on its close button.
    window.window().on_should_close([&](ui::Window&, ui::App&) {
        ++asked;
        return false;
    });
    Root::update(window.window(), kit.app(), [&](Root& root, ui::Window& w, ui::Context<Root>& cx) {
        auto panel = cx.new_entity<Panel>([&](ui::Context<Panel>&) { return Panel{"panel"}; });
        root.push_dialog(dialog(480), ui::AnyView(panel), w, cx);
    });
    window.settle();
    // The names are asked at each frame: they follow the program's language, and the dialog's
    // close button takes the window's.
    for (const bool in_german : {false, true}) {
        *german = in_german;
        // Changing the flag tells the window nothing, so a new frame has to be requested before
        // the labels are read.
        window.window().refresh();
        window.settle();
        for (const char* id : {"kit-root/window-controls/close",
                               "kit-root/kit-dialog-layer-0/kit-dialog/kit-dialog-close"}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(ui::dump_accessible_text(ui::find_dump_node(window.dump(), id), "label"),
                      in_german ? "Schließen" : "Close");
        }
    }

    // The close button is the window's close request; the dialog stays for the quit guard.
    window.simulate_click("kit-root/window-controls/close");
    kit.test.run_until_parked();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Root::read(window.window(), kit.app()).dialog_count(), 1u);
    // The title bar's strip moves the window; the rest of the backdrop still cancels.
    window.simulate_click(ui::Point{300, 20});
    window.settle();
    EXPECT_EQ(window.platform_window().system_moves(), 1);
    EXPECT_EQ(Root::read(window.window(), kit.app()).dialog_count(), 1u);
    // The same x as the press on the title strip but 10 from the bottom of the 400 high window, so
    // only the height decides between moving the window and cancelling the dialog.
    window.simulate_click(ui::Point{300, 390});
    window.settle();
    EXPECT_EQ(Root::read(window.window(), kit.app()).dialog_count(), 0u);
}

}  // namespace
}  // namespace platform::kit
