/*
 * Builds the settings window and keeps it to a single instance. open_settings_window reuses the
 * window recorded in the SettingsWindow global or opens a new one, whose root wraps the view made
 * by create_settings_view. The Settings view holds the current page, the focus handle and the
 * subscriptions that redraw it. Sidebar clicks and open_settings_page both work by setting that
 * page and notifying, after which render draws the sidebar and the page content again.
 */
#include "shell/settings/settings_window.hpp"

#include "base/app_identity.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/window.hpp"
#include "shell/actions.hpp"
#include "shell/ai/session.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/models_page.hpp"
#include "shell/settings/settings_pages.hpp"
#include "shell/settings/shell_texts.hpp"
#include "shell/update/updates.hpp"
#include "ui/chrome/title_bar.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/tip.hpp"

namespace shell::settings {
namespace {

namespace pui = platform::ui;
namespace kit = platform::kit;

// Without an OptionalPagesGlobal the defaults of OptionalPages apply. The result is a copy, so the
// change to models below never reaches the global.
OptionalPages optional_pages(pui::App& app) {
    const OptionalPagesGlobal* global = app.try_global<OptionalPagesGlobal>();
    OptionalPages pages = global ? global->pages : OptionalPages{};
    // Stored models can switch the models page on but never off: a flag that is already true stays
    // true even when the store is empty.
    pages.models = pages.models || model_store_has_models(app);
    return pages;
}

// Builds one sidebar row, a button that selects its page. In a narrow window the row shows the
// icon alone and moves the label into a tooltip. The accessible label is set in both layouts, so
// the row keeps a name when its text is gone.
pui::AnyElement sidebar_entry(const SettingsPage& page, const Settings& view, bool narrow,
                              pui::Context<Settings>& cx) {
    const ui::ThemeColours& c = ui::theme_colours(cx);
    const kit::Theme& theme = kit::Theme::global(cx);
    const bool selected = page == view.page;
    const std::string label = settings_page_label(page, view.app_pages);
    pui::Div entry = pui::div()
                         .id("settings-nav-" + page_identifier(page))
                         .role(pui::Role::Button)
                         .accessible_label(label)
                         .selected(selected)
                         .flex_row()
                         .items_center()
                         .h(pui::px(32))
                         .gap(10)
                         .rounded(6)
                         .text_size(pui::px(13))
                         .text_color(theme.colour(kit::ThemeKey::SidebarForeground))
                         .cursor(pui::Cursor::PointingHand)
                         .on_click([page, weak = cx.weak_entity()](const pui::ClickEvent&,
                                                                   pui::Window&, pui::App& a) {
                             (void)weak.update(a, [&](Settings& s, pui::Context<Settings>& vcx) {
                                 // The handler reaches the view through a weak handle, so a row
                                 // doesn't keep its own view alive. Without the notify the new
                                 // page would be stored but not drawn.
                                 s.page = page;
                                 vcx.notify();
                             });
                         });
    // The builder methods consume the Div, which is why each step moves entry and assigns the
    // result back.
    entry = narrow ? std::move(entry).justify_center().tooltip(
                         ui::components::tooltip::tip({label, {}, {}, {}}))
                   : std::move(entry).px(10);
    if (selected) {
        entry = std::move(entry)
                    .bg(theme.colour(kit::ThemeKey::SidebarAccentBackground))
                    .font_weight(500);
    } else {
        // Hover shading is given to unselected rows only, so the accent background of the selected
        // row doesn't change under the pointer.
        entry = std::move(entry).hover([fill = c.text.with_alpha(0.05f)](pui::Style s) {
            s.background = pui::Background{fill, {}};
            return s;
        });
    }
    entry = std::move(entry).child(
        pui::div()
            .flex_shrink_0()
            .text_color(c.text_muted)
            .child(pui::svg().path(settings_page_icon(page, view.app_pages)).size(pui::px(16))));
    if (!narrow) entry = std::move(entry).child(ui::fit::FitLabel("label", label));
    return entry;
}

}  // namespace

// Title, layout and page list are worked out afresh on each call, so a notify is enough to show
// changed preferences, texts or window width.
pui::AnyElement Settings::render(pui::Window& window, pui::Context<Settings>& cx) {
    window.set_title(std::string(shell_texts(ShellText::settings)));
    const bool narrow = window.viewport_size().width < kNarrowWindow;
    const kit::Theme& theme = kit::Theme::global(cx);
    const ui::ThemeColours& c = ui::theme_colours(cx);

    pui::Div nav = pui::div().flex_col().gap(2).px(narrow ? 8 : 12).pt(12);
    // The list is asked for again on each render, so an optional page can appear or go while the
    // window is open.
    for (const SettingsPage& page : listed_settings_pages(app_pages, optional_pages(cx))) {
        nav = std::move(nav).child(sidebar_entry(page, *this, narrow, cx));
    }
    // The sidebar has a fixed width and doesn't shrink; the content column takes up the rest. The
    // empty 48 pixel block on top keeps the first row below the window buttons, which
    // settings_window_options places at 18, 17 inside the transparent title bar.
    pui::Div sidebar = pui::div()
                           .id("settings-sidebar")
                           .flex_col()
                           .flex_shrink_0()
                           .w(pui::px(narrow ? kNarrowSidebarWidth : kSidebarWidth))
                           .h_full()
                           .bg(theme.colour(kit::ThemeKey::SidebarBackground))
                           .border_r(1)
                           .border_color(theme.colour(kit::ThemeKey::SidebarBorder))
                           .child(pui::div().h(pui::px(48)).flex_shrink_0())
                           .child(std::move(nav));

    ui::chrome::TitleBar bar;
    bar.transparent = true;
    bar.center = pui::div()
                     .id("settings-title")
                     .text_color(c.text)
                     .font_weight(600)
                     .child(std::string(shell_texts(ShellText::settings)));

    // The zero minimum width here and the zero minimum height on the page area let both shrink
    // below the natural size of their content. Flex items otherwise refuse to, and a long page
    // would push past the window edge.
    pui::Div content =
        pui::div()
            .flex_col()
            .flex_1()
            .min_w(pui::px(0))
            .h_full()
            .bg(c.background)
            .child(std::move(bar))
            .child(pui::div()
                       .flex_1()
                       .min_h(pui::px(0))
                       .flex_row()
                       .child(render_settings_page(page, narrow, app_pages, window, cx)));

    // The root tracks the focus handle that create_settings_view focuses, which puts the key
    // context and the Escape handler in the path of key presses from the start.
    return pui::div()
        .id("settings")
        .key_context("Settings")
        .track_focus(focus)
        .size_full()
        .flex_row()
        .bg(c.background)
        .on_action<CloseDocument>(
            [](const CloseDocument&, pui::Window& w, pui::App&) { w.request_close(); })
        // Escape closes the window too; an open menu or dialog inside it takes the key first.
        .on_key_down([](const pui::KeyDownEvent& e, pui::Window& w, pui::App&) {
            // Modifiers must be empty, so Shift+Escape, for example, doesn't close the window.
            if (e.keystroke.key == "escape" && e.keystroke.modifiers == pui::Modifiers{})
                w.request_close();
        })
        .child(std::move(sidebar))
        .child(std::move(content));
}

// The title set here serves until the first render, which sets it again from the same text.
pui::WindowOptions settings_window_options() {
    pui::WindowOptions options;
    options.size = {760, 540};
    options.min_size = {480, 400};
    options.title = std::string(shell_texts(ShellText::settings));
    options.transparent_title_bar = true;
    options.window_button_position = {18, 17};
    // The application id is set only when an identity has been published; otherwise the option
    // keeps its default.
    if (const base::AppIdentity* identity = base::published_app_identity()) {
        options.app_id = std::string(identity->bundle_id);
    }
    return options;
}

// Creates the view and gives it the keyboard focus. It needs the window that will show the view,
// both to watch its appearance and to focus it, so it is called from inside the open_window
// callback.
pui::Entity<Settings> create_settings_view(pui::Window& window, pui::App& app) {
    auto view = app.new_entity<Settings>([&](pui::Context<Settings>& cx) {
        Settings s;
        s.app_pages = app_hooks(cx)->settings_pages();
        s.focus = cx.new_focus_handle();
        // The observer below captures a weak handle because the view itself stores the
        // subscription; a strong one would make the view own a reference to itself.
        const auto weak = cx.weak_entity();
        s.subscriptions.push_back(cx.observe_global<PreferencesGlobal>([weak](pui::App& a) {
            (void)weak.update(a, [](Settings&, pui::Context<Settings>& vcx) { vcx.notify(); });
        }));
        s.subscriptions.push_back(window.observe_appearance(
            [](pui::Window& w, pui::App& a) { ui::follow_system_appearance(w.appearance(), a); }));
        // The AI session and the update checker are optional. They are looked up once, while the
        // view is being built, and observed only if present at that time.
        if (const auto* session = cx.try_global<ai::SessionGlobal>()) {
            s.subscriptions.push_back(
                cx.observe(session->session,
                           [](Settings&, auto, pui::Context<Settings>& vcx) { vcx.notify(); }));
        }
        if (const auto* updates = cx.try_global<update::UpdatesGlobal>()) {
            s.subscriptions.push_back(
                cx.observe(updates->entity,
                           [](Settings&, auto, pui::Context<Settings>& vcx) { vcx.notify(); }));
        }
        return s;
    });
    // Focus comes last because the handle is created inside the entity's builder and can be read
    // only once the entity exists.
    window.focus(app.read(view).focus);
    return view;
}

// Brings the open settings window to the front, or opens one. The SettingsWindow global is not
// cleared here when a window closes, so its presence alone doesn't prove that a window is open.
void open_settings_window(pui::App& app) {
    if (const SettingsWindow* open = app.try_global<SettingsWindow>()) {
        // The handle is copied out first, so no pointer into the global is needed while update_any
        // works on the app.
        const auto handle = open->handle;
        // A failed update means the recorded window can't be reached any more; control then falls
        // through and a new window replaces the record.
        if (handle.update_any(app, [](pui::Window& w, pui::App&) { w.activate(); })) return;
    }
    // Filled in by the callback below, since open_window returns a handle to the root and not to
    // the Settings view. It is weak, so the global doesn't keep the view alive.
    std::optional<pui::WeakEntity<Settings>> made;
    auto handle = app.open_window<kit::Root>(settings_window_options(),
                                             [&](pui::Window& window, pui::App& a) {
                                                 auto view = create_settings_view(window, a);
                                                 made = view.downgrade();
                                                 return kit::Root::create(pui::AnyView(view), a);
                                             });
    // The global is written only when both window and view exist. After a failure the earlier
    // record, if any, stays in place.
    if (!handle || !made) return;
    app.set_global(SettingsWindow{*handle, *made});
}

// Opens or activates the window first, then changes the page through the recorded view. A window
// that is already open therefore switches page instead of being built again.
void open_settings_page(const SettingsPage& page, pui::App& app) {
    open_settings_window(app);
    const SettingsWindow* open = app.try_global<SettingsWindow>();
    // No record exists if the first attempt to open a window failed, and the page request is then
    // dropped.
    if (!open) return;
    const auto view = open->view;
    (void)view.update(app, [&](Settings& s, pui::Context<Settings>& cx) {
        s.page = page;
        cx.notify();
    });
}

// Registers the app-wide actions that lead to the settings. The subscriptions are handed to the
// caller, who decides how long they are held.
std::vector<pui::Subscription> listen_for_settings_actions(pui::App& app) {
    std::vector<pui::Subscription> listeners;
    listeners.push_back(app.on_action<OpenSettings>(
        [](const OpenSettings&, pui::App& a) { open_settings_window(a); }));
    listeners.push_back(app.on_action<AiConnectSettings>([](const AiConnectSettings&, pui::App& a) {
        open_settings_page(SettingsPage::ai_connect(), a);
    }));
    return listeners;
}

}  // namespace shell::settings
