/*
 * Maps UTF-8 text through ICU strings and back under the root locale, so "i" becomes "I" even on a
 * Turkish system.
 */
#include "case_mapping.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace ui {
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

// The result can have more letters than the input: "ß" becomes "SS".
std::string to_upper(std::string_view text) {
    return utf8(unicode(text).toUpper(icu::Locale::getRoot()));
}

std::string to_lower(std::string_view text) {
    return utf8(unicode(text).toLower(icu::Locale::getRoot()));
}

}  // namespace ui
