#pragma once
// The learn panel's tests: the thirteen guides built from the application's learn texts as
// the editor builds them, offered by the start screen's fake document application, and a
// window showing the panel alone at a width.

#include <array>
#include <memory>

#include "shell/home/start_screen.hpp"
#include "shell/learn/learn_panel.hpp"
#include "start_harness.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/colours.hpp"

namespace shell::learn::testing {

namespace pui = platform::ui;
namespace wt = ui::widgets::testing;
using home::testing::StartHarness;

// The guides in catalogue order: per guide the title, summary, paragraph, steps and tip rows
// follow one another in the application's catalogue.
inline std::vector<LearnGuide> catalogue_guides() {
    struct Row {
        const char* id;
        std::optional<ui::AppText> section;
        std::size_t steps;
    };
    using ui::AppText;
    const std::array<Row, 13> rows{{
        {"start", std::nullopt, 5},
        {"play", std::nullopt, 5},
        {"cut", std::nullopt, 5},
        {"export", std::nullopt, 4},
        {"titles", AppText::learn_group_titles, 5},
        {"captions", AppText::learn_group_titles, 5},
        {"words", AppText::learn_group_titles, 5},
        {"colour", AppText::learn_group_picture, 5},
        {"vertical", AppText::learn_group_picture, 5},
        {"effects", AppText::learn_group_picture, 4},
        {"speed", AppText::learn_group_picture, 4},
        {"music", AppText::learn_group_sound, 5},
        {"volume", AppText::learn_group_sound, 5},
    }};
    std::vector<LearnGuide> guides;
    auto key = static_cast<std::size_t>(AppText::learn_start_title);
    const auto next = [&] { return std::string(ui::app_texts(AppText(key++))); };
    for (const Row& row : rows) {
        LearnGuide guide;
        guide.id = row.id;
        guide.title = next();
        guide.summary = next();
        if (row.section) guide.section = std::string(ui::app_texts(*row.section));
        const std::string paragraph = next();
        Steps steps;
        for (std::size_t s = 0; s < row.steps; ++s) steps.steps.push_back(next());
        guide.blocks = {Paragraph{paragraph}, std::move(steps), Tip{next()}};
        guide.keywords = std::string(row.id) + " guide";
        guides.push_back(std::move(guide));
    }
    return guides;
}

struct LearnHarness {
    home::testing::ScratchHome home;  // learned.json goes here
    StartHarness start;
    std::vector<LearnGuide>* guides = &start.doc->guide_list;
    std::optional<pui::Entity<LearnPanel>> panel;

    explicit LearnHarness(bool dark = false) : start(dark) { *guides = catalogue_guides(); }
    pui::App& app() { return start.app(); }
    LearnPanel& state() { return const_cast<LearnPanel&>(app().read(*panel)); }

    // The panel alone in a column `width` wide, in the side panel's list layout.
    pui::TestWindow open(float width, float height = 900) {
        pui::TestWindow window =
            wt::open_tree(start.widgets, {width + 32, height}, [this](pui::Window& w, pui::App& a) {
                if (!panel) panel = LearnPanel::create(w, a);
                a.update(*panel,
                         [](LearnPanel& p, pui::Context<LearnPanel>&) { p.page_layout = false; });
                // As the editor's side panel holds it.
                return pui::div()
                    .size_full()
                    .p(16)
                    .bg(ui::theme_colours(a).panel)
                    .text_color(ui::theme_colours(a).text)
                    .child(side_panel_element(*panel, a));
            });
        start.settle(window);
        return window;
    }
    // The start screen in a window `width` wide on its Learn page, with the panel.
    pui::TestWindow open_page(float width, float height = 1300) {
        pui::TestWindow window = start.open({width, height});
        app().update(*start.screen,
                     [&](home::view::StartScreen& s, pui::Context<home::view::StartScreen>& cx) {
                         panel = LearnPanel::create(window.window(), cx);
                         s.set_learn_panel(start_screen_panel(*panel, cx), cx);
                         s.page = home::view::StartPage::Learn;
                     });
        start.settle(window);
        return window;
    }
    void search(pui::TestWindow& window, std::string_view text) {
        app().update(state().search_input, [&](platform::kit::TextInputState& input,
                                               pui::Context<platform::kit::TextInputState>& cx) {
            input.set_text(text, cx);
            cx.notify();
        });
        start.settle(window);
    }
    void open_guide(pui::TestWindow& window, const std::string& id) {
        app().update(*panel,
                     [&](LearnPanel& p, pui::Context<LearnPanel>& cx) { p.open_guide(id, cx); });
        start.settle(window);
    }
    void close_guide(pui::TestWindow& window) {
        app().update(*panel,
                     [&](LearnPanel& p, pui::Context<LearnPanel>& cx) { p.close_guide(cx); });
        start.settle(window);
    }
};

}  // namespace shell::learn::testing
