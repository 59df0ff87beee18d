/*
 * Shows the application's logo, name and version in a dialog. open_about_dialog creates a view and
 * pushes it onto the window's Root; the view's render then calls about_dialog_content, so colours
 * and texts are fetched again at each render. The name comes from the published identity and is
 * left empty when there is none.
 */
#include "shell/settings/about_dialog.hpp"

#include <string>

#include "base/app_identity.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "shell/menus/menu_texts.hpp"
#include "shell/settings/shell_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/brand_logo.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/type_style.hpp"

namespace shell::settings {
namespace {

namespace pui = platform::ui;

// Holds no state of its own; it gives the dialog stack an entity to render.
struct AboutDialog {
    pui::AnyElement render(pui::Window&, pui::Context<AboutDialog>& cx) {
        return about_dialog_content(cx);
    }
};

// Puts the version in place of the first "{version}" in the text. A text without that mark is
// returned unchanged.
std::string version_text() {
    std::string text(shell_texts(ShellText::version));
    const std::string_view key = "{version}";
    if (const auto at = text.find(key); at != std::string::npos) {
        text.replace(at, key.size(), base::kAppVersion);
    }
    return text;
}

}  // namespace

pui::AnyElement about_dialog_content(pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    // May be null, hence the test where the name is added below.
    const base::AppIdentity* identity = base::published_app_identity();
    return pui::div()
        .id("about-dialog")
        .flex_col()
        .items_center()
        .gap(8)
        .py(8)
        .child(ui::logo::BrandLogo{64})
        .child(ui::apply_type_style(pui::div(), ui::BODY)
                   .text_size(pui::px(17))
                   .line_height(pui::px(22))
                   .font_weight(600)
                   .text_color(c.text)
                   .child(std::string(identity ? identity->display_name : "")))
        .child(ui::apply_type_style(pui::div(), ui::CAPTION)
                   .text_color(c.text_muted)
                   .child(version_text()));
}

void open_about_dialog(pui::Window& window, pui::App& app) {
    auto view =
        app.new_entity<AboutDialog>([](pui::Context<AboutDialog>&) { return AboutDialog{}; });
    platform::kit::DialogOptions options;
    options.width = kAboutDialogWidth;
    const base::AppIdentity* identity = base::published_app_identity();
    options.title = ui::fill_placeholders(menu_texts(MenuText::about),
                                          {{"app", identity ? identity->display_name : ""}});
    platform::kit::Root::update(
        window, app,
        [&](platform::kit::Root& root, pui::Window& w, pui::Context<platform::kit::Root>& cx) {
            // The lambda captures the local options and view by reference and moves the options
            // out, so it must run before open_about_dialog returns, and just once.
            root.push_dialog(std::move(options), pui::AnyView(view), w, cx);
        });
}

}  // namespace shell::settings
