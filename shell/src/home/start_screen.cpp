/*
 * Draws the start screen and handles its input. render() is the centre: it takes the document
 * application from the app hooks, tidies the recent files, then lays out a navigation column, a
 * header and one body, which is the search results while the trimmed query has text and otherwise
 * the chosen page. Keys, clicks, the learn panel and finished thumbnail jobs change fields of the
 * StartScreen entity and call notify() to have it drawn again. The content width comes from an
 * earlier layout through a shared cell, and thumbnails come from background jobs, so a frame can
 * lag behind until the next one.
 */
#include "shell/home/start_screen.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/app_identity.hpp"
#include "base/utf8.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/task.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/start_cards.hpp"
#include "shell/home/start_opening.hpp"
#include "shell/home/start_search.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/home/welcome_sheet.hpp"
#include "shell/preference_updates.hpp"
#include "shell/search_field.hpp"
#include "shell/settings/settings_window.hpp"
#include "start_pages.hpp"
#include "ui/components/keystroke.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/brand_logo.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/kbd.hpp"
#include "ui/theme/layout_probe.hpp"
#include "ui/theme/type_style.hpp"

namespace shell::home::view {

namespace pui = platform::ui;
namespace kit = platform::kit;

namespace {

// Used both for the column itself and in content_width(), so the two stay in step.
constexpr float kNavigationWidth = 248;
// Least time between two rounds of file checks in upkeep(). No timer runs on it: it is compared
// only when upkeep() is called.
constexpr auto kRefreshInterval = std::chrono::seconds(2);
constexpr ui::TypeStyle kAppName{15, 20, 600, false};
constexpr ui::TypeStyle kVersion{12, 16, 400, false};
constexpr ui::TypeStyle kHomeTitle{30, 36, 700, false};
constexpr ui::TypeStyle kHomeSubtitle{14, 20, 400, false};

std::string text(StartText key) {
    return std::string(start_texts(key));
}

// Missing preferences count as not yet welcomed, so the sheet is due until stored preferences say
// otherwise.
bool welcome_due(const DocumentApp& opener, pui::App& app) {
    if (!opener.offers_welcome()) return false;
    const auto installed = installed_preferences(app);
    return !installed || !installed->base().welcomed;
}

// Stores the root's width at each layout; a change of more than half a pixel draws again.
pui::AnyElement width_probe(std::shared_ptr<float> cell) {
    return ui::layout_probe(
        [cell = std::move(cell)](pui::Bounds bounds, pui::Window& window, pui::App&) {
            // The tolerance keeps rounding differences between layouts from asking for frame after
            // frame: with 900 stored, 900.4 is ignored, while 901 is stored and refreshes the
            // window.
            if (std::abs(bounds.size.width - *cell) <= 0.5f) return;
            *cell = bounds.size.width;
            window.refresh();
        });
}

}  // namespace

// Space for a page's content: the window less the navigation, held between 320 and 1080, less the
// 40 of padding on both sides that render() sets. A window of 1200 gives 952 - 80 = 872; one of
// 500 gives 320 - 80 = 240; from 1328 upwards the result stays at 1000.
float content_width(float window_width) {
    return std::clamp(window_width - kNavigationWidth, 320.f, 1080.f) - 80.f;
}

// The limits belong to the larger layout: 760 gives wide, 759 and 520 give middle, 519 gives
// narrow.
int grid_columns(float width, int wide, int middle, int narrow) {
    return width >= 760 ? wide : width >= 520 ? middle : narrow;
}

// Builds the entity along with the child entities it owns: search input, file states and tour.
// They must exist before the observers below are attached to them.
pui::Entity<StartScreen> StartScreen::create(pui::Window& window, pui::App& app) {
    return app.new_entity<StartScreen>([&](pui::Context<StartScreen>& cx) {
        StartScreen screen;
        screen.focus_handle = cx.new_focus_handle();
        screen.search_input = kit::TextInputState::create(window, cx);
        screen.file_states =
            cx.new_entity<FileStates>([](pui::Context<FileStates>&) { return FileStates(); });
        screen.tour = cx.new_entity<ui::components::tour::Tour>(
            [](pui::Context<ui::components::tour::Tour>& c) {
                return ui::components::tour::Tour::create(c);
            });
        const auto opener = app_hooks(cx)->document_opener();
        // The longer placeholder is used only if there are project sizes or templates to find. The
        // choice is made once here and isn't revisited by render().
        screen.search_placeholder =
            opener && (!opener->new_project_sizes().empty() || !opener->templates().empty())
                ? StartText::search_placeholder
                : StartText::search_placeholder_short;
        // Generic in its second parameter, so that one lambda can observe three different entity
        // types. The screen holds the subscriptions, which ties the observers to its own lifetime.
        const auto redraw = [](StartScreen&, auto, pui::Context<StartScreen>& c) { c.notify(); };
        screen.subscriptions.push_back(cx.observe(screen.search_input, redraw));
        screen.subscriptions.push_back(cx.observe(screen.file_states, redraw));
        screen.subscriptions.push_back(cx.observe(screen.tour, redraw));
        return screen;
    });
}

// Trimmed, so a field holding only spaces counts as no search and the chosen page stays visible.
std::string StartScreen::query(pui::App& app) const {
    return std::string(base::trim_white_space(app.read(search_input).text()));
}

// Replaces the learn panel; null detaches it. The old subscription is dropped before the null
// check, so a replaced panel can no longer trigger redraws here.
void StartScreen::set_learn_panel(std::shared_ptr<LearnPanelSeam> panel,
                                  pui::Context<StartScreen>& cx) {
    learn_panel = std::move(panel);
    learn_subscription.reset();
    if (!learn_panel) return;
    // Taken as the starting value, so that the first notification scrolls only if the guide has
    // really changed since now.
    learn_open_guide = learn_panel->open_guide(cx);
    // The callback holds the screen weakly: the screen owns the panel, and a strong handle in the
    // panel's observer would tie the two to each other.
    learn_subscription = learn_panel->observe(
        [weak = cx.weak_entity()](pui::App& app) {
            (void)weak.update(app, [](StartScreen& s, pui::Context<StartScreen>& sc) {
                if (!s.learn_panel) return;
                auto open = s.learn_panel->open_guide(sc);
                // Opening or leaving a guide swaps the whole column, so it starts at the top.
                // Other changes in the panel redraw but leave the reader's scroll position alone.
                if (open != s.learn_open_guide) {
                    s.learn_open_guide = std::move(open);
                    s.scroll.scroll_to_top();
                }
                sc.notify();
            });
        },
        cx);
    cx.notify();
}

// The page value alone isn't enough: search results take the place of any page, and Learn has
// nothing to draw without a panel.
bool StartScreen::shows_learn_page(pui::App& app) const {
    return page == StartPage::Learn && learn_panel && query(app).empty();
}

FileState StartScreen::file_state(const std::filesystem::path& path, pui::App& app) {
    return app.update(file_states, [&](FileStates& states, pui::Context<FileStates>& cx) {
        return states.state(path, cx);
    });
}

void StartScreen::request_file_state(const std::filesystem::path& path, pui::App& app) {
    app.update(file_states,
               [&](FileStates& states, pui::Context<FileStates>& cx) { states.request(path, cx); });
}

// Returns the picture only when it is ready for exactly this file state, otherwise null, and
// starts a load if none was made for that state. If a file is saved again, its new state no longer
// equals the stored stamp, so the entry is replaced and null is returned until the new picture is
// decoded.
std::shared_ptr<const pui::Image> StartScreen::thumbnail_for(const std::filesystem::path& path,
                                                             FileState state,
                                                             pui::Context<StartScreen>& cx) {
    if (state.kind() != FileState::Kind::Modified) return nullptr;
    const auto found = thumbnail_images.find(path);
    // A matching stamp ends the lookup whatever the status. Loading therefore doesn't start a
    // second job on the next render, and Failed isn't tried again until the file's state changes.
    if (found != thumbnail_images.end() && found->second.stamp == state) {
        return found->second.status == RecentThumbnail::Status::Ready ? found->second.picture
                                                                      : nullptr;
    }
    // Recorded before the job starts, because the job's completion looks for this entry and its
    // stamp.
    thumbnail_images[path] = RecentThumbnail{state, RecentThumbnail::Status::Loading, nullptr};
    start_thumbnail(path, state, cx);
    return nullptr;
}

// Loads and decodes on the background executor, then stores the result through a weak handle, so a
// pending job doesn't keep the screen alive. Having no application, no loader or no bytes all end
// as a null picture, which is recorded as Failed.
void StartScreen::start_thumbnail(const std::filesystem::path& path, FileState stamp,
                                  pui::Context<StartScreen>& cx) {
    const auto opener = app_hooks(cx)->document_opener();
    const ThumbnailLoader loader = opener ? opener->thumbnail_loader() : nullptr;
    // The job captures copies of the loader and the path and doesn't touch the screen while in the
    // background.
    auto job =
        cx.background_executor().spawn([loader, path]() -> std::shared_ptr<const pui::Image> {
            if (!loader) return nullptr;
            const auto bytes = loader(path);
            return bytes ? decode_thumbnail(*bytes) : nullptr;
        });
    cx.spawn([job = std::move(job), path, stamp](pui::WeakEntity<StartScreen> self,
                                                 pui::AsyncApp app) mutable -> pui::Task<> {
          std::shared_ptr<const pui::Image> picture = co_await std::move(job);
          (void)app.update_entity(self, [&](StartScreen& screen, pui::Context<StartScreen>& c) {
              const auto found = screen.thumbnail_images.find(path);
              // Drops a late result. Meanwhile upkeep() may have erased the path, or a newer file
              // state may have replaced the stamp and started its own job, whose result must not
              // be overwritten.
              if (found == screen.thumbnail_images.end() || !(found->second.stamp == stamp)) return;
              // The status is worked out before the picture is moved away; afterwards the pointer
              // would be null and a good picture would read as Failed.
              found->second.status =
                  picture ? RecentThumbnail::Status::Ready : RecentThumbnail::Status::Failed;
              found->second.picture = std::move(picture);
              c.notify();
          });
      }).detach();
}

// Runs on each render that has a document application: forgets data for paths no longer recent,
// asks for fresh file states when due, and returns the paths not known to be missing, in their
// given order.
std::vector<std::filesystem::path> StartScreen::upkeep(
    const std::vector<std::filesystem::path>& recent, pui::Context<StartScreen>& cx) {
    // Pruned against the full list rather than the shown one, so a missing file keeps its state
    // and can reappear once a later check finds it.
    cx.update(file_states,
              [&](FileStates& states, pui::Context<FileStates>&) { states.keep_only(recent); });
    std::erase_if(thumbnail_images, [&](const auto& entry) {
        return std::find(recent.begin(), recent.end(), entry.first) == recent.end();
    });
    const pui::Instant now = cx.now();
    // With no stamp yet, the first call asks at once. Calls at 0, 0.5 and 2.1 seconds ask at 0 and
    // 2.1. The limit also matters because changed states notify the screen, which renders and
    // comes through here again.
    if (!file_states_stamp || now - *file_states_stamp >= kRefreshInterval) {
        file_states_stamp = now;
        for (const auto& path : recent) request_file_state(path, cx);
    }
    std::vector<std::filesystem::path> shown;
    for (const auto& path : recent) {
        // Only Missing hides a path; any other kind leaves it in the list.
        if (file_state(path, cx).kind() != FileState::Kind::Missing) shown.push_back(path);
    }
    return shown;
}

// Clears the search as well, since a remaining query would cover the page just chosen.
void StartScreen::set_page(StartPage next, pui::Window& window, pui::Context<StartScreen>& cx) {
    cx.update(search_input, [](kit::TextInputState& input, pui::Context<kit::TextInputState>& c) {
        input.set_text("", c);
    });
    // Compared before page is overwritten. The pages share one scroll handle, so a new page would
    // otherwise open at the old one's offset; choosing the current page again keeps its position.
    if (page != next) scroll.scroll_to_top();
    page = next;
    (void)window;
    cx.notify();
}

// Handles the screen's shortcuts. Propagation is stopped only for keys acted upon, so the rest can
// still reach other handlers.
void StartScreen::on_key_down(const pui::KeyDownEvent& event, pui::Window& window,
                              pui::Context<StartScreen>& cx) {
    const pui::Modifiers& held = event.keystroke.modifiers;
    const std::string& key = event.keystroke.key;
    // Either modifier counts, so the shortcuts work with both the platform key and Control.
    const bool command = held.platform || held.control;
    if (command) {
        if (held.shift) return;
        // Switches to Home first because, without a query, the header with the search field is
        // drawn only there. The text already typed is kept.
        if (key == "f" || key == "k") {
            page = StartPage::Home;
            window.focus(cx.read(search_input).focus_handle());
            window.stop_propagation();
            cx.notify();
        } else if (key == "o") {
            window.stop_propagation();
            open_with_dialog(window, cx.weak_entity(), cx);
        }
        // Ends here for any other command combination, so Escape with a command modifier doesn't
        // clear the search.
        return;
    }
    if (key != "escape" || held.shift) return;
    // Tests the raw text, not query(), so Escape also removes a search made only of spaces. One
    // press does one thing: with text in the field it clears that, and only a further press can
    // dismiss the guide hint.
    if (!cx.read(search_input).text().empty()) {
        cx.update(search_input,
                  [](kit::TextInputState& input, pui::Context<kit::TextInputState>& c) {
                      input.set_text("", c);
                  });
        window.stop_propagation();
        cx.notify();
    } else if (guide_hint_target(cx)) {
        dismiss_guide_hint(cx);
        window.stop_propagation();
    }
}

// Closes the welcome sheet. Both ways out record it as seen, which makes welcome_due() false; only
// started applies the choice.
void StartScreen::finish_welcome(bool started, pui::Window& window, pui::Context<StartScreen>& cx) {
    const std::uint8_t choice = welcome_choice;
    change_shell_preferences(cx, [&](ShellPreferences& p) {
        p.welcomed = true;
        // Choice 1 turns advanced on and choice 0 turns it off. Leaving without starting keeps the
        // stored value.
        if (started) p.advanced = choice == 1;
    });
    if (started && choice == 0) {
        // The tour begins from Home with an empty search, so its steps meet the plain start page,
        // not a result list or another page.
        page = StartPage::Home;
        cx.update(search_input,
                  [](kit::TextInputState& input, pui::Context<kit::TextInputState>& c) {
                      input.set_text("", c);
                  });
        cx.update(tour,
                  [&](ui::components::tour::Tour& t, pui::Context<ui::components::tour::Tour>& c) {
                      t.start(first_run_tour_steps(), window, c);
                  });
    } else {
        // Gives focus back to the root, which listens for keys; it would otherwise stay with a
        // card of the sheet that is going away.
        window.focus(focus_handle);
    }
    cx.notify();
}

// Draws the whole screen from current state. It isn't a pure read: it also passes the width to the
// learn panel, runs upkeep() and may move focus for the welcome sheet.
pui::AnyElement StartScreen::render(pui::Window& window, pui::Context<StartScreen>& cx) {
    const auto opener = app_hooks(cx)->document_opener();
    if (!opener) {
        // Forgets that the sheet was up, so that it takes focus afresh when an application is
        // available again.
        welcome_was_due_ = false;
        return pui::div().id("start-screen");
    }
    const ui::ThemeColours& c = ui::theme_colours(cx);
    const std::string search = query(cx);
    const bool searching = !search.empty();
    // The width measured by width_probe() in an earlier layout. If the coming layout differs, the
    // probe refreshes the window and the next frame is right.
    const float w = content_width(*width);
    if (learn_panel) learn_panel->set_available_width(w, cx);
    const std::vector<std::filesystem::path> recent = upkeep(opener->recent_files(cx), cx);
    const auto weak = cx.weak_entity();
    // Holds references to opener, recent and scroll, so it may be used only during this render and
    // must not be captured by listeners.
    const PageInputs inputs{*opener, w, recent, scroll};

    // The navigation column.
    const auto nav_item = [&](StartPage index, StartText label, const char* icon,
                              std::optional<std::size_t> badge) {
        // No item is marked as current during a search, since the results belong to no page.
        // Listeners capture the weak handle and the page value, nothing from this frame.
        const std::string shown = text(label);
        return start_nav_item(
            "nav-" + shown, shown, icon, badge, page == index && !searching,
            listener<pui::ClickEvent>(
                weak, [index](StartScreen& s, const pui::ClickEvent&, pui::Window& win,
                              pui::Context<StartScreen>& sc) { s.set_page(index, win, sc); }),
            window, cx);
    };
    const base::AppIdentity& identity = base::app_identity();
    pui::AnyElement logo = opener->uses_brand_logo()
                               ? pui::AnyElement(ui::logo::BrandLogo{40})
                               : icon_tile(40, opener->colour(), opener->icon(), 20, cx);
    pui::Div nav =
        pui::div()
            .w(pui::px(kNavigationWidth))
            .flex_shrink_0()
            .h_full()
            .flex_col()
            .py(16)
            .px(12)
            .gap(2)
            .bg(kit::Theme::global(cx).colour(kit::ThemeKey::SidebarBackground))
            .border_r(1)
            .border_color(c.border)
            .child(pui::div()
                       .flex_row()
                       .items_center()
                       .gap(12)
                       .px(8)
                       .pt(4)
                       .pb(20)
                       .child(std::move(logo))
                       .child(pui::div()
                                  .flex_col()
                                  .min_w(pui::px(0))
                                  .child(ui::apply_type_style(pui::div(), kAppName)
                                             .truncate()
                                             .text_color(c.text)
                                             .child(std::string(identity.display_name)))
                                  .child(ui::apply_type_style(pui::div(), kVersion)
                                             .text_color(c.text_secondary)
                                             .child(ui::fill_placeholders(
                                                 start_texts(StartText::version_line),
                                                 {{"version", base::kAppVersion}})))))
            .child(nav_item(StartPage::Home, StartText::nav_home, "icons/house.svg", std::nullopt));
    // Templates, Samples and Learn are offered only when they have content; Home is always there.
    if (!opener->templates().empty())
        nav = std::move(nav).child(nav_item(StartPage::Templates, StartText::nav_templates,
                                            "icons/layout-template.svg", std::nullopt));
    if (const std::size_t samples = opener->samples().size(); samples > 0)
        nav = std::move(nav).child(
            nav_item(StartPage::Samples, StartText::nav_samples, "icons/package.svg", samples));
    if (learn_panel && learn_panel->has_guides(cx))
        nav = std::move(nav).child(nav_item(StartPage::Learn, StartText::nav_learn,
                                            "icons/graduation-cap.svg", std::nullopt));
    // The growing spacer pushes Settings to the bottom. That item opens a window instead of a
    // page, so it has neither a badge nor a current state.
    nav = std::move(nav)
              .child(pui::div().flex_grow())
              .child(start_nav_item(
                  "nav-settings", text(StartText::nav_settings), "icons/settings.svg", std::nullopt,
                  std::nullopt,
                  [](const pui::ClickEvent&, pui::Window&, pui::App& a) {
                      settings::open_settings_window(a);
                  },
                  window, cx));

    // The header.
    std::optional<pui::AnyElement> header;
    // The search field lives in this header, so it must be drawn for any search, whatever the
    // page; otherwise the field would vanish while in use.
    if (searching || page == StartPage::Home) {
        const std::string subtitle = opener->home_subtitle().value_or(ui::fill_placeholders(
            start_texts(StartText::home_subtitle), {{"app", identity.display_name}}));
        header = pui::div()
                     .flex_row()
                     .flex_wrap()
                     .items_end()
                     .justify_between()
                     .gap(24)
                     .mb(4)
                     .child(pui::div()
                                .flex_col()
                                .flex_grow()
                                .min_w(pui::px(260))
                                .gap(6)
                                .child(ui::apply_type_style(pui::div(), kHomeTitle)
                                           .text_color(c.text)
                                           .child(text(StartText::home_title)))
                                .child(ui::apply_type_style(pui::div(), kHomeSubtitle)
                                           .text_color(c.text_secondary)
                                           .child(subtitle)))
                     // At least 340 wide where the content is, wider where the placeholder
                     // needs it to show whole.
                     .child(pui::div()
                                .min_w(pui::px(std::min(340.f, w)))
                                .max_w(pui::relative(1))
                                .relative_position()
                                .child(search_field(
                                    search_input, text(search_placeholder),
                                    cx.read(search_input).text().empty(),
                                    pui::AnyElement(ui::components::kbd::Kbd{
                                        ui::keystroke_text("secondary-k"), std::nullopt}),
                                    window, cx))
                                .child(ui::components::tour::tour_anchor("start-search", scroll)));
    } else if (page == StartPage::Templates) {
        header = start_page_header(text(StartText::templates_title),
                                   text(StartText::templates_subtitle), std::nullopt, cx);
    } else if (page == StartPage::Samples) {
        header = start_page_header(text(StartText::samples_title),
                                   text(StartText::samples_subtitle), std::nullopt, cx);
    } else if (learn_panel && !learn_panel->shows_article(cx)) {
        // Reached only while no article is shown. An open article leaves header empty and starts
        // the column itself.
        const auto learn_input = learn_panel->search_input();
        header = start_page_header(
            ui::fill_placeholders(start_texts(StartText::learn_title),
                                  {{"app", identity.display_name}}),
            text(StartText::learn_subtitle),
            pui::div()
                .w(pui::px(300))
                .max_w(pui::relative(1))
                .child(search_field(learn_input, text(StartText::learn_search_placeholder),
                                    cx.read(learn_input).text().empty(), std::nullopt, window, cx)),
            cx);
    }

    // The body.
    pui::AnyElement body;
    // Search is tested first, in the same order as for the header, so the two parts always match.
    if (searching) {
        // Project sizes and templates are searched as one group, sizes first. The recent files
        // passed along have been through upkeep(), so missing ones aren't offered.
        std::vector<StartEntry> templates = opener->new_project_sizes();
        for (StartEntry& entry : opener->templates()) templates.push_back(std::move(entry));
        body = search_results(search, {opener->goals(), std::move(templates), recent}, window, cx);
    } else if (page == StartPage::Home) {
        body = home_page(*this, inputs, window, cx);
    } else if (page == StartPage::Templates) {
        body = templates_page(inputs, window, cx);
    } else if (page == StartPage::Samples) {
        body = samples_page(*this, inputs, window, cx);
    } else if (learn_panel) {
        body = pui::div().mt(24).child(learn_panel->render(window, cx));
    } else {
        // Learn can still be the chosen page after its panel was detached; the body is then empty.
        body = pui::div();
    }

    // The limit of 1080 and the side padding of 40 are the figures content_width() assumes. Change
    // them together, or grids will be computed for a width they don't get.
    pui::Div content = pui::div().flex_col().w_full().max_w(pui::px(1080)).pt(36).px(40).pb(40);
    if (header) content = std::move(content).child(std::move(*header));
    content = std::move(content).child(std::move(body));

    // The root tracks focus_handle, so the key listener works even when no field is focused. The
    // order of children matters: later ones lie over earlier ones.
    pui::Div root =
        pui::div()
            .id("start-screen")
            .track_focus(focus_handle)
            .key_context("StartScreen")
            .size_full()
            .flex_row()
            .bg(c.background)
            .text_color(c.text)
            .on_key_down(listener<pui::KeyDownEvent>(
                weak, [](StartScreen& s, const pui::KeyDownEvent& e, pui::Window& win,
                         pui::Context<StartScreen>& sc) { s.on_key_down(e, win, sc); }))
            .on_drop<pui::ExternalPaths>(
                [](const pui::ExternalPaths& dropped, pui::Window& win, pui::App& a) {
                    open_files_via_app_hooks(dropped.paths, win, a);
                })
            .child(width_probe(width))
            .child(std::move(nav))
            .child(pui::div()
                       .id("start-main")
                       .flex_grow()
                       .min_w(pui::px(0))
                       .h_full()
                       .flex_col()
                       .items_center()
                       .overflow_y_scroll()
                       .track_scroll(scroll)
                       .child(std::move(content)))
            // Above the columns, so that the border of a file drag shows over them.
            .child(pui::div()
                       .id("drop-border")
                       .absolute()
                       .inset_0()
                       .drag_over<pui::ExternalPaths>([highlight = c.highlight](pui::Style s) {
                           // Set only while files are dragged over the window. The layer is
                           // positioned absolutely, so the border doesn't shift the columns.
                           s.border_widths = pui::Edges<float>::all(2);
                           s.border_color = highlight;
                           return s;
                       }));

    const bool due = welcome_due(*opener, cx);
    if (due) {
        // The handle is keyed by the id of the selected card, so later renders get the same one
        // for the same choice.
        const pui::FocusHandle card =
            window.keyed_focus_handle(welcome_card_id(welcome_choice)).tab_stop(true);
        const auto focused = window.focused();
        // Takes focus when the sheet first appears, when nothing has focus, or when it fell back
        // to the root behind the sheet. Otherwise focus stays put, so tabbing to another control
        // in the sheet survives a redraw. The empty check must come before the dereference.
        if (!welcome_was_due_ || !focused || *focused == focus_handle) window.focus(card);
        WelcomeProps props{
            std::string(identity.display_name),
            opener->tagline(),
            pui::make_shared_fn<void(std::uint8_t, pui::Window&, pui::App&)>(
                [weak](std::uint8_t choice, pui::Window&, pui::App& a) {
                    (void)weak.update(a, [choice](StartScreen& s, pui::Context<StartScreen>& sc) {
                        // Only remembers the selection; nothing is stored in the preferences until
                        // finish_welcome().
                        s.welcome_choice = choice;
                        sc.notify();
                    });
                }),
            pui::make_shared_fn<void(bool, pui::Window&, pui::App&)>(
                [weak](bool started, pui::Window& win, pui::App& a) {
                    (void)weak.update(a, [&](StartScreen& s, pui::Context<StartScreen>& sc) {
                        s.finish_welcome(started, win, sc);
                    });
                }),
            opener->colour(),
            opener->icon(),
            welcome_choice};
        root = std::move(root).child(render_welcome_sheet(std::move(props), window, cx));
    }
    // Updated after the focus test above, which needs the previous render's value to notice that
    // the sheet has just appeared.
    welcome_was_due_ = due;
    // Added last, so that the tour lies over the columns and the sheet.
    return std::move(root).child(tour);
}

}  // namespace shell::home::view
