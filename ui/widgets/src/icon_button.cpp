/*
 * Draws a square icon button and decides for each draw whether its tooltip is attached. A flag
 * kept under the button's id spans draws: a left press sets it, which drops the tooltip, and the
 * pointer leaving the button clears it. Both changes notify, and render records the flag's entity
 * as viewed, so the window is drawn again with the new answer. A click runs the given handler or,
 * when there is none, dispatches the action.
 */
#include "ui/widgets/icon_button.hpp"

#include "platform/kit/components/tooltip.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "widget_style.hpp"

namespace ui::widgets {

namespace pui = platform::ui;
using platform::kit::Theme;
using platform::kit::ThemeKey;

pui::AnyElement IconButton::render(pui::Window& window, pui::App& app) && {
    // render consumes the button, so the flag can't live in a member; keyed by id_, it is found
    // again by the next button drawn with the same id.
    const pui::Entity<IconButtonTooltip> state = window.use_keyed_state<IconButtonTooltip>(
        id_, app,
        [](pui::Window&, pui::Context<IconButtonTooltip>&) { return IconButtonTooltip{}; });
    window.record_view(state.entity_id());  // a change of the flag draws the window again
    const pui::FocusHandle focus = window.keyed_focus_handle(id_).tab_stop(tab_stop_);
    const bool suppressed = app.read(state).suppressed;
    const Theme& theme = Theme::global(app);
    const pui::Hsla fg = theme.colour(ThemeKey::Foreground);
    const pui::Hsla muted = theme.colour(ThemeKey::MutedForeground);
    // Disabled wins over selected for the icon, so a muted alpha of 1 becomes 0.45 even on a
    // selected button, though the selected fill below is still painted.
    const pui::Hsla icon_colour = disabled_   ? muted.with_alpha(muted.a * 0.45f)
                                  : selected_ ? fg
                                              : muted;

    pui::Div root = pui::div()
                        .id(id_)
                        .flex_shrink_0()
                        .size(pui::px(28))
                        .flex()
                        .items_center()
                        .justify_center()
                        .rounded(6)
                        .text_color(icon_colour)
                        .track_focus(focus)
                        .focus_visible(detail::focus_ring(theme_colours(app)))
                        .role(pui::Role::Button);
    if (tooltip_) {
        root = std::move(root).accessible_label(*tooltip_);
    } else if (tip_) {
        // Copies the title out now, because the tip itself is moved into the tooltip further down.
        root = std::move(root).accessible_label(tip_->title);
    }
    if (selected_) root = std::move(root).bg(fg.with_alpha(fg.a * 0.12f));
    if (disabled_) {
        root = std::move(root).accessible_disabled();
    } else {
        // Only an enabled button gets the hand cursor and the fills that answer hover and press.
        root = std::move(root)
                   .cursor(pui::Cursor::PointingHand)
                   .hover(detail::fill(fg.with_alpha(fg.a * 0.07f)))
                   .active(detail::fill(fg.with_alpha(fg.a * 0.12f)));
    }
    root = std::move(root)
               .on_mouse_down(pui::MouseButton::left(),
                              [state](const pui::MouseDownEvent&, pui::Window& w, pui::App& a) {
                                  w.prevent_default();
                                  a.update(state, [](IconButtonTooltip& s,
                                                     pui::Context<IconButtonTooltip>& cx) {
                                      s.suppressed = true;
                                      cx.notify();
                                  });
                              })
               .on_hover([state](const bool& hovered, pui::Window&, pui::App& a) {
                   // Acts only when the pointer leaves after a press; other hover changes return
                   // early and cause no redraw.
                   if (hovered || !a.read(state).suppressed) return;
                   a.update(state, [](IconButtonTooltip& s, pui::Context<IconButtonTooltip>& cx) {
                       s.suppressed = false;
                       cx.notify();
                   });
               })
               .child(pui::svg().path("icons/" + icon_ + ".svg").size(pui::px(16)));
    if (!suppressed) {
        if (tooltip_) {
            // The key shown in the tooltip comes from the button's own action, else from key_of_,
            // which only lends its key and is not run on click. This must come before action_ is
            // moved into the click handler.
            const pui::Action* keyed = action_ ? action_.get() : key_of_.get();
            root = std::move(root).tooltip(
                platform::kit::tooltip(*tooltip_, keyed ? keyed->boxed_clone() : nullptr));
        } else if (tip_) {
            root = std::move(root).tooltip(components::tooltip::tip(std::move(*tip_)));
        }
    }
    if (!disabled_) {
        if (on_click_) {
            root = std::move(root).on_click(
                [handler = on_click_](const pui::ClickEvent& e, pui::Window& w, pui::App& a) {
                    (*handler)(e, w, a);
                });
        } else if (action_) {
            // Reached only without on_click_. The action moves into a shared pointer the closure
            // can hold, and each click dispatches a fresh clone, so the button can be clicked
            // repeatedly.
            root = std::move(root).on_click(
                [action = std::shared_ptr<const pui::Action>(std::move(action_))](
                    const pui::ClickEvent&, pui::Window& w, pui::App&) {
                    w.dispatch_action(*action->boxed_clone());
                });
        }
    }
    return root;
}

}  // namespace ui::widgets
