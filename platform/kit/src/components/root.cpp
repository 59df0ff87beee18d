/*
 * Draws a window's content and, over it, deferred layers for dialogs, notifications, a prompt and
 * the window chrome. Dialogs form a stack with the topmost at the back, and each remembers the
 * focus it took, so closing them hands the focus back step by step. The closing functions take a
 * dialog out inside an update of the Root and run the caller's callbacks after that update, when
 * these can change the Root themselves. Popovers report here when they open, so that a new dialog
 * can dismiss them.
 */
#include "platform/kit/components/root.hpp"

#include <algorithm>
#include <utility>

#include "components/focus_back.hpp"
#include "components/surfaces.hpp"
#include "platform/kit/actions.hpp"
#include "platform/kit/components/button.hpp"
#include "platform/kit/components/popover.hpp"
#include "platform/kit/theme.hpp"
#include "platform/kit/window_chrome.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

namespace detail {
void not_a_kit_root() {
    ui::detail::fatal("window root is not a view of type ", ui::type_name<Root>());
}
}  // namespace detail

ui::Entity<Root> Root::create(ui::AnyView content, ui::App& app) {
    return app.new_entity<Root>([&](ui::Context<Root>& cx) {
        // The window holds its root: the root goes when the window closes.
        cx.on_release([](Root& root, ui::App& context) { root.window_closed(context); }).detach();
        return Root(std::move(content));
    });
}

const Root& Root::read(const ui::Window& window, ui::App& app) {
    // A root of another type is fatal here, whereas an opening popover merely goes without one.
    auto root = window.root_view().entity().downcast<Root>();
    if (!root) detail::not_a_kit_root();
    return app.read(*root);
}

// ---- dialogs

DialogId Root::push_dialog(DialogOptions options, ui::AnyView content, ui::Window& window,
                           ui::Context<Root>& cx) {
    // This has to happen before window.focused() is read below: a popover that holds the focus
    // gives it back first, so the dialog remembers the element behind it and not a handle in a
    // closed box.
    for (const ui::WeakEntity<PopoverState>& popover : std::exchange(open_popovers_, {}))
        dismiss_popover(popover, window, cx);
    // Dialogs and notifications share this counter, and a number is not handed out again after its
    // dialog closes, so a late close_dialog with an old id finds nothing.
    const DialogId id = next_id_++;
    Dialog dialog{id, std::move(options), std::move(content), cx.new_focus_handle(),
                  window.focused()};
    window.focus(dialog.focus);
    dialogs_.push_back(std::move(dialog));
    cx.notify();
    return id;
}

bool Root::has_dialog(DialogId id) const {
    return std::any_of(dialogs_.begin(), dialogs_.end(),
                       [id](const Dialog& d) { return d.id == id; });
}

// Closes a dialog anywhere in the stack without asking on_cancel or on_ok. An unknown id, or one
// already closed, does nothing.
void Root::close_dialog(ui::Window& window, ui::App& app, DialogId id) {
    struct Taken {
        Dialog dialog;
        bool topmost;
    };
    auto taken = update(
        window, app, [id](Root& root, ui::Window&, ui::Context<Root>& cx) -> std::optional<Taken> {
            auto found = std::find_if(root.dialogs_.begin(), root.dialogs_.end(),
                                      [id](const Dialog& d) { return d.id == id; });
            if (found == root.dialogs_.end()) return std::nullopt;
            Taken t{std::move(*found), false};
            const auto above = root.dialogs_.erase(found);
            // erase returns the element after the removed one, so end() means the dialog was on
            // top. Say A, B and C remember x, a and b: closing B hands a to C, the focus stays in
            // C, and closing C later focuses a instead of something in the closed B.
            t.topmost = above == root.dialogs_.end();
            // The dialog above gives back, when it closes, what this one would have.
            if (!t.topmost) above->focus_before = std::move(t.dialog.focus_before);
            cx.notify();
            return t;
        });
    if (!taken) return;
    if (taken->topmost) return finish_close(std::move(taken->dialog), window, app);
    // A dialog from lower down leaves the focus alone, since it belongs to what lies above.
    if (taken->dialog.options.on_close) taken->dialog.options.on_close(window, app);
}

