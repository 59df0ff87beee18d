/*
 * Turns a LearnGuide and its blocks into the interface elements that the Learn list and article
 * are put together from. The cards and tiles share one path: a picture box, the title and summary,
 * a row of facts worked out from the guide's content, and finally a wrapper that makes the whole
 * element a button opening the guide in the panel. Article blocks go through a second path, where
 * stored template text is expanded and cut into small pieces that a wrapping row can lay out as
 * running text. Nothing here keeps state: callers pass in the learned flag, the picture and the
 * theme colours for every build.
 */
#include "shell/learn/learn_cards.hpp"

#include <string_view>

#include "base/overload.hpp"
#include "base/utf8.hpp"
#include "platform/ui/media_elements.hpp"
#include "shell/home/start_cards.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/learn/learn_panel.hpp"
#include "shell/learn/learn_text.hpp"
#include "ui/theme/type_style.hpp"

namespace shell::learn {

namespace pui = platform::ui;
using home::start_texts;
using home::StartText;

namespace {

constexpr ui::TypeStyle kCardTitle{13, 18, 600, false};
constexpr ui::TypeStyle kCardSummary{12, 16, 400, false};
constexpr ui::TypeStyle kMeta{12, 16, 400, false};
constexpr ui::TypeStyle kSectionTitle{15, 20, 600, false};
constexpr ui::TypeStyle kNavTitle{13, 18, 600, false};
constexpr ui::TypeStyle kBody{14, 22, 400, false};
constexpr ui::TypeStyle kTipLabel{13, 18, 600, false};
constexpr ui::TypeStyle kTipText{13, 20, 400, false};
constexpr ui::TypeStyle kBadge{12, 16, 600, false};
constexpr ui::TypeStyle kHeading{15, 20, 600, false};

// Counts runs of characters that are not white space, adding one at the first character of each
// run. "a  b" gives 2, because the second space finds `in_word` already false; empty text or
// spaces alone give 0.
std::size_t count_words(std::string_view text) {
    std::size_t words = 0;
    bool in_word = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = base::decode_utf8(text, at);
        // A byte that doesn't decode is stepped over by hand, otherwise the loop would stay on it
        // forever. It counts as part of a word, not as a space.
        if (!c) ++at;
        const bool space = c && base::is_white_space(*c);
        if (!space && !in_word) ++words;
        in_word = !space;
    }
    return words;
}

pui::Div styled(const ui::TypeStyle& style) {
    return ui::apply_type_style(pui::div(), style);
}

// A guide's or a step's number in a round badge `size` across.
pui::Div number_badge(std::size_t number, float size, const ui::ThemeColours& c) {
    // The badge must not shrink beside long text, or the circle would be squeezed; a radius far
    // above half of `size` rounds the square off completely.
    return styled(kBadge)
        .size(pui::px(size))
        .flex_shrink_0()
        .rounded(9999)
        .bg(c.accent_subtle)
        .flex()
        .items_center()
        .justify_center()
        .text_color(c.text)
        .child(std::to_string(number));
}

// Colours the icon alone. The text takes its colour from the element around it, so a caller who
// wants both to match must also set the text colour on a parent, as guide_meta_row does for the
// learned mark.
pui::AnyElement meta_entry(const std::string& icon, const std::string& text,
                           pui::Hsla icon_colour) {
    return pui::div()
        .flex_row()
        .items_center()
        .gap(4)
        .whitespace_nowrap()
        .child(pui::svg().path(icon).size(pui::px(14)).flex_shrink_0().color(icon_colour))
        .child(text);
}

// Pieces of `text` that a line may break after: each word with the spaces after it.
std::vector<std::string_view> breakable_pieces(std::string_view text) {
    // The pieces joined together give back `text` exactly, since spaces are kept and not trimmed.
    // "to  go" gives "to  " and "go". Text that starts with a space gives a first piece of spaces
    // alone, which guide_text handles specially. The views point into `text`, so it must outlive
    // them.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        // With no space left, the last word runs to the end of the text, which also ends the outer
        // loop.
        if (end == std::string_view::npos) end = text.size();
        while (end < text.size() && text[end] == ' ') ++end;
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

}  // namespace

// Counts the summary and the block texts as they are stored, before templates are expanded. The
// title and the keywords are left out.
std::size_t guide_word_count(const LearnGuide& guide) {
    std::size_t words = count_words(guide.summary);
    for (const LearnBlock& block : guide.blocks)
        for (std::string_view text : block_texts(block)) words += count_words(text);
    return words;
}

// Reading time at 160 words a minute, rounded up and never below one minute, so an empty guide
// still shows a time.
std::uint32_t guide_minutes(const LearnGuide& guide) {
    const std::size_t words = guide_word_count(guide);
    // Adding 159 makes the whole-number division round up: 160 words give 319 / 160 = 1, and 161
    // give 320 / 160 = 2. Zero words give 0, which max lifts to 1.
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>((words + 159) / 160));
}

