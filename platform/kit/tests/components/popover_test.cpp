// Popovers: opening below the trigger or above it near the window's bottom, the right-button
// trigger, closing by a press outside, by Escape (focus handed back), by code and by a dialog
// that opens over it.

#include "platform/kit/components/popover.hpp"

#include <memory>
#include <optional>

#include "kit_window.hpp"
#include "platform/kit/components/button.hpp"

namespace platform::kit {
namespace {

using testing::bounds_of;
using testing::KitApp;
using testing::open_tree;

// One popover whose trigger is 80 by 24 at x 40, plus a focusable field outside it. Opening the
// window in the last member's initialiser already runs the builder, which reads and writes the
// members above it, so window must stay last: a state declared after it would be reset to empty.
// The builder captures this, so the fixture must not be moved.
struct Fixture {
    KitApp kit;
    // Read in each build. A test that changes it has to refresh the window, since writing a float
    // notifies nobody.
    std::shared_ptr<float> trigger_top = std::make_shared<float>(20);
    ui::MouseButton button = ui::MouseButton::left();
    // Set by the builder, so it holds a value as soon as the fixture is constructed.
    std::optional<ui::Entity<PopoverState>> state;
    ui::FocusHandle field;
    ui::TestWindow window =
        open_tree(kit, {400, 300}, [this](ui::Window& w, ui::App& a) -> ui::AnyElement {
            // Uses the key "pop" like the Popover below, which gives the tests the state that this
            // popover works with.
            state = popover_state("pop", w, a);
            field = w.keyed_focus_handle("field-focus");
            return ui::div()
                .size_full()
                .child(ui::div().id("field").w(ui::px(50)).h(ui::px(20)).track_focus(field))
                .child(
                    ui::div()
                        .absolute()
                        .left(ui::px(40))
                        .top(ui::px(*trigger_top))
                        .child(Popover("pop")
                                   .mouse_button(button)
                                   .trigger([](bool open) -> ui::AnyElement {
                                       return ui::div()
                                           .id("trigger")
                                           .w(ui::px(80))
                                           .h(ui::px(24))
                                           .child(open ? "Open" : "Closed");
                                   })
                                   .content([](ui::Window&,
                                               ui::Context<PopoverState>&) -> ui::AnyElement {
                                       return ui::div().id("inside").w(ui::px(150)).h(ui::px(100));
                                   })));
        });
    // Asks the state and not the drawn frame; tests that care about both also look for the content
    // in the dump.
    bool open() { return kit.app().read(*state).is_open(); }
    // Fails the test and gives NaNs when the box is not in the last frame, so call it while the
    // popover is open.
    std::array<float, 4> box() { return bounds_of(window, "kit-root/pop/popover-content"); }
};

TEST(Popover, OpensBelowTheTriggerOrAboveItNearTheBottom) {
    Fixture f;
    f.window.simulate_click("kit-root/pop/trigger");
    f.window.settle();
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.box()[0], 40);
    // Trigger top 20, its height 24 and a gap of 4 put the box at 48.
    EXPECT_EQ(f.box()[1], 20 + 24 + 4);
    EXPECT_TRUE(f.window.window().is_focused(f.kit.app().read(*f.state).focus_handle()));
    // Inside the box a press leaves it open; the trigger closes it again.
    f.window.simulate_click("kit-root/pop/popover-content/inside");
    f.window.settle();
    EXPECT_TRUE(f.open());
    // A press on the trigger of an open popover must end with it closed, not close it as an
    // outside press and open it again.
    f.window.simulate_click("kit-root/pop/trigger");
    f.window.settle();
    EXPECT_FALSE(f.open());

