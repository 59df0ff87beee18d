#pragma once
// Root: the root view of every window. It holds the window's content view and draws above it,
// in this order, the dialog stack (sheets are dialogs), the notifications and the prompt
// layer; a frameless window's controls and resize edges draw above those, so that they work
// under a dialog (its backdrop keeps the title bar's strip for moving the window), and
// popovers, menus and tooltips above everything. It is the "Root" key context, where
// Tab and Shift-Tab move focus through the window's tab stops and root::ShowMenu (F10) opens or
// closes the window's main menu (kit::main_menu), unless a modal layer is up.
//
// A dialog takes the keyboard focus when it opens and gives it back to what had it before
// when it closes. A dialog with its overlay and the prompt are focus scopes: while one is up,
// Tab walks only its controls and keys reach nothing behind it (global bindings still do). Every
// way of closing it (its close button, Escape, a click on the dim backdrop, close_top_dialog,
// close_dialog) runs its on_close once; when the window closes with dialogs open, each runs its
// on_window_close instead, topmost first.
//
// A dialog that opens closes the window's open popovers first, as it takes the keyboard focus;
// the focus it gives back when it closes is what had it before them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/focus.hpp"
#include "platform/ui/task.hpp"
#include "platform/ui/window.hpp"

namespace platform::kit {

class PopoverState;

// Painting priorities of the layers; popovers and menus draw above them all.
inline constexpr int dialog_layer_priority = 10;  // plus the dialog's place in the stack
inline constexpr int notification_layer_priority = 40;
inline constexpr int prompt_layer_priority = 50;
inline constexpr int window_chrome_layer_priority = 60;
inline constexpr int popover_layer_priority = 100;

// How long a notification stays.
inline constexpr ui::Duration notification_duration = std::chrono::seconds(5);

struct DialogOptions {
    float width = 480;
    bool show_close_button = true;
    // Escape cancels and Enter (unless a text input takes it) confirms.
    bool keyboard = true;
    // A dim backdrop over the window that takes every press outside the dialog; a press on
    // it closes the dialog when overlay_closable is on.
    bool overlay = true;
    bool overlay_closable = true;
    // Runs once when the dialog has closed, whatever closed it, while its window is open.
    ui::Fn<void(ui::Window&, ui::App&)> on_close;
    // Runs once, in place of on_close, when the window closes (its root is released) with the
    // dialog still open.
    ui::Fn<void(ui::App&)> on_window_close;
    // Asked on Enter; true closes the dialog.
    ui::Fn<bool(ui::Window&, ui::App&)> on_ok;
    // Asked on Escape, the close button and a press on the backdrop; false keeps the dialog
    // open. Without one they close it.
    ui::Fn<bool(ui::Window&, ui::App&)> on_cancel;
    // The dialog's name for screen readers, usually its heading.
    std::string title;
};

// Names one pushed dialog for close_dialog; never reused within a window.
using DialogId = std::uint64_t;

class Root {
  public:
    explicit Root(ui::AnyView content) : content_(std::move(content)) {}

    // The root entity of a window around its content, for App::open_window's builder.
    static ui::Entity<Root> create(ui::AnyView content, ui::App& app);
    // Runs f(Root&, Window&, Context<Root>&) on the window's root. A window whose root view is
    // not a kit Root is a fatal error.
    template <class F>
    static auto update(ui::Window& window, ui::App& app, F&& f);
    static const Root& read(const ui::Window& window, ui::App& app);

    const ui::AnyView& content() const { return content_; }

    // Dialogs.

