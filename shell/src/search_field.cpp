/*
 * Builds the search field as one row: icon, text area and an optional trailing element. The text
 * area stacks a muted placeholder and the real input, and takes its preferred width from the
 * measured placeholder. The caller decides whether the placeholder shows; nothing here looks at
 * the typed text.
 */
#include "shell/search_field.hpp"

#include "platform/kit/theme.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/type_style.hpp"

namespace shell {

namespace pui = platform::ui;
namespace kit = platform::kit;

pui::AnyElement search_field(const pui::Entity<kit::TextInputState>& input, std::string placeholder,
                             bool show_placeholder, std::optional<pui::AnyElement> trailing,
                             pui::Window& window, pui::App& app) {
    const kit::Theme& theme = kit::Theme::global(app);
    const ui::ThemeColours& colours = ui::theme_colours(app);
    // Used both for measuring and for the visible text. If the two differed, the width worked out
    // below would no longer fit the placeholder.
    const ui::TypeStyle type{13, 18, 400, false};
    pui::TextStyle measured;  // the interface face, as the field inherits it
    measured.size = type.size;
    measured.line_height = type.line_height;
    measured.weight = type.weight;
    // The placeholder's width and its insets, asked for whether it shows or not, so that the
    // field keeps its width while a query is typed.
    const float wanted = window.text_system().line_width(placeholder, measured) + 2 * 10 + 1;
    // The measured width is the flex basis, not a minimum: the area grows in a wide row, and min_w
    // of 0 lets it shrink below its text in a narrow one. Its relative position makes it the frame
    // for the absolutely placed placeholder.
    auto area = ui::apply_type_style(pui::div()
                                         .id("search-field-input")
                                         .flex_grow()
                                         .flex_shrink()
                                         .flex_basis(pui::px(wanted))
                                         .min_w(pui::px(0))
                                         .relative_position(),
                                     type)
                    .text_color(colours.text);
    // Placed absolutely, the placeholder takes no room in the layout, so showing or hiding it does
    // not move the input. Its px(10) is the inset counted twice in the wanted width, so the two
    // must change together. In a narrow field the text is truncated. The string is moved only
    // here, after it has been measured.
    if (show_placeholder) {
        area = std::move(area).child(pui::div()
                                         .id("search-field-placeholder")
                                         .absolute()
                                         .inset_0()
                                         .flex_row()
                                         .items_center()
                                         .px(10)
                                         .child(pui::div()
                                                    .min_w(pui::px(0))
                                                    .truncate()
                                                    .text_color(colours.text_muted)
                                                    .child(std::move(placeholder))));
    }
    area = std::move(area).child(kit::text_input(input));

    // The icon and the trailing element do not shrink, so the text area alone gives way when the
    // row is narrow.
    auto box = pui::div()
                   .id("search-field")
                   .relative_position()
                   .flex_row()
                   .items_center()
                   .h(pui::px(32))
                   .px(10)
                   .gap(6)
                   .rounded(6)
                   .border(1)
                   .bg(theme.colour(kit::ThemeKey::Background))
                   .border_color(theme.colour(kit::ThemeKey::InputBorder))
                   .child(pui::div()
                              .id("search-field-icon")
                              .flex_shrink_0()
                              .text_color(colours.text_muted)
                              .child(pui::svg().path("icons/search.svg").size(pui::px(16))))
                   .child(std::move(area));
    // Without a trailing element no empty wrapper is added, which would otherwise cost one more
    // gap of 6 in the row.
    if (trailing)
        box = std::move(box).child(
            pui::div().id("search-field-trailing").flex_shrink_0().child(std::move(*trailing)));
    return box;
}

}  // namespace shell
