/*
 * Checks the title built for each style name against a table of complete looks, and its sample
 * text in English and German. The table holds what differs between styles, while the loop compares
 * the values that all styles share with constants. The sample text depends on the interface
 * language, which is shared by the whole test program, so each test sets it before asking for a
 * title.
 */
#include <gtest/gtest.h>

#include "ui/i18n/language.hpp"
#include "vantor_app/editor/state/title_templates.hpp"

namespace vantor_app::editor {
namespace {

using document::Rgba;
using document::TextAlign;
using document::TitleMotion;

// One style name and the title fields expected to vary with it; a field that becomes
// style-dependent belongs here instead of among the loop's constants.
struct StyleRow {
    std::string_view style;
    std::string_view text;
    double size;
    bool bold;
    TextAlign align;
    double x, y;
    bool boxed;
    Rgba box;
    TitleMotion enter, exit;
    bool roll;
};

TEST(TitleTemplates, EachStyleHasItsLookAndSampleText) {
    ui::set_ui_language(ui::UiLanguage::en);
    // Also expected in the rows without a box: the box colour is filled in even when boxed is
    // false.
    const Rgba dim{0, 0, 0, 0.6f};
    // The last two rows show the fallback: "Headline" with a capital and the empty name both give
    // the same look as "headline".
    const StyleRow rows[] = {
        {"lower_third", "Name\nRole", 52, true, TextAlign::Left, 0.28, 0.82, true, dim,
         TitleMotion::FromLeft, TitleMotion::Fade, false},
        {"subscribe", "Subscribe", 64, true, TextAlign::Center, 0.5, 0.8, true,
         Rgba{0.88f, 0.2f, 0.17f, 1}, TitleMotion::Zoom, TitleMotion::Fade, false},
        {"credits", "Made by\nYour name\n\nMusic\nArtist", 48, false, TextAlign::Center, 0.5, 0.5,
         false, dim, TitleMotion::None, TitleMotion::None, true},
        {"headline", "Your title", 110, true, TextAlign::Center, 0.5, 0.5, false, dim,
         TitleMotion::Rise, TitleMotion::Fade, false},
        {"Headline", "Your title", 110, true, TextAlign::Center, 0.5, 0.5, false, dim,
         TitleMotion::Rise, TitleMotion::Fade, false},
        {"", "Your title", 110, true, TextAlign::Center, 0.5, 0.5, false, dim, TitleMotion::Rise,
         TitleMotion::Fade, false},
    };
    for (const StyleRow& row : rows) {
        const document::TitleSpec t = title_layer_for_style(row.style);
        EXPECT_EQ(t.text, row.text) << row.style;
        EXPECT_EQ(t.font, "Helvetica Neue");
        EXPECT_EQ(t.size, row.size) << row.style;
        EXPECT_EQ(t.bold, row.bold) << row.style;
        EXPECT_FALSE(t.italic);
        EXPECT_EQ(t.color, (Rgba{1, 1, 1, 1}));
        EXPECT_EQ(t.align, row.align) << row.style;
        EXPECT_EQ(t.tracking, 0);
        EXPECT_EQ(t.x, row.x) << row.style;
        EXPECT_EQ(t.y, row.y) << row.style;
        EXPECT_TRUE(t.shadow);
        EXPECT_EQ(t.outline, 0);
        EXPECT_EQ(t.outline_color, (Rgba{0, 0, 0, 1}));
        EXPECT_EQ(t.boxed, row.boxed) << row.style;
        EXPECT_EQ(t.box_color, row.box) << row.style;
        EXPECT_EQ(t.enter, row.enter) << row.style;
        EXPECT_EQ(t.exit, row.exit) << row.style;
        EXPECT_EQ(t.motion_seconds, 0.5);
        // The title keeps the name it was asked for, even when the look is the fallback:
        // "Headline" is not turned into "headline", and an empty name stays empty.
        EXPECT_EQ(t.template_name, row.style);
        EXPECT_EQ(t.roll, row.roll) << row.style;
    }
}

TEST(TitleTemplates, SampleTextsFollowTheInterfaceLanguage) {
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(title_layer_for_style("lower_third").text, "Name\nFunktion");
    // An unknown name falls back to the headline's sample text, and that is translated too.
    EXPECT_EQ(title_layer_for_style("zzz").text, "Ihr Titel");
    // The setting outlives the test, so English is put back for tests that run later in the same
    // process.
    ui::set_ui_language(ui::UiLanguage::en);
}

}  // namespace
}  // namespace vantor_app::editor
