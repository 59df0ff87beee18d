/*
 * Draws the body of the selected settings page. render_settings_page takes a copy of the
 * preferences, asks the application for its own rows, and passes both to the builder for the
 * page's kind, which returns groups to stack under the heading. Controls show the values in that
 * copy, while their handlers write through change_shell_preferences and never alter the copy.
 * Several choices travel as small integers that are cast to enums when stored, so the order of
 * options in a list is part of what gets saved.
 */
#include "shell/settings/settings_pages.hpp"

#include <array>
#include <filesystem>
#include <system_error>

#include "base/app_identity.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/platform.hpp"
#include "platform/ui/window.hpp"
#include "shell/actions.hpp"
#include "shell/data_folder.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/ai_connect_page.hpp"
#include "shell/settings/models_page.hpp"
#include "shell/settings/settings_rows.hpp"
#include "shell/settings/shell_texts.hpp"
#include "shell/update/updates.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/brand_logo.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/segmented.hpp"

namespace shell::settings {
namespace {

using Kind = SettingsPage::Kind;

std::string text(ShellText key) {
    return std::string(shell_texts(key));
}

// Replaces each occurrence of the key in braces with the value. A pattern without the placeholder
// comes back unchanged.
std::string fill(std::string_view pattern, std::string_view key, std::string_view value) {
    std::string out(pattern);
    const std::string braced = "{" + std::string(key) + "}";
    // The search resumes after the inserted value, so a value that itself contains the placeholder
    // is not expanded again. Filling "v{n}" with "{n}" replaces at position 1, resumes at 4, finds
    // nothing and ends.
    for (std::size_t at = out.find(braced); at != std::string::npos;
         at = out.find(braced, at + value.size())) {
        out.replace(at, braced.size(), value);
    }
    return out;
}

// Stands for "no language chosen" in the dropdown, whose values are plain bytes, while the
// preference itself uses an empty optional. It must never equal the index of a real language.
constexpr std::uint8_t kSystemLanguage = 255;

// An application without a document opener counts as not offering a welcome. The answer also
// controls the second general group and the reduced motion row.
bool offers_welcome(pui::App& app) {
    const auto opener = app_hooks(app)->document_opener();
    return opener && opener->offers_welcome();
}

// Builds one group with the shell's rows followed by the application's, and a second with the
// welcome settings where the application offers a welcome. The application's rows are moved from,
// so the caller can't use them afterwards.
std::vector<pui::AnyElement> general_groups(const ShellPreferences& p,
                                            std::vector<pui::AnyElement> app_rows, pui::App& app) {
    const auto hooks = app_hooks(app);
    std::vector<pui::AnyElement> first;

    std::vector<ChoiceOption<std::uint8_t>> languages{{same_as_system_label(), kSystemLanguage}};
    // The index of a name is later cast to ui::UiLanguage, so the names must stand in the order of
    // that enum's values. Index 0, for example, is stored as the language whose value is 0.
    for (std::size_t i = 0; i < kLanguageOwnNames.size(); ++i) {
        languages.push_back({std::string(kLanguageOwnNames[i]), static_cast<std::uint8_t>(i)});
    }
    const std::uint8_t language =
        p.language ? static_cast<std::uint8_t>(*p.language) : kSystemLanguage;
    first.push_back(build_settings_row(
        text(ShellText::language), text(ShellText::language_hint),
        settings_dropdown<std::uint8_t>(
            "language", std::move(languages), language,
            [](pui::App& a, std::uint8_t v) {
                // Turns the byte back into the stored form: 255 clears the choice so that the
                // system's language applies, and any other value becomes a language.
                change_shell_preferences(a, [&](ShellPreferences& s) {
                    s.language = v == kSystemLanguage
                                     ? std::nullopt
                                     : std::optional(static_cast<ui::UiLanguage>(v));
                });
            }),
        app));

    // The launch choice and the recent list both depend on remembered projects, so an application
    // that keeps none gets neither row.
    if (hooks->keeps_recent_projects()) {
        // The option values 0 and 1 are cast straight to OnLaunch when stored, so they have to
        // match that enum's values for the start screen and the last document.
        first.push_back(build_settings_row(
            text(ShellText::when_app_starts), std::nullopt,
            settings_dropdown<std::uint8_t>(
                "on-launch",
                {{text(ShellText::show_start_screen), 0}, {text(ShellText::open_last_document), 1}},
                static_cast<std::uint8_t>(p.on_launch),
                [](pui::App& a, std::uint8_t v) {
                    change_shell_preferences(
                        a, [&](ShellPreferences& s) { s.on_launch = static_cast<OnLaunch>(v); });
                }),
            app));
        // A limit of 0 is how the choice not to keep a list is stored; it needs no separate flag.
        std::vector<ChoiceOption<std::uint64_t>> limits{{text(ShellText::dont_keep), 0}};
        for (std::uint64_t n : {5, 10, 15, 20}) limits.push_back({std::to_string(n), n});
        pui::AnyElement limit = settings_dropdown<std::uint64_t>(
            "recent-limit", std::move(limits), p.recent_limit, [](pui::App& a, std::uint64_t v) {
                change_shell_preferences(a, [&](ShellPreferences& s) { s.recent_limit = v; });
            });
        // Disabled while there is nothing to clear. The handler fetches the hooks again from the
        // app it is given instead of holding on to the ones used here.
        pui::AnyElement clear = build_text_button(
            "clear-recent-list", text(ShellText::clear), std::nullopt,
            hooks->has_recent_projects(app),
            [](pui::Window&, pui::App& a) { app_hooks(a)->clear_recent_projects(a); }, app);
        first.push_back(build_settings_row(text(ShellText::recent_documents),
                                           text(ShellText::recent_documents_hint),
                                           pui::div()
                                               .flex_row()
                                               .items_center()
                                               .gap(8)
                                               .child(std::move(limit))
                                               .child(std::move(clear)),
                                           app));
    }
    for (auto& row : app_rows) first.push_back(std::move(row));

    std::vector<pui::AnyElement> groups;
    groups.push_back(settings_group(app, std::move(first)));
    // Leaves out the whole second group, since its rows all concern the simple or advanced start,
    // the guides and the welcome tour.
    if (!offers_welcome(app)) return groups;

    namespace seg = ui::components::segmented;
    std::vector<pui::AnyElement> second;
    // Segment 0 is simple and segment 1 is advanced. The selected index and the change handler
    // both rely on that order, so swapping the segments means changing both.
    second.push_back(build_settings_row(
        text(ShellText::start_in), text(ShellText::start_in_hint),
        seg::SegmentedControl("setting-mode")
            .name(text(ShellText::start_in))
            .segments({seg::Segment{text(ShellText::simple), {}, {}},
                       seg::Segment{text(ShellText::advanced), {}, {}}})
            .selected(p.advanced ? 1 : 0)
            .on_change([](std::size_t index, pui::Window&, pui::App& a) {
                change_shell_preferences(a, [&](ShellPreferences& s) { s.advanced = index == 1; });
            }),
        app));
    second.push_back(build_settings_row(
        text(ShellText::show_guides), std::nullopt,
        build_preference_switch("show-guides", text(ShellText::show_guides), p.show_guides,
                                [](ShellPreferences& s, bool on) { s.show_guides = on; }),
        app));
    // The button only clears the stored flag that the welcome was seen; this handler opens no tour
    // itself.
    second.push_back(build_settings_row(
        text(ShellText::replay_welcome), text(ShellText::replay_welcome_hint),
        ui::components::button::Button("replay-tour", text(ShellText::show_tour))
            .on_click([](pui::Window&, pui::App& a) {
                change_shell_preferences(a, [](ShellPreferences& s) { s.welcomed = false; });
            }),
        app));
    groups.push_back(settings_group(app, std::move(second)));
    return groups;
}

std::vector<pui::AnyElement> appearance_groups(const ShellPreferences& p,
                                               std::vector<pui::AnyElement> app_rows,
                                               pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    // A position in this array is the number stored as the appearance, so the order must match
    // ui::Appearance. Moving an entry would make a click on it save a different scheme.
    const std::array<std::pair<ShellText, const char*>, 3> options{{
        {ShellText::system, "icons/monitor.svg"},
        {ShellText::light, "icons/sun.svg"},
        {ShellText::dark, "icons/moon.svg"},
    }};
    // The track behind the options is a black tint, stronger in the dark theme at 0.28 than in the
    // light one at 0.06, so that the selected option stands out on it.
    pui::Div choice = pui::div()
                          .id("appearance")
                          .flex_row()
                          .p(2)
                          .gap(2)
                          .rounded(6)
                          .bg(pui::hsla(0, 0, 0, c.dark ? 0.28f : 0.06f));
    for (std::size_t i = 0; i < options.size(); ++i) {
        choice = std::move(choice).child(
            build_appearance_option(p.appearance, static_cast<std::uint8_t>(i),
                                    text(options[i].first), options[i].second, app));
    }
    std::vector<pui::AnyElement> rows;
    rows.push_back(
        build_settings_row(text(ShellText::colour_scheme), std::nullopt, std::move(choice), app));
    // Shown under the same condition as the welcome settings on the general page.
    if (offers_welcome(app)) {
        rows.push_back(build_settings_row(
            text(ShellText::reduce_motion), text(ShellText::reduce_motion_hint),
            build_preference_switch("reduce-motion", text(ShellText::reduce_motion),
                                    p.reduce_motion,
                                    [](ShellPreferences& s, bool on) { s.reduce_motion = on; }),
            app));
    }
    for (auto& row : app_rows) rows.push_back(std::move(row));
    std::vector<pui::AnyElement> groups;
    groups.push_back(settings_group(app, std::move(rows)));
    return groups;
}

// Makes sure the folder exists before asking the platform to show it, and does nothing if no
// folder is known.
void open_logs_folder(pui::App& app) {
    const auto folder = logs_folder();
    if (!folder) return;
    // Both calls below report through this code instead of throwing. A failure is passed over, and
    // the folder is still opened.
    std::error_code ignored;
    std::filesystem::create_directories(*folder, ignored);
    // Runs after the folder is created, since permissions can only be set on an existing path.
    // Replacing the mode with owner_all gives the owner full access and removes it from group and
    // others, on each opening and not just the first.
    std::filesystem::permissions(*folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
    app.platform().open_url("file://" + folder->string());
}

// Asks the services of the running updater if there is one, and otherwise the default factory.
// Only whether a source can be made matters; the source itself is discarded at once. The answer
// decides if the about page shows the update row.
bool update_source_available(pui::App& app) {
    const auto* global = app.try_global<update::UpdatesGlobal>();
    if (!global) return updater::make_update_source().has_value();
    return app.read(global->entity).services.make_source().has_value();
}

// False when no updater is installed, which leaves the check button enabled.
bool update_check_running(pui::App& app) {
    const auto* global = app.try_global<update::UpdatesGlobal>();
    return global && app.read(global->entity).status.kind == update::UpdateStatus::Kind::Checking;
}

std::vector<pui::AnyElement> about_groups(const ShellPreferences& p, pui::Window&, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    const base::AppIdentity* identity = base::published_app_identity();
    // Without a published identity the name is empty, and the header still shows the logo and the
    // version.
    const std::string name = identity ? std::string(identity->display_name) : std::string();
    pui::AnyElement header = pui::div()
                                 .flex_row()
                                 .items_center()
                                 .gap(16)
                                 .child(ui::logo::BrandLogo{56})
                                 .child(pui::div()
                                            .flex_col()
                                            .gap(2)
                                            .child(ui::apply_type_style(pui::div(), ui::BODY)
                                                       .text_size(pui::px(16))
                                                       .font_weight(600)
                                                       .text_color(c.text)
                                                       .child(name))
                                            .child(ui::apply_type_style(pui::div(), ui::CAPTION)
                                                       .text_color(c.text_muted)
                                                       .child(fill(shell_texts(ShellText::version),
                                                                   "version", base::kAppVersion))));

    std::vector<pui::AnyElement> rows;
    // Built once ahead of the branch because both layouts need it. It is moved into exactly one of
    // them, so it must not be used after the branch.
    pui::AnyElement support = build_settings_row(
        text(ShellText::support), std::string(support_address()),
        build_text_button(
            "write-support", text(ShellText::write_to_us), "icons/mail.svg", true,
            [](pui::Window&, pui::App& a) {
                a.platform().open_url("mailto:" + std::string(support_address()));
            },
            app),
        app);
    if (update_source_available(app)) {
        rows.push_back(std::move(support));
        // Read once, so the label and the enabled state of the button agree: while a check runs
        // the button says so and takes no clicks.
        const bool checking = update_check_running(app);
        // The click sends an action through the window instead of starting a check here, so
        // whatever handles CheckForUpdates there also serves this button.
        pui::AnyElement check = build_text_button(
            "check-updates", text(checking ? ShellText::checking : ShellText::check_now),
            std::nullopt, !checking,
            [](pui::Window& w, pui::App&) { w.dispatch_action(CheckForUpdates{}); }, app);
        rows.push_back(build_settings_row(
            text(ShellText::check_updates_auto), text(ShellText::check_updates_hint),
            pui::div()
                .flex_row()
                .items_center()
                .gap(8)
                .child(std::move(check))
                .child(build_preference_switch(
                    "check-updates-auto", text(ShellText::check_updates_auto), p.check_updates,
                    [](ShellPreferences& s, bool on) { s.check_updates = on; })),
            app));
    } else {
        // The update row's empty stand-in, kept inside the support row's box so that the group
        // draws no second line for it.
        rows.push_back(
            pui::div().child(std::move(support)).child(pui::div().id("check-updates-row")));
    }
    rows.push_back(
        build_settings_row(text(ShellText::log_files), text(ShellText::log_files_hint),
                           build_text_button(
                               "open-logs", text(ShellText::open_folder), "icons/folder-open.svg",
                               true, [](pui::Window&, pui::App& a) { open_logs_folder(a); }, app),
                           app));

    pui::Div stack = pui::div()
                         .flex_col()
                         .gap(16)
                         .child(std::move(header))
                         .child(settings_group(app, std::move(rows)));
    // Absent when no models are listed; the page then ends with the group above.
    if (auto thanks = acknowledgements_section(app))
        stack = std::move(stack).child(std::move(*thanks));
    // The whole page goes back as a single element, so the spacing between header, rows and
    // credits comes from the stack above and not from the page body.
    std::vector<pui::AnyElement> parts;
    parts.push_back(std::move(stack));
    return parts;
}

}  // namespace

// Supplies both the text of the support row and the target of its mail link, so the two can't
// differ.
std::string_view support_address() {
    return LUMORA_SUPPORT_ADDRESS;
}

pui::AnyElement render_settings_page(const SettingsPage& page, bool compact,
                                     const std::vector<AppSettingsPage>& app_pages,
                                     pui::Window& window, pui::App& app) {
    // Falls back to default preferences when none are installed, so the page can still be drawn.
    const auto installed = installed_preferences(app);
    const ShellPreferences p = installed ? installed->base() : ShellPreferences{};
    const std::string key = page_identifier(page);
    // The application is asked on each render, whatever the page. General and Appearance append
    // its rows to their own, an application page consists of nothing else, and the remaining kinds
    // don't use them.
    std::vector<pui::AnyElement> app_rows =
        app_hooks(app)->settings_page_view(AppSettingsPageState{key}, window, app);

    std::vector<pui::AnyElement> groups;
    // There is no default case: a kind outside those listed would leave the groups empty and show
    // the heading alone.
    switch (page.kind) {
        case Kind::General:
            groups = general_groups(p, std::move(app_rows), app);
            break;
        case Kind::Appearance:
            groups = appearance_groups(p, std::move(app_rows), app);
            break;
        case Kind::Application:
            groups.push_back(settings_group(app, std::move(app_rows)));
            break;
        case Kind::About:
            groups = about_groups(p, window, app);
            break;
        case Kind::Models:
            groups = models_page_groups(app);
            break;
        case Kind::AiConnect:
            groups = ai_connect_groups(window, app);
            break;
    }

    const ui::ThemeColours& c = ui::theme_colours(app);
    // The body scrolls vertically and fills the width up to 640 pixels. Compact mode only halves
    // the side padding, from 32 to 16.
    return pui::div()
        .id("settings-body")
        .flex_col()
        .overflow_y_scroll()
        .w_full()
        .max_w(pui::px(640))
        .pt(24)
        .pb(24)
        .px(compact ? 16 : 32)
        .gap(16)
        .child(ui::apply_type_style(pui::div(), ui::HEADING)
                   .text_color(c.text)
                   .child(settings_page_label(page, app_pages)))
        .children(std::move(groups));
}

}  // namespace shell::settings
