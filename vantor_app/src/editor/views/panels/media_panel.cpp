/*
 * Builds the media panel: search, import, the kind filter, folders, a banner for missing files,
 * and a grid of media cards. render_media_panel filters the project's items, gathers the facts
 * each card needs, and hands them to a list that builds its rows on demand. Those rows are built
 * after the render call returns, so the facts travel in shared ownership together with the media
 * list they point into. Clicks, keys and menu picks leave as actions. The card list state and the
 * set of used media are kept on the document's tab between renders.
 */
#include "vantor_app/editor/views/panels/media_panel.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/kit/assets.hpp"
#include "platform/kit/components/popover.hpp"
#include "platform/ui/action.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/list.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/empty_state.hpp"
#include "ui/widgets/focus_ring.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/segmented.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/panel_actions.hpp"
#include "vantor_app/editor/views/panels/drag_label.hpp"
#include "vantor_app/editor/views/panels/media_panel_model.hpp"
#include "vantor_app/editor/views/panels/menus.hpp"
#include "vantor_app/editor/views/panels/pointer_row.hpp"
#include "vantor_app/editor/views/panels/repeat_click.hpp"
#include "vantor_app/editor/views/panels/search_field.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace menu = ui::components::menu;
using ui::AppText;

namespace {

// Used both to count the rows and to find the cards of a row, so the two stay in step.
constexpr std::size_t cards_per_row = 2;
constexpr float card_overdraw = 200;

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

// The selected fill is applied after pointer_row, on top of whatever that sets up for the row.
pui::Div selectable_row(pui::Div row, bool selected, const ui::ThemeColours& c) {
    row = pointer_row(std::move(row), c);
    return selected ? std::move(row).bg(c.accent_subtle) : std::move(row);
}

// The caller supplies the element id. The button only dispatches the import action, the same one
// the empty state offers.
pui::AnyElement import_button(EditorCx& cx, const char* id) {
    return ui::components::button::Button(pui::ElementId(id), text(AppText::import_button))
        .icon("download")
        .size(ui::components::button::ButtonSize::Small)
        .tooltip(
            {text(AppText::import_media), text(AppText::import_tip), "secondary-i", std::nullopt})
        .on_click(dispatch_button<vantor::Import>())
        .render(cx.window, cx.app());
}

// A segmented control whose positions carry the meaning: a change dispatches PickMediaFilter with
// the position, and kind_filter_segment turns the stored filter back into one.
pui::AnyElement kind_filter(EditorCx& cx) {
    const ui::components::tooltip::Tip tip{text(AppText::media_filter_tip), std::nullopt,
                                           std::nullopt, std::nullopt};
    // The order must match what PickMediaFilter and kind_filter_segment take each position to
    // mean, so a segment cannot be moved here alone. The first one has no icon.
    const std::pair<AppText, std::optional<std::string>> segments[] = {
        {AppText::media_filter_all, std::nullopt},
        {AppText::media_filter_videos, "film"},
        {AppText::media_filter_sound, "music"},
        {AppText::media_filter_pictures, "image"}};
    ui::components::segmented::SegmentedControl control(pui::ElementId("media-kind"));
    for (const auto& [label, icon] : segments)
        control = std::move(control).segment({text(label), tip, icon});
    return std::move(control)
        .name(text(AppText::media_kind_group))
        .selected(kind_filter_segment(cx.editor.media_kind_filter))
        .full_width()
        .compact()
        .wrap()
        .on_change(dispatching<std::size_t>(
            [](std::size_t position) { return vantor_edits::PickMediaFilter(position); }))
        .render(cx.window, cx.app());
}

// A column with one row for all media, one for each of the project's bins in stored order, and a
// button for a new folder at the end.
pui::AnyElement folder_rows(EditorCx& cx, const OpenDocument& tab, const ui::ThemeColours& c) {
    // The optional bin id serves twice: the click sends it with ShowBin, and the row is selected
    // when it equals the tab's open bin. The row for all media passes nullopt, so it is the
    // selected one when no bin is open.
    const auto row = [&](pui::ElementId id, std::string label, std::optional<std::uint64_t> bin) {
        return selectable_row(
            ui::apply_type_style(pui::div(), ui::BODY)
                .id(std::move(id))
                .flex_row()
                .items_center()
                .gap(6)
                .h(pui::px(28))
                .px(8)
                .on_click(dispatching<pui::ClickEvent>(
                    [bin](const pui::ClickEvent&) { return vantor_edits::ShowBin(bin); }))
                .child(platform::kit::icon("folder-open", 14))
                .child(pui::div()
                           .flex_1()
                           .min_w(pui::px(0))
                           .whitespace_nowrap()
                           .overflow_hidden()
                           .text_ellipsis()
                           .child(std::move(label))),
            tab.open_bin == bin, c);
    };
    pui::Div column = pui::div().flex_col().gap(2).child(
        row(pui::ElementId("bin-0"), text(AppText::bin_all), std::nullopt));
    for (const document::Bin& bin : tab.project().bins)
        column = std::move(column).child(
            row(pui::ElementId("bin-" + std::to_string(bin.id)), bin.name, bin.id));
    return std::move(column)
        .child(ui::widgets::IconButton(pui::ElementId("new-bin"), "folder-plus")
                   .tip({text(AppText::new_folder), text(AppText::new_folder_tip), std::nullopt,
                         std::nullopt})
                   .on_click(dispatch_button<vantor::NewBin>())
                   .render(cx.window, cx.app()))
        .into_element();
}

// Expects a count above zero, which the caller checks. The count picks the plural form of the
// message, and the wrapping row lets the button drop below the text in a narrow panel.
pui::AnyElement missing_banner(EditorCx& cx, std::size_t missing, const ui::ThemeColours& c) {
    return ui::apply_type_style(pui::div(), ui::BODY)
        .flex_row()
        .flex_wrap()
        .items_center()
        .gap(6)
        .p(8)
        .rounded(6)
        .bg(c.warning_subtle)
        .child(pui::div().text_color(c.warning).child(platform::kit::icon("triangle-alert", 16)))
        .child(
            pui::div()
                .flex_1()
                .min_w(pui::px(0))
                .child(ui::app_texts.plural(ui::AppPlurals::files_missing, std::uint32_t(missing))))
        .child(ui::components::button::Button(pui::ElementId("relink"), text(AppText::find_missing))
                   .size(ui::components::button::ButtonSize::Small)
                   .tooltip({text(AppText::find_missing), text(AppText::find_missing_hint),
                             std::nullopt, "Relink, Link Media"})
                   .on_click(dispatch_button<vantor::Relink>())
                   .render(cx.window, cx.app()))
        .into_element();
}

// Video leaves the switch and shares the final return, so a value outside the listed kinds also
// gets "film". Without a default case, compilers can warn when a new kind is not handled.
const char* kind_icon(document::MediaKind kind) {
    switch (kind) {
        case document::MediaKind::Audio:
            return "music";
        case document::MediaKind::Image:
            return "image";
        case document::MediaKind::Video:
            break;
    }
    return "film";
}

// What a card shows of one item.
struct CardFacts {
    // Borrowed, and must not be null when the card is built, since media_card dereferences it
    // without a check.
    const document::MediaItem* item = nullptr;
    bool used = false;
    bool missing = false;
    // Null when the tab has no thumbnail for the item; the card then shows the icon of its kind.
    std::shared_ptr<const pui::Image> thumbnail;
};

// A tile's second click of a mouse double click: the item shows in the source monitor, and the
// editing area takes the focus back from the tile for the marking and insert keys.
auto tile_double_click(std::uint64_t media, pui::FocusHandle editing) {
    // The id and the focus handle are captured by value, because the handler runs long after the
    // card was built.
    return [media, editing](const pui::ClickEvent& click, pui::Window& window, pui::App&) {
        // A first click ends here, so a single click on a tile does not open it.
        if (!is_repeat_click(click)) return;
        window.dispatch_action(vantor_edits::UseMedia(media, vantor_edits::MediaUse::look_at));
        window.focus(editing);
    };
}

// Enter on the focused tile, the keyboard's double click: the item shows in the source monitor,
// and the key goes no further.
auto tile_key(std::uint64_t media) {
    return [media](const pui::KeyDownEvent& key, pui::Window& window, pui::App&) {
        // Only a bare Enter counts. With a modifier held, the key is left for other handlers.
        if (key.keystroke.key != "enter" || key.keystroke.modifiers != pui::Modifiers{}) return;
        window.dispatch_action(vantor_edits::UseMedia(media, vantor_edits::MediaUse::look_at));
        window.stop_propagation();
    };
}

// Builds one tile: a preview with overlays, the name below it, and around both a popover that
// opens the item's menu on a right click. The tile can also be focused, opened by a double click
// or Enter, and dragged with the item's id.
pui::AnyElement media_card(EditorCx& cx, const CardFacts& card, const ui::ThemeColours& c) {
    const document::MediaItem& item = *card.item;
    // The relative position makes this box the origin for the absolute overlays added below, and
    // the hidden overflow clips them to its rounded corners.
    pui::Div preview = pui::div()
                           .relative_position()
                           .w_full()
                           .h(pui::px(80))
                           .rounded(6)
                           .overflow_hidden()
                           .bg(c.sunken_fill)
                           .flex_row()
                           .items_center()
                           .justify_center();
    // The thumbnail fills the box; the icon is centred in it by the flex settings above.
    preview = card.thumbnail ? std::move(preview).child(pui::img(card.thumbnail).size_full())
                             : std::move(preview)
                                   .text_color(c.text_muted)
                                   .child(platform::kit::icon(kind_icon(item.kind), 24));
    // A half-transparent layer over the whole preview. It is added before the dot and the
    // duration, so those are drawn above it and stay readable.
    if (card.missing)
        preview = std::move(preview).child(pui::div()
                                               .absolute()
                                               .top(pui::px(0))
                                               .left(pui::px(0))
                                               .size_full()
                                               .flex_row()
                                               .items_center()
                                               .justify_center()
                                               .bg(pui::black().with_alpha(0.5f))
                                               .text_color(c.warning)
                                               .child(platform::kit::icon("triangle-alert", 20)));
    // An 8 px box with a radius of 4 px, which makes a round dot in the top left corner.
    if (card.used)
        preview = std::move(preview).child(pui::div()
                                               .absolute()
                                               .top(pui::px(6))
                                               .left(pui::px(6))
                                               .w(pui::px(8))
                                               .h(pui::px(8))
                                               .rounded(4)
                                               .bg(c.accent));
    // An item for which media_duration_text gives nothing gets no badge.
    if (const std::optional<std::string> duration = media_duration_text(item))
        preview = std::move(preview).child(ui::apply_type_style(pui::div(), ui::CAPTION)
                                               .absolute()
                                               .bottom(pui::px(4))
                                               .right(pui::px(4))
                                               .px(4)
                                               .rounded(4)
                                               .bg(pui::black().with_alpha(0.6f))
                                               .text_color(pui::white())
                                               .child(*duration));
    const std::uint64_t id = item.id;
    // Serves as the element id and as the key of the focus handle, so a rebuilt tile asks for the
    // same handle. It follows the item's id, not its place in the grid.
    const std::string card_id = "media-" + std::to_string(id);
    pui::AnyElement body =
        pointer_row(pui::div()
                        .id(pui::ElementId(card_id))
                        .role(pui::Role::Button)
                        .accessible_label(item.name)
                        .track_focus(cx.window.keyed_focus_handle(pui::ElementId(card_id))
                                         .tab_stop(true))
                        .focus_visible(ui::widgets::focus_ring(c))
                        .flex_col()
                        .gap(4)
                        .p(4),
                    c, 8)
            .tooltip(ui::components::tooltip::tip(
                {item.name, text(media_card_tip(card.used)), std::nullopt, std::nullopt}))
            .on_click(tile_double_click(id, cx.editor.editing_focus))
            .on_key_down(tile_key(id))
            .on_drag(MediaDrag{item.name, id},
                     pui::Fn<pui::AnyView(const MediaDrag&, pui::Window&, pui::App&)>(
                         new_drag_label_view<MediaDrag>))
            .child(std::move(preview))
            .child(ui::apply_type_style(pui::div(), ui::CAPTION)
                       .whitespace_nowrap()
                       .overflow_hidden()
                       .text_ellipsis()
                       .child(item.name))
            .into_element();
    // The trigger hands the finished tile over by moving it, so it can supply the tile only once;
    // each build of the card makes a new popover with a new body.
    return platform::kit::Popover(pui::ElementId("media-menu-" + std::to_string(id)))
        .mouse_button(pui::MouseButton::right())
        .trigger([body = std::move(body)](bool) mutable { return std::move(body); })
        .content([id](pui::Window& window, pui::Context<platform::kit::PopoverState>& pcx) {
            // The menu's close handler may run after the popover is gone, so it holds a weak
            // handle.
            const auto popover = pcx.weak_entity();
            // Starts from an empty menu; the handler passed along dismisses this popover.
            return build_media_menu({}, id,
                                    menu::menu_handler([popover](pui::Window& w, pui::App& a) {
                                        platform::kit::dismiss_popover(popover, w, a);
                                    }))
                .render(window, pcx);
        })
        .render(cx.window, cx.app());
}

// The tab's card list state, made or resized for the row count.
pui::ListState card_list_state(OpenDocument& tab, std::size_t rows) {
    if (!tab.media_list) tab.media_list.emplace(rows, card_overdraw);
    // Reset only when the row count changes. Going from five cards to six keeps three rows, so the
    // list state is left as it is.
    if (tab.media_list->count() != rows) tab.media_list->reset(rows);
    return *tab.media_list;
}

// The cards with the media list their items point into, kept alive for the rows' builds.
struct CardRows {
    document::MediaList media;
    std::vector<CardFacts> cards;
};

// Takes the cards by value and moves them into shared ownership, since the list goes on asking for
// rows after this call has returned.
pui::AnyElement card_list(EditorCx& cx, OpenDocument& tab, CardRows rows_of_cards) {
    // Rounds up, so a last row that is not full still counts: five cards give (5 + 1) / 2 = 3
    // rows, and none give 0.
    const std::size_t rows = (rows_of_cards.cards.size() + cards_per_row - 1) / cards_per_row;
    const auto kept = std::make_shared<const CardRows>(std::move(rows_of_cards));
    // Points into the object that kept owns. It is valid in the row builder only because the
    // builder captures kept as well.
    const std::vector<CardFacts>* shared = &kept->cards;
    const pui::WeakEntity<Editor> weak = cx.cx.weak_entity();
    return pui::list(card_list_state(tab, rows),
                     [weak, kept, shared](std::size_t row, pui::Window& window, pui::App& app) {
                         // Returned unchanged if the editor no longer exists.
                         pui::AnyElement built = pui::div();
                         (void)weak.update(app, [&](Editor& record, pui::Context<Editor>& ecx) {
                             EditorCx rcx(record, window, ecx);
                             // Read again for each row, so the row builder holds no reference from
                             // the render that made it.
                             const ui::ThemeColours& c = ui::theme_colours(app);
                             // List rows are separate elements, so the space between them is the
                             // bottom padding of each line, equal to the gap between its cards.
                             pui::Div line = pui::div().flex_row().gap(8).pb(8);
                             // The upper bound stops at the last card: with five cards, row 2 runs
                             // from 4 to min(5, 6) = 5 and builds a single card.
                             for (std::size_t i = row * cards_per_row;
                                  i < std::min(shared->size(), (row + 1) * cards_per_row); ++i)
                                 line = std::move(line).child(
                                     pui::div()
                                         .flex_1()
                                         .min_w(pui::px(0))
                                         .child(media_card(rcx, (*shared)[i], c)));
                             // Fills the free place in a short last row; without it a lone card
                             // would stretch over the full width.
                             if (shared->size() < (row + 1) * cards_per_row)
                                 line = std::move(line).child(pui::div().flex_1());
                             built = std::move(line).into_element();
                         });
                         return built;
                     })
        .id(pui::ElementId("media-cards"))
        .flex_1()
        .min_h(pui::px(0))
        .into_element();
}

}  // namespace

