/*
 * Resolves the bidirectional embedding level of every byte of a UTF-8 text with ICU, and the byte
 * range and base level of each paragraph ICU finds in it. ICU works on UTF-16, so the text is
 * first converted while tables record which byte each unit came from and which unit each byte
 * belongs to. The levels and paragraph limits ICU returns are carried back to bytes through those
 * tables. A last pass in text order replaces the levels of characters that rule X9 removes.
 */
#include "text/bidi_levels.hpp"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <memory>

#include "base/utf8.hpp"
#include "text/layout_records.hpp"

namespace text {
namespace {

struct BidiDeleter {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

bool removed_by_x9(char32_t c) {
    switch (u_charDirection(static_cast<UChar32>(c))) {
        case U_BOUNDARY_NEUTRAL:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
            return true;
        default:
            return false;
    }
}

}  // namespace

BidiLevels bidi_levels(std::string_view text, std::uint8_t direction) {
    BidiLevels out;
    // These levels stand when ICU fails: 1 throughout for right-to-left, otherwise 0, with no
    // paragraphs listed.
    out.levels.assign(text.size(), direction == direction_right_to_left ? 1 : 0);
    if (text.empty()) return out;
    // The text in UTF-16 (a byte that is not UTF-8 as U+FFFD), with the first byte of each
    // unit's character and each character's first unit.
    std::vector<UChar> units;
    std::vector<std::size_t> unit_byte;
    std::vector<std::int32_t> byte_unit(text.size() + 1);
    std::vector<char32_t> characters;
    std::vector<std::size_t> character_start;
    units.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        char32_t c = U'\uFFFD';
        if (const auto decoded = base::decode_utf8(text, at)) {
            c = *decoded;
        } else {
            // Stepping from the saved start makes a failed decode consume exactly one byte, so the
            // loop always advances.
            at = from + 1;
        }
        for (std::size_t b = from; b < at; ++b)
            byte_unit[b] = static_cast<std::int32_t>(units.size());
        characters.push_back(c);
        character_start.push_back(from);
        UChar pair[2];
        std::int32_t length = 0;
        U16_APPEND_UNSAFE(pair, length, c);
        // A character beyond U+FFFF gives two units for its four bytes: at byte 3 with 3 units so
        // far, bytes 3 to 6 map to unit 3, and units 3 and 4 both map to byte 3.
        for (std::int32_t i = 0; i < length; ++i) {
            units.push_back(pair[i]);
            unit_byte.push_back(from);
        }
    }
    byte_unit[text.size()] = static_cast<std::int32_t>(units.size());

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiDeleter> bidi(
        ubidi_openSized(static_cast<std::int32_t>(units.size()), 0, &status));
    const UBiDiLevel paragraph_level = direction == direction_left_to_right   ? 0
                                       : direction == direction_right_to_left ? 1
                                                                              : UBIDI_DEFAULT_LTR;
    // ICU keeps pointers to the units rather than a copy, so they must stay unchanged while the
    // levels are read.
    ubidi_setPara(bidi.get(), units.data(), static_cast<std::int32_t>(units.size()),
                  paragraph_level, nullptr, &status);
    const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(bidi.get(), &status) : nullptr;
    if (!levels || U_FAILURE(status)) return out;
    const std::int32_t count = ubidi_countParagraphs(bidi.get());
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t start = 0, limit = 0;
        UBiDiLevel level = 0;
        ubidi_getParagraphByIndex(bidi.get(), i, &start, &limit, &level, &status);
        out.paragraphs.push_back(
            {unit_byte[start], limit < std::int32_t(units.size()) ? unit_byte[limit] : text.size(),
             level});
    }
    std::size_t paragraph = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::size_t from = character_start[i];
        const std::size_t to = i + 1 < characters.size() ? character_start[i + 1] : text.size();
        while (paragraph + 1 < out.paragraphs.size() && out.paragraphs[paragraph].end <= from)
            ++paragraph;
        std::uint8_t level = levels[byte_unit[from]];
        // Such a character takes the final level of the byte before it, so a series of them
        // inherits one level and does not split a run; at a paragraph's start it takes the
        // paragraph's level.
        if (removed_by_x9(characters[i])) {
            level = from == out.paragraphs[paragraph].start ? out.paragraphs[paragraph].level
                                                            : out.levels[from - 1];
        }
        for (std::size_t b = from; b < to; ++b) out.levels[b] = level;
    }
    return out;
}

}  // namespace text
