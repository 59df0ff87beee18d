/*
 * Checks close_hyphenation_patterns on small dictionaries given as whole texts, comparing the
 * whole result, line order included.
 */
#include "hyphenation_patterns.hpp"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(HyphenationPatterns, PrefixesTakeTheValuesOfThePatternsEndingThem) {
    // In the first case "ab" is a prefix of ab1c and ends with b, so it takes b2's value and is
    // added as ab2. In the level case c1ab becomes c1a1b through 1b; ab1, from the level before,
    // adds nothing.
    const struct {
        const char* name;
        const char* dictionary;
        const char* closed;
    } cases[] = {
        {"a prefix ended by another pattern", "ISO8859-1\nab1c\nb2\n",
         "ISO8859-1\nab1c\nb2\nab2\n"},
        {"a pattern ended by another one takes the larger values", "UTF-8\nx1yz\n3z\n",
         "UTF-8\nx1y3z\n3z\n"},
        {"comments, keywords and non-standard patterns stay",
         "UTF-8\n% a1b\nLEFTHYPHENMIN 1\nss1z/s=sz,2,1\n1z\n",
         "UTF-8\n% a1b\nLEFTHYPHENMIN 1\nss1z/s=sz,2,1\n1z\n"},
        {"each level on its own", "UTF-8\nab1\nNEXTLEVEL\n1b\nc1ab\n",
         "UTF-8\nab1\nNEXTLEVEL\n1b\nc1a1b\n"},
        {"a closed dictionary is unchanged", "UTF-8\n.a1b\n.a\n", "UTF-8\n.a1b\n.a\n"},
        {"carriage returns go", "UTF-8\r\nab1c\r\n", "UTF-8\nab1c\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(close_hyphenation_patterns(c.dictionary), c.closed) << c.name;
}

}  // namespace
}  // namespace text
