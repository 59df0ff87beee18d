/*
 * Tests the catalog checks on small catalogs built in place, with faults planted at known spots.
 * The expected lines pin down the order of faults as well: messages before plurals, then by index,
 * language and form. The texts of each row run in the order en, de, fr, es, hu, sk, ro.
 */
#include "ui/testing/catalog_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

TEST(ParsePlaceholders, NamesAndKeystrokes) {
    using Names = std::set<std::string>;
    EXPECT_EQ(parse_placeholders("Step {current} of {total}"), (Names{"current", "total"}));
    EXPECT_EQ(parse_placeholders("{n} and {n}"), (Names{"n"}));
    // Whatever stands after "key:" is taken as it is, here a hyphen and a single backslash, which
    // C++ writes as two.
    EXPECT_EQ(parse_placeholders("Press {key:secondary-s}, {key:-} or {key:\\}."),
              (Names{"key:secondary-s", "key:-", "key:\\"}));
    EXPECT_EQ(parse_placeholders("no placeholders"), Names{});
    // Covers unpaired, empty and nested braces, then bad names: an upper-case letter, a space,
    // "key:" with no keystroke, and a leading digit.
    for (const char* bad :
         {"{", "}", "{}", "{a", "a}", "{{a}}", "{a{b}}", "{A}", "{a b}", "{key:}", "{1a}"}) {
        EXPECT_EQ(parse_placeholders(bad), std::nullopt) << bad;
    }
}

// The keys only fill the rows; the checks go by position and do not read them.
enum class Key : std::uint8_t { first, second };

TEST(CatalogFaults, FindsEveryKindOfFault) {
    // Four of the first message's texts are at fault: French is empty, Spanish renames the
    // placeholder, Slovak leaves a brace open and Romanian holds the byte ff, which UTF-8 does not
    // allow. Hungarian repeats "{name}", which is accepted.
    constexpr Message messages[]{
        {Key::first,
         {"Open {name}", "{name} öffnen", "", "Abrir {nombre}", "{name} {name}", "Otvoriť {name",
          "Deschide \xff{name}"}},
        {Key::second, {"Fine", "Gut", "Bien", "Bien", "Jó", "Dobre", "Bine"}},
    };
    // The three English forms lack "{n}" and the third Slovak form is empty, which adds four
    // faults to the four above.
    constexpr PluralMessage plurals[]{
        {Key::first,
         {{{"One file", "Files", "Files"},
           {"{n} Datei", "{n} Dateien", "{n} Dateien"},
           {"{n} fichier", "{n} fichiers", "{n} fichiers"},
           {"{n} archivo", "{n} archivos", "{n} archivos"},
           {"{n} fájl", "{n} fájl", "{n} fájl"},
           {"{n} súbor", "{n} súbory", ""},
           {"{n} fișier", "{n} fișiere", "{n} de fișiere"}}}},
    };
    const auto faults = catalog_faults({"sample", messages, plurals});
    // Has to stop the test on a wrong count, as the lines below index into the list.
    ASSERT_THAT(faults, SizeIs(8));
    EXPECT_THAT(faults[0], HasSubstr("sample message #0 \"Open {name}\" [fr]: empty text"));
    EXPECT_THAT(faults[1], HasSubstr("[es]: placeholders {nombre} instead of {name}"));
    EXPECT_THAT(faults[2], HasSubstr("[sk]: placeholders do not parse"));
    EXPECT_THAT(faults[3], HasSubstr("[ro]: not UTF-8"));
    EXPECT_THAT(faults[4], HasSubstr("plural #0 \"One file\" [en form 1]: placeholders {} "
                                     "instead of {n}"));
    EXPECT_THAT(faults[6], HasSubstr("[en form 3]: placeholders {} instead of {n}"));
    EXPECT_THAT(faults[7], HasSubstr("[sk form 3]: empty text"));
    EXPECT_FALSE(catalog_is_complete({"sample", messages, plurals}));
}

TEST(CatalogFaults, AcceptsAWholeCatalog) {
    constexpr Message messages[]{
        {Key::first,
         {"Hi {name}", "Hallo {name}", "Salut {name}", "Hola {name}", "Szia {name}", "Ahoj {name}",
          "Salut {name}"}},
    };
    // Leaving out the plurals gives a catalog with none, which is no fault.
    EXPECT_THAT(catalog_faults({"fine", messages}), ElementsAre());
    EXPECT_TRUE(catalog_is_complete({"fine", messages}));
}

TEST(SameReading, FindsTwoMessagesOfOneScreenThatReadAlike) {
    enum class Tab : std::uint8_t { titles, captions, caption_row, outside };
    constexpr Message messages[]{
        {Tab::titles, {"Titles", "Titel", "Titres", "Títulos", "Feliratok", "Titulky", "Titluri"}},
        {Tab::captions,
         {"Captions", "Untertitel", "Sous-titres", "Subtítulos", "Feliratok", "titulky",
          "Subtitrări"}},
        // The same word in English may read the same everywhere.
        {Tab::caption_row,
         {"captions", "Untertitel", "Sous-titres", "Subtítulos", "Feliratok", "Titulky",
          "Subtitrări"}},
        {Tab::outside, {"Title", "Titel", "Titre", "Título", "Cím", "Nadpis", "Titlu"}},
    };
    const CatalogData catalog{"sample", messages};
    // The screen ends at message 2, so "Titel" of message 3 is not reported here. Messages 1 and 2
    // read alike in German, French and other languages but are the same word in English, so they
    // are not paired.
    EXPECT_THAT(same_reading_faults(catalog, {"tabs", {{0, 2}}}),
                ElementsAre(HasSubstr("sample screen \"tabs\" [hu]: message #0 \"Titles\" and "
                                      "message #1 \"Captions\" both read \"Feliratok\""),
                            HasSubstr("[hu]: message #0 \"Titles\" and message #2"),
                            // Case does not tell two texts apart.
                            HasSubstr("[sk]: message #0 \"Titles\" and message #1 \"Captions\" "
                                      "both read \"titulky\""),
                            HasSubstr("[sk]: message #0 \"Titles\" and message #2")));
    // Messages of different screens may read alike.
    EXPECT_THAT(same_reading_faults(catalog, {"tabs", {{1, 1}, {3, 3}}}), ElementsAre());
    // Two runs of one screen are compared with each other: messages 0 and 3 are both "Titel" in
    // German, while their other translations differ.
    EXPECT_THAT(same_reading_faults(catalog, {"tab and title", {{0, 0}, {3, 3}}}),
                ElementsAre(HasSubstr("[de]: message #0 \"Titles\" and message #3 \"Title\"")));
}

}  // namespace
}  // namespace ui::testing
