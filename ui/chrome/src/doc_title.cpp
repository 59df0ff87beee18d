/*
 * Lays out the document title as a row of badge, name and optional status. The member render only
 * forwards to the free function, which takes the title by value and moves its strings into the
 * elements.
 */
#include "ui/chrome/doc_title.hpp"

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/type_style.hpp"

namespace ui::chrome {

namespace pui = platform::ui;

pui::AnyElement DocTitle::render(pui::Window& window, pui::App& app) && {
    return render_doc_title(std::move(*this), window, app);
}

pui::AnyElement render_doc_title(DocTitle title, pui::Window&, pui::App& app) {
    const ThemeColours& c = theme_colours(app);
    // The badge keeps its 18 px however narrow the row gets; the name gives way instead.
    pui::Div badge = pui::div()
                         .size(pui::px(18))
                         .flex_shrink_0()
                         .rounded(4)
                         .bg(title.colour)
                         .flex()
                         .items_center()
                         .justify_center()
                         .child(pui::svg().path(title.icon).size(pui::px(12)).text_color(c.text_on_fill));
    // A minimum width of zero lets the row become narrower than its content, which is what gives
    // the label a reason to shorten the name before it reaches 260 px.
    pui::Div row = pui::div()
                       .flex_row()
                       .items_center()
                       .gap(8)
                       .ml(4)
                       .min_w(pui::px(0))
                       .child(std::move(badge))
                       .child(fit::FitLabel("doc-title", std::move(title.name))
                                  .text_size(13)
                                  .line_height(18)
                                  .font_weight(600)
                                  .text_color(c.text)
                                  .max_w(pui::px(260)));
    // Without a status no element is added, so no 8 px gap trails the name.
    if (title.status)
        row = std::move(row).child(apply_type_style(pui::div().flex_shrink_0().text_color(c.text_secondary), CAPTION)
                                       .child(std::move(*title.status)));
    return row;
}

}  // namespace ui::chrome