    *f.trigger_top = 250;
    // The new position takes effect with the next build, and the click below finds the trigger by
    // its place in the last frame.
    f.window.window().refresh();
    f.window.settle();
    f.window.simulate_click("kit-root/pop/trigger");
    f.window.settle();
    ASSERT_TRUE(f.open());
    const auto box = f.box();
    // Below the trigger the box would start at 250 + 24 + 4 = 278, leaving 22 of the window's 300
    // for content 100 high. It goes above instead, its bottom edge at 246, with the same gap of 4.
    EXPECT_EQ(box[1] + box[3], 250 - 4);
}

TEST(Popover, APressOutsideEscapeOrCodeCloseIt) {
    Fixture f;
    // Focused once, before the first opening; the check after Escape still expects it here
    // although the popover has by then been opened twice.
    f.window.window().focus(f.field);
    f.window.simulate_click("kit-root/pop/trigger");
    f.window.settle();
    ASSERT_TRUE(f.open());
    // Close to the bottom right corner of the 400 by 300 window, clear of the trigger, the field
    // and the box.
    f.window.simulate_click(ui::Point{390, 290});
    f.window.settle();
    EXPECT_FALSE(f.open());

    f.window.simulate_click("kit-root/pop/trigger");
    f.window.settle();
    ASSERT_TRUE(f.window.simulate_keystrokes("escape"));
    f.window.settle();
    EXPECT_FALSE(f.open());
    EXPECT_TRUE(f.window.window().is_focused(f.field));

    f.window.simulate_click("kit-root/pop/trigger");
    f.window.settle();
    dismiss_popover(f.state->downgrade(), f.window.window(), f.kit.app());
    f.window.settle();
    EXPECT_FALSE(f.open());
    // Closed must also mean gone from the frame, not just a changed flag in the state.
    EXPECT_FALSE(ui::find_dump_node(f.window.dump(), "kit-root/pop/popover-content"));
}

TEST(Popover, ADialogThatOpensClosesItAndGivesBackWhatHadTheFocusBeforeIt) {
    Fixture f;
    f.window.window().focus(f.field);
    f.window.simulate_click("kit-root/pop/trigger");
    f.window.settle();
    ASSERT_TRUE(f.open());
    Root::update(f.window.window(), f.kit.app(),
                 [](Root& root, ui::Window& w, ui::Context<Root>& cx) {
                     auto sheet = cx.new_entity<testing::TreeView>([](ui::Context<testing::TreeView>&) {
                         return testing::TreeView{[](ui::Window&, ui::App&) -> ui::AnyElement {
                             return ui::div().id("sheet").w(ui::px(100)).h(ui::px(50));
                         }};
                     });
                     // The dialog opens while the popover has the focus, so what to restore later
                     // must be the field and not the popover that closes.
                     root.push_dialog(DialogOptions{}, ui::AnyView(sheet), w, cx);
                 });
    f.window.settle();
    EXPECT_FALSE(f.open());
    EXPECT_FALSE(ui::find_dump_node(f.window.dump(), "kit-root/pop/popover-content"));
    // While the dialog is up the field must not have the focus yet; it returns when the dialog
    // closes.
    EXPECT_FALSE(f.window.window().is_focused(f.field));
    Root::close_top_dialog(f.window.window(), f.kit.app());
    f.window.settle();
    EXPECT_TRUE(f.window.window().is_focused(f.field));
    // Opened again, it closes again by Escape: the dialog left nothing behind.
    f.window.simulate_click("kit-root/pop/trigger");
    f.window.settle();
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.window.simulate_keystrokes("escape"));
    f.window.settle();
    EXPECT_FALSE(f.open());
}

