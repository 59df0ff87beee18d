/*
 * Fills the editor's place with a window that shows the logo and the app's name under a title bar.
 * PlaceholderEditor::open_root creates the view, subscribes it to the changes that affect the
 * menus and gives it the focus; render then draws it and handles the window, about, support and
 * appearance actions. Files and recovery slots passed to this editor are only logged, not opened.
 */
#include "shell/placeholder_editor.hpp"

#include <memory>
#include <string>

#include "base/log.hpp"
#include "document/recovery/recovery_session.hpp"
#include "document/recovery/tab_autosave.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "shell/actions.hpp"
#include "shell/ai/session.hpp"
#include "shell/app.hpp"
#include "shell/menus/app_menus.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/about_dialog.hpp"
#include "shell/settings/settings_pages.hpp"
#include "ui/chrome/title_bar.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/brand_logo.hpp"
#include "ui/theme/colours.hpp"

namespace shell {
namespace {

namespace pui = platform::ui;

constexpr std::string_view kLogTarget = "shell::run";

// Applies the appearance at once and stores it only if it differs from the saved preference, so
// choosing the current one again saves nothing.
void choose_appearance(ui::Appearance appearance, pui::App& app) {
    ui::set_appearance(appearance, app);
    const Preferences current = Preferences::global_or_default(app);
    if (current.appearance == appearance) return;
    // The change is made on a copy that is passed on as a new object; the preferences already in
    // use are not altered.
    Preferences next = current;
    next.appearance = appearance;
    update_preferences(installed_preferences(app), std::make_shared<Preferences>(next), app);
}

void log_asked_to_open(const std::vector<std::filesystem::path>& paths) {
    for (const auto& path : paths)
        base::log_record(spdlog::level::info, kLogTarget, "asked to open " + path.string());
}

// Takes the view and its context because weak.update calls it in that form. The view itself is not
// needed, but notify makes it draw again with the new menus.
void rebuild_menus(PlaceholderView&, pui::Context<PlaceholderView>& cx) {
    build_app_menus(cx);
    cx.notify();
}

}  // namespace

pui::AnyElement PlaceholderView::render(pui::Window& window, pui::Context<PlaceholderView>& cx) {
    const ui::ThemeColours& c = ui::theme_colours(cx);
    const std::string name(app_identity().display_name);
    // The title is set on each render and follows the display name without a subscription of its
    // own.
    window.set_title(name);

    ui::chrome::TitleBar bar;
    bar.transparent = true;
    bar.menu_strip = ui::chrome::MenuStrip{.compact = true};

    pui::Div body = pui::div()
                        .id("placeholder-body")
                        .flex_1()
                        .flex_col()
                        .items_center()
                        .justify_center()
                        .gap(16)
                        .child(ui::logo::BrandLogo{96})
                        .child(pui::div()
                                   .id("placeholder-name")
                                   .text_color(c.text)
                                   .text_size(pui::px(28))
                                   .font_weight(600)
                                   .child(name));

    // The focus handle tracked here is the one open_root creates and focuses. The actions are
    // handled on this outermost element, so they cover the title bar and the body alike.
    return pui::div()
        .id("placeholder-editor")
        .key_context("Editor")
        .track_focus(focus)
        .size_full()
        .flex_col()
        .bg(c.background)
        .on_action<Minimize>([](const Minimize&, pui::Window& w, pui::App&) { w.minimize(); })
        .on_action<ZoomWindow>([](const ZoomWindow&, pui::Window& w, pui::App&) { w.zoom(); })
        .on_action<About>(
            [](const About&, pui::Window& w, pui::App& a) { settings::open_about_dialog(w, a); })
        .on_action<ContactSupport>([](const ContactSupport&, pui::Window&, pui::App& a) {
            // Hands a mailto link to the system, which picks the mail program.
            a.platform().open_url("mailto:" + std::string(settings::support_address()));
        })
        .on_action<SetAppearance>([](const SetAppearance& action, pui::Window&, pui::App& a) {
            choose_appearance(action.appearance, a);
        })
        .child(std::move(bar))
        .child(std::move(body));
}

std::shared_ptr<AppHooks> PlaceholderEditor::hooks() const { return std::make_shared<NoAppHooks>(); }

// Each call makes a new host, so callers share no state through it.
std::shared_ptr<ai::ToolHost> PlaceholderEditor::tool_host() const {
    return std::make_shared<ai::EmptyToolHost>();
}

// The view keeps its subscriptions in a member, so they last as long as it does. The list of
// recent files is ignored.
pui::AnyView PlaceholderEditor::open_root(pui::Window& window, pui::App& app, RecentFiles) {
    auto view = app.new_entity<PlaceholderView>([&](pui::Context<PlaceholderView>& cx) {
        PlaceholderView v;
        v.focus = cx.new_focus_handle();
        // The callbacks are stored in the view itself. A strong handle in them would make the view
        // own itself and never be freed; with a weak one, the update simply fails once the view is
        // gone.
        const auto weak = cx.weak_entity();
        auto rebuild = [weak](pui::App& a) { (void)weak.update(a, rebuild_menus); };
        v.subscriptions.push_back(cx.observe_global<PreferencesGlobal>(rebuild));
        v.subscriptions.push_back(cx.observe_global<ui::AppearanceSetting>(rebuild));
        // Looked up once, while the window opens. An AI session installed later is not observed
        // here, so it has to exist before this call for the menus to follow it.
        if (const auto* ai = cx.try_global<ai::SessionGlobal>()) {
            v.subscriptions.push_back(cx.observe(
                ai->session, [](PlaceholderView& view, auto, pui::Context<PlaceholderView>& vcx) {
                    rebuild_menus(view, vcx);
                }));
        }
        // Passes the system's light or dark setting on to the theme. A change to the
        // AppearanceSetting global also rebuilds the menus, through the subscription above.
        v.subscriptions.push_back(window.observe_appearance(
            [](pui::Window& w, pui::App& a) { ui::follow_system_appearance(w.appearance(), a); }));
        return v;
    });
    // Only possible now, since the handle is created together with the view.
    window.focus(app.read(view).focus);
    return pui::AnyView(view);
}

void PlaceholderEditor::start_up(pui::Window&, pui::App&, std::vector<document::RecoverySlot> slots,
                                 std::vector<std::filesystem::path> paths) {
    // The slots are counted for the log and nothing more; no document is restored from them here.
    if (!slots.empty())
        base::log_record(spdlog::level::info, kLogTarget,
                         fmt::format("{} recoverable documents wait for the editor", slots.size()));
    log_asked_to_open(paths);
}

// Paths that arrive while the app is running are treated like those given at the start: one log
// line each.
void PlaceholderEditor::open_paths(pui::App&, const std::vector<std::filesystem::path>& paths) {
    log_asked_to_open(paths);
}

void PlaceholderEditor::keep_for_recovery(pui::App&) {
    // This editor has no documents of its own to hand over, hence the null; the session and the
    // current time are still passed on.
    document::keep_for_recovery(nullptr, document::recovery_session(),
                                document::autosave_time_now());
}

}  // namespace shell
