#include "base/utf8.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Utf8, RefusesIllFormedSequences) {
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

TEST(Utf8, QuotedForm) {
    EXPECT_EQ(quote_text("abc"), "\"abc\"");
    EXPECT_EQ(quote_text(" x "), "\" x \"");
    EXPECT_EQ(quote_text(std::string("a\"\\\t\r\n\0b", 8)), "\"a\\\"\\\\\\t\\r\\n\\0b\"");
    EXPECT_EQ(quote_text("\x01\u200b\u00e9"), "\"\\u{1}\\u{200b}\u00e9\"");
    EXPECT_EQ(quote_text("\xff"), "\"\\x{ff}\"");
}

}  // namespace
}  // namespace base
