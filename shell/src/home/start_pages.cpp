/*
 * Composes the home, templates and samples pages from the opener's entries and the cards of the
 * start screen. Each call builds its page afresh from PageInputs, with column counts taken from
 * the page width. What must outlast a build lives in StartScreen: the two expanded flags, file
 * states and thumbnails, and the decoded sample pictures. Clicks flip a flag and notify, clear the
 * recent list, open the file dialog or copy a sample, and the next build shows the result.
 */
#include "start_pages.hpp"

#include <algorithm>
#include <string>

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "shell/home/recent_cards.hpp"
#include "shell/home/sample_copy.hpp"
#include "shell/home/start_cards.hpp"
#include "shell/home/start_opening.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/settings/shell_texts.hpp"
#include "ui/components/keystroke.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/empty_state.hpp"
#include "ui/widgets/tour.hpp"

namespace shell::home::view {

namespace pui = platform::ui;
namespace button = ui::components::button;
using ui::components::tour::tour_anchor;

namespace {

constexpr ui::TypeStyle kGroupName{12, 16, 600, false};
constexpr ui::TypeStyle kSampleTitle{14, 19, 600, false};
constexpr ui::TypeStyle kSampleText{12, 16, 400, false};

std::string text(StartText key) {
    return std::string(start_texts(key));
}

pui::Div grid(int columns, float gap) {
    return pui::div().relative_position().grid_cols(columns).gap(gap);
}

// A small ghost button of a section heading.
pui::AnyElement heading_button(const char* id, std::string label,
                               pui::Fn<void(pui::Window&, pui::App&)> click) {
    return button::Button(id, std::move(label))
        .variant(button::ButtonVariant::Ghost)
        .size(button::ButtonSize::Small)
        .on_click(std::move(click));
}

// Flips one of the screen's flags.
pui::Fn<void(pui::Window&, pui::App&)> toggle(pui::WeakEntity<StartScreen> screen,
                                              bool StartScreen::*flag) {
    // The flag is a pointer to member, so one handler serves both tasks_expanded and
    // recent_expanded. The screen is held weakly, so the button does not keep it alive, and a
    // failed update is ignored.
    return [screen, flag](pui::Window&, pui::App& app) {
        (void)screen.update(app, [flag](StartScreen& s, pui::Context<StartScreen>& cx) {
            s.*flag = !(s.*flag);
            // Without the notification the flag would change but the section would not be rebuilt
            // to show it.
            cx.notify();
        });
    };
}

pui::AnyElement tasks_section(StartScreen& screen, const PageInputs& in, pui::Window& window,
                              pui::Context<StartScreen>& cx) {
    const std::vector<StartEntry> tasks = in.opener.goals();
    std::optional<pui::AnyElement> see_all;
    // The button appears only when it has something to reveal. Eight tasks all fit and need none;
    // with nine, eight are shown and the button uncovers the last.
    if (tasks.size() >= 9) {
        see_all = heading_button(
            "see-all", text(screen.tasks_expanded ? StartText::show_fewer : StartText::see_all),
            toggle(cx.weak_entity(), &StartScreen::tasks_expanded));
    }
    // Collapsed, the section stops at 8 cards, which fills whole rows at four or two columns. A
    // shorter list is shown entire, whatever the flag says.
    const std::size_t shown = tasks.size() >= 8 && !screen.tasks_expanded ? 8 : tasks.size();
    pui::Div cards = grid(grid_columns(in.width, 4, 3, 2), 16);
    const pui::Hsla accent = in.opener.colour();
    for (std::size_t i = 0; i < shown; ++i)
        cards = std::move(cards).child(start_task_card(tasks[i], accent, window, cx));
    return pui::div()
        .flex_col()
        .child(start_section_heading(text(StartText::tasks_heading), std::move(see_all), cx))
        .child(std::move(cards).child(tour_anchor("start-tasks", in.scroll)));
}

std::optional<pui::AnyElement> new_section(const PageInputs& in, pui::Window& window,
                                           pui::App& app) {
    std::vector<StartEntry> sizes = in.opener.new_project_sizes();
    StartAction custom = in.opener.custom_size_action();
    // Leaves the section out, heading included, when the opener offers neither sizes nor a custom
    // action. Either one alone is enough to show it.
    if (sizes.empty() && !custom) return std::nullopt;
    if (custom) {
        // The custom size joins the list as an ordinary entry, so the loop below draws it last
        // with the same card. Its description falls back to a general text when the opener gives
        // no label.
        sizes.push_back({"custom",
                         text(StartText::custom_title),
                         in.opener.custom_size_label().value_or(text(StartText::custom_any_size)),
                         {},
                         "icons/plus.svg",
                         custom});
    }
    pui::Div cards = grid(grid_columns(in.width, 5, 4, 2), 12);
    for (const StartEntry& size : sizes)
        cards = std::move(cards).child(start_preset_card(size, window, app));
    return pui::div()
        .flex_col()
        .child(start_section_heading(text(StartText::new_heading), std::nullopt, app))
        .child(std::move(cards).child(tour_anchor("start-new", in.scroll)));
}

pui::AnyElement recent_section(StartScreen& screen, const PageInputs& in, pui::Window& window,
                               pui::Context<StartScreen>& cx) {
    const int columns = grid_columns(in.width, 4, 3, 2);
    // Two full rows at the current column count: four columns give 8 files, two columns give 4.
    // The limit is in rows so that a collapsed list has no ragged last row.
    const std::size_t rows_limit = 2 * static_cast<std::size_t>(columns);
    const auto hooks = app_hooks(cx);
    pui::Div controls = pui::div().flex_row().items_center().gap(4);
    // Expanding makes sense only when files lie beyond the two rows; with exactly rows_limit files
    // there is no button.
    if (in.recent.size() > rows_limit) {
        controls = std::move(controls).child(heading_button(
            "recent-all", text(screen.recent_expanded ? StartText::show_fewer : StartText::see_all),
            toggle(cx.weak_entity(), &StartScreen::recent_expanded)));
    }
    // Clearing is offered only when files are listed, the app keeps a recent list and that list
    // has entries, so the button does not appear where it would have nothing to clear.
    if (!in.recent.empty() && hooks->keeps_recent_projects() && hooks->has_recent_projects(cx)) {
        controls = std::move(controls).child(
            heading_button("clear-recent", std::string(shell_texts(ShellText::clear)),
                           [](pui::Window&, pui::App& a) {
                               // The hooks are fetched again from the app passed to the click
                               // instead of capturing the ones read while building. All windows
                               // are refreshed afterwards because the list belongs to the app, not
                               // to this screen.
                               app_hooks(a)->clear_recent_projects(a);
                               a.refresh_windows();
                           }));
    }
    controls = std::move(controls).child(
        button::Button("open-file", text(StartText::open_button))
            .variant(button::ButtonVariant::Ghost)
            .size(button::ButtonSize::Small)
            .shortcut("secondary-o")
            .on_click([screen = pui::AnyWeakEntity(cx.weak_entity())](pui::Window& w, pui::App& a) {
                // Passes the screen on as a weak handle, which open_with_dialog checks after the
                // dialog closes before it opens anything.
                open_with_dialog(w, screen, a);
            }));

    pui::AnyElement body;
    // Both branches carry the "start-recent" anchor, so the tour finds its target whether or not
    // there are recent files.
    if (in.recent.empty()) {
        body = pui::div()
                   .relative_position()
                   .child(ui::components::empty::EmptyState(
                       "recent-empty", "inbox", text(StartText::recent_empty_title),
                       ui::fill_placeholders(start_texts(StartText::recent_empty_text),
                                             {{"keys", ui::keystroke_text("secondary-o")}})))
                   .child(tour_anchor("start-recent", in.scroll));
    } else {
        // Removes the gaps between columns and divides the rest: a width of 1000 with four columns
        // gives (1000 - 48) / 4 = 238. The 16 has to match the gap given to the grid below.
        const float card_width = (in.width - 16.f * float(columns - 1)) / float(columns);
        // Pictures keep a 16:10 shape, so a card 238 wide gets a height of 148.75. The floor of 60
        // takes over once cards are narrower than 96.
        const float picture_height = std::max(60.f, card_width * 10.f / 16.f);
        const std::size_t shown =
            screen.recent_expanded ? in.recent.size() : std::min(in.recent.size(), rows_limit);
        pui::Div cards = grid(columns, 16);
        for (std::size_t i = 0; i < shown; ++i) {
            const auto& path = in.recent[i];
            // The state is read first because both the thumbnail lookup and the card depend on it,
            // and so work from the same reading.
            const FileState state = screen.file_state(path, cx);
            cards = std::move(cards).child(recent_card(
                path, i, state, screen.thumbnail_for(path, state, cx), picture_height, window, cx));
        }
        body = std::move(cards).child(tour_anchor("start-recent", in.scroll));
    }
    return pui::div()
        .flex_col()
        .child(start_section_heading(text(StartText::recent_heading), std::move(controls), cx))
        .child(std::move(body));
}

std::optional<pui::AnyElement> tools_section(const PageInputs& in, pui::Window& window,
                                             pui::App& app) {
    const std::vector<ToolGroup> groups = in.opener.tool_groups();
    // Without groups there is no section at all, so the heading never stands alone.
    if (groups.empty()) return std::nullopt;
    const ui::ThemeColours& c = ui::theme_colours(app);
    pui::Div section = pui::div().flex_col().child(
        start_section_heading(std::string(shell_texts(ShellText::tools)), std::nullopt, app));
    for (const ToolGroup& group : groups) {
        // Each group has its own grid beneath its name, so a group with few tools leaves its row
        // short instead of sharing it with the next group.
        pui::Div cards = grid(grid_columns(in.width, 4, 3, 2), 12).mb(16);
        for (const ToolEntry& tool : group.tools)
            cards = std::move(cards).child(start_tool_card(tool, window, app));
        section = std::move(section)
                      .child(ui::apply_type_style(pui::div(), kGroupName)
                                 .mb(8)
                                 .text_color(c.text_secondary)
                                 .child(group.name))
                      .child(std::move(cards));
    }
    return section;
}

pui::AnyElement sample_card(const SampleProject& sample, std::shared_ptr<const pui::Image> picture,
                            pui::Hsla accent, pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    // The area has a fixed 1.6 ratio, so cards line up whether they hold an icon, a tall picture
    // or a wide one. Clipping the overflow keeps the picture inside it.
    pui::Div area = pui::div()
                        .w_full()
                        .aspect_ratio(1.6f)
                        .overflow_hidden()
                        .flex()
                        .items_center()
                        .justify_center()
                        .bg(c.sunken);
    // A sample without a picture gets an icon tile in the accent colour. A vertical picture is
    // fitted whole with padding around it, as filling the wide area would crop most of its height;
    // other pictures fill the area and may lose their edges.
    if (!picture) {
        area = std::move(area).child(icon_tile(48, accent, "icons/package.svg", 24, app));
    } else if (sample.vertical) {
        area = std::move(area).p(14).child(
            pui::img(picture).size_full().object_fit(pui::ObjectFit::Contain));
    } else {
        area =
            std::move(area).child(pui::img(picture).size_full().object_fit(pui::ObjectFit::Cover));
    }
    pui::Div texts = pui::div()
                         .flex_col()
                         .flex_grow()
                         .px(14)
                         .pb(14)
                         .pt(12)
                         .gap(4)
                         .child(ui::apply_type_style(pui::div(), kSampleTitle)
                                    .text_color(c.text)
                                    .child(sample.title))
                         .child(ui::apply_type_style(pui::div(), kSampleText)
                                    .flex_grow()
                                    .text_color(c.text_secondary)
                                    .child(sample.description));
    // An empty line would still take up its margin and the column gap, so it is left out entirely.
    if (!sample.details.empty()) {
        texts = std::move(texts).child(ui::apply_type_style(pui::div(), kSampleText)
                                           .mt(4)
                                           .text_color(c.text_muted)
                                           .child(sample.details));
    }
    const std::string id = "sample-" + sample.id;
    std::string description = sample.description;
    // The space goes in only between two non-empty parts: "A" and "B" give "A B", while an empty
    // description and "B" give "B".
    if (!sample.details.empty()) description += (description.empty() ? "" : " ") + sample.details;
    return activatable(
               id, id,
               [sample](const pui::ClickEvent&, pui::Window& w, pui::App& a) {
                   // The handler holds its own copy of the sample, as the click comes after the
                   // loop that supplied the reference has ended.
                   copy_sample_project(sample, w, a);
               },
               window, app)
        .role(pui::Role::Button)
        .accessible_label(sample.title)
        .accessible_description(std::move(description))
        .flex_col()
        .min_w(pui::px(0))
        .rounded(12)
        .overflow_hidden()
        .bg(c.surface)
        .shadow(card_shadows(c, false))
        .hover([shadows = card_shadows(c, true)](pui::Style s) {
            // Replaces the resting shadows, so the list from card_shadows has to include the
            // hairline edge as well as the drop shadow.
            s.shadows = shadows;
            return s;
        })
        .child(std::move(area))
        .child(std::move(texts));
}

}  // namespace

// Stacks tasks, new projects, recent files and tools in that order. Tasks and recent files always
// appear; the other two return nothing when the opener has no entries for them, and are then
// skipped without leaving a gap.
pui::AnyElement home_page(StartScreen& screen, const PageInputs& in, pui::Window& window,
                          pui::Context<StartScreen>& cx) {
    pui::Div page = pui::div().flex_col().child(tasks_section(screen, in, window, cx));
    if (auto section = new_section(in, window, cx))
        page = std::move(page).child(std::move(*section));
    page = std::move(page).child(recent_section(screen, in, window, cx));
    if (auto section = tools_section(in, window, cx))
        page = std::move(page).child(std::move(*section));
    return page;
}

pui::AnyElement templates_page(const PageInputs& in, pui::Window& window, pui::App& app) {
    const std::vector<StartEntry> templates = in.opener.templates();
    pui::Div page = pui::div().flex_col().mt(24);
    // An empty list gives a message under the page's own name instead of a blank page.
    if (templates.empty()) {
        return std::move(page).child(ui::components::empty::EmptyState(
            "templates-empty", "layout-template", text(StartText::nav_templates),
            text(StartText::templates_empty_text)));
    }
    pui::Div cards = grid(grid_columns(in.width, 4, 3, 2), 12);
    for (const StartEntry& entry : templates)
        cards = std::move(cards).child(start_preset_card(entry, window, app));
    return std::move(page).child(std::move(cards));
}

pui::AnyElement samples_page(StartScreen& screen, const PageInputs& in, pui::Window& window,
                             pui::App& app) {
    pui::Div cards = grid(grid_columns(in.width, 3, 2, 2), 20).mt(24);
    const pui::Hsla accent = in.opener.colour();
    for (const SampleProject& sample : in.opener.samples()) {
        // Pictures are cached on the screen by sample id, so rebuilding the page does not decode
        // them again. Samples that shared an id would also share a picture.
        auto [entry, added] = screen.sample_pictures.try_emplace(sample.id);
        // Only a newly added entry is decoded. With an empty thumbnail the entry keeps its null
        // picture, and sample_card then draws the icon tile.
        if (added && !sample.thumbnail.empty()) entry->second = decode_thumbnail(sample.thumbnail);
        cards = std::move(cards).child(sample_card(sample, entry->second, accent, window, app));
    }
    return cards;
}

}  // namespace shell::home::view
