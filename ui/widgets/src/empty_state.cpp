#include "ui/widgets/empty_state.hpp"

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/type_style.hpp"

namespace ui::components::empty {

namespace pui = platform::ui;

pui::AnyElement EmptyState::render(pui::Window&, pui::App& app) && {
    const ThemeColours& c = theme_colours(app);
    pui::Div root =
        pui::div()
            .id(id_)
            .w_full()
            .flex_col()
            .items_center()
            .gap(8)
            .py(28)
            .px(20)
            .text_center()
            .child(pui::div()
                       .size(pui::px(44))
                       .mb(4)
                       .flex()
                       .items_center()
                       .justify_center()
                       .rounded(12)
                       .bg(c.sunken_fill)
                       .text_color(c.text_secondary)
                       .child(pui::svg().path("icons/" + icon_ + ".svg").size(pui::px(20))))
            .child(
                apply_type_style(pui::div().w_full(), SUBHEADING).text_color(c.text).child(title_))
            .child(apply_type_style(pui::div().w_full().max_w(pui::px(320)), BODY)
                       .text_color(c.text_secondary)
                       .child(description_));
    if (action_) {
        root = std::move(root).child(
            pui::div().mt(6).child(button::Button(id_.to_string() + "-action", action_->label)
                                       .variant(button::ButtonVariant::Secondary)
                                       .size(button::ButtonSize::Small)
                                       .on_click(action_->handler)));
    }
    return root;
}

}  // namespace ui::components::empty
