/*
 * Answers character property questions from ICU's data, with the invisible controls listed by hand
 * and ASCII lowercased without a call to ICU.
 */
#include "unicode_properties.hpp"

#include <unicode/uchar.h>

namespace text {
namespace {

bool has(char32_t c, UProperty property) {
    // The range test comes first because UChar32 is signed and large values would turn negative.
    return c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), property);
}

}  // namespace

bool is_lowercase(char32_t c) {
    return has(c, UCHAR_LOWERCASE);
}
bool is_uppercase(char32_t c) {
    return has(c, UCHAR_UPPERCASE);
}
bool is_cased(char32_t c) {
    return has(c, UCHAR_CASED);
}
bool is_alphabetic(char32_t c) {
    return has(c, UCHAR_ALPHABETIC);
}

bool is_invisible_control(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0xAD || (c >= 0x200B && c <= 0x200D) ||
           c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

char32_t simple_lowercase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // Values beyond Unicode come back unchanged.
    if (c > 0x10FFFF) return c;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

}  // namespace text