// The ids of the media that used_media finds in the project, cached on the tab. The reference
// points into that cache, so it should not be kept past a later call, which may replace the set.
const std::set<std::uint64_t>& tab_used_media(OpenDocument& tab) {
    const document::SequenceList& sequences = tab.project().timeline.sequences;
    // The cache keeps the sequences it was worked out from and is rebuilt when they differ from
    // the project's present ones. Other changes to the project do not cause a new scan.
    if (!tab.used_media || tab.used_media->sequences != sequences)
        tab.used_media = OpenDocument::UsedMedia{sequences, used_media(tab.project())};
    return tab.used_media->media;
}

// Adds the five media entries to the end of the given menu, so a caller can pass one that already
// has entries. The close handler goes with each entry's action to dispatch_pick.
menu::Menu build_media_menu(menu::Menu menu, std::uint64_t media, menu::MenuHandler close) {
    struct Entry {
        const char* id;
        AppText label;
        const char* icon;
        vantor_edits::MediaUse use;
        bool destructive;
    };
    using enum vantor_edits::MediaUse;
    // Shown in this order, with the one destructive entry, which removes the item, placed last.
    const Entry entries[] = {
        {"media-open", AppText::media_look_at, "eye", look_at, false},
        {"media-append", AppText::media_append, "arrow-right-to-line", append, false},
        {"media-overwrite", AppText::media_put_at_playhead, "between-horizontal-start",
         put_at_playhead, false},
        {"media-reveal", AppText::media_show_in_folder, "folder-open", reveal, false},
        {"media-remove", AppText::media_remove, "trash", remove, true},
    };
    for (const Entry& entry : entries) {
        menu::MenuItem item{entry.id, text(entry.label), std::nullopt,
                            dispatch_pick(close, vantor_edits::UseMedia(media, entry.use)), entry.icon};
        item.destructive = entry.destructive;
        menu = std::move(menu).item(std::move(item));
    }
    return menu;
}

