/*
 * Builds the welcome sheet, a dialog centred on a scrim, along with the language labels and the
 * steps of the first-run tour. The sheet keeps no state of its own. The chosen card comes in with
 * the props and a click only reports a new choice through on_choose, whereas language and
 * appearance are read from the shell preferences and written back as soon as they are changed,
 * even if the sheet is skipped later. Starting, skipping and Escape all end in on_finish, with
 * true for starting and false for the other two.
 */
#include "shell/home/welcome_sheet.hpp"

#include <array>
#include <optional>

#include "platform/kit/components/button.hpp"
#include "platform/kit/components/dropdown_menu.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "shell/home/start_cards.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/shell_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/segmented.hpp"

namespace shell::home {

namespace pui = platform::ui;

namespace {

constexpr ui::TypeStyle kTitle{18, 24, 600, false};
constexpr ui::TypeStyle kSubtitle{13, 18, 400, false};
constexpr ui::TypeStyle kLabel{12, 16, 600, false};
constexpr ui::TypeStyle kCardTitle{13, 18, 600, false};
constexpr ui::TypeStyle kCardText{12, 16, 400, false};

std::string text(StartText key) {
    return std::string(start_texts(key));
}

// Makes a function that changes a style for hovering. Both colours are captured by value, since it
// can run after the render that made it has returned. Without `colour` the text keeps the colour
// it has.
pui::StyleRefiner hover_fill(pui::Hsla background, std::optional<pui::Hsla> colour = {}) {
    return [background, colour](pui::Style s) {
        s.background = pui::Background{background, {}};
        if (colour) s.text.color = *colour;
        return s;
    };
}

// The installed common preferences, the defaults without any.
ShellPreferences current_preferences(pui::App& app) {
    // The result is a copy, so one render works on one set of values even if a handler changes the
    // preferences afterwards.
    auto installed = installed_preferences(app);
    return installed ? installed->base() : ShellPreferences{};
}

pui::AnyElement language_button(const ShellPreferences& p, pui::App&) {
    const std::vector<std::string> labels = welcome_language_labels();
    // Index 0 is the entry that follows the system, so a stored language sits one place further
    // on: value 2 gives 2 % 7 + 1 = 3. The remainder keeps the index from 1 to 7 whatever is
    // stored, which needs at least seven names in kLanguageOwnNames.
    const std::size_t current = p.language ? static_cast<std::size_t>(*p.language) % 7 + 1 : 0;
    pui::AnyElement trigger = platform::kit::Button("welcome-language")
                                  .label(labels[current])
                                  .trailing_icon("chevrons-up-down")
                                  .full_width();
    return platform::kit::dropdown_menu(
        "welcome-language", std::move(trigger),
        [current](platform::kit::PopupMenu&& menu, pui::Window&, pui::App&) {
            // The labels are built again because this callback can run after language_button has
            // returned and its own list is gone. `current` is captured by value for the same
            // reason.
            const std::vector<std::string> labels = welcome_language_labels();
            platform::kit::PopupMenu built = std::move(menu);
            for (std::size_t i = 0; i < labels.size(); ++i) {
                // The menu is moved into the call and assigned from its result, so leaving out the
                // assignment would make the next turn work on a moved-from menu.
                built = std::move(built).item(
                    labels[i],
                    [i](pui::Window&, pui::App& a) {
                        // Reverses the calculation of `current`: item 3 stores value 2, and item 0
                        // clears the language so that the system's applies again.
                        change_shell_preferences(a, [i](ShellPreferences& s) {
                            s.language = i == 0 ? std::nullopt
                                                : std::optional(static_cast<ui::UiLanguage>(i - 1));
                        });
                    },
                    i == current);
            }
            return built;
        });
}

}  // namespace

std::string welcome_card_id(std::uint8_t choice) {
    // Any value other than 1 gives the id of the first card. render_welcome_sheet passes the same
    // 0 or 1 that it hands to `choose`.
    return choice == 1 ? "welcome-pro" : "welcome-new";
}

std::vector<std::string> welcome_language_labels() {
    // The system entry must stay first and the names must follow the order of ui::UiLanguage,
    // because language_button converts between index and language by adding or taking away 1.
    std::vector<std::string> labels{same_as_system_label()};
    for (std::string_view name : kLanguageOwnNames) labels.emplace_back(name);
    return labels;
}

std::vector<ui::components::tour::TourStep> first_run_tour_steps() {
    // A step is an id, a title and a text. The texts are looked up on each call instead of being
    // kept, and the first step borrows its title from the tasks heading.
    return {
        {"start-tasks", text(StartText::tasks_heading), text(StartText::tour_tasks_text)},
        {"start-new", text(StartText::tour_new_title), text(StartText::tour_new_text)},
        {"start-recent", text(StartText::tour_recent_title), text(StartText::tour_recent_text)},
        {"start-search", text(StartText::tour_search_title), text(StartText::tour_search_text)},
    };
}

pui::AnyElement welcome_level_card(WelcomeLevelCard card, pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    // The card is taken by value so that its parts can be moved out. `choose` goes at once, but
    // the title must stay whole until the accessible label has copied it; it is moved only when
    // the visible text is built.
    pui::Div box = activatable(card.id, card.id, std::move(card.choose), window, app)
                       .w_full()
                       .p(14)
                       .flex_row()
                       .items_start()
                       .gap(14)
                       .rounded(12)
                       .border(1)
                       .role(pui::Role::RadioButton)
                       .accessible_label(card.title)
                       .checked(card.selected);
    // Only a card that is not selected gets a hover fill. On the selected one it would replace the
    // accent fill that shows the choice.
    if (card.selected) {
        box = std::move(box).border_color(c.accent).bg(c.accent_subtle);
    } else {
        box = std::move(box).border_color(c.border).hover(hover_fill(c.hover_fill));
    }
    // The icon tile keeps its 40 pixels while the text column takes the remaining width. The
    // minimum width of 0 lets that column become narrower than its text.
    return std::move(box)
        .child(pui::div()
                   .size(pui::px(40))
                   .flex_shrink_0()
                   .flex()
                   .items_center()
                   .justify_center()
                   .rounded(12)
                   .bg(c.sunken_fill)
                   .child(pui::svg().path(card.icon).size(pui::px(20)).color(c.text_secondary)))
        .child(pui::div()
                   .flex_col()
                   .flex_1()
                   .min_w(pui::px(0))
                   .gap(2)
                   .child(ui::apply_type_style(pui::div(), kCardTitle)
                              .text_color(c.text)
                              .child(std::move(card.title)))
                   .child(ui::apply_type_style(pui::div(), kCardText)
                              .text_color(c.text_secondary)
                              .child(std::move(card.description))));
}

pui::AnyElement render_welcome_sheet(WelcomeProps props, pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    const ShellPreferences p = current_preferences(app);
    // Both callbacks are copied out of the props so that the handlers can hold them beyond this
    // render. Either may be unset, which is why the handlers test them before the call.
    const auto on_choose = props.on_choose;
    const auto on_finish = props.on_finish;
    // The event parameter is generic, so the returned handler does not depend on one event type.
    // `started` is fixed when the handler is made.
    const auto finish = [on_finish](bool started) {
        return [on_finish, started](const auto&, pui::Window& w, pui::App& a) {
            if (on_finish) (*on_finish)(started, w, a);
        };
    };
    // Ties a card's number to its handler, so choose(1) reports 1. Nothing is marked here: a card
    // shows as selected when a render receives the new number in props.choice.
    const auto choose = [on_choose](std::uint8_t choice) {
        return [on_choose, choice](const pui::ClickEvent&, pui::Window& w, pui::App& a) {
            if (on_choose) (*on_choose)(choice, w, a);
        };
    };

    // Built ahead of the header, which takes it over by move. Its tooltip names the Escape key,
    // and the key handler on the outer element gives the same result as a click here.
    pui::AnyElement skip =
        ui::apply_type_style(
            activatable("welcome-skip", "welcome-skip", finish(false), window, app), kSubtitle)
            .h(pui::px(28))
            .px(10)
            .flex()
            .items_center()
            .rounded(6)
            .text_color(c.text_secondary)
            .hover(hover_fill(c.hover_fill, c.text))
            .role(pui::Role::Button)
            .accessible_label(text(StartText::welcome_skip))
            .tooltip(
                ui::components::tooltip::tip({text(StartText::welcome_skip), {}, "escape", {}}))
            .child(text(StartText::welcome_skip));

    // The text column takes the free width between the icon tile and the skip control, which
    // pushes the latter to the far end. The app's name is filled into the title here and once more
    // in the dialog's accessible label.
    pui::AnyElement header =
        pui::div()
            .flex_row()
            .items_center()
            .gap(14)
            .mb(18)
            .child(icon_tile(40, props.accent_colour, props.app_icon, 20, app))
            .child(
                pui::div()
                    .flex_col()
                    .flex_1()
                    .min_w(pui::px(0))
                    .child(ui::apply_type_style(pui::div(), kTitle)
                               .text_color(c.text)
                               .child(ui::fill_placeholders(start_texts(StartText::welcome_title),
                                                            {{"app", props.app_name}})))
                    .child(ui::apply_type_style(pui::div(), kSubtitle)
                               .text_color(c.text_secondary)
                               .child(text(StartText::welcome_subtitle))))
            .child(std::move(skip));

    // Each card uses one number in three places, the id, the handler and the comparison with
    // props.choice, and they have to agree. If the choice equals neither 0 nor 1, both cards stay
    // unselected.
    pui::AnyElement cards =
        pui::div()
            .flex_col()
            .gap(10)
            .child(
                welcome_level_card({ui::fill_placeholders(start_texts(StartText::welcome_new_title),
                                                          {{"craft", props.craft_name}}),
                                    welcome_card_id(0), text(StartText::welcome_new_text),
                                    choose(0), "icons/compass.svg", props.choice == 0},
                                   window, app))
            .child(welcome_level_card({text(StartText::welcome_pro_title), welcome_card_id(1),
                                       text(StartText::welcome_pro_text), choose(1),
                                       "icons/sliders-horizontal.svg", props.choice == 1},
                                      window, app));

    namespace seg = ui::components::segmented;
    // Captures by reference, which works because it is called only while this function runs and is
    // not kept by an element.
    const auto label = [&](ShellText key) {
        return ui::apply_type_style(pui::div(), kLabel)
            .text_color(c.text_secondary)
            .child(std::string(shell_texts(key)));
    };
    // The three segments must stand in the order of the ui::Appearance values, since the stored
    // value is cast straight to the selected index. The language column takes the spare width and
    // the appearance column keeps its own.
    pui::AnyElement settings_row =
        pui::div()
            .mt(18)
            .flex_row()
            .gap(16)
            .child(pui::div()
                       .flex_col()
                       .flex_1()
                       .min_w(pui::px(0))
                       .gap(6)
                       .child(label(ShellText::language))
                       .child(language_button(p, app)))
            .child(pui::div()
                       .flex_col()
                       .flex_shrink_0()
                       .gap(6)
                       .child(label(ShellText::appearance))
                       .child(seg::SegmentedControl("welcome-appearance")
                                  .name(std::string(shell_texts(ShellText::appearance)))
                                  .segments({{std::string(shell_texts(ShellText::system)), {}, {}},
                                             {std::string(shell_texts(ShellText::light)), {}, {}},
                                             {std::string(shell_texts(ShellText::dark)), {}, {}}})
                                  .selected(static_cast<std::size_t>(p.appearance))
                                  .on_change([](std::size_t index, pui::Window&, pui::App& a) {
                                      // The index becomes the new appearance by a cast, and the
                                      // cap at 2 holds it within the three segments: an index of 5
                                      // would be stored as value 2.
                                      change_shell_preferences(a, [index](ShellPreferences& s) {
                                          s.appearance = static_cast<ui::Appearance>(
                                              std::min<std::size_t>(index, 2));
                                      });
                                  })));

    namespace button = ui::components::button;
    // The growing element in front of the button takes up the free width and so moves the button
    // to the end of the row.
    pui::AnyElement footer =
        pui::div()
            .mt(24)
            .flex_row()
            .items_center()
            .gap(12)
            .child(ui::apply_type_style(pui::div(), kCardText)
                       .flex_grow()
                       .min_w(pui::px(0))
                       .text_color(c.text_secondary))
            .child(button::Button("welcome-start", text(StartText::welcome_start))
                       .variant(button::ButtonVariant::Primary)
                       .size(button::ButtonSize::Large)
                       .on_click([on_finish](pui::Window& w, pui::App& a) {
                           // The button's handler receives no event, so it calls on_finish itself
                           // instead of using `finish`, whose handlers expect an event as their
                           // first argument.
                           if (on_finish) (*on_finish)(true, w, a);
                       }));

    // Each theme gets a wide, soft shadow below the sheet and a second one without offset that
    // forms a thin outline. The outline is white at 0.08 on dark, where a black one would hardly
    // show, and black at 0.06 on light.
    const std::vector<pui::BoxShadow> shadows =
        c.dark ? std::vector<pui::BoxShadow>{{pui::hsla(0, 0, 0, 0.6f), {0, 20}, 60, 0},
                                             {pui::hsla(0, 0, 1, 0.08f), {0, 0}, 0, 1}}
               : std::vector<pui::BoxShadow>{{pui::hsla(0, 0, 0, 0.18f), {0, 16}, 48, 0},
                                             {pui::hsla(0, 0, 0, 0.06f), {0, 0}, 0, 1}};
    // The id, the scrim and the key handler belong to this outer element, which fills its parent;
    // the dialog role and label belong to the sheet inside it. The header, cards, settings and
    // footer are moved in, so they can't be used after this.
    return pui::div()
        .id("welcome")
        .absolute()
        .top(pui::px(0))
        .left(pui::px(0))
        .size_full()
        .flex()
        .items_center()
        .justify_center()
        .bg(c.scrim)
        .occlude()
        .focus_scope()
        .on_key_down([on_finish](const pui::KeyDownEvent& e, pui::Window& w, pui::App& a) {
            // Other keys return before propagation is stopped and travel on as usual. Escape is
            // stopped first, so handlers further up do not act on the same key press, and then
            // finishes with false like the skip control.
            if (e.keystroke.key != "escape") return;
            w.stop_propagation();
            if (on_finish) (*on_finish)(false, w, a);
        })
        .child(pui::div()
                   .id("welcome-sheet")
                   .w(pui::px(580))
                   .max_w(pui::relative(1))
                   .p(28)
                   .flex_col()
                   .rounded(16)
                   .bg(c.panel)
                   .shadow(shadows)
                   .role(pui::Role::Dialog)
                   .accessible_label(ui::fill_placeholders(start_texts(StartText::welcome_title),
                                                           {{"app", props.app_name}}))
                   .child(std::move(header))
                   .child(ui::apply_type_style(pui::div(), kLabel)
                              .mb(8)
                              .text_color(c.text_secondary)
                              .child(text(StartText::welcome_question)))
                   .child(std::move(cards))
                   .child(std::move(settings_row))
                   .child(std::move(footer)));
}

}  // namespace shell::home
