/*
 * Attaches the window-level actions, such as appearance, about, support, minimize and zoom, to a
 * root element. The appearance action also saves the choice in the preferences.
 */
#include "shell/window_actions.hpp"

#include <memory>
#include <string>

#include "platform/ui/window.hpp"
#include "shell/actions.hpp"
#include "shell/app.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/about_dialog.hpp"
#include "shell/settings/settings_pages.hpp"
#include "ui/theme/appearance.hpp"

namespace shell {
namespace {

namespace pui = platform::ui;

// The appearance is applied before the comparison, so it takes effect even when the preferences
// already hold the same value. In that case nothing is saved.
void choose_appearance(ui::Appearance appearance, pui::App& app) {
    ui::set_appearance(appearance, app);
    const Preferences current = Preferences::global_or_default(app);
    if (current.appearance == appearance) return;
    // The change is made on a copy, which is handed over as a new shared object.
    Preferences next = current;
    next.appearance = appearance;
    update_preferences(installed_preferences(app), std::make_shared<Preferences>(next), app);
}

}  // namespace

// Takes the root by value and returns it with the handlers added, so the caller must use the
// returned element.
pui::Div bind_window_actions(pui::Div root) {
    return std::move(root)
        .on_action<SetAppearance>([](const SetAppearance& action, pui::Window&, pui::App& a) {
            choose_appearance(action.appearance, a);
        })
        .on_action<About>(
            [](const About&, pui::Window& w, pui::App& a) { settings::open_about_dialog(w, a); })
        .on_action<ContactSupport>([](const ContactSupport&, pui::Window&, pui::App& a) {
            a.platform().open_url("mailto:" + std::string(settings::support_address()));
        })
        .on_action<Minimize>([](const Minimize&, pui::Window& w, pui::App&) { w.minimize(); })
        .on_action<ZoomWindow>([](const ZoomWindow&, pui::Window& w, pui::App&) { w.zoom(); });
}

}  // namespace shell
