/*
 * Matches a query against three lists, tasks, templates and files, and draws the hits as one
 * column with a heading over each group. The two collectors score a list, note each match's index
 * in it and order the matches; search_results then joins the groups in a fixed order without
 * sorting across them. The headings rely on hits of one kind standing next to each other. When a
 * row is built, the noted index leads back to the entry or path, and what the click needs is
 * copied into its handler.
 */
#include "shell/home/start_search.hpp"

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/start_cards.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/learn/search.hpp"
#include "shell/list_orderings.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/empty_state.hpp"

namespace shell::home {

namespace pui = platform::ui;

namespace {

constexpr ui::TypeStyle kGroupHeading{12, 16, 600, false};
constexpr ui::TypeStyle kHitTitle{13, 18, 600, false};
constexpr ui::TypeStyle kHitDetail{12, 16, 400, false};

// File leaves the switch by its break and takes the final return, which also covers a value
// outside the three cases, so there is a heading on every path.
StartText group_heading(HitKind kind) {
    switch (kind) {
        case HitKind::Task:
            return StartText::tasks_heading;
        case HitKind::Template:
            return StartText::nav_templates;
        case HitKind::File:
            break;
    }
    return StartText::group_files;
}

}  // namespace

std::vector<SearchHit> collect_entry_hits(std::span<const StartEntry> entries,
                                          std::string_view query, HitKind kind) {
    std::vector<SearchHit> hits;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StartEntry& entry = entries[i];
        // Keywords are searched together with the description but are not stored in the hit, so a
        // row can match on a word it does not show. The space keeps the last word of one from
        // running into the first word of the other.
        const auto score =
            learn::search_match(query, entry.title, entry.description + " " + entry.keywords);
        // `i` is the position in `entries`, not in the result. Ordering moves the hits, and
        // search_results needs the original position to find the icon and action again.
        if (score) hits.push_back({entry.title, entry.description, i, *score, kind});
    }
    order_search_matches(hits);
    return hits;
}

std::vector<SearchHit> collect_file_hits(std::span<const std::filesystem::path> paths,
                                         std::string_view query) {
    std::vector<SearchHit> hits;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // A path that ends in a separator has no file name, so its hit gets an empty title beside
        // its folder.
        const std::string name = paths[i].has_filename() ? paths[i].filename().string() : "";
        const std::string folder =
            paths[i].has_parent_path() ? paths[i].parent_path().string() : std::string();
        const auto score = learn::search_match(query, name, folder);
        if (score) hits.push_back({name, folder, i, *score, HitKind::File});
    }
    order_search_matches(hits);
    return hits;
}

pui::AnyElement search_results(std::string_view query, const SearchLists& lists,
                               pui::Window& window, pui::App& app) {
    std::vector<SearchHit> hits = collect_entry_hits(lists.tasks, query, HitKind::Task);
    for (auto& hit : collect_entry_hits(lists.templates, query, HitKind::Template))
        hits.push_back(std::move(hit));
    for (auto& hit : collect_file_hits(lists.files, query)) hits.push_back(std::move(hit));
    if (hits.empty()) {
        return ui::components::empty::EmptyState(
            "search-none", "search", std::string(start_texts(StartText::nothing_found)),
            std::string(start_texts(StartText::nothing_found_hint)));
    }
    const ui::ThemeColours& c = ui::theme_colours(app);
    pui::Div column = pui::div().flex_col().mt(24).gap(2);
    for (std::size_t n = 0; n < hits.size(); ++n) {
        const SearchHit& hit = hits[n];
        // A heading goes in wherever the kind changes. With two tasks, no template and one file, n
        // = 0 and n = 2 get one and templates get none. The test for n == 0 has to come first, or
        // hits[n - 1] would be read before the start.
        if (n == 0 || hits[n - 1].kind != hit.kind) {
            column = std::move(column).child(
                ui::apply_type_style(pui::div(), kGroupHeading)
                    .pt(14)
                    .pb(6)
                    .px(8)
                    .text_color(c.text_secondary)
                    .child(std::string(start_texts(group_heading(hit.kind)))));
        }
        std::string icon = "icons/file-text.svg";
        pui::Listener<pui::ClickEvent> action;
        if (hit.kind == HitKind::File) {
            // The path is copied because the click comes after this function has returned. The
            // opener is looked up at the click, and without one nothing happens.
            action = [path = lists.files[hit.position]](const pui::ClickEvent&, pui::Window& w,
                                                        pui::App& a) {
                if (auto opener = app_hooks(a)->document_opener()) opener->open_files({path}, w, a);
            };
        } else {
            // A position is valid only in the list its hit came from, so the kind picks the list
            // before the index is used.
            const StartEntry& entry = hit.kind == HitKind::Task ? lists.tasks[hit.position]
                                                                : lists.templates[hit.position];
            icon = entry.icon;
            action = [run = entry.action](const pui::ClickEvent& e, pui::Window& w, pui::App& a) {
                if (run) (*run)(e, w, a);
            };
        }
        // The id uses `n`, which counts through all groups. The stored positions would not do, as
        // the first task and the first file can both have position 0.
        column = std::move(column).child(
            activatable(pui::ElementId("hit", static_cast<std::int64_t>(n)),
                        "hit-" + std::to_string(n), std::move(action), window, app)
                .h(pui::px(44))
                .px(8)
                .flex_row()
                .items_center()
                .gap(10)
                .rounded(6)
                .hover([bg = c.hover_fill](pui::Style s) {
                    s.background = pui::Background{bg, {}};
                    return s;
                })
                .child(
                    pui::svg().path(icon).size(pui::px(16)).flex_shrink_0().color(c.text_secondary))
                .child(pui::div()
                           .flex_col()
                           .flex_1()
                           .min_w(pui::px(0))
                           .child(ui::apply_type_style(pui::div(), kHitTitle)
                                      .text_color(c.text)
                                      .child(hit.title))
                           .child(ui::apply_type_style(pui::div(), kHitDetail)
                                      .truncate()
                                      .text_color(c.text_secondary)
                                      .child(hit.detail))));
    }
    return column;
}

}  // namespace shell::home
