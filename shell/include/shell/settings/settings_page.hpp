#pragma once
// The pages of the Settings window, their labels and icons, and which of them are listed.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/app.hpp"
#include "shell/app_hooks.hpp"

namespace shell::settings {

// General, Appearance, the application's pages (by name), AI Connect, Models, About.
struct SettingsPage {
    enum class Kind : std::uint8_t { General, Appearance, Application, AiConnect, Models, About };
    Kind kind = Kind::General;
    // The application page's name; empty for the others.
    std::string name;

    static SettingsPage general() { return {Kind::General, {}}; }
    static SettingsPage appearance() { return {Kind::Appearance, {}}; }
    static SettingsPage application(std::string_view name) {
        return {Kind::Application, std::string(name)};
    }
    static SettingsPage ai_connect() { return {Kind::AiConnect, {}}; }
    static SettingsPage models() { return {Kind::Models, {}}; }
    static SettingsPage about() { return {Kind::About, {}}; }

    bool operator==(const SettingsPage&) const = default;
};

// "General", "Appearance", the page's name, "AiConnect", "Models", "About".
std::string page_identifier(const SettingsPage& page);

// The page's label in the current interface language; an application page that `pages` does
// not hold has an empty label.
std::string settings_page_label(const SettingsPage& page,
                                const std::vector<AppSettingsPage>& pages);

// The sidebar icon; an unknown application page gets "icons/sliders-horizontal.svg".
std::string settings_page_icon(const SettingsPage& page, const std::vector<AppSettingsPage>& pages);

// What the pages of other parts of the program need to be listed: AI Connect while a session
// exists, Models while the model store knows a model. The window lists Models also whenever the
// models global lists a model.
struct OptionalPages {
    bool ai_connect = false;
    bool models = false;
};

// The application global through which those parts announce their pages.
struct OptionalPagesGlobal {
    OptionalPages pages;
};

// The listed pages in sidebar order.
std::vector<SettingsPage> listed_settings_pages(const std::vector<AppSettingsPage>& app_pages,
                                                const OptionalPages& optional);

}  // namespace shell::settings