// Adds up the steps of all Steps blocks in the guide, so two lists of 3 and 4 count as 7, although
// the article numbers each list from 1 again.
std::size_t guide_step_count(const LearnGuide& guide) {
    std::size_t steps = 0;
    for (const LearnBlock& block : guide.blocks)
        if (const auto* s = std::get_if<Steps>(&block)) steps += s->steps.size();
    return steps;
}

// The reading time comes first and is present for every guide. The step count is added just for
// guides that have steps, so a card never says "0 steps".
std::vector<MetaEntry> guide_meta(const LearnGuide& guide) {
    std::vector<MetaEntry> entries{
        {"icons/clock.svg",
         start_texts.plural(home::StartPlural::learn_min_read, guide_minutes(guide))}};
    if (const std::size_t steps = guide_step_count(guide); steps > 0)
        entries.push_back(
            {"icons/list-ordered.svg", start_texts.plural(home::StartPlural::learn_steps,
                                                          static_cast<std::uint32_t>(steps))});
    return entries;
}

// The row may wrap, but each entry keeps its icon and text on one line, so a narrow card moves
// whole entries down. The learned mark comes after the given entries.
pui::AnyElement guide_meta_row(const std::vector<MetaEntry>& entries, bool learned,
                               const ui::ThemeColours& c) {
    pui::Div row =
        styled(kMeta).flex_row().flex_wrap().items_center().gap_x(12).gap_y(2).text_color(
            c.text_secondary);
    for (const MetaEntry& entry : entries)
        row = std::move(row).child(meta_entry(entry.icon, entry.text, c.text_faint));
    if (learned) {
        // The extra element overrides the row's secondary text colour, so that the words match the
        // green of the icon passed to meta_entry.
        row = std::move(row).child(pui::div().text_color(c.success).child(meta_entry(
            "icons/circle-check.svg", std::string(start_texts(StartText::learn_read)), c.success)));
    }
    return row;
}

// The box has no size of its own: each caller must add a width and a height or an aspect ratio. A
// null picture, which is also what a guide has while its picture is still being decoded, shows a
// book icon on the same background, so the layout doesn't jump when the picture arrives.
pui::Div guide_picture_box(std::shared_ptr<const pui::Image> picture, const ui::ThemeColours& c) {
    pui::Div box = pui::div()
                       .flex_shrink_0()
                       .overflow_hidden()
                       .bg(c.sunken)
                       .flex()
                       .items_center()
                       .justify_center();
    if (picture)
        return std::move(box).child(
            pui::img(std::move(picture)).size_full().object_fit(pui::ObjectFit::Cover));
    // Reached without a picture; the icon keeps its fixed size and is centred by the flex settings
    // of the box.
    return std::move(box).child(
        pui::svg().path("icons/book-open.svg").size(pui::px(20)).color(c.text_faint));
}

// Two shadows without offset, the second reaching 4 where the first reaches 2, so the focus colour
// shows as a band outside the pressed-fill one. Being shadows, they take no room in the layout.
std::vector<pui::BoxShadow> learn_focus_ring(const ui::ThemeColours& c) {
    return {{c.pressed_fill, {0, 0}, 0, 2}, {c.focus_ring, {0, 0}, 0, 4}};
}

