/*
 * Shows at most one toast at a time, kept in an app global that show_toast fills, render_toast
 * reads and dismiss_toast empties. Each toast takes a new number from next_id, and its timer
 * carries that number to tell whether the toast is still the latest. Errors start no timer, so
 * they stay until they are dismissed or replaced. Showing and dismissing both refresh the windows,
 * because the card appears and goes only when render_toast runs again.
 */
#include "ui/theme/toast.hpp"

#include <chrono>
#include <vector>

#include "platform/kit/reduce_motion.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/task.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/easing.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"

namespace ui {
namespace {

namespace pui = platform::ui;
using namespace std::chrono_literals;

constexpr TypeStyle toast_action_style{13, 18, 500, false};

std::vector<pui::BoxShadow> card_shadows(const ThemeColours& c) {
    if (c.dark) {
        return {{pui::hsla(0, 0, 0, 0.6f), {0, 20}, 60, 0},
                {pui::hsla(0, 0, 1, 0.08f), {0, 0}, 0, 1}};
    }
    return {{pui::hsla(0, 0, 0, 0.18f), {0, 16}, 48, 0}, {pui::hsla(0, 0, 0, 0.06f), {0, 0}, 0, 1}};
}

// Takes the colours by value, so the function does not depend on the theme reference later. The
// spreads of 2 and 4 leave 2 px of the ring colour visible outside the ground colour.
pui::StyleRefiner focus_ring(const ThemeColours& c) {
    return [ring = c.focus_ring, ground = c.background](pui::Style s) {
        s.shadows = {{ground, {0, 0}, 0, 2}, {ring, {0, 0}, 0, 4}};
        return s;
    };
}

pui::StyleRefiner hover_fill(pui::Hsla colour) {
    return [colour](pui::Style s) {
        s.background = pui::Background{colour, {}};
        return s;
    };
}

// Common base of the action and close buttons; the caller adds size, label and click handler. Not
// shrinking keeps a button whole when a long message fills the row.
pui::Div toast_button(const char* id, pui::FocusHandle focus, const ThemeColours& c) {
    return pui::div()
        .id(id)
        .flex_shrink_0()
        .flex()
        .items_center()
        .rounded(6)
        .cursor(pui::Cursor::PointingHand)
        .role(pui::Role::Button)
        .track_focus(std::move(focus))
        .hover(hover_fill(c.toast_button_hover))
        .focus_visible(focus_ring(c));
}

}  // namespace

void show_toast(Toast toast, pui::App& app) {
    // An existing host is kept, because a new one would restart next_id and an old timer could
    // then match a newer toast.
    if (!app.has_global<ToastHost>()) app.set_global(ToastHost{});
    // Read before the toast is moved into the host.
    const bool error = toast.error;
    const std::uint64_t id = app.update_global<ToastHost>([&](ToastHost& host, pui::App&) {
        host.current = std::move(toast);
        // After the increment next_id is the number of the newest toast, which the timer's
        // comparison relies on.
        return ++host.next_id;
    });
    app.refresh_windows();
    if (error) return;
    // The task is detached and is not cancelled when its toast is replaced, so it has to check on
    // waking whether it still applies.
    app.spawn([id](pui::AsyncApp async) -> pui::Task<> {
           co_await async.timer(toast_duration);
           (void)async.update([id](pui::App& app) {
               const ToastHost* host = app.try_global<ToastHost>();
               // If toast 6 replaces toast 5, the timer of 5 finds 6 and leaves it alone.
               // Dismissing does not change next_id, so the timer of a toast closed by hand still
               // matches, and dismiss_toast then finds nothing to do.
               if (host && host->next_id == id) dismiss_toast(app);
           });
       })
        .detach();
}

void dismiss_toast(pui::App& app) {
    const ToastHost* host = app.try_global<ToastHost>();
    // Leaves without a refresh when no toast is up, as when a timer outlives its toast.
    if (!host || !host->current) return;
    app.update_global<ToastHost>([](ToastHost& h, pui::App&) { h.current.reset(); });
    app.refresh_windows();
}

pui::FocusHandle keyed_focus_handle(const pui::ElementId& id, pui::Window& window, pui::App&) {
    return window.keyed_focus_handle(id);
}

std::optional<pui::AnyElement> render_toast(pui::Window& window, pui::App& app) {
    const ToastHost* host = app.try_global<ToastHost>();
    if (!host || !host->current) return std::nullopt;
    // This refers into the global, so whatever outlives the call, such as the action's handler, is
    // copied out of it.
    const Toast& toast = *host->current;
    pui::FocusHandle action_focus = keyed_focus_handle("toast-action", window, app);
    pui::FocusHandle close_focus = keyed_focus_handle("toast-close", window, app);
    const ThemeColours& c = theme_colours(app);

    pui::Div card = apply_type_style(pui::div()
                                         .flex_row()
                                         .max_w(pui::px(560))
                                         .min_w(pui::px(0))
                                         .items_center()
                                         .gap(12)
                                         .pt(8)
                                         .pr(8)
                                         .pb(8)
                                         .pl(toast.error ? 12 : 14)
                                         .rounded(12)
                                         .bg(c.toast_background)
                                         .text_color(c.toast_text)
                                         .shadow(card_shadows(c))
                                         // An alert named by its message, which a screen
                                         // reader speaks when it appears.
                                         .role(pui::Role::Alert)
                                         .accessible_label(toast.message)
                                         // A press on the card stays off what lies under it.
                                         .occlude(),
                                     BODY);
    if (toast.error) {
        card = std::move(card)
                   .border(1)
                   .border_color(c.toast_alert)
                   .child(pui::div()
                              .flex_shrink_0()
                              .text_color(c.toast_alert)
                              .child(pui::svg().path("icons/circle-alert.svg").size(pui::px(16))));
    }
    // Grows and shrinks from its text's width, so that the card takes the message's width up
    // to its limit and a longer message wraps inside it.
    card = std::move(card).child(
        pui::div().flex_grow(1).flex_shrink(1).min_w(pui::px(0)).py(4).child(toast.message));
    if (toast.action) {
        const std::string label = toast.action->label;
        card = std::move(card).child(
            apply_type_style(toast_button("toast-action", action_focus, c), toast_action_style)
                .h(pui::px(28))
                .px(10)
                .whitespace_nowrap()
                .text_color(c.toast_text)
                .bg(c.toast_button)
                .accessible_label(label)
                .on_click([handler = toast.action->handler](const pui::ClickEvent&, pui::Window& w,
                                                            pui::App& a) {
                    // Dismissing comes first so that the handler can show a toast of its own; in
                    // the other order that new toast would be closed at once.
                    dismiss_toast(a);
                    if (handler) handler(w, a);
                })
                .child(label));
    }
    // The close button draws only an icon, so this word serves as its accessible name as well as
    // its tooltip.
    const std::string dismiss(ui_texts(UiText::dismiss));
    card = std::move(card).child(
        toast_button("toast-close", close_focus, c)
            .size(pui::px(28))
            .justify_center()
            .accessible_label(dismiss)
            .tooltip(components::tooltip::tip({dismiss, {}, {}, {}}))
            .on_click([](const pui::ClickEvent&, pui::Window&, pui::App& a) { dismiss_toast(a); })
            .child(pui::svg().path("icons/x.svg").size(pui::px(14)).text_color(c.toast_text)));

    const bool reduced = platform::kit::reduce_motion(app);
    pui::Animation entrance{reduced ? 80ms : 160ms, true, emphasized_ease};
    // The outer box runs from the left edge to the right so that the card can be centred in it. It
    // does not occlude; the card alone does.
    return pui::div()
        .absolute()
        .left(pui::px(0))
        .right(pui::px(0))
        .bottom(pui::px(20))
        .px(16)
        .flex_row()
        .justify_center()
        .child(pui::with_animation("toast", std::move(entrance), std::move(card),
                                   [reduced](pui::Div card, float p) {
                                       pui::Div shown = std::move(card).opacity(p);
                                       // Reduced motion leaves just the fade. Otherwise the card
                                       // also rises: the margin is -12 at p = 0, -6 at p = 0.5 and
                                       // 0 at the end.
                                       if (reduced) return shown;
                                       // The overlay hangs from the bottom: a negative bottom
                                       // margin lowers the card, a top margin would not.
                                       return std::move(shown).mb(-(1 - p) * 12);
                                   }));
}

}  // namespace ui