// The content is laid out against the window, not inside its narrow trigger: a wrapping row
// stays one row, and the box opens below the trigger instead of being pushed up over it.
TEST(Popover, ANarrowTriggersContentKeepsItsWidthAndTheTriggerStaysInSight) {
    // Builds its own tree since it needs a bare popover, a trigger 28 wide and a window just 150
    // high.
    KitApp kit;
    ui::TestWindow window =
        open_tree(kit, {400, 150}, [](ui::Window&, ui::App&) -> ui::AnyElement {
            return ui::div().size_full().child(
                ui::div().absolute().left(ui::px(40)).top(ui::px(20)).child(
                    Popover("pop")
                        .bare()
                        .trigger([](bool) -> ui::AnyElement {
                            return ui::div().id("t").w(ui::px(28)).h(ui::px(28)).bg(
                                ui::rgba(0xff0000ff));
                        })
                        .content([](ui::Window&, ui::Context<PopoverState>&) -> ui::AnyElement {
                            // Five cells of 60 fill the maximum of 300 exactly, so they fit in one
                            // row 30 high. Squeezed to the trigger's width of 28 they would wrap
                            // into five rows, 150 high, which do not fit below the trigger.
                            ui::Div row = ui::div().id("row").flex_row().flex_wrap().max_w(
                                ui::px(300));
                            for (int i = 0; i < 5; ++i)
                                row = std::move(row).child(
                                    ui::div().w(ui::px(60)).h(ui::px(30)).bg(
                                        ui::rgba(0x0000ffff)));
                            return row;
                        })));
        });
    window.simulate_click("kit-root/pop/t");
    window.settle();
    const auto box = bounds_of(window, "kit-root/pop/popover-content");
    EXPECT_EQ(box[0], 40);
    EXPECT_EQ(box[1], 20 + 28 + 4);
    EXPECT_EQ(box[2], 300);
    EXPECT_EQ(box[3], 30);
    const ui::Pixmap picture = window.render(1);
    // The pixel is the trigger's centre, 40 + 14 and 20 + 14. The trigger is red and the content
    // blue, so red 255 with blue 0 shows that nothing covers it.
    EXPECT_EQ(picture.pixel(54, 34).r, 255) << "the box lies over the trigger";
    EXPECT_EQ(picture.pixel(54, 34).b, 0) << "the box lies over the trigger";
}

TEST(Popover, ABarePopoverLeavesThePanelToItsContent) {
    for (bool bare : {false, true}) {
        KitApp kit;
        ui::TestWindow window =
            open_tree(kit, {300, 200}, [bare](ui::Window&, ui::App&) -> ui::AnyElement {
                Popover p =
                    Popover("pop")
                        .trigger([](bool) -> ui::AnyElement {
                            return ui::div().id("t").w(ui::px(40)).h(ui::px(20));
                        })
                        .content([](ui::Window&, ui::Context<PopoverState>&) -> ui::AnyElement {
                            return ui::div().id("panel").w(ui::px(100)).h(ui::px(50));
                        });
                // The two runs differ in this call alone, so a difference in the box comes from
                // bare.
                if (bare) p = std::move(p).bare();
                return p;
            });
        window.simulate_click("kit-root/pop/t");
        window.settle();
        const auto box = bounds_of(window, "kit-root/pop/popover-content");
        // The content is 100 wide. Bare, the box is just as wide; otherwise the popover's own
        // panel adds 10.
        EXPECT_EQ(box[2], bare ? 100 : 110) << bare;
    }
}

TEST(Popover, ARightButtonTriggerOpensOnTheRightButtonOnly) {
    Fixture f;
    f.button = ui::MouseButton::right();
    // The constructor has already drawn a frame with the left button, so the change needs another
    // build before the clicks.
    f.window.window().refresh();
    f.window.settle();
    f.window.simulate_click("kit-root/pop/trigger");
    f.window.settle();
    EXPECT_FALSE(f.open());
    // Taken from the last frame, so the trigger must have been drawn; press and release then use
    // the same point to form one right click.
    const auto at = *f.window.center_of("kit-root/pop/trigger");
    f.window.simulate_mouse_down(at, ui::MouseButton::right());
    f.window.simulate_mouse_up(at, ui::MouseButton::right());
    f.window.settle();
    EXPECT_TRUE(f.open());
}

}  // namespace
}  // namespace platform::kit
