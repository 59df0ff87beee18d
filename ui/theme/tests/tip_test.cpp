/*
 * Checks the tooltip card, the key cap and the setting that shows guides, by drawing each in a
 * test window and reading the scene back. A tip is itself the root view of its window, so the
 * first quad in the scene is the card, and the text runs are its lines in drawing order. Expected
 * widths are measured with the same window's text system, which keeps them independent of the
 * font's exact metrics. Colours are compared with the built-in set for the chosen appearance.
 */
#include "ui/theme/tip.hpp"

#include <gtest/gtest.h>

#include "platform/kit/assets.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/kbd.hpp"
#include "ui/theme/text_width.hpp"

namespace ui::components::tooltip {
namespace {

namespace pui = platform::ui;

struct Shown {
    pui::TestApp test{0, platform::kit::asset_source()};
    std::optional<pui::TestWindow> window;
    explicit Shown(Tip tip, bool dark = false) {
        platform::kit::init(test.app());
        // Chosen before the window opens, so the first frame already uses the dark set.
        if (dark) set_appearance(Appearance::Dark, test.app());
        pui::WindowOptions options;
        options.size = {400, 200};
        window.emplace(pui::open_test_window<Tip>(test, options, [&](pui::Window&, pui::App& a) {
            return a.new_entity<Tip>([&](pui::Context<Tip>&) { return tip; });
        }));
        window->settle();
    }
    // Relies on the card's background being drawn before any other quad, such as one behind a key.
    float card_width() const { return window->scene().all<pui::Quad>().front()->bounds.size.width; }
    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        for (const pui::GlyphRun* run : window->scene().all<pui::GlyphRun>()) texts.push_back(run->line.text);
        return texts;
    }
    float measure(const std::string& text, float size, float weight) {
        return measure_text_width(text, window->window(), size, weight, 0);
    }
};

TEST(Tip, TheCardIsAsWideAsItsWidestLineAndAtMost300) {
    {
        Shown s(Tip{"Razor", {}, {}, {}});
        // The card adds 22 px in all to the width of its widest line; the title is measured at
        // size 13 and weight 600.
        EXPECT_EQ(s.card_width(), s.measure("Razor", 13, 600) + 22);
        EXPECT_EQ(s.lines(), std::vector<std::string>{"Razor"});
    }
    {
        Shown s(Tip{"Razor", {}, "b", {}});
        // A key adds a fixed 60 px to the title's line, whatever the key's own width, and is shown
        // in upper case.
        EXPECT_EQ(s.card_width(), s.measure("Razor", 13, 600) + 60 + 22);
        EXPECT_EQ(s.lines(), (std::vector<std::string>{"Razor", "B"}));
    }
    {
        const std::string description = "Cuts every clip under the playhead in two";
        Shown s(Tip{"Razor", description, {}, "Blade"});
        // Here the description is the widest line, so it sets the width, measured in its own
        // smaller and lighter style.
        EXPECT_EQ(s.card_width(), s.measure(description, 12, 400) + 22);
        EXPECT_EQ(s.lines(), (std::vector<std::string>{"Razor", description, "Also called: Blade"}));
    }
    {
        const std::string long_title =
            "A title far longer than any card may grow, so that it wraps inside the card";
        Shown s(Tip{long_title, {}, {}, {}});
        EXPECT_EQ(s.card_width(), 300);
        EXPECT_GT(s.lines().size(), 1u);
        // Wrapped lines must fit inside the card: 300 - 22 = 278.
        for (const pui::GlyphRun* run : s.window->scene().all<pui::GlyphRun>())
            EXPECT_LE(run->line.width, 278);
    }
}

TEST(Tip, ShadowsFollowTheColourSet) {
    // Each set has a soft shadow that is offset downwards and a faint one without offset. The
    // faint one is white on the dark set and black on the light set, so that the card's edge
    // stands out from its ground.
    const struct {
        bool dark;
        std::vector<pui::BoxShadow> shadows;
    } cases[] = {
        {true, {{pui::hsla(0, 0, 0, 0.5f), {0, 6}, 20, 0}, {pui::hsla(0, 0, 1, 0.08f), {0, 0}, 0, 1}}},
        {false, {{pui::hsla(0, 0, 0, 0.1f), {0, 4}, 16, 0}, {pui::hsla(0, 0, 0, 0.06f), {0, 0}, 0, 1}}},
    };
    for (const auto& c : cases) {
        Shown s(Tip{"Razor", {}, {}, {}}, c.dark);
        // Collected in drawing order, so the comparison also fixes which shadow comes first.
        std::vector<pui::BoxShadow> drawn;
        for (const pui::Shadow* shadow : s.window->scene().all<pui::Shadow>()) drawn.push_back(shadow->shadow);
        EXPECT_EQ(drawn, c.shadows) << c.dark;
        EXPECT_EQ(s.window->scene().all<pui::Quad>().front()->background.solid,
                  (c.dark ? dark_theme_colours() : light_theme_colours()).surface);
    }
}

TEST(Tip, AnotherNameIsShownInTheCurrentLanguage) {
    // Indexed by the language's number, so the order here has to follow the language numbering,
    // with English first.
    const char* lines[] = {"Also called: Blade", "Auch genannt: Blade", "Aussi appelé : Blade",
                           "También llamado: Blade", "Más néven: Blade", "Nazýva sa aj: Blade",
                           "Numit și: Blade"};
    for (std::uint8_t language = 0; language < 7; ++language) {
        set_ui_language(language);
        Shown s(Tip{"Razor", {}, {}, "Blade"});
        ASSERT_EQ(s.lines().size(), 2u);
        EXPECT_EQ(s.lines()[1], lines[language]);
    }
    // The language is not tied to a test app and outlives each window, so it is set back to
    // English for the tests that follow.
    set_ui_language(UiLanguage::en);
}

// Draws two caps side by side, the first without a tint and the second with one, once in each
// appearance.
TEST(Kbd, TakesTheThemeOrItsTint) {
    struct Caps {
        pui::AnyElement render(pui::Window&, pui::Context<Caps>&) {
            return pui::div()
                .flex_row()
                .child(kbd::Kbd{"Ctrl+W", std::nullopt})
                .child(kbd::Kbd{"Esc", pui::hsla(0.6f, 0.8f, 0.5f, 0.9f)});
        }
    };
    for (bool dark : {false, true}) {
        pui::TestApp test{0, platform::kit::asset_source()};
        platform::kit::init(test.app());
        set_appearance(dark ? Appearance::Dark : Appearance::Light, test.app());
        pui::WindowOptions options;
        options.size = {200, 40};
        pui::TestWindow window = pui::open_test_window<Caps>(test, options, [](pui::Window&, pui::App& a) {
            return a.new_entity<Caps>([](pui::Context<Caps>&) { return Caps{}; });
        });
        window.settle();
        const ThemeColours& c = dark ? dark_theme_colours() : light_theme_colours();
        auto quads = window.scene().all<pui::Quad>();
        auto runs = window.scene().all<pui::GlyphRun>();
        // One quad and one text run per cap, in child order, so index 0 is the cap without a tint
        // and index 1 the tinted one.
        ASSERT_EQ(quads.size(), 2u);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(quads[0]->background.solid, c.sunken_fill);
        EXPECT_EQ(runs[0]->style.color, c.text_secondary);
        EXPECT_EQ(runs[0]->line.text, "Ctrl+W");
        EXPECT_EQ(quads[0]->bounds.size.height, 18);
        EXPECT_EQ(runs[0]->style.size, 12);
        EXPECT_EQ(runs[0]->style.weight, 500);
        EXPECT_EQ(runs[0]->style.line_height, 18);
        // The background keeps the tint's colour with a fifth of its alpha, 0.9 * 0.2 = 0.18,
        // while the text takes the tint unchanged. Neither depends on the appearance.
        EXPECT_EQ(quads[1]->background.solid, pui::hsla(0.6f, 0.8f, 0.5f, 0.9f * 0.2f));
        EXPECT_EQ(runs[1]->style.color, pui::hsla(0.6f, 0.8f, 0.5f, 0.9f));
    }
}

TEST(ShowGuides, AbsentIsOffAndSettingItsValueDrawsNothing) {
    struct Blank {
        pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div(); }
    };
    pui::TestApp test;
    pui::WindowOptions options;
    options.size = {100, 40};
    pui::TestWindow window = pui::open_test_window<Blank>(test, options, [](pui::Window&, pui::App& a) {
        return a.new_entity<Blank>([](pui::Context<Blank>&) { return Blank{}; });
    });
    window.settle();
    // Read before anything has set it, so this covers the absent setting.
    EXPECT_FALSE(show_guides_enabled(test.app()));
    set_show_guides(true, test.app());
    EXPECT_TRUE(show_guides_enabled(test.app()));
    EXPECT_TRUE(window.frame_requested());
    // Draws the pending frame first; otherwise the check after the second call would still see the
    // request made by the first.
    window.settle();
    set_show_guides(true, test.app());
    EXPECT_FALSE(window.frame_requested());
    set_show_guides(false, test.app());
    EXPECT_FALSE(show_guides_enabled(test.app()));
    EXPECT_TRUE(window.frame_requested());
}

}  // namespace
}  // namespace ui::components::tooltip
