/*
 * Renders an open guide as an article, from the back control and heading through picture, try-out
 * button and text to the links to its neighbours. render_learn_article builds one column from top
 * to bottom and leaves out the picture or button when the guide has none. The panel's page_layout
 * and content_width decide text sizes, scrolling, the number of link columns and whether `aside`
 * adds the section's guides next to the article. Controls that act on the panel are given a weak
 * handle to it.
 */
#include <algorithm>

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/start_cards.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/learn/learn_cards.hpp"
#include "shell/learn/learn_panel.hpp"
#include "ui/i18n/catalog.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"

namespace shell::learn {

namespace pui = platform::ui;
namespace button = ui::components::button;
using home::start_texts;
using home::StartText;

namespace {

constexpr ui::TypeStyle kBack{13, 18, 400, false};
constexpr ui::TypeStyle kPosition{12, 16, 400, false};
constexpr ui::TypeStyle kSection{12, 16, 600, false};
constexpr ui::TypeStyle kTitle{18, 24, 600, false};
constexpr ui::TypeStyle kPageTitle{22, 28, 650, false};
constexpr ui::TypeStyle kSummary{14, 20, 400, false};
constexpr ui::TypeStyle kHint{12, 16, 400, false};
constexpr ui::TypeStyle kAsideRow{13, 18, 400, false};
constexpr float kAsideWidth = 264;

std::string text(StartText key) {
    return std::string(start_texts(key));
}

pui::Div styled(const ui::TypeStyle& style) {
    return ui::apply_type_style(pui::div(), style);
}

// The handler holds the panel weakly, so an element that outlives the panel does not keep it
// alive. A click closes the guide through the panel itself, and this function changes nothing.
pui::AnyElement back_control(pui::WeakEntity<LearnPanel> panel, pui::Window& window,
                             const ui::ThemeColours& c) {
    return styled(kBack)
        .id("learn-back")
        .track_focus(window.keyed_focus_handle("learn-back").tab_stop(true))
        .role(pui::Role::Button)
        .accessible_label(text(StartText::learn_all_guides))
        .flex_row()
        .flex_shrink_0()
        .items_center()
        .gap(4)
        .h(pui::px(28))
        .px(8)
        .rounded(6)
        .whitespace_nowrap()
        .text_color(c.text)
        .cursor(pui::Cursor::PointingHand)
        .hover([bg = c.hover_fill](pui::Style s) {
            s.background = pui::Background{bg, {}};
            return s;
        })
        .focus_visible([ring = learn_focus_ring(c)](pui::Style s) {
            // The focus ring is made of shadows, so it takes no room in the layout and the control
            // does not shift. The assignment replaces shadows the style already had.
            s.shadows = ring;
            return s;
        })
        .on_click(LearnPanel::listener<pui::ClickEvent>(
            std::move(panel), [](LearnPanel& p, const pui::ClickEvent&, pui::Window&,
                                 pui::Context<LearnPanel>& cx) { p.close_guide(cx); }))
        .child(pui::svg().path("icons/chevron-left.svg").size(pui::px(16)).flex_shrink_0())
        .child(text(StartText::learn_all_guides));
}

// The guides of the open guide's section, the open one highlighted.
pui::AnyElement aside(LearnPanel& panel, const LearnGuide& open,
                      const std::vector<LearnGuide>& list, const std::string& section_label,
                      pui::WeakEntity<LearnPanel> weak, pui::Window& window, pui::App& app,
                      const ui::ThemeColours& c) {
    pui::Div column =
        pui::div()
            .w(pui::px(kAsideWidth))
            .flex_shrink_0()
            .flex_col()
            .gap(2)
            .child(styled(kSection).px(8).pb(6).text_color(c.text_secondary).child(section_label));
    for (const LearnGuide& guide : list) {
        // The section is optional, and two empty ones compare equal, so guides without a section
        // are listed together. The caller supplies the heading that fits them.
        if (guide.section != open.section) continue;
        const bool read = panel.is_learned(guide.id);
        pui::Div row = styled(kAsideRow)
                           .id("aside-" + guide.id)
                           .min_w(pui::px(0))
                           .flex_row()
                           .items_center()
                           .gap(8)
                           .px(8)
                           .py(6)
                           .rounded(6)
                           .text_color(c.text)
                           .child(pui::svg()
                                      .path(read ? "icons/circle-check.svg" : "icons/circle.svg")
                                      .size(pui::px(14))
                                      .flex_shrink_0()
                                      .color(read ? c.success : c.text_faint))
                           .child(pui::div().min_w(pui::px(0)).child(guide.title));
        // The open guide is found by id, so `open` need not be the same object as the list's
        // element. Its row has a fixed fill and shadow in place of the hover effect.
        if (guide.id == open.id) {
            row = std::move(row).bg(c.surface).shadow(home::card_shadows(c, false));
        } else {
            row = std::move(row).hover([bg = c.hover_fill](pui::Style s) {
                s.background = pui::Background{bg, {}};
                return s;
            });
        }
        // The open guide's row is wrapped like the others, so it can be activated too. `row` is
        // complete by now, since the call takes it over.
        column = std::move(column).child(
            make_guide_activatable(std::move(row), guide.id, guide.title, weak, window, app));
    }
    return column;
}

}  // namespace

pui::AnyElement render_learn_article(LearnPanel& panel, const LearnGuide& guide,
                                     const std::vector<LearnGuide>& list, pui::Window& window,
                                     pui::Context<LearnPanel>& cx) {
    const ui::ThemeColours& c = ui::theme_colours(cx);
    const auto weak = cx.weak_entity();
    const bool page = panel.page_layout;
    // Searches by id, since `guide` may be a copy and not an element of `list`. The iterator
    // difference is the position counted from 0.
    const auto at = static_cast<std::size_t>(
        std::find_if(list.begin(), list.end(),
                     [&](const LearnGuide& g) { return g.id == guide.id; }) -
        list.begin());
    // Both pointers lead into `list`, which must stay unchanged while they are used. They follow
    // the whole list and so can cross into another section, unlike the rows in `aside`. In a list
    // of 8, position 0 has no previous guide and position 7 no next one, as 7 + 1 is not below 8.
    const LearnGuide* previous = at > 0 ? &list[at - 1] : nullptr;
    const LearnGuide* next = at + 1 < list.size() ? &list[at + 1] : nullptr;
    // A guide without a section gets the general starting label, used both above the title and as
    // the heading of `aside`.
    const std::string section = guide.section.value_or(text(StartText::learn_start_here));

    pui::Div column = pui::div().flex_col().gap(16).flex_1().min_w(pui::px(0));
    // The displayed position counts from 1: the third of 8 guides has `at` = 2 and fills in 3 and
    // 8.
    column = std::move(column).child(
        pui::div()
            .flex_row()
            .items_center()
            .justify_between()
            .gap(8)
            .child(back_control(weak, window, c))
            .child(styled(kPosition)
                       .whitespace_nowrap()
                       .text_color(c.text_secondary)
                       .child(ui::fill_placeholders(start_texts(StartText::learn_position),
                                                    {{"n", std::to_string(at + 1)},
                                                     {"all", std::to_string(list.size())}}))));
    column = std::move(column).child(
        pui::div()
            .flex_col()
            .gap(8)
            .child(styled(kSection).text_color(c.text_secondary).child(section))
            .child(styled(page ? kPageTitle : kTitle).text_color(c.text).child(guide.title))
            .child(styled(kSummary).text_color(c.text_secondary).child(guide.summary))
            .child(pui::div().mt(4).child(guide_meta_row(guide_meta(guide), false, c))));

    // An illustration from the document opener comes first. The guide's own picture is asked for
    // only when there is no opener or it returns nothing, so at most one of the two appears.
    std::optional<pui::AnyElement> illustration;
    if (const auto opener = app_hooks(cx)->document_opener())
        illustration = opener->guide_illustration(guide.id, window, cx);
    if (illustration) {
        column = std::move(column).child(std::move(*illustration));
    } else if (auto picture = panel.guide_picture(guide)) {
        // The picture box takes the full width and gets its height from the ratio: 480 wide gives
        // 480 / 1.6 = 300 high.
        pui::Div box =
            guide_picture_box(std::move(picture), c).w_full().aspect_ratio(1.6f).rounded(12);
        if (page) box = std::move(box).shadow(home::card_shadows(c, false));
        column = std::move(column).child(std::move(box));
    }

    if (guide.try_it) {
        // try_it was tested above, so the handler can call through it without a test of its own.
        // It captures its own copy, since the click comes after this render.
        pui::AnyElement show_me =
            button::Button("learn-show-me", text(StartText::learn_show_me))
                .icon("play")
                .variant(button::ButtonVariant::Primary)
                .size(button::ButtonSize::Medium)
                .on_click(
                    [action = guide.try_it](pui::Window& w, pui::App& a) { (*action)(w, a); });
        // The page layout has room for a hint under the button; the panel layout shows the button
        // alone.
        if (page) {
            column = std::move(column).child(
                pui::div()
                    .flex_col()
                    .items_start()
                    .gap(6)
                    .child(std::move(show_me))
                    .child(styled(kHint)
                               .text_color(c.text_secondary)
                               .child(text(StartText::learn_show_me_hint))));
        } else {
            column = std::move(column).child(pui::div().flex_row().child(std::move(show_me)));
        }
    }

    column = std::move(column).child(article_blocks(guide.blocks, c));

    const auto nav = [&](const LearnGuide* target, const char* id, StartText label,
                         NavDirection way) -> pui::AnyElement {
        // A missing neighbour still yields an empty element. Without it the card for the next
        // guide would slide into the first grid column when the first guide is open.
        if (!target) return pui::div();
        return guide_nav_card(id, text(label), way, *target, weak, window, cx);
    };
    // From a content width of 420 the two links stand side by side, and below that they are
    // stacked with the previous guide on top.
    column = std::move(column).child(
        pui::div()
            .grid_cols(panel.content_width >= 420 ? 2 : 1)
            .gap(12)
            .mt(32)
            .pt(20)
            .border_t(1)
            .border_color(c.border)
            .child(
                nav(previous, "learn-previous", StartText::learn_previous, NavDirection::Previous))
            .child(nav(next, "learn-next", StartText::learn_next, NavDirection::Next)));

    pui::Div root = pui::div().id("learn-article").w_full();
    // Outside the page layout the article fills the height and scrolls by itself, with its
    // position tied to panel.scroll. In the page layout it grows with its content and sets up no
    // scrolling here.
    if (!page) root = std::move(root).h_full().overflow_y_scroll().track_scroll(panel.scroll);
    // The side list takes 264 and the gap 32, so at a width of 760 the article keeps 760 - 296 =
    // 464. Narrower pages, and the panel layout at any width, get the article alone.
    if (page && panel.content_width >= 760) {
        return std::move(root)
            .flex_row()
            .items_start()
            .gap(32)
            .child(std::move(column))
            .child(aside(panel, guide, list, section, weak, window, cx, c));
    }
    return std::move(root).flex_col().child(std::move(column));
}

}  // namespace shell::learn