// Runs when the Root is released, so the callbacks get the app but no window, and on_close is not
// called. They run from the topmost dialog down, on a list already taken out of the Root.
void Root::window_closed(ui::App& app) {
    std::vector<Dialog> dialogs = std::move(dialogs_);
    dialogs_.clear();
    for (auto d = dialogs.rbegin(); d != dialogs.rend(); ++d)
        if (d->options.on_window_close) d->options.on_window_close(app);
}

bool Root::has_open_dialog() const {
    // Only dialogs with an overlay count; one without leaves the rest of the window usable and
    // does not hold back the main menu.
    return std::any_of(dialogs_.begin(), dialogs_.end(),
                       [](const Dialog& d) { return d.options.overlay; });
}

std::optional<Root::Dialog> Root::take_top_dialog(ui::Window& window, ui::App& app,
                                                  std::optional<std::uint64_t> id) {
    return update(window, app,
                  [id](Root& root, ui::Window&, ui::Context<Root>& cx) -> std::optional<Dialog> {
                      // Without an id it takes whichever dialog is on top. With one it takes the
                      // top only if that is still the same dialog.
                      if (root.dialogs_.empty() || (id && root.dialogs_.back().id != *id))
                          return std::nullopt;
                      Dialog top = std::move(root.dialogs_.back());
                      root.dialogs_.pop_back();
                      cx.notify();
                      return top;
                  });
}

void Root::finish_close(Dialog dialog, ui::Window& window, ui::App& app) {
    // The focus goes back before on_close runs, so the callback can move it elsewhere, or open
    // another dialog that remembers the right element.
    detail::give_focus_back(window, dialog.focus_before);
    if (dialog.options.on_close) dialog.options.on_close(window, app);
}

void Root::close_top_dialog(ui::Window& window, ui::App& app) {
    if (auto dialog = take_top_dialog(window, app, std::nullopt))
        finish_close(std::move(*dialog), window, app);
}

// Puts the question to the top dialog's on_cancel or on_ok, chosen by the member pointer, and
// closes the dialog if the answer allows it.
void Root::ask_top_dialog(DialogHandler handler, ui::Window& window, ui::App& app) {
    struct Asked {
        std::uint64_t id;
        ui::Fn<bool(ui::Window&, ui::App&)> handler;
    };
    auto asked =
        update(window, app,
               [handler](Root& root, ui::Window&, ui::Context<Root>&) -> std::optional<Asked> {
                   if (root.dialogs_.empty()) return std::nullopt;
                   Dialog& top = root.dialogs_.back();
                   // The handler is moved out so that it can run after this update has ended. The
                   // id is kept because the stack may change while it runs.
                   return Asked{top.id, std::move(top.options.*handler)};
               });
    if (!asked) return;
    // A dialog with no handler simply closes; a handler that returns false keeps it open.
    const bool close = !asked->handler || asked->handler(window, app);
    // Back where it came from, if the dialog is still open.
    update(window, app, [&](Root& root, ui::Window&, ui::Context<Root>&) {
        for (Dialog& d : root.dialogs_) {
            if (d.id == asked->id) d.options.*handler = std::move(asked->handler);
        }
    });
    if (!close) return;
    // If the handler closed the dialog itself or opened another over it, the top has a different
    // id by now and nothing is taken.
    if (auto dialog = take_top_dialog(window, app, asked->id))
        finish_close(std::move(*dialog), window, app);
}

void Root::cancel_top_dialog(ui::Window& window, ui::App& app) {
    ask_top_dialog(&DialogOptions::on_cancel, window, app);
}
void Root::confirm_top_dialog(ui::Window& window, ui::App& app) {
    ask_top_dialog(&DialogOptions::on_ok, window, app);
}

