/*
 * Renders a fixed page of title bars and tab rows in offscreen test windows and saves it as eight
 * PNG files: two appearances, two states and two scales. chrome_shots builds a new app and window
 * for each appearance and state, brings the page into that state, then draws it at both scales.
 * The page keeps its selected tabs in shared indices, which the tab callbacks write and the next
 * render reads. Themes, appearance and menus are set before the window opens, so the first render
 * already uses them. The result is 0, or 1 as soon as one picture can't be written.
 */
#pragma once
// The window chrome page of the UI gallery: the editor's title bar (menu strip, document title,
// trailing controls), a settings-style bar with the compact menu and a centred title, and panel
// tab rows wide, narrow (folded into "More") and with the menu open, drawn offscreen in light
// and dark at 1x and 2x.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/assets.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/init.hpp"
#include "platform/kit/menus.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "ui/chrome/doc_title.hpp"
#include "ui/chrome/title_bar.hpp"
#include "ui/theme/app_assets.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/overrides.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/panel_tabs.hpp"
#include "widget_gallery.hpp"

namespace chrome_gallery {

namespace pui = platform::ui;
namespace kit = platform::kit;

// The selections sit behind shared pointers because the tab rows are rebuilt on each render, while
// their callbacks need a place to write that outlives a single row. A copy of the page shares its
// selections with the source.
struct ChromePage {
    std::shared_ptr<std::size_t> left_tab = std::make_shared<std::size_t>(0);
    std::shared_ptr<std::size_t> right_tab = std::make_shared<std::size_t>(3);

    // The row receives the selected index by value, so a change shows only once the page renders
    // again.
    ui::components::tabs::PanelTabs tabs(const char* id, std::shared_ptr<std::size_t> selected) {
        return {{"Media", "Transitions", "Effects", "Titles", "Captions"},
                {std::nullopt, std::string("Transitions between clips")},
                id,
                *selected,
                pui::make_shared_fn<void(std::size_t, pui::Window&, pui::App&)>(
                    [selected](std::size_t i, pui::Window& w, pui::App&) {
                        *selected = i;
                        // Without this refresh the new index would be stored but the window would
                        // not be asked to redraw.
                        w.refresh();
                    })};
    }

    pui::AnyElement render(pui::Window&, pui::Context<ChromePage>& cx) {
        const ui::ThemeColours& c = ui::theme_colours(cx);
        ui::chrome::TitleBar editor;
        editor.menu_strip = ui::chrome::MenuStrip{};
        editor.leading.push_back(ui::chrome::DocTitle{"Holiday in the mountains", std::string("Edited"),
                                                      ui::chrome::editor_title_colour,
                                                      ui::chrome::editor_title_icon});
        editor.fixed_center = true;
        // Each icon name also serves as the tooltip and as the end of the button's id, for example
        // "bar-undo-2", so a repeated icon would repeat an id.
        for (const char* icon : {"undo-2", "redo-2", "download"})
            editor.trailing.push_back({ui::widgets::IconButton(std::string("bar-") + icon, icon).tooltip(icon),
                                       std::nullopt});
        ui::chrome::TitleBar settings;
        settings.menu_strip = ui::chrome::MenuStrip{true};
        settings.center = pui::div().text_color(c.text).font_weight(600).child("Settings");
        // The two rows have the same five labels and differ in width: 420 and 240 pixels, together
        // well under the 900 of the window. The narrow one is the row whose menu chrome_shots
        // opens.
        return pui::div()
            .size_full()
            .flex_col()
            .gap(16)
            .bg(c.background)
            .child(std::move(editor))
            .child(std::move(settings))
            .child(pui::div().flex_row().gap(24).px(16).child(
                       pui::div().w(pui::px(420)).child(tabs("wide-tabs", left_tab)))
                       .child(pui::div().w(pui::px(240)).child(tabs("right-tabs", right_tab))));
    }
};

// The menus have titles but no items, which is enough to draw the strip.
inline std::vector<kit::Menu> sample_menus() {
    std::vector<kit::Menu> menus;
    for (const char* title : {"File", "Edit", "Clip", "Sequence", "View", "Help"}) menus.push_back({title, {}});
    return menus;
}

inline int chrome_shots(const std::filesystem::path& folder) {
    using namespace std::chrono_literals;
    std::filesystem::create_directories(folder);
    for (ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
        const std::string theme = appearance == ui::Appearance::Dark ? "dark" : "light";
        for (const std::string shot : {"rest", "more-open"}) {
            // A new app for each shot keeps an opened menu or a changed appearance from carrying
            // over into the next picture.
            pui::TestApp test{0, std::make_unique<ui::AppAssets>(kit::asset_source())};
            kit::init(test.app());
            // A theme failure is only reported and the shots go on, unlike a failed picture, which
            // ends the run.
            if (auto installed = ui::install_program_themes(test.app()); !installed)
                std::fprintf(stderr, "themes: %s\n", installed.error().c_str());
            ui::set_appearance(appearance, test.app());
            kit::set_menus(test.app(), sample_menus());
            pui::WindowOptions options;
            options.size = {900, 300};
            pui::TestWindow w = pui::open_test_window<kit::Root>(test, options, [](pui::Window&, pui::App& a) {
                auto page = a.new_entity<ChromePage>([](pui::Context<ChromePage>&) { return ChromePage{}; });
                return kit::Root::create(pui::AnyView(page), a);
            });
            w.settle();
            if (shot == "more-open") {
                // The name looked up begins with the "right-tabs" id given in ChromePage::render,
                // so the two must change together. The window is settled first because the lookup
                // reads its dump.
                w.simulate_click(widget_gallery::Offscreen::find(w.dump(), "right-tabs-more/more"));
                w.settle();
                // Moves the test clock on instead of waiting, so that time-driven changes started
                // by the click can progress before the picture is taken.
                test.advance_clock(200ms);
            }
            test.run_until_parked();
            // Both scales are drawn from the same window and state; the refresh and settle after
            // set_scale let the page be drawn anew before it is saved.
            for (float scale : {1.f, 2.f}) {
                w.set_scale(scale);
                w.window().refresh();
                w.settle();
                const auto path = folder / ("chrome-" + shot + "-" + theme + (scale == 2 ? "@2x" : "") + ".png");
                if (auto written = pui::render_png(w.window(), path, scale); !written) {
                    std::fprintf(stderr, "%s: %s\n", path.c_str(), written.error().c_str());
                    return 1;
                }
                std::printf("%s\n", path.c_str());
            }
        }
    }
    return 0;
}

}  // namespace chrome_gallery