// Gives a finished card the behaviour of a button: tab stop, role, label, pointer, focus ring and
// click. The element is taken by value and handed back, so callers pass it with std::move and use
// the result. The click handler owns a copy of the id, because it runs after the guide reference
// may have gone, and it holds the panel weakly, so a card doesn't keep the panel alive. The focus
// handle is found by guide id, which lets keyboard focus survive a rebuild of the elements.
pui::Div make_guide_activatable(pui::Div element, const std::string& guide_id,
                                const std::string& title, pui::WeakEntity<LearnPanel> panel,
                                pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    return std::move(element)
        .track_focus(window.keyed_focus_handle("learn-" + guide_id).tab_stop(true))
        .role(pui::Role::Button)
        .accessible_label(title)
        .cursor(pui::Cursor::PointingHand)
        .focus_visible([ring = learn_focus_ring(c)](pui::Style s) {
            // Replaces the card's own shadows instead of adding to them, so a focused card shows
            // the ring alone.
            s.shadows = ring;
            return s;
        })
        .on_mouse_down(pui::MouseButton::left(), [](const pui::MouseDownEvent&, pui::Window& w,
                                                    pui::App&) { w.prevent_default(); })
        .on_click(LearnPanel::listener<pui::ClickEvent>(
            std::move(panel),
            [id = guide_id](LearnPanel& p, const pui::ClickEvent&, pui::Window&,
                            pui::Context<LearnPanel>& cx) { p.open_guide(id, cx); }));
}

// The wide card with the picture at the left. Both picture sizes, 72 by 45 and 112 by 70, have the
// ratio 1.6 that guide_tile uses, so a picture is cropped alike in each layout; keep the ratio
// when changing them. The zero minimum widths let the text column become narrower than its longest
// line, so titles and summaries wrap instead of pushing the card wider.
pui::AnyElement guide_row_card(const LearnGuide& guide, std::shared_ptr<const pui::Image> picture,
                               bool learned, bool compact, pui::WeakEntity<LearnPanel> panel,
                               pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    pui::Div card =
        pui::div()
            .id(guide.id)
            .flex_row()
            .items_start()
            .gap(14)
            .p(10)
            .min_w(pui::px(0))
            .rounded(12)
            .bg(c.surface)
            .shadow(home::card_shadows(c, false))
            .hover([shadows = home::card_shadows(c, true)](pui::Style s) {
                // The shadow list is worked out when the card is built and owned by the callback,
                // which therefore holds no reference to the theme colours.
                s.shadows = shadows;
                return s;
            })
            .child(guide_picture_box(std::move(picture), c)
                       .w(pui::px(compact ? 72 : 112))
                       .h(pui::px(compact ? 45 : 70))
                       .rounded(8))
            .child(
                pui::div()
                    .flex_col()
                    .flex_1()
                    .min_w(pui::px(0))
                    .py(2)
                    .gap(4)
                    .child(styled(kCardTitle).text_color(c.text).child(guide.title))
                    .child(styled(kCardSummary).text_color(c.text_secondary).child(guide.summary))
                    .child(guide_meta_row(guide_meta(guide), learned, c)));
    return make_guide_activatable(std::move(card), guide.id, guide.title, std::move(panel), window,
                                  app);
}

// The upright card, with the picture across the full width on top. Clipping the overflow cuts the
// picture's upper corners to the tile's rounding, as the picture box has none here. `number` is
// the guide's place as counted by the caller, starting from 1.
pui::AnyElement guide_tile(const LearnGuide& guide, std::shared_ptr<const pui::Image> picture,
                           bool learned, std::size_t number, pui::WeakEntity<LearnPanel> panel,
                           pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    // A learned guide shows the check mark in place of its number. Both branches are wrapped in
    // AnyElement because the conditional needs one common type.
    pui::AnyElement badge = learned ? pui::AnyElement(pui::svg()
                                                          .path("icons/circle-check.svg")
                                                          .size(pui::px(18))
                                                          .flex_shrink_0()
                                                          .color(c.success))
                                    : pui::AnyElement(number_badge(number, 20, c));
    pui::Div tile =
        pui::div()
            .id(guide.id)
            .flex_col()
            .min_w(pui::px(0))
            .rounded(12)
            .overflow_hidden()
            .bg(c.surface)
            .shadow(home::card_shadows(c, false))
            .hover([shadows = home::card_shadows(c, true)](pui::Style s) {
                s.shadows = shadows;
                return s;
            })
            .child(guide_picture_box(std::move(picture), c).w_full().aspect_ratio(1.6f))
            .child(
                pui::div()
                    .flex_col()
                    .p(14)
                    .gap(6)
                    .child(pui::div()
                               .flex_row()
                               .items_center()
                               .gap(8)
                               .child(std::move(badge))
                               .child(styled(kCardTitle)
                                          .min_w(pui::px(0))
                                          .text_color(c.text)
                                          .child(guide.title)))
                    .child(styled(kCardSummary).text_color(c.text_secondary).child(guide.summary))
                    .child(guide_meta_row(guide_meta(guide), learned, c)));
    return make_guide_activatable(std::move(tile), guide.id, guide.title, std::move(panel), window,
                                  app);
}

