/*
 * Builds the settings page that switches the assistant connection on or off and sets up assistants
 * on this computer. The state lives in the ai::Session entity, reached through SessionGlobal; the
 * page reads it, and its controls act on it through the ai functions. ai_connect_groups first
 * refreshes the assistants' statuses in an update, then reads the session and lays out three
 * groups. Without a SessionGlobal the page is empty and a click on its session buttons does
 * nothing.
 */
#include "shell/settings/ai_connect_page.hpp"

#include <algorithm>

#include "platform/kit/components/button.hpp"
#include "platform/kit/components/toggles.hpp"
#include "shell/ai/ai_texts.hpp"
#include "shell/ai/setup.hpp"
#include "shell/app.hpp"
#include "shell/settings/settings_rows.hpp"
#include "ui/i18n/plural.hpp"

namespace shell::settings {
namespace {

namespace pui = platform::ui;
namespace kit = platform::kit;
using ai::ai_texts;
using ai::AiText;

// Fills the "{app}" mark with the display name, so that the texts need not spell it out.
std::string text(AiText key) {
    return ui::fill_placeholders(ai_texts(key), {{"app", app_identity().display_name}});
}

std::string status_text(const ai::AssistantStatus& status) {
    using Kind = ai::AssistantStatus::Kind;
    switch (status.kind) {
        case Kind::NotFound:
            return text(AiText::not_found);
        case Kind::NotSetUp:
            return text(AiText::not_set_up);
        case Kind::SetUp:
            return text(AiText::set_up);
        case Kind::OtherFolder:
            return text(AiText::other_folder);
        case Kind::Unreadable:
            return text(AiText::unreadable);
    }
    // Reached just for a value that is none of the kinds above.
    return {};
}

// Runs `step` in an update of the session, when there is one.
template <class F>
void with_session(pui::App& app, F step) {
    // Looked up when the click arrives, not when the button is built, so no reference to the
    // session has to be kept in a handler.
    const ai::SessionGlobal* global = app.try_global<ai::SessionGlobal>();
    if (!global) return;
    app.update(global->session,
               [&](ai::Session& session, pui::Context<ai::Session>& cx) { step(session, cx); });
}

// Makes one button that either sets the assistant up or removes it, depending on `install`. The
// caller picks a label to match, because the flag decides what the click does and the label is
// just text.
pui::AnyElement setup_button(ai::Assistant assistant, AiText label, bool install,
                             pui::Window& window, pui::App& app) {
    // The flag is part of the id because one assistant can show two buttons at once. A key "x"
    // gives "ai-setup-x-true" and "ai-setup-x-false".
    kit::Button button(std::string("ai-setup-") + std::string(ai::assistant_key(assistant)) + "-" +
                       (install ? "true" : "false"));
    // The assistant and the flag are captured by value, since the click comes long after this
    // function has returned.
    button = std::move(button)
                 .label(text(label))
                 .on_click([assistant, install](const pui::ClickEvent&, pui::Window&, pui::App& a) {
                     with_session(a, [&](ai::Session& session, pui::Context<ai::Session>& cx) {
                         ai::set_up_assistant(session, assistant, install, cx);
                     });
                 });
    // Setting up stands out as the main action; removing keeps the ordinary look.
    if (install) button = std::move(button).primary();
    return std::move(button).render(window, app);
}

// Chooses the buttons from the status. When the application runs from a temporary place, the
// buttons that would install are left out while removal stays. OtherFolder therefore gives remove
// and update as a rule, but remove alone when `temporary` is true.
std::vector<pui::AnyElement> assistant_buttons(ai::Assistant assistant,
                                               const ai::AssistantStatus& status, bool temporary,
                                               pui::Window& window, pui::App& app) {
    using Kind = ai::AssistantStatus::Kind;
    std::vector<pui::AnyElement> buttons;
    switch (status.kind) {
        case Kind::NotFound:
        case Kind::NotSetUp:
            if (!temporary)
                buttons.push_back(
                    setup_button(assistant, AiText::set_up_button, true, window, app));
            break;
        case Kind::SetUp:
            buttons.push_back(setup_button(assistant, AiText::remove_button, false, window, app));
            break;
        case Kind::OtherFolder:
            buttons.push_back(setup_button(assistant, AiText::remove_button, false, window, app));
            if (!temporary)
                buttons.push_back(
                    setup_button(assistant, AiText::update_button, true, window, app));
            break;
        // With settings that can't be read there is nothing to offer, so the row shows its status
        // text without a button.
        case Kind::Unreadable:
            break;
    }
    return buttons;
}

}  // namespace

// A listener means the connection is on: the text then names the connected clients, or says that
// it is waiting when there are none. Without a listener it tells a failed start from being
// switched off.
std::string ai_connect_status_text(const ai::Session& session) {
    if (session.listener) {
        std::vector<std::string> names;
        // Several connections may share a name, which is listed once, at its first place: clients
        // A, B, A give "A, B".
        for (const ai::SessionClient& client : session.clients)
            if (std::find(names.begin(), names.end(), client.name) == names.end())
                names.push_back(client.name);
        if (names.empty()) return text(AiText::waiting);
        std::string joined;
        for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
        return ui::fill_placeholders(ai_texts(AiText::connected), {{"clients", joined}});
    }
    return text(session.start_failed ? AiText::could_not_start : AiText::off);
}

std::vector<pui::AnyElement> ai_connect_groups(pui::Window& window, pui::App& app) {
    const ai::SessionGlobal* global = app.try_global<ai::SessionGlobal>();
    if (!global) return {};
    std::vector<ai::AssistantRow> statuses;
    bool temporary = false;
    // Both calls need the session inside an update, so their results are copied into locals. This
    // comes before the read below, so that no reference into the session is held across the
    // update.
    app.update(global->session, [&](ai::Session& session, pui::Context<ai::Session>& cx) {
        statuses = ai::current_assistant_statuses(session, cx);
        temporary = ai::setup_runs_from_temporary_place(session);
    });
    const ai::Session& session = app.read(global->session);
    // The switch follows the listener itself, so after a start that failed it shows off, and the
    // row below tells why.
    const bool on = session.listener != nullptr;

    std::vector<pui::AnyElement> first;
    first.push_back(build_settings_note(text(AiText::page_note), app));
    first.push_back(build_compact_settings_row(
        text(AiText::on_for_session), text(AiText::on_for_session_hint),
        pui::AnyElement(kit::Switch("ai-connect-session")
                            .accessible_name(text(AiText::on_for_session))
                            .checked(on)
                            .on_click([](bool value, pui::Window&, pui::App& a) {
                                ai::set_ai_connect_on(a, value);
                            })),
        app));
    first.push_back(build_compact_settings_row(ai_connect_status_text(session), std::nullopt,
                                               std::nullopt, app));
    // Offered just while the connection is on and at least one client may connect without asking;
    // otherwise there would be nothing to take back.
    if (on && !session.allowed_connections.empty()) {
        first.push_back(build_compact_settings_row(
            text(AiText::allowed_without_asking), std::nullopt,
            build_text_button(
                "ai-ask-again", text(AiText::ask_every_time), std::nullopt, true,
                [](pui::Window&, pui::App& a) { ai::ask_every_time(a); }, app),
            app));
    }

    std::vector<pui::AnyElement> second;
    second.push_back(build_compact_settings_row(
        text(AiText::assistants_here), text(AiText::assistants_here_hint), std::nullopt, app));
    // Explains why the rows below lack their set-up and update buttons.
    if (temporary) second.push_back(build_settings_note(ai::temporary_place_note(), app));
    // One row per assistant, from the statuses copied out above. An Unreadable one still gets its
    // row, with an empty button area.
    for (const ai::AssistantRow& row : statuses) {
        second.push_back(build_compact_settings_row(
            ai::assistant_name(row.assistant), status_text(row.status),
            pui::AnyElement(pui::div().flex_row().gap(8).children(
                assistant_buttons(row.assistant, row.status, temporary, window, app))),
            app));
    }
    // The note is optional and comes last in the group, below the rows it may refer to.
    if (session.setup_note) second.push_back(build_settings_note(*session.setup_note, app));

    std::vector<pui::AnyElement> third;
    third.push_back(build_compact_settings_row(
        text(AiText::other_assistants), text(AiText::other_assistants_hint),
        build_text_button(
            "ai-copy-settings", text(AiText::copy_settings), "icons/copy.svg", true,
            [](pui::Window&, pui::App& a) {
                // Goes through with_session like the set-up buttons, so it too looks the session
                // up at the click.
                with_session(a, [](ai::Session& s, pui::Context<ai::Session>& cx) {
                    ai::copy_settings(s, cx);
                });
            },
            app),
        app));

    std::vector<pui::AnyElement> groups;
    // The order here is the order on the page.
    groups.push_back(settings_group(app, std::move(first)));
    groups.push_back(settings_group(app, std::move(second)));
    groups.push_back(settings_group(app, std::move(third)));
    return groups;
}

}  // namespace shell::settings
