/*
 * Draws a collapsible section: a header that toggles it, an optional reset button and, while open,
 * the body. The open state comes from the caller if given, otherwise from a flag remembered under
 * the section's id. A click passes the opposite of the state just drawn to the toggle handler,
 * which is the caller's or a built-in one that flips the remembered flag and redraws. Rendering
 * consumes the section and moves its children into the body.
 */
#include "ui/widgets/section.hpp"

#include <memory>

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"
#include "widget_style.hpp"

namespace ui::components::section {

namespace pui = platform::ui;

pui::AnyElement Section::render(pui::Window& window, pui::App& app) && {
    namespace d = widgets::detail;
    const std::string key = id_.to_string();
    const pui::FocusHandle focus = window.keyed_focus_handle(id_).tab_stop(true);
    using Remembered = std::shared_ptr<bool>;
    // Starts as open. The flag sits behind a shared pointer so that the toggle closure, which runs
    // after render, writes to the cell the next draw reads.
    const Remembered remembered = window.with_element_state<Remembered>(
        key + "-open", [](std::optional<Remembered> previous, pui::Window&) {
            Remembered cell = previous ? *previous : std::make_shared<bool>(true);
            return std::pair{cell, cell};
        });
    // A value set by the caller wins over the remembered one.
    const bool open = open_.value_or(*remembered);
    ToggleHandler toggle = on_toggle_;
    // The built-in handler is only a fallback: when the caller supplies on_toggle_, the remembered
    // flag is not written.
    if (!toggle) {
        toggle = pui::make_shared_fn<void(bool, pui::Window&, pui::App&)>(
            [remembered](bool on, pui::Window& w, pui::App&) {
                *remembered = on;
                // The flag is a plain bool that nothing observes, so the redraw has to be asked
                // for.
                w.refresh();
            });
    }
    const bool guides = show_guides_enabled(app);
    const ThemeColours& c = theme_colours(app);
    // Includes the section's id, so hovering one header doesn't reveal the reset buttons of
    // others.
    const std::string group = "section-" + key;

    pui::Div header =
        pui::div()
            .id("header")
            .role(pui::Role::Button)
            .accessible_label(title_)
            .expanded(open)
            .group(group)
            .track_focus(focus)
            .focus_visible(d::focus_ring(c))
            .h(pui::px(36))
            .px(16)
            .flex_row()
            .items_center()
            .gap(6)
            .cursor(pui::Cursor::PointingHand)
            .on_mouse_down(pui::MouseButton::left(), [](const pui::MouseDownEvent&, pui::Window& w,
                                                        pui::App&) { w.prevent_default(); })
            .on_click([toggle, open](const pui::ClickEvent&, pui::Window& w, pui::App& a) {
                (*toggle)(!open, w, a);
            });
    // The description has no text of its own in the header; it appears in the tooltip and in the
    // accessible description.
    if (description_) {
        header = std::move(header)
                     .accessible_description(*description_)
                     .tooltip(tooltip::tip({title_, *description_, {}, {}}));
    }
    pui::Div title =
        apply_type_style(pui::div().flex_1().flex_basis(pui::relative(0)).min_w(pui::px(0)).flex(),
                         BODY_STRONG)
            .text_color(c.text);
    // With a description the header already has a tooltip that repeats the title, so the title is
    // simply truncated; otherwise FitLabel deals with a title that is too long.
    if (description_) {
        title = std::move(title).child(pui::div().min_w(pui::px(0)).truncate().child(title_));
    } else {
        title = std::move(title).child(fit::FitLabel("title", title_));
    }
    header =
        std::move(header)
            .child(pui::div()
                       .flex_shrink_0()
                       .text_color(c.text_muted)
                       .child(pui::svg()
                                  .path(open ? "icons/chevron-down.svg" : "icons/chevron-right.svg")
                                  .size(pui::px(14))))
            .child(std::move(title));
    // The button exists only when there is something to call. It stays invisible until the pointer
    // is over the header, its hover group.
    if (on_reset_) {
        const std::string reset(ui_texts(UiText::reset));
        header = std::move(header).child(
            apply_type_style(pui::div()
                                 .id("reset")
                                 .role(pui::Role::Button)
                                 .accessible_label(reset)
                                 .px(6)
                                 .h(pui::px(24))
                                 .flex_shrink_0()
                                 .whitespace_nowrap()
                                 .flex()
                                 .items_center()
                                 .rounded(4),
                             CAPTION)
                .font_weight(500)
                .text_color(c.text_muted)
                .invisible()
                .group_hover(group, d::shown())
                .cursor(pui::Cursor::PointingHand)
                .hover(d::fill_and_text(c.hover_fill, c.text))
                .tooltip(tooltip::tip({reset, {}, {}, {}}))
                .on_click(
                    [handler = on_reset_](const pui::ClickEvent&, pui::Window& w, pui::App& a) {
                        // The button lies inside the header, whose own click toggles the section;
                        // without this, a reset would also open or close it.
                        w.stop_propagation();
                        (*handler)(w, a);
                    })
                .child(reset));
    }

    pui::Div root = pui::div()
                        .id(id_)
                        .w_full()
                        .min_w(pui::px(0))
                        .flex_col()
                        .border_b(1)
                        .border_color(c.border)
                        .child(std::move(header));
    // A closed section has no body at all: its children are dropped with the section rather than
    // laid out and hidden.
    if (open) {
        pui::Div body =
            apply_type_style(
                pui::div().min_w(pui::px(0)).pt(2).pr(16).pb(14).pl(16).flex_col().gap(8), BODY)
                .text_color(c.text)
                .children(std::move(children_));
        // Guides follow the children, and only when the app-wide setting, read on each draw,
        // allows them.
        if (guides) body = std::move(body).children(std::move(guides_));
        root = std::move(root).child(std::move(body));
    }
    return root;
}

}  // namespace ui::components::section
