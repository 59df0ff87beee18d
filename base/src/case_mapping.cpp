/*
 * Maps the case of UTF-8 text through ICU, which works on UTF-16, so text is converted on the way
 * in and out. The root locale keeps the whole-string results independent of the user's language.
 * append_uppercase does the same for one code point, without building strings for it.
 */
#include "base/case_mapping.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include "base/utf8.hpp"

namespace base {
namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

// The result can differ in length from the input: "ß" becomes "SS".
std::string to_upper(std::string_view text) {
    return utf8(unicode(text).toUpper(icu::Locale::getRoot()));
}

std::string to_lower(std::string_view text) {
    return utf8(unicode(text).toLower(icu::Locale::getRoot()));
}

void append_uppercase(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c));
        return;
    }
    // Surrogates and values past the last code point have no valid encoding, and U16_APPEND_UNSAFE
    // below doesn't check for them.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        append_utf8(out, 0xFFFD);
        return;
    }
    UChar source[2];
    std::int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, c);
    // Full uppercase forms are at most three scalar values, six UTF-16 units.
    UChar upper[8];
    // Has to start as success: ICU functions return at once when handed a failure.
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = u_strToUpper(upper, 8, source, source_length, "", &status);
    if (U_FAILURE(status)) {
        append_utf8(out, c);
        return;
    }
    // U16_NEXT_UNSAFE advances i itself, by two units for a surrogate pair. U+00DF gives two
    // units, "SS", and so two appends.
    for (std::int32_t i = 0; i < length;) {
        UChar32 mapped;
        U16_NEXT_UNSAFE(upper, i, mapped);
        append_utf8(out, static_cast<char32_t>(mapped));
    }
}

}  // namespace base
