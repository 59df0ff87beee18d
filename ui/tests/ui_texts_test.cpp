/*
 * Checks the two text catalogues as a whole, then single lookups in them. Lookups without a
 * language read one process-wide setting, so each set_ui_language call must come before the
 * expectations that rely on it.
 */
#include "ui/i18n/ui_texts.hpp"

#include <gtest/gtest.h>

#include "ui/testing/catalog_check.hpp"

namespace ui {
namespace {

TEST(UiTexts, CatalogsAreComplete) {
    EXPECT_TRUE(testing::catalog_is_complete(common_texts.data()));
    EXPECT_TRUE(testing::catalog_is_complete(ui_texts.data()));
}

// The common words and the components' texts (tours, tooltips, window controls) can all show in
// one window.
TEST(UiTexts, NoTwoMessagesReadAlike) {
    const testing::CatalogScreen common[] = {testing::every_message("any window", common_texts.data())};
    EXPECT_TRUE(testing::screens_read_apart(common_texts.data(), common));
    const testing::CatalogScreen components[] = {
        testing::every_message("any window", ui_texts.data())};
    EXPECT_TRUE(testing::screens_read_apart(ui_texts.data(), components));
}

TEST(UiTexts, LookupFollowsTheCurrentLanguage) {
    set_ui_language(UiLanguage::ro);
    EXPECT_EQ(common_texts(CommonText::cancel), "Anulare");
    EXPECT_EQ(ui_texts(UiText::more), "Mai multe");
    set_ui_language(UiLanguage::hu);
    // The lookup returns the text with its placeholders still in it; the caller fills them.
    EXPECT_EQ(
        fill_placeholders(ui_texts(UiText::tour_step_counter), {{"current", "2"}, {"total", "5"}}),
        "Lépés: 2/5");
    // Also leaves English as the current language when the test ends.
    set_ui_language(UiLanguage::en);
    EXPECT_EQ(common_texts(CommonText::cancel), "Cancel");
    // A language passed to text() wins over the current one, English here.
    EXPECT_EQ(ui_texts.text(UiText::also_called, UiLanguage::fr), "Aussi appelé : {name}");
    // 13 leaves remainder 6, which selects Romanian, not the current English.
    EXPECT_EQ(ui_texts.text(UiText::more, UiLanguage{13}), "Mai multe");  // 13 modulo 7
}

}  // namespace
}  // namespace ui