ui::AnyElement Root::dialog_layer(std::size_t index, ui::Window& window, ui::App& app) {
    const Theme& t = Theme::global(app);
    const Dialog& d = dialogs_[index];
    const DialogOptions& o = d.options;
    const ui::Size viewport = window.viewport_size();
    // A tenth of the height, but at least 16: a window 800 high gives 80 and leaves the box at
    // most 640, while one 100 high gives 16 and leaves 68. Taller content scrolls inside the box.
    const float margin = std::max(16.f, viewport.height * 0.1f);

    ui::Div box = card_surface(ui::div(), t)
                      .id("kit-dialog")
                      .role(ui::Role::Dialog)
                      .accessible_label(o.title)
                      .relative_position()
                      .flex_col()
                      .w(ui::px(o.width))
                      .max_w(ui::px(viewport.width - 32))
                      .max_h(ui::px(viewport.height - 2 * margin))
                      .overflow_y_scroll()
                      .p(24)
                      .key_context(dialog_context)
                      .track_focus(d.focus)
                      .child(ui::AnyView(d.content).into_element());
    // Focus stays in a modal dialog: Tab, Enter and bindings reach nothing behind it.
    if (o.overlay) box = std::move(box).focus_scope();
    // Without this option Escape and the Confirm action do nothing here, while the close button
    // and the overlay keep working. Escape with a modifier is passed on.
    if (o.keyboard) {
        box = std::move(box)
                  .on_key_down([](const ui::KeyDownEvent& e, ui::Window& w, ui::App& a) {
                      if (e.keystroke.key != "escape" || e.keystroke.modifiers != ui::Modifiers{})
                          return;
                      w.stop_propagation();
                      cancel_top_dialog(w, a);
                  })
                  .on_action<dialog::Confirm>([](const dialog::Confirm&, ui::Window& w,
                                                 ui::App& a) { confirm_top_dialog(w, a); });
    }
    if (o.show_close_button) {
        // It lies over the content, so it blocks the content under it.
        box = std::move(box).child(
            ui::div()
                .absolute()
                .top(ui::px(12))
                .right(ui::px(12))
                .occlude()
                .child(Button("kit-dialog-close")
                           .icon("x")
                           .accessible_name(window_control_labels(app).close)
                           .ghost()
                           .on_click([](const ui::ClickEvent&, ui::Window& w, ui::App& a) {
                               cancel_top_dialog(w, a);
                           })));
    }
    // The id comes from the dialog's number and not from its index, so it stays the same when a
    // dialog lower in the stack closes.
    ui::Div layer = ui::div()
                        .id(ui::ElementId("kit-dialog-layer", static_cast<std::int64_t>(d.id)))
                        .absolute()
                        .inset_0()
                        .flex_col()
                        .items_center()
                        .pt(margin)
                        .child(title_bar_drag_area(window))
                        .child(std::move(box));
    if (o.overlay) {
        // Occluding keeps the mouse from what lies behind. Without an overlay the layer still
        // spans the window, but does not block it.
        layer = std::move(layer).bg(t.colour(ThemeKey::Overlay)).occlude();
        if (o.overlay_closable) {
            // Goes through on_cancel like Escape does, so the dialog can refuse to close.
            layer = std::move(layer).on_mouse_down(
                ui::MouseButton::left(), [](const ui::MouseDownEvent&, ui::Window& w, ui::App& a) {
                    cancel_top_dialog(w, a);
                });
        }
    }
    // The index raises the priority, so each dialog is drawn over the ones opened before it.
    return ui::deferred(std::move(layer)).priority(dialog_layer_priority + static_cast<int>(index));
}

// ---- popovers

void Root::popover_opened(ui::WeakEntity<PopoverState> popover) {
    // Each popover once; one that has closed meanwhile is dismissed again to no effect.
    std::erase_if(open_popovers_, [&popover](const ui::WeakEntity<PopoverState>& p) {
        // Dropping released handles here as well keeps the list from growing as popovers come and
        // go.
        return p == popover || p.is_released();
    });
    open_popovers_.push_back(std::move(popover));
}

// ---- notifications

void Root::push_notification(std::string text, ui::Context<Root>& cx) {
    const std::uint64_t id = next_id_++;
    notifications_.push_back({id, std::move(text)});
    cx.notify();
    // The detached task holds the Root weakly, so a pending timer does not keep it alive after its
    // window has closed.
    cx.spawn([id](ui::WeakEntity<Root> self, ui::AsyncApp async) -> ui::Task<> {
          co_await async.timer(notification_duration);
          (void)async.update_entity(self, [id](Root& root, ui::Context<Root>& cx) {
              // Looked up by id, because positions shift as earlier notifications expire.
              std::erase_if(root.notifications_,
                            [id](const Notification& n) { return n.id == id; });
              cx.notify();
          });
      }).detach();
}

std::vector<std::string> Root::notifications() const {
    std::vector<std::string> texts;
    for (const Notification& n : notifications_) texts.push_back(n.text);
    return texts;
}

