// The scroll bar: its thumb's size and place, dragging it, paging by the track, and nothing
// drawn while all fits.

#include "platform/kit/components/scrollbar.hpp"

#include <memory>

#include "kit_window.hpp"
#include "platform/kit/theme.hpp"

namespace platform::kit {
namespace {

using testing::KitApp;
using testing::open_tree;

struct Fixture {
    KitApp kit;
    ui::ScrollHandle handle;
    std::shared_ptr<float> content = std::make_shared<float>(800);
    ui::TestWindow window =
        open_tree(kit, {200, 200}, [this](ui::Window&, ui::App&) -> ui::AnyElement {
            return ui::div()
                .relative_position()
                .w(ui::px(100))
                .h(ui::px(200))
                .child(
                    ui::div().id("list").size_full().overflow_y_scroll().track_scroll(handle).child(
                        ui::div().w_full().h(ui::px(*content))))
                .child(ui::div()
                           .absolute()
                           .top(ui::px(0))
                           .bottom(ui::px(0))
                           .right(ui::px(0))
                           .w(ui::px(8))
                           .child(scrollbar("bar", handle)));
        });
    std::optional<ui::Bounds> thumb() {
        const ui::Hsla colour = Theme::global(kit.app()).colour(ThemeKey::ScrollbarThumbBackground);
        for (const ui::Quad* q : window.scene().all<ui::Quad>()) {
            if (q->background.solid == colour) return q->bounds;
        }
        return std::nullopt;
    }
};

TEST(Scrollbar, TheThumbShowsTheShownPartAndDragsTheContent) {
    Fixture f;
    f.window.settle();
    ASSERT_TRUE(f.thumb());
    EXPECT_EQ(*f.thumb(), (ui::Bounds{{92, 0}, {8, 50}}));  // a quarter shows

    // Dragging the thumb over its whole travel scrolls to the end, wherever the pointer goes.
    f.window.simulate_mouse_down({96, 25});
    f.window.settle();
    f.window.simulate_mouse_move({150, 175}, ui::MouseButton::left());
    f.window.simulate_mouse_up({150, 175});
    f.window.settle();
    EXPECT_EQ(f.handle.offset().y, 600);
    EXPECT_EQ(f.thumb()->origin.y, 150);

    // A press on the track above the thumb goes a page up.
    f.window.simulate_click(ui::Point{96, 20});
    f.window.settle();
    EXPECT_EQ(f.handle.offset().y, 400);

    *f.content = 150;  // all fits: no thumb
    f.window.window().refresh();
    f.window.settle();
    EXPECT_FALSE(f.thumb());
}

}  // namespace
}  // namespace platform::kit
