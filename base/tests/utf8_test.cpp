/*
 * Checks UTF-8 validation, coding, trimming, repair and quoting on hand-picked byte strings, and
 * end trimming also on random ones. Broken sequences appear throughout, because trimming, repair
 * and quoting must cope with invalid input. Decoding moves a position past the character it read,
 * and the random test builds its slow comparison scan on that.
 */
#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace base {
namespace {

TEST(Utf8, RefusesIllFormedSequences) {
    // In order: an overlong NUL, the surrogate U+D800, U+110000 just past the last code point, a
    // sequence cut short, a lone continuation byte and a byte UTF-8 never uses.
    const char* bad[] = {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "\xFF"};
    for (const char* text : bad) EXPECT_FALSE(is_valid_utf8(text)) << quote_text(text);
    EXPECT_TRUE(is_valid_utf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC"));
}

TEST(Utf8, EncodeDecodeRoundTrip) {
    for (char32_t cp : {U'\0', U'A', U'\u00e9', U'\u20ac', U'\U0001F3AC', U'\U0010FFFF'}) {
        std::string text;
        append_utf8(text, cp);
        std::size_t pos = 0;
        EXPECT_EQ(decode_utf8(text, pos), cp);
        EXPECT_EQ(pos, text.size());
    }
}

TEST(Utf8, TrimsUnicodeWhiteSpace) {
    EXPECT_EQ(trim_white_space(" \t\u00a0\u3000x y\u2029\n"), "x y");
    EXPECT_EQ(trim_white_space("\u200b x"), "\u200b x");  // zero width space is no white space
    EXPECT_EQ(trim_white_space("   "), "");
}

TEST(Utf8, TrimsTrailingWhiteSpaceOnly) {
    EXPECT_EQ(trim_end_white_space(" \tx y\u2029\n\u00a0"), " \tx y");
    EXPECT_EQ(trim_end_white_space("x\xC2"), "x\xC2");  // a broken sequence is no white space
    EXPECT_EQ(trim_end_white_space(" \u3000 "), "");
}

// Random texts of white space, letters and broken sequences against a scan that decodes every
// character: the end after the last character that is not white space or not decodable.
TEST(Utf8, TrimsTheEndLikeACharacterScan) {
    // Pieces can join into characters: \xE3\x80 followed by \x80 is U+3000, which must be trimmed,
    // and \xC2 followed by \x80 is U+0080, which must stay.
    const std::vector<std::string> pieces = {" ", "\t", "x", "\u00a0", "\u3000", "\u00e9",
                                             "\xC2", "\xE3\x80", "\x80", "7"};
    std::mt19937 rng(20261228);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (std::size_t n = rng() % 7; n > 0; --n) text += pieces[rng() % pieces.size()];
        std::size_t end = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            std::size_t next = pos;
            const auto cp = decode_utf8(text, next);
            // A byte that cannot be decoded is stepped over singly and counts as text. For "x\xC2
            // " the end moves to 1, then to 2, and the space leaves it there.
            pos = cp ? next : pos + 1;
            if (!cp || !is_white_space(*cp)) end = pos;
        }
        ASSERT_EQ(trim_end_white_space(text), text.substr(0, end)) << quote_text(text);
    }
}

TEST(Utf8, ReplacesEachMaximalIllFormedPart) {
    // One replacement stands for the longest beginning of a valid sequence: F1 80 80 gives one, E1
    // 80 one and C2 one, while the stray 80 BF gives two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The example of the Unicode standard's recommended practice.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},          // overlong: C0 begins nothing
        {"\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD"},  // E0 needs A0..BF next
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xE2\x82", "\uFFFD"},  // cut short at the end
        {"\xF0\x9F\x8E", "\uFFFD"},
        {"a\xC3\xA9\xE2\x82\xAC", "a\u00e9\u20ac"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(replace_invalid_utf8(in), out) << quote_text(in);
}

TEST(Utf8, QuotedForm) {
    using namespace std::string_literals;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", R"("abc")"},
        {" x ", R"(" x ")"},
        {"", R"("")"},
        {"a\"b", R"("a\"b")"},
        {"a\\b", R"("a\\b")"},
        {"\t\r\n", R"("\t\r\n")"},
        {"a\0b"s, R"("a\u{0}b")"},
        {"\x01\x0b\x0c\x1b\x1f\x7f", R"("\u{1}\u{b}\u{c}\u{1b}\u{1f}\u{7f}")"},
        {"\u0085\u009f", R"("\u{85}\u{9f}")"},
        {"\u200b\u2028\ufeff", R"("\u{200b}\u{2028}\u{feff}")"},
        {"\u00e9\u20ac\u4e2d\U0001F3AC", "\"\u00e9\u20ac\u4e2d\U0001F3AC\""},
        {"\xff", R"("\x{ff}")"},
        {"a\xc3", R"("a\x{c3}")"},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(quote_text(text), quoted) << quoted;
    EXPECT_EQ(quote_text("a\0\tb"s, QuotedNul::Short), R"("a\0\tb")");
}

}  // namespace
}  // namespace base
