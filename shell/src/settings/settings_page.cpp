/*
 * Decides which settings pages exist and in what order, and maps a page to its identifier, label
 * and icon. The built-in kinds are answered directly by a switch, while an application page
 * carries only a key, which is looked up in the list of application pages passed in. That list
 * must therefore hold the page for its title and own icon to be found; otherwise the fallbacks
 * apply.
 */
#include "shell/settings/settings_page.hpp"

#include "shell/settings/shell_texts.hpp"

namespace shell::settings {

namespace {

// Returns the first page with a matching key, or null. The pointer refers into the caller's
// vector, so it must not be kept once that vector changes.
const AppSettingsPage* find_app_page(const SettingsPage& page,
                                     const std::vector<AppSettingsPage>& pages) {
    for (const auto& candidate : pages) {
        if (candidate.key == page.name) return &candidate;
    }
    return nullptr;
}

}  // namespace

// These strings are fixed and untranslated, so they stay the same when the language changes. An
// application page is identified by its own key, which needs to differ from the fixed ones to stay
// distinct.
std::string page_identifier(const SettingsPage& page) {
    switch (page.kind) {
        case SettingsPage::Kind::General:
            return "General";
        case SettingsPage::Kind::Appearance:
            return "Appearance";
        case SettingsPage::Kind::Application:
            return page.name;
        case SettingsPage::Kind::AiConnect:
            return "AiConnect";
        case SettingsPage::Kind::Models:
            return "Models";
        case SettingsPage::Kind::About:
            return "About";
    }
    return {};
}

std::string settings_page_label(const SettingsPage& page,
                                const std::vector<AppSettingsPage>& pages) {
    switch (page.kind) {
        case SettingsPage::Kind::General:
            return std::string(shell_texts(ShellText::general));
        case SettingsPage::Kind::Appearance:
            return std::string(shell_texts(ShellText::appearance));
        case SettingsPage::Kind::Application: {
            const AppSettingsPage* found = find_app_page(page, pages);
            // The title is a callable, run on each request. An unknown key or an unset title gives
            // an empty label.
            return found && found->title ? found->title() : std::string();
        }
        case SettingsPage::Kind::AiConnect:
            return std::string(shell_texts(ShellText::ai_connect));
        case SettingsPage::Kind::Models:
            return std::string(shell_texts(ShellText::on_device_models));
        case SettingsPage::Kind::About:
            return std::string(shell_texts(ShellText::about));
    }
    return {};
}

std::string settings_page_icon(const SettingsPage& page,
                               const std::vector<AppSettingsPage>& pages) {
    switch (page.kind) {
        case SettingsPage::Kind::General:
            return "icons/sliders-horizontal.svg";
        case SettingsPage::Kind::Appearance:
            return "icons/sun-moon.svg";
        case SettingsPage::Kind::Application: {
            const AppSettingsPage* found = find_app_page(page, pages);
            // An application page that isn't found shares the icon of the general page.
            return found ? std::string(found->icon) : "icons/sliders-horizontal.svg";
        }
        case SettingsPage::Kind::AiConnect:
            return "icons/bot.svg";
        case SettingsPage::Kind::Models:
            return "icons/hard-drive-download.svg";
        case SettingsPage::Kind::About:
            return "icons/info.svg";
    }
    return {};
}

// About stays last and the optional pages sit just before it. With application pages A and B and
// only models switched on, the result is General, Appearance, A, B, Models, About.
std::vector<SettingsPage> listed_settings_pages(const std::vector<AppSettingsPage>& app_pages,
                                                const OptionalPages& optional) {
    std::vector<SettingsPage> pages{SettingsPage::general(), SettingsPage::appearance()};
    for (const auto& page : app_pages) pages.push_back(SettingsPage::application(page.key));
    if (optional.ai_connect) pages.push_back(SettingsPage::ai_connect());
    if (optional.models) pages.push_back(SettingsPage::models());
    pages.push_back(SettingsPage::about());
    return pages;
}

}  // namespace shell::settings