// Gives an empty element when no document is active. Otherwise the controls are stacked first, and
// below them comes either the empty state or the card list, never both.
pui::AnyElement render_media_panel(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return pui::div();
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    const document::Project& project = tab->project();
    const std::string search = panel_search_query(cx);

    pui::Div column = pui::div().size_full().flex_col().gap(10).pt(12).pl(12).pr(12).child(
        pui::div()
            .flex_row()
            .items_center()
            .gap(6)
            .child(render_search_field(cx))
            .child(import_button(cx, "import")));
    // Whether the filter appears depends on the current choice as well as on the kinds in the
    // project.
    if (kind_filter_shown(cx.editor.media_kind_filter, kinds_present(project)))
        column = std::move(column).child(kind_filter(cx));
    if (ui::advanced_mode_enabled(cx.app()))
        column = std::move(column).child(folder_rows(cx, *tab, c));
    if (!tab->missing_media.empty())
        column = std::move(column).child(missing_banner(cx, tab->missing_media.size(), c));

    // The open bin, the search text and the kind filter are applied together. The result holds
    // pointers to the project's items, not copies.
    const std::vector<const document::MediaItem*> shown =
        shown_media(project, {tab->open_bin, search, cx.editor.media_kind_filter});
    if (shown.empty()) {
        // The wording depends on the search text, while the button offers an import in either
        // case.
        const EmptyText empty = media_empty_text(search);
        return std::move(column)
            .child(ui::components::empty::EmptyState(pui::ElementId("media-empty"), "film",
                                                     text(empty.title), text(empty.body))
                       .action(text(AppText::import_button), dispatch_button<vantor::Import>())
                       .render(cx.window, cx.app()))
            .into_element();
    }
    const std::set<std::uint64_t>& used = tab_used_media(*tab);
    // Copied into a set because every shown card looks up its id here.
    const std::set<std::uint64_t> missing(tab->missing_media.begin(), tab->missing_media.end());
    // The list is stored next to the cards because their item pointers must stay valid for as long
    // as rows can be built.
    CardRows cards{project.timeline.media, {}};
    cards.cards.reserve(shown.size());
    for (const document::MediaItem* item : shown) {
        // Thumbnails are looked up by item id, and an item without one is an ordinary case: its
        // card gets a null pointer.
        const auto thumbnail = tab->thumbnails.find(item->id);
        cards.cards.push_back({item, used.contains(item->id), missing.contains(item->id),
                               thumbnail == tab->thumbnails.end() ? nullptr : thumbnail->second});
    }
    return std::move(column).child(card_list(cx, *tab, std::move(cards))).into_element();
}

}  // namespace vantor_app::editor::panels