ui::AnyElement Root::notification_layer(ui::App& app) {
    const Theme& t = Theme::global(app);
    ui::Div column = ui::div().absolute().top(ui::px(16)).right(ui::px(16)).flex_col().gap(8);
    // New notifications are added at the back, so the oldest stands at the top of the column.
    for (const Notification& n : notifications_) {
        column = std::move(column).child(
            ui::div()
                .id(ui::ElementId("kit-notification", static_cast<std::int64_t>(n.id)))
                .w(ui::px(320))
                .p(12)
                .rounded(8)
                .border(1)
                .border_color(t.colour(ThemeKey::Border))
                .bg(t.colour(ThemeKey::PopoverBackground))
                .text_color(t.colour(ThemeKey::PopoverForeground))
                .text_size(13)
                .line_height(18)
                .shadow({ui::BoxShadow{ui::rgba(0x00000026), {0, 8}, 24, 0}})
                .occlude()
                .child(n.text));
    }
    return ui::deferred(std::move(column)).priority(notification_layer_priority);
}

// ---- prompt

void Root::show_prompt(ui::AnyView view, ui::FocusHandle focus, ui::Window& window,
                       ui::Context<Root>& cx) {
    // A prompt that replaces another takes over the focus remembered by the first. Asking the
    // window would return the focus inside the prompt being replaced, which is about to go.
    std::optional<ui::FocusHandle> before = prompt_ ? prompt_->focus_before : window.focused();
    prompt_ = Prompt{std::move(view), before};
    window.focus(focus);
    cx.notify();
}

void Root::hide_prompt(ui::Window& window, ui::Context<Root>& cx) {
    if (!prompt_) return;
    // This must come before the reset, because the remembered handle lives in prompt_.
    detail::give_focus_back(window, prompt_->focus_before);
    prompt_.reset();
    cx.notify();
}

// ---- main menu

void Root::show_main_menu(const ui::WeakEntity<Root>& self, ui::Window& window, ui::App& app) {
    const auto root = self.upgrade();
    if (!root) return;
    const Root& r = app.read(*root);
    // The menu stays shut under a modal dialog or a prompt, and when no opener has been set.
    if (r.has_open_dialog() || r.prompt_ || !r.main_menu_) return;
    // A copy: opening the menu may draw the window, which hands in a new opener.
    const MenuOpener open = r.main_menu_;
    (*open)(window, app);
}

// ---- render

ui::AnyElement Root::render(ui::Window& window, ui::Context<Root>& cx) {
    const Theme& t = Theme::global(cx);
    ui::Div root =
        ui::div()
            .id("kit-root")
            .key_context(root_context)
            .relative_position()
            .size_full()
            .text_color(t.colour(ThemeKey::Foreground))
            .text_size(14)
            .line_height(20)
            .on_action<root::Tab>([](const root::Tab&, ui::Window& w, ui::App&) { w.focus_next(); })
            .on_action<root::TabPrev>(
                [](const root::TabPrev&, ui::Window& w, ui::App&) { w.focus_prev(); })
            .on_action<root::ShowMenu>([self = cx.weak_entity()](const root::ShowMenu&,
                                                                  ui::Window& w, ui::App& a) {
                show_main_menu(self, w, a);
            })
            .child(ui::div().size_full().child(ui::AnyView(content_).into_element()));
    // Runs from the bottom of the stack to the top, passing the index that dialog_layer turns into
    // a priority.
    for (std::size_t i = 0; i < dialogs_.size(); ++i)
        root = std::move(root).child(dialog_layer(i, window, cx));
    if (!notifications_.empty()) root = std::move(root).child(notification_layer(cx));
    // The prompt's layer fills the window and blocks the mouse for what lies under it; show_prompt
    // has already moved the focus.
    if (prompt_) {
        root = std::move(root).child(ui::deferred(ui::div().absolute().inset_0().occlude().child(
                                                      ui::AnyView(prompt_->view).into_element()))
                                         .priority(prompt_layer_priority));
    }
    // The chrome of a frameless window lies above the content and every modal layer, so that
    // the window can be closed, moved and resized under a dialog.
    return std::move(root).child(
        ui::deferred(ui::div()
                         .absolute()
                         .inset_0()
                         .child(ui::window_controls(window_controls_look(cx)))
                         .child(ui::resize_edges()))
            .priority(window_chrome_layer_priority));
}

}  // namespace platform::kit