// The title stands at the left and the optional trailing element at the right edge.
pui::AnyElement learn_section_header(std::string title, std::optional<pui::AnyElement> trailing,
                                     bool first, const ui::ThemeColours& c) {
    pui::Div row = pui::div().flex_row().items_center().justify_between().gap(12).mb(12).child(
        styled(kSectionTitle).min_w(pui::px(0)).text_color(c.text).child(std::move(title)));
    // Space above separates a section from the one before it; the first header has nothing above
    // it to keep clear of.
    if (!first) row = std::move(row).mt(28);
    if (trailing) row = std::move(row).child(std::move(*trailing));
    return row;
}

// A card in an article that leads to another guide. `id` names the element itself, while the
// click, the accessible label and the focus handle come from `target`, so the label read aloud is
// the title of the guide to be opened and not the word shown above it.
pui::AnyElement guide_nav_card(std::string id, std::string label, NavDirection way,
                               const LearnGuide& target, pui::WeakEntity<LearnPanel> panel,
                               pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    const bool next = way == NavDirection::Next;
    pui::Div line = styled(kMeta).flex_row().items_center().gap(4).text_color(c.text_secondary);
    const auto chevron = [&](const char* icon) {
        return pui::svg().path(icon).size(pui::px(14)).flex_shrink_0();
    };
    // The chevron sits on the side it points to: after the label for the next guide, before it for
    // the other direction.
    line = next ? std::move(line).child(std::move(label)).child(chevron("icons/chevron-right.svg"))
                : std::move(line).child(chevron("icons/chevron-left.svg")).child(std::move(label));
    pui::Div title =
        styled(kNavTitle).max_w(pui::relative(1)).text_color(c.text).child(target.title);
    pui::Div card = pui::div()
                        .id(std::move(id))
                        .flex_col()
                        .gap(2)
                        .px(14)
                        .py(10)
                        .min_w(pui::px(0))
                        .rounded(12)
                        .border(1)
                        .border_color(c.border)
                        .hover([bg = c.hover_fill](pui::Style s) {
                            s.background = pui::Background{bg, {}};
                            return s;
                        })
                        .child(std::move(line))
                        .child(std::move(title));
    // Right-aligns both lines, so the card for the next guide mirrors its counterpart.
    if (next) card = std::move(card).items_end();
    return make_guide_activatable(std::move(card), target.id, target.title, std::move(panel),
                                  window, app);
}

