#include "ui/widgets/checklist.hpp"

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"
#include "widget_style.hpp"

namespace ui::components::checklist {

namespace pui = platform::ui;

std::optional<std::size_t> current_item(const std::vector<ChecklistItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].done) return i;
    return std::nullopt;
}

pui::AnyElement Checklist::render(pui::Window& window, pui::App& app) && {
    namespace d = widgets::detail;
    const std::optional<std::size_t> current = current_item(items_);
    const std::string key = id_.to_string();
    const pui::FocusHandle close_focus = window.keyed_focus_handle(key + "-close").tab_stop(true);
    const ThemeColours& c = theme_colours(app);

    pui::Div header = pui::div().flex_row().items_center().gap(8).child(
        apply_type_style(pui::div().flex_1().flex_basis(pui::relative(0)).min_w(pui::px(0)),
                         BODY_STRONG)
            .text_color(c.text)
            .child(title_));
    if (on_close_) {
        const std::string close(ui_texts(UiText::close_guide));
        header = std::move(header).child(
            pui::div()
                .id("close")
                .role(pui::Role::Button)
                .accessible_label(close)
                .track_focus(close_focus)
                .focus_visible(d::focus_ring(c))
                .size(pui::px(28))
                .flex_shrink_0()
                .flex()
                .items_center()
                .justify_center()
                .rounded(6)
                .text_color(c.text_secondary)
                .cursor(pui::Cursor::PointingHand)
                .hover(d::fill_and_text(c.hover_fill, c.text))
                .tooltip(tooltip::tip({close, {}, "escape", {}}))
                .on_click([handler = on_close_](const pui::ClickEvent&, pui::Window& w,
                                                pui::App& a) { (*handler)(w, a); })
                .child(pui::svg().path("icons/x.svg").size(pui::px(16))));
    }

    pui::Div card = pui::div()
                        .id(id_)
                        .occlude()
                        .w(pui::px(288))
                        .max_w(pui::relative(1))
                        .p(14)
                        .flex_col()
                        .gap(6)
                        .rounded(12)
                        .bg(c.surface)
                        .shadow(d::raised_shadows(c))
                        .child(std::move(header));
    for (std::size_t k = 0; k < items_.size(); ++k) {
        const ChecklistItem& item = items_[k];
        const bool is_current = current == k;
        pui::Div marker = apply_type_style(pui::div()
                                               .size(pui::px(20))
                                               .flex_shrink_0()
                                               .flex()
                                               .items_center()
                                               .justify_center()
                                               .rounded(9999),
                                           CAPTION)
                              .font_weight(600);
        if (is_current) {
            marker = std::move(marker).border(2).border_color(c.text).text_color(c.text);
        } else {
            marker = std::move(marker).bg(c.sunken_fill).text_color(c.text_secondary);
        }
        if (item.done) {
            marker = std::move(marker).child(pui::svg().path("icons/check.svg").size(pui::px(12)));
        } else {
            marker = std::move(marker).child(std::to_string(k + 1));
        }
        pui::Div text = pui::div()
                            .flex_1()
                            .flex_basis(pui::relative(0))
                            .min_w(pui::px(0))
                            .flex_col()
                            .gap(2)
                            .child(apply_type_style(pui::div(), BODY)
                                       .text_color(item.done ? c.text_secondary : c.text)
                                       .child(item.label));
        if (is_current && hint_) {
            text = std::move(text).child(
                apply_type_style(pui::div(), CAPTION).text_color(c.text_secondary).child(*hint_));
        }
        card = std::move(card).child(pui::div()
                                         .id(pui::ElementId("step", std::int64_t(k)))
                                         .flex_row()
                                         .items_start()
                                         .gap(10)
                                         .py(5)
                                         .child(std::move(marker))
                                         .child(std::move(text)));
    }
    if (!current && on_close_) {
        card = std::move(card).child(pui::div().flex_row().pt(6).justify_end().child(
            button::Button(key + "-done", std::string(ui_texts(UiText::done)))
                .variant(button::ButtonVariant::Primary)
                .size(button::ButtonSize::Small)
                .on_click(on_close_)));
    }
    return card;
}

}  // namespace ui::components::checklist
