/*
 * Checks the case mappings of single scalar values against a table and those of whole texts
 * against literals. The two are then tied together: on random text, to_upper must give what
 * append_uppercase gives scalar by scalar.
 */
#include "base/case_mapping.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/utf8.hpp"

namespace base {
namespace {

TEST(CaseMapping, UppercaseOfOneScalarValueIsTheFullRootMapping) {
    const struct {
        char32_t c;
        const char* upper;
    } cases[] = {
        {U'a', "A"},
        {U'z', "Z"},
        {U'1', "1"},
        {U'i', "I"},
        {U'\u00b5', "\u039c"},
        {U'\u00df', "SS"},
        {U'\u00e0', "\u00c0"},
        {U'\u00f7', "\u00f7"},
        {U'\u00ff', "\u0178"},
        {U'\u0131', "I"},
        {U'\u0130', "\u0130"},
        {U'\u0149', "\u02bcN"},
        {U'\u0390', "\u0399\u0308\u0301"},
        {U'\ufb03', "FFI"},
        {U'\U0001F600', "\U0001F600"},
        {U'\U00010428', "\U00010400"},
        {char32_t{0xD800}, "\ufffd"},
        {char32_t{0x110000}, "\ufffd"},
    };
    for (const auto& c : cases) {
        // The text already there shows that the mapping is appended and replaces nothing.
        std::string out = "x";
        append_uppercase(out, c.c);
        EXPECT_EQ(out, std::string("x") + c.upper) << std::hex << std::uint32_t(c.c);
    }
}

TEST(CaseMapping, TextMappingIsTheMappingOfEachScalarValueWhereNoContextApplies) {
    EXPECT_EQ(to_upper("straße"), "STRASSE");
    EXPECT_EQ(to_lower("ÜBER Ǆ"), "über ǆ");
    EXPECT_EQ(to_lower("\u0130"), "i\u0307");
    // Uppercase has no context rules in the root locale, so mapping scalar by scalar and the
    // whole text agree on random text.
    std::mt19937 random(7);
    // Covers planes 0 to 2, which include unassigned code points as well as letters.
    std::uniform_int_distribution<std::uint32_t> scalar(0, 0x2FFFF);
    for (int round = 0; round < 200; ++round) {
        std::string text, by_scalar;
        for (int i = 0; i < 12; ++i) {
            char32_t c = scalar(random);
            // Surrogates are no scalar values and have no UTF-8 form, so a letter takes their
            // place in both strings.
            if (c >= 0xD800 && c <= 0xDFFF) c = U'a';
            append_utf8(text, c);
            append_uppercase(by_scalar, c);
        }
        EXPECT_EQ(to_upper(text), by_scalar) << quote_text(text);
    }
}

}  // namespace
}  // namespace base
