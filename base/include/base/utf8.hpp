#pragma once
// UTF-8 decoding, encoding and Unicode white space.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Decodes the code point at `pos` and advances `pos` past it. Returns nothing (and leaves `pos`
// unchanged) for an ill-formed sequence: overlong forms, surrogates and values above U+10FFFF
// are refused.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos);

bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of `cp`; surrogates and values above U+10FFFF append U+FFFD.
void append_utf8(std::string& out, char32_t cp);

// The Unicode White_Space property.
bool is_white_space(char32_t cp);

// `text` without leading and trailing white space (undecodable bytes are never white space).
std::string_view trim_white_space(std::string_view text);
// `text` without trailing white space.
std::string_view trim_end_white_space(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, one for each maximal part of a
// sequence that could have begun a character (the Unicode recommended practice).
std::string replace_invalid_utf8(std::string_view text);

// How the quoted form writes U+0000.
enum class QuotedNul {
    // \u{0}, as every other character that is not printable.
    Braced,
    // \0, the form of the time parser's messages.
    Short,
};

// The quoted debug form of a text: between double quotes, a backslash before '"' and '\\',
// \t \r \n for tab, carriage return and line feed, \u{hex} (lower-case digits) for other
// characters that are not printable, NUL included unless `nul` asks for \0, and \x{hex} for
// bytes that are not UTF-8.
std::string quote_text(std::string_view text, QuotedNul nul = QuotedNul::Braced);

}  // namespace base
