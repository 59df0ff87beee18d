/*
 * Builds tooltip cards, and reads and sets the app-wide flag for guides. A tip record travels
 * inside a builder function that makes a new view from it at each call; on rendering, the view
 * measures its own texts to fix the card's width and then stacks the title row and the optional
 * lines.
 */
#include "ui/theme/tip.hpp"

#include <algorithm>
#include <vector>

#include "ui/components/keystroke.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/kbd.hpp"
#include "ui/theme/text_width.hpp"
#include "ui/theme/type_style.hpp"

namespace ui::components::tooltip {
namespace {

namespace pui = platform::ui;

constexpr TypeStyle title_style{13, 18, 600, false};
constexpr float max_width = 300;

std::string also_called_text(const std::string& name) {
    return fill_placeholders(ui_texts(UiText::also_called), {{"name", name}});
}

std::vector<pui::BoxShadow> card_shadows(const ThemeColours& c) {
    if (c.dark) {
        return {{pui::hsla(0, 0, 0, 0.5f), {0, 6}, 20, 0}, {pui::hsla(0, 0, 1, 0.08f), {0, 0}, 0, 1}};
    }
    return {{pui::hsla(0, 0, 0, 0.1f), {0, 4}, 16, 0}, {pui::hsla(0, 0, 0, 0.06f), {0, 0}, 0, 1}};
}

}  // namespace

float tip_width(const Tip& tip, pui::Window& window) {
    // The size and weight repeat those of title_style, so a change there has to be made here too.
    // A shortcut reserves a flat 60, whatever its keys measure.
    float width = measure_text_width(tip.title, window, 13, 600, 0) + (tip.shortcut ? 60 : 0);
    if (tip.description)
        width = std::max(width, measure_text_width(*tip.description, window, 12, 400, 0));
    if (tip.also_called)
        width = std::max(width, measure_text_width(also_called_text(*tip.also_called), window, 12, 400, 0));
    // The 22 is the card's side padding, 11 left and right. A widest text of 200 gives a card of
    // 222; from 278 on, the card stays at 300.
    return std::min(width + 22, max_width);
}

pui::AnyView Tip::register_view(Tip tip, pui::App& app) {
    return pui::AnyView(app.new_entity<Tip>([&](pui::Context<Tip>&) { return std::move(tip); }));
}

pui::AnyElement Tip::render(pui::Window& window, pui::Context<Tip>& cx) {
    const ThemeColours& c = theme_colours(cx);
    // The zero minimum width lets the title give way to the shortcut, which does not shrink.
    pui::Div first_line = pui::div().flex_row().items_center().gap(8).child(
        apply_type_style(pui::div().flex_1().min_w(pui::px(0)).text_color(c.text), title_style)
            .child(title));
    if (shortcut) {
        first_line = std::move(first_line).child(
            pui::div().flex_shrink_0().child(kbd::Kbd{keystroke_text(*shortcut), std::nullopt}));
    }
    pui::Div card = pui::div()
                        .flex_col()
                        .w(pui::px(tip_width(*this, window)))
                        .py(9)
                        .px(11)
                        .rounded(8)
                        .bg(c.surface)
                        .shadow(card_shadows(c))
                        .child(std::move(first_line));
    if (description) {
        card = std::move(card).child(
            apply_type_style(pui::div().mt(3).min_w(pui::px(0)).text_color(c.text_secondary), CAPTION)
                .child(*description));
    }
    if (also_called) {
        card = std::move(card).child(
            apply_type_style(pui::div().mt(4).min_w(pui::px(0)).text_color(c.text_muted), CAPTION)
                .child(also_called_text(*also_called)));
    }
    return card;
}

pui::Fn<pui::AnyView(pui::Window&, pui::App&)> tip(Tip record) {
    // The closure is not mutable, so the record is copied out at each call and stays intact for
    // the next one.
    return [record = std::move(record)](pui::Window&, pui::App& app) {
        return Tip::register_view(record, app);
    };
}

}  // namespace ui::components::tooltip

namespace ui {

bool show_guides_enabled(platform::ui::App& app) {
    const ShowGuides* flag = app.try_global<ShowGuides>();
    return flag && flag->on;
}

void set_show_guides(bool on, platform::ui::App& app) {
    const ShowGuides* flag = app.try_global<ShowGuides>();
    // A missing flag is not the same as off here: the first call stores a value and refreshes even
    // when it is false. After that, repeating the current value costs nothing.
    if (flag && flag->on == on) return;
    app.set_global(ShowGuides{on});
    app.refresh_windows();
}

}  // namespace ui
