/*
 * Builds the small button that shows the state of the AI connection and opens its settings page
 * when clicked. ai_connect_chip yields nothing while there is no session global or the session has
 * no listener; otherwise it takes its text from ai_connect_chip_label.
 */
#include "shell/ai/chip.hpp"

#include "platform/kit/components/tooltip.hpp"
#include "platform/ui/div.hpp"
#include "shell/ai/ai_texts.hpp"
#include "shell/settings/settings_window.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/colours.hpp"

namespace shell::ai {

namespace pui = platform::ui;

std::string ai_connect_chip_label(const Session& session) {
    // Tested first, so a working client is not named once the list is empty, and front() below has
    // an element to return.
    if (session.clients.empty()) return std::string(ai_texts(AiText::chip_on));
    if (session.working_client)
        return ui::fill_placeholders(ai_texts(AiText::chip_working),
                                     {{"client", *session.working_client}});
    return ui::fill_placeholders(ai_texts(AiText::chip_connected),
                                 {{"client", session.clients.front().name}});
}

std::optional<pui::AnyElement> ai_connect_chip(pui::App& app) {
    const SessionGlobal* global = app.try_global<SessionGlobal>();
    if (!global) return std::nullopt;
    const Session& session = app.read(global->session);
    if (!session.listener) return std::nullopt;
    const ui::ThemeColours& c = ui::theme_colours(app);
    std::string label = ai_connect_chip_label(session);
    // The label is copied for accessibility before the later child call moves it away, so these
    // calls must keep their order. The radius of 11 is half the height of 22, which gives round
    // ends.
    return pui::div()
        .id("ai-connect-chip")
        .role(pui::Role::Button)
        .accessible_label(label)
        .flex_row()
        .items_center()
        .gap(6)
        .h(pui::px(22))
        .px(8)
        .rounded(11)
        .bg(c.accent_subtle)
        .text_color(c.accent_text)
        .text_size(pui::px(12))
        .font_weight(500)
        .whitespace_nowrap()
        .cursor(pui::Cursor::PointingHand)
        .child(pui::div().size(pui::px(6)).rounded(3).bg(c.accent))
        .child(std::move(label))
        .tooltip(platform::kit::tooltip(std::string(ai_texts(AiText::chip_tooltip))))
        .on_click([](const pui::ClickEvent&, pui::Window&, pui::App& context) {
            settings::open_settings_page(settings::SettingsPage::ai_connect(), context);
        });
}

}  // namespace shell::ai
