/*
 * Assembles the window's title bar and handles pointer presses on it. Rendering measures the room
 * for window controls, fills the leading, middle and trailing parts, and wraps them in a strip
 * that carries the mouse handlers. The handlers share one TitleBarPress, kept as element state, so
 * a press in one frame can become a window move or a double click in a later one.
 */
#include "ui/chrome/title_bar.hpp"

#include <cmath>
#include <memory>

#include "platform/kit/theme.hpp"
#include "platform/kit/window_chrome.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window_chrome.hpp"
#include "ui/widgets/overflow.hpp"

namespace ui::chrome {
namespace {

namespace pui = platform::ui;
using platform::kit::Theme;
using platform::kit::ThemeKey;

using SharedPress = std::shared_ptr<TitleBarPress>;

constexpr float kGap = 4;
// Full screen uses this as the left padding; otherwise it is the least padding, when the controls
// need less.
constexpr float kFullScreenLeft = 8;
constexpr float kTrailingEnd = 10;

// The stored state and the returned pointer are the same cell. Handlers are rebuilt with every
// render, so a fresh TitleBarPress each time would lose a press that was armed before a redraw.
SharedPress press_state(pui::Window& window, const pui::ElementId& id) {
    return window.with_element_state<SharedPress>(id, [](std::optional<SharedPress> previous, pui::Window&) {
        SharedPress cell = previous ? *previous : std::make_shared<TitleBarPress>();
        return std::pair{cell, cell};
    });
}

// The bar's own pointer rules: arm a move on an unclaimed left press, move the window once the
// pointer has gone 3 px with the button held, and pass a double click on an empty part on.
pui::Div with_press_handlers(pui::Div bar, SharedPress press) {
    return std::move(bar)
        .on_mouse_down(pui::MouseButton::left(),
                       [press](const pui::MouseDownEvent& e, pui::Window& window, pui::App&) {
                           // A child that handled the press has prevented the default by now, so
                           // pressing a button in the bar neither arms a move nor counts as an
                           // empty press.
                           const bool claimed = window.default_prevented();
                           press->armed = claimed ? std::nullopt : std::optional(e.position);
                           // Kept apart from the armed point because releasing the button clears
                           // that point, while the click handler still has to know where the press
                           // landed.
                           press->empty_press = !claimed;
                       })
        .on_mouse_up(pui::MouseButton::left(),
                     [press](const pui::MouseUpEvent&, pui::Window&, pui::App&) { press->armed.reset(); })
        .on_mouse_move([press](const pui::MouseMoveEvent& e, pui::Window& window, pui::App&) {
            // The release may happen where the bar does not see it, so a move without the left
            // button held also disarms.
            if (e.pressed_button != pui::MouseButton::left()) {
                press->armed.reset();
                return;
            }
            if (!press->armed) return;
            const float dx = e.position.x - press->armed->x;
            const float dy = e.position.y - press->armed->y;
            // The distance is a straight line from the press: 2 px across and 2 px down is about
            // 2.8 and does nothing, 3 px across alone starts the move.
            if (std::hypot(dx, dy) < window_move_threshold) return;
            // Disarming first means that further pointer moves cannot start a second window move
            // from the same press.
            press->armed.reset();
            window.cancel_drag();
            window.start_system_move();
        })
        .on_click([press](const pui::ClickEvent& e, pui::Window& window, pui::App&) {
            // The count must be exactly 2, so a third quick click does not repeat the action.
            if (!e.is_keyboard() && e.click_count() == 2 && press->empty_press)
                window.perform_title_bar_double_click();
        });
}

}  // namespace

pui::AnyElement TitleBar::render(pui::Window& window, pui::App& app) && {
    return render_title_bar(std::move(*this), window, app);
}

pui::AnyElement render_title_bar(TitleBar bar, pui::Window& window, pui::App& app) {
    const Theme& theme = Theme::global(app);
    const pui::Hsla background = bar.transparent ? pui::Hsla{0, 0, 0, 0} : theme.colour(ThemeKey::TitleBarBackground);
    const pui::Hsla border = theme.colour(ThemeKey::TitleBarBorder);
    // In full screen no room is reserved for window controls and both slots count as zero.
    const bool full_screen = window.is_fullscreen();
    // Room for the window controls on whichever side the desktop puts them.
    const pui::TitleBarSlots slots = full_screen ? pui::TitleBarSlots{} : pui::window_control_slots(window, app);

    pui::Div leading = pui::div().id("title-bar-leading").flex_row().items_center().gap(kGap).occlude();
    // The menus come before the caller's own leading elements.
    if (bar.menu_strip) leading = std::move(leading).child(std::move(*bar.menu_strip));
    for (pui::AnyElement& element : bar.leading) leading = std::move(leading).child(std::move(element));
    pui::Div leading_area = pui::div().flex_row().items_center().flex_1().h_full().child(std::move(leading));

    pui::Div middle = pui::div().flex().justify_center().px(12);
    middle = bar.fixed_center ? std::move(middle).flex_shrink_0()
                              : std::move(middle).flex_shrink(1).min_w(pui::px(0));
    if (bar.center) middle = std::move(middle).child(std::move(*bar.center));

    // The same padding sets the row's right edge and the limit at which trailing items fold, so
    // the two must stay equal. With a 1000 px viewport and 120 px of controls it is 130, and items
    // must end by 870.
    const float right_padding = kTrailingEnd + slots.right;
    components::overflow::OverflowRow trailing("title-bar-trailing", kGap, 0);
    trailing = std::move(trailing).limit_x(window.viewport_size().width - right_padding);
    for (TrailingItem& item : bar.trailing) trailing = std::move(trailing).item(std::move(item.element), std::move(item.entry));

    // On the left the larger of 8 and the slot wins, so a 70 px slot gives 70, whereas on the
    // right the slot is added to the end padding.
    pui::Div drag = pui::div()
                        .id("title-bar-drag")
                        .flex_row()
                        .items_center()
                        .flex_1()
                        .min_w(pui::px(0))
                        .h_full()
                        .pl(full_screen ? kFullScreenLeft : std::max(kFullScreenLeft, slots.left))
                        .pr(right_padding)
                        .child(std::move(leading_area))
                        .child(std::move(middle))
                        .child(std::move(trailing));

    pui::Div strip = pui::div()
                         .id("title-bar")
                         .flex_row()
                         .items_center()
                         .flex_shrink_0()
                         .w_full()
                         .h(pui::px(platform::kit::title_bar_height))
                         .bg(background)
                         .border_b(1)
                         .border_color(border);
    const SharedPress press = press_state(window, "title-bar");
    // The handlers sit on the outer strip, so the padding around the content also responds to
    // presses.
    return with_press_handlers(std::move(strip), press).child(std::move(drag));
}

}  // namespace ui::chrome