// Lays out one stored text as a wrapping row of small elements, one per word or marked span,
// because a span needs its own weight or background in the middle of a line. `text` and the pieces
// cut from it are views into `expanded`, which therefore has to live until the strings are copied
// into elements. Empty text gives an empty row.
pui::AnyElement guide_text(const std::string& stored, const ui::ThemeColours& c) {
    const LearnText expanded = expand_learn_template(stored);
    const std::string_view text = expanded.text;
    std::vector<pui::Div> pieces;
    // A piece of spaces alone stays on the line of the piece before it.
    const auto add = [&](pui::Div piece, bool spaces_only) {
        // Happens when plain text goes on with a space after a span. Left as its own piece, that
        // space could wrap and indent the next line. At the very start there is no piece to join,
        // so it stands alone.
        if (spaces_only && !pieces.empty()) {
            pieces.back() =
                pui::div().flex_row().child(std::move(pieces.back())).child(std::move(piece));
        } else {
            pieces.push_back(std::move(piece));
        }
    };
    const auto plain = [&](std::string_view part, bool label) {
        for (std::string_view piece : breakable_pieces(part)) {
            pui::Div word = pui::div().whitespace_nowrap().child(std::string(piece));
            if (label) word = std::move(word).font_weight(600);
            add(std::move(word), piece.find_first_not_of(' ') == std::string_view::npos);
        }
    };
    std::size_t at = 0;
    // Spans must be in ascending order, must not overlap and must lie within the text. `at` is the
    // end of what has been laid out. For "Press Tab to move" with a span from 6 to 9, this adds
    // "Press ", then "Tab", and leaves " to move" for the call after the loop. A start below `at`
    // would make the length wrap round and text appear twice.
    for (const LearnSpan& span : expanded.spans) {
        plain(text.substr(at, span.start - at), false);
        const std::string_view marked = text.substr(span.start, span.end - span.start);
        if (span.kind == LearnSpan::Kind::Label) {
            plain(marked, true);
        } else {
            // Spans other than labels become one tinted chip that never breaks inside, even if it
            // holds spaces; labels are split into words like plain text.
            add(pui::div()
                    .whitespace_nowrap()
                    .font_weight(500)
                    .rounded(4)
                    .bg(c.accent_subtle)
                    .child(std::string(marked)),
                false);
        }
        at = span.end;
    }
    plain(text.substr(at), false);
    pui::Div row = pui::div().flex_row().flex_wrap().items_baseline();
    for (pui::Div& piece : pieces) row = std::move(row).child(std::move(piece));
    return row;
}

// The text column takes the width left by the badge, and its zero minimum width lets guide_text
// wrap there instead of running past the edge.
pui::AnyElement guide_step(std::size_t number, const std::string& stored,
                           const ui::ThemeColours& c) {
    return pui::div()
        .flex_row()
        .items_start()
        .gap(12)
        .child(number_badge(number, 22, c).mt(1))
        .child(styled(kBody)
                   .flex_1()
                   .min_w(pui::px(0))
                   .text_color(c.text)
                   .child(guide_text(stored, c)));
}

// Stacks the blocks in their stored order, with one lambda for each kind of block. A new kind in
// LearnBlock needs a lambda here, or std::visit won't compile. The lambdas spell out their return
// type because std::visit needs the same one from all of them.
pui::AnyElement article_blocks(const std::vector<LearnBlock>& blocks, const ui::ThemeColours& c) {
    pui::Div column = pui::div().flex_col().w_full().gap(16);
    for (const LearnBlock& block : blocks) {
        column = std::move(column).child(std::visit(
            base::Overload{
                [&](const Paragraph& p) -> pui::AnyElement {
                    return styled(kBody).text_color(c.text).child(guide_text(p.text, c));
                },
                [&](const Steps& s) -> pui::AnyElement {
                    // Numbers start at 1 in each Steps block, so a list after a heading doesn't go
                    // on from the one before.
                    pui::Div steps = pui::div().flex_col().gap(12);
                    for (std::size_t i = 0; i < s.steps.size(); ++i)
                        steps = std::move(steps).child(guide_step(i + 1, s.steps[i], c));
                    return steps;
                },
                [&](const Tip& t) -> pui::AnyElement {
                    return pui::div()
                        .flex_row()
                        .items_start()
                        .gap(10)
                        .px(14)
                        .py(12)
                        .rounded(8)
                        .bg(c.info_subtle)
                        .child(pui::svg()
                                   .path("icons/lightbulb.svg")
                                   .size(pui::px(16))
                                   .flex_shrink_0()
                                   .mt(2)
                                   .color(c.info))
                        .child(pui::div()
                                   .flex_col()
                                   .flex_1()
                                   .min_w(pui::px(0))
                                   .gap(2)
                                   .child(styled(kTipLabel).text_color(c.text).child(
                                       std::string(start_texts(StartText::learn_good_to_know))))
                                   .child(styled(kTipText).text_color(c.text).child(
                                       guide_text(t.text, c))));
                },
                [&](const Heading& h) -> pui::AnyElement {
                    // Headings use just the expanded text and ignore its spans, so a label or chip
                    // inside a heading appears as plain words.
                    return styled(kHeading).mt(8).text_color(c.text).child(
                        expand_learn_template(h.text).text);
                },
            },
            block));
    }
    return column;
}

}  // namespace shell::learn