    DialogId push_dialog(DialogOptions options, ui::AnyView content, ui::Window& window,
                         ui::Context<Root>& cx);
    // Closes that dialog wherever it is in the stack; nothing when it has closed already. The
    // focus goes back as close_top_dialog gives it when the dialog is topmost; one under others
    // hands what it would give back to the dialog above it. Call it outside an update of the
    // root.
    static void close_dialog(ui::Window& window, ui::App& app, DialogId id);
    bool has_dialog(DialogId id) const;
    // Closes the topmost dialog, if any: focus goes back, the root draws again, then its
    // on_close runs. Call it outside an update of the root.
    static void close_top_dialog(ui::Window& window, ui::App& app);
    // Asks the topmost dialog's on_cancel, and closes it unless that says no.
    static void cancel_top_dialog(ui::Window& window, ui::App& app);
    // Asks the topmost dialog's on_ok, and closes it unless that says no.
    static void confirm_top_dialog(ui::Window& window, ui::App& app);
    // Whether a dialog with its overlay is open.
    bool has_open_dialog() const;
    std::size_t dialog_count() const { return dialogs_.size(); }

    // Popovers: one that opens is listed here, for the next dialog that opens to close it.
    void popover_opened(ui::WeakEntity<PopoverState> popover);

    // The main menu: how root::ShowMenu opens or closes it, handed in by the menu as it draws.
    using MenuOpener = ui::Shared<void(ui::Window&, ui::App&)>;
    void set_main_menu(MenuOpener opener) { main_menu_ = std::move(opener); }

    // Notifications: a short text at the top right, gone after notification_duration.

    void push_notification(std::string text, ui::Context<Root>& cx);
    std::vector<std::string> notifications() const;

    // The prompt layer: one view covering the window above the dialogs and notifications,
    // drawing its own backdrop. Showing one takes the focus (to `focus`, which the view
    // tracks); hiding it gives the focus back.

    void show_prompt(ui::AnyView view, ui::FocusHandle focus, ui::Window& window,
                     ui::Context<Root>& cx);
    void hide_prompt(ui::Window& window, ui::Context<Root>& cx);
    bool has_prompt() const { return prompt_.has_value(); }

    ui::AnyElement render(ui::Window& window, ui::Context<Root>& cx);

  private:
    struct Dialog {
        std::uint64_t id;
        DialogOptions options;
        ui::AnyView content;
        ui::FocusHandle focus;
        std::optional<ui::FocusHandle> focus_before;
    };
    struct Notification {
        std::uint64_t id;
        std::string text;
    };
    struct Prompt {
        ui::AnyView view;
        std::optional<ui::FocusHandle> focus_before;
    };
    ui::AnyElement dialog_layer(std::size_t index, ui::Window& window, ui::App& app);
    ui::AnyElement notification_layer(ui::App& app);
    using DialogHandler = ui::Fn<bool(ui::Window&, ui::App&)> DialogOptions::*;
    // Takes the dialog off the stack when it is the topmost one (or any topmost one when id
    // is none).
    static std::optional<Dialog> take_top_dialog(ui::Window& window, ui::App& app,
                                                 std::optional<std::uint64_t> id);
    // Runs the on_window_close of every dialog left when the root goes, topmost first.
    void window_closed(ui::App& app);
    // Asks the topmost dialog's handler, moved out of the root while it runs so that it may
    // use the root, and closes that dialog when the answer is yes or there is no handler.
    static void ask_top_dialog(DialogHandler handler, ui::Window& window, ui::App& app);
    static void finish_close(Dialog dialog, ui::Window& window, ui::App& app);
    static void show_main_menu(const ui::WeakEntity<Root>& self, ui::Window& window, ui::App& app);

    ui::AnyView content_;
    std::vector<Dialog> dialogs_;
    std::vector<ui::WeakEntity<PopoverState>> open_popovers_;
    MenuOpener main_menu_;
    std::vector<Notification> notifications_;
    std::optional<Prompt> prompt_;
    std::uint64_t next_id_ = 0;
};

namespace detail {
[[noreturn]] void not_a_kit_root();
}  // namespace detail

template <class F>
auto Root::update(ui::Window& window, ui::App& app, F&& f) {
    auto root = window.root_view().entity().template downcast<Root>();
    if (!root) detail::not_a_kit_root();
    return app.update(*root, [&](Root& r, ui::Context<Root>& cx) { return f(r, window, cx); });
}

}  // namespace platform::kit
