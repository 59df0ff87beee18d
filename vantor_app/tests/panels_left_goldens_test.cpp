// The left panel's pictures against their goldens: the five tabs with a project holding media
// cards (a thumbnail, a used item, a missing one), light and dark, and two at two device pixels
// a point.

#include <gtest/gtest.h>

#include <vector>

#include "golden_picture.hpp"
#include "panel_probe.hpp"
#include "platform/ui/div.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/colours.hpp"
#include "vantor_app/editor/results/effect_previews.hpp"
#include "vantor_app/editor/views/panels/left_panel.hpp"
#include "vantor_app/editor/views/panels/left_panel_model.hpp"

namespace vantor_app::editor::panels {
namespace {

namespace doc = document;
namespace pui = platform::ui;

// A warm gradient as a 96 x 54 thumbnail.
std::shared_ptr<const pui::Image> thumbnail() {
    std::vector<std::uint8_t> bgra(96 * 54 * 4);
    for (std::size_t y = 0; y < 54; ++y)
        for (std::size_t x = 0; x < 96; ++x) {
            // Four bytes to a pixel, in the order blue, green, red, alpha.
            std::uint8_t* p = &bgra[(y * 96 + x) * 4];
            // Blue grows downwards to 60 + 53 * 2 = 166 and green rightwards to 90 + 95 = 185, so
            // neither wraps past 255.
            p[0] = std::uint8_t(60 + y * 2);
            p[1] = std::uint8_t(90 + x);
            p[2] = std::uint8_t(200);
            p[3] = 255;
        }
    return *pui::Image::from_bgra8(96, 54, bgra, false);
}

// Clip 7 uses the builder's own media item, id 100, which gives the used card. The three items
// added after it are used by no clip.
doc::Project media_project() {
    ai::testing::ProjectBuilder b;
    b.add(2, 7, {0, 1}, {8, 1});
    doc::Project project = b.build();
    // The builder's item is kept as the first entry, since clip 7 still refers to it.
    std::vector<doc::Shared<doc::MediaItem>> items{(*project.timeline.media)[0]};
    const std::pair<const char*, doc::MediaKind> more[] = {
        {"Interview with a very long name.mov", doc::MediaKind::Video},
        {"Music.wav", doc::MediaKind::Audio},
        {"Poster.png", doc::MediaKind::Image}};
    // The new items get the ids 101, 102 and 103 in table order, so 101 is the one with the long
    // name. The folder below and the missing mark in the test both refer to it.
    std::uint64_t id = 101;
    for (const auto& [name, kind] : more) {
        doc::MediaItem item;
        item.id = id++;
        item.name = name;
        item.kind = kind;
        // 3725 s is 1 h 2 min 5 s, a length with hours in it. The still image gets it too.
        item.duration = {3725, 1};
        items.push_back(doc::share(std::move(item)));
    }
    project.timeline.media = doc::share_list<doc::MediaItem>(std::move(items));
    project.bins = {{900, "Interviews", {101}}};
    return project;
}

// Six rows in two appearances make twelve pictures; the media tab and the effect previews add four
// more at double scale.
TEST(LeftPanelGoldens, EveryTabLightAndDark) {
    // The effects browser twice: with its icons, and with the previews its job files.
    const struct {
        const char* name;
        std::uint8_t tab;
        bool previews;
    } tabs[] = {{"left-media", left_tab_media, false},
                {"left-titles", left_tab_titles, false},
                {"left-effects", left_tab_effects, false},
                {"left-effects-previews", left_tab_effects, true},
                {"left-transitions", left_tab_transitions, false},
                {"left-history", left_tab_history, false}};
    for (const auto& row : tabs)
        for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
            testing::EditorWindow w(shell::RecentFiles{}, true);
            ui::set_appearance(appearance, w.app());
            // The transitions and history tabs exist only in the advanced mode; in the simple one
            // the panel would go back to the media tab.
            ui::set_advanced_mode(true, w.app());
            w.open(media_project());
            w.run([&](EditorCx& cx) {
                cx.editor.left_panel_tab = row.tab;
                // The plain effects row sets the flag as if the previews had already been asked
                // for, without filing their job, so the icons are what gets drawn. The other row
                // files the job here.
                if (row.previews)
                    request_effect_previews(cx);
                else
                    cx.editor.effect_previews_requested = true;
                OpenDocument& doc = *cx.editor.active_document();
                // Item 100 gets the thumbnail and 101 counts as missing, so the media tab shows
                // both kinds of card next to items with neither.
                doc.thumbnails[100] = thumbnail();
                doc.missing_media = {101};
            });
            // Queued work, the previews' job included, runs to its end before the probe draws;
            // otherwise the picture would depend on timing.
            w.test.run_until_parked();
            testing::PanelProbe probe(w,
                                      [](EditorCx& cx) {
                                          // The panel is drawn alone, so the wrapper gives it the
                                          // theme's background and text colour behind and around
                                          // its own elements.
                                          const ui::ThemeColours& c = ui::theme_colours(cx.app());
                                          return pui::div()
                                              .size_full()
                                              .bg(c.panel)
                                              .text_color(c.text)
                                              .child(render_left_panel(cx))
                                              .into_element();
                                      },
                                      {296, 760});
            const std::string file =
                std::string(row.name) + (appearance == ui::Appearance::Dark ? "-dark" : "-light");
            vantor_app::testing::expect_golden(*probe.window, file);
            // Only the pictures that hold images, the thumbnail or the previews, are compared at
            // scale 2 as well.
            if (row.tab == left_tab_media || row.previews)
                vantor_app::testing::expect_golden(*probe.window, file + "@2x", 2);
        }
}

}  // namespace
}  // namespace vantor_app::editor::panels
