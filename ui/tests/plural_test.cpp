/*
 * Checks three steps behind a counted message: choosing a plural form by language and count,
 * putting the count into the chosen text, and replacing named placeholders. The language is an
 * argument of the first two, so no test here sets or depends on the current interface language.
 */
#include "ui/i18n/plural.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

using enum UiLanguage;

struct FormCase {
    UiLanguage language;
    std::vector<std::uint32_t> counts;
    // Counted from 1, while plural_form counts from 0, hence the + 1 in the check: sk with 3 gives
    // index 1, form 2.
    std::size_t form;  // 1, 2 or 3
};

TEST(PluralForm, ChoosesTheLanguagesForm) {
    // Languages with two forms go from 1 straight to 3. Slovak judges the whole number, so 22 is
    // form 3 although 2 is form 2; Romanian looks at the last two digits, so 119 (19) is form 2
    // and 120 (20) form 3.
    const FormCase cases[] = {
        {en, {1}, 1},
        {en, {0, 2, 5, 21}, 3},
        {de, {1}, 1},
        {de, {0, 2}, 3},
        {es, {1}, 1},
        {es, {0, 7}, 3},
        {hu, {1}, 1},
        {hu, {0, 3}, 3},
        {fr, {0, 1}, 1},
        {fr, {2, 100}, 3},
        {sk, {1}, 1},
        {sk, {2, 3, 4}, 2},
        {sk, {0, 5, 22, 101}, 3},
        {ro, {1}, 1},
        {ro, {0, 2, 19, 101, 119}, 2},
        {ro, {20, 100, 120, 1000000}, 3},
    };
    for (const FormCase& c : cases) {
        for (std::uint32_t n : c.counts) {
            EXPECT_EQ(plural_form(c.language, n) + 1, c.form)
                << language_code(c.language) << " " << n;
        }
    }
}

TEST(PluralText, FillsTheCountAsPlainDigits) {
    const PluralForms ro_files{"{n} fișier importat", "{n} fișiere importate",
                               "{n} de fișiere importate"};
    EXPECT_EQ(plural_text(ro_files, 20, ro), "20 de fișiere importate");
    EXPECT_EQ(plural_text(ro_files, 0, ro), "0 fișiere importate");
    EXPECT_EQ(plural_text(ro_files, 1000000, ro), "1000000 de fișiere importate");
    // English skips the middle form, so that text repeats the last.
    const PluralForms en_clips{"Delete {n} clip", "Delete {n} clips", "Delete {n} clips"};
    EXPECT_EQ(plural_text(en_clips, 0, en), "Delete 0 clips");
    EXPECT_EQ(plural_text(en_clips, 1, en), "Delete 1 clip");
    // The largest 32-bit count must not turn negative or gain separators.
    EXPECT_EQ(plural_text(en_clips, 4294967295u, en), "Delete 4294967295 clips");
}

TEST(FillPlaceholders, ReplacesEachNamedPair) {
    EXPECT_EQ(fill_placeholders("Also called: {name}", {{"name", "Sepia"}}), "Also called: Sepia");
    EXPECT_EQ(fill_placeholders("Also called: {name}", {}), "Also called: {name}");
    EXPECT_EQ(fill_placeholders("{a} and {a}", {{"a", "1"}}), "1 and 1");
    EXPECT_EQ(fill_placeholders("{a}{b}", {{"b", "x"}}), "{a}x");
    EXPECT_EQ(fill_placeholders("{name}", {{"other", "x"}}), "{name}");
    EXPECT_EQ(fill_placeholders("{app} closed before {name} was saved.",
                                {{"name", "Trip"}, {"app", "Lumora"}}),
              "Lumora closed before Trip was saved.");
    // Later pairs work on what earlier values brought in; a value is not scanned again by its own
    // pair.
    EXPECT_EQ(fill_placeholders("{a}", {{"a", "{b}{a}"}, {"b", "2"}}), "2{a}");
    // Only the inner {a} is a placeholder; the outer braces stay as text.
    EXPECT_EQ(fill_placeholders("{{a}}", {{"a", "x"}}), "{x}");
    EXPECT_EQ(fill_placeholders("{aa}", {{"a", "x"}}), "{aa}");
}

}  // namespace
}  // namespace ui
