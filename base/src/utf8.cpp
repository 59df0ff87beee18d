/*
 * Decodes, checks, encodes, trims, repairs and quotes UTF-8 text. Nearly everything rests on
 * `decode_utf8`, which moves the position past one well-formed character or leaves it where it
 * was. A caller that wants to go on after a failure must therefore advance by itself, or its loop
 * would not end. Trimming returns views into the caller's bytes, while repairing and quoting build
 * new strings.
 */
#include "base/utf8.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace base {

// Returns nothing both at the end and at ill-formed bytes, so callers that need to tell them apart
// test the position first.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length;
    char32_t cp;
    char32_t min;
    // C0 and C1 are left out because they could begin only overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    // `pos` is below the size here, so the subtraction cannot wrap.
    if (text.size() - pos < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        // Each further byte adds 6 bits: C3 A9 starts with 3 and becomes 0xC0 | 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    // `min` refuses characters written with more bytes than they need: E0 80 80 decodes to 0,
    // below 0x800. Surrogates and values past U+10FFFF fail here too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    pos += length;
    return cp;
}

namespace {

// The position after the ASCII bytes from `pos`, looked at eight at a time.
std::size_t skip_ascii(std::string_view text, std::size_t pos) {
    constexpr std::uint64_t high_bits = 0x8080808080808080u;
    for (std::uint64_t word; pos + sizeof word <= text.size(); pos += sizeof word) {
        // Copying avoids an unaligned read. The test looks at the top bit of all eight bytes at
        // once, so byte order doesn't matter.
        std::memcpy(&word, text.data() + pos, sizeof word);
        // The word holds a non-ASCII byte; the loop below finds exactly where.
        if (word & high_bits) break;
    }
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
    return pos;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    // Runs of ASCII are skipped quickly and the decoder sees only what stops them. Empty text is
    // valid.
    while ((pos = skip_ascii(text, pos)) < text.size()) {
        if (!decode_utf8(text, pos)) return false;
    }
    return true;
}

// Surrogates and values beyond U+10FFFF are written as U+FFFD, so the output gains only
// well-formed bytes. The length follows from the value: U+20AC takes three bytes, E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Covers the characters with Unicode's White_Space property; the zero-width space U+200B just
// after the range is not one of them.
bool is_white_space(char32_t cp) {
    switch (cp) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        const auto cp = decode_utf8(text, next);
        // An ill-formed byte counts as text and stops the trimming.
        if (!cp || !is_white_space(*cp)) break;
        begin = next;
    }
    return trim_end_white_space(text.substr(begin));
}

std::string_view trim_end_white_space(std::string_view text) {
    // An ASCII byte is a character of its own wherever it stands, so text ending in one that is
    // not white space keeps its end.
    if (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        if (last < 0x80 && !is_white_space(last)) return text;
    }
    // `end` is the position after the last character that is to stay. The scan runs forward from
    // the start, so each character is decoded from its lead byte. Text of white space alone leaves
    // it at 0.
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        const auto cp = decode_utf8(text, next);
        if (!cp) {
            // An ill-formed byte is kept, and stepping over it lets decoding resume at the next
            // one.
            end = ++pos;
            continue;
        }
        pos = next;
        if (!is_white_space(*cp)) end = pos;
    }
    return text.substr(0, end);
}

namespace {

// The number of bytes from `pos` that begin a well-formed sequence but end before it is
// complete: at least 1, the lead byte alone when it can begin none.
std::size_t ill_formed_length(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Some leads narrow the range of the second byte: E0 and F0 exclude overlong forms, ED
        // excludes surrogates and F4 excludes values past U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    std::size_t taken = 1;
    while (taken < length && pos + taken < text.size()) {
        const auto c = static_cast<unsigned char>(text[pos + taken]);
        if (c < low || c > high) break;
        // The narrowed range holds for the second byte alone; those after it may be anything from
        // 80 to BF.
        low = 0x80;
        high = 0xBF;
        ++taken;
    }
    return taken;
}

}  // namespace

// A cut-off sequence gets a single U+FFFD: E2 82 41 becomes one of them and "A". ED A0 80 becomes
// three, because A0 cannot follow ED and neither it nor 80 can begin a character.
std::string replace_invalid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (decode_utf8(text, pos)) {
            out.append(text.substr(start, pos - start));
        } else {
            out += "\uFFFD";
            // The failed decode left `pos` on the bad byte, and the length is at least 1, so the
            // loop moves on.
            pos += ill_formed_length(text, pos);
        }
    }
    return out;
}

namespace {

// Characters shown escaped in the debug form besides the C0 and C1 controls: format
// characters, separators other than the space, and non-characters.
bool is_printable(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
    if (cp == 0xAD || cp == 0x061C || cp == 0x180E) return false;
    if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E)) return false;
    if (cp >= 0x2060 && cp <= 0x206F) return false;
    if (cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB)) return false;
    // The mask finds the last two code points of every plane, such as U+FFFE and U+1FFFF.
    if ((cp & 0xFFFE) == 0xFFFE || (cp >= 0xFDD0 && cp <= 0xFDEF)) return false;
    if (cp >= 0xE0000 && cp <= 0xE007F) return false;
    return true;
}

void append_hex(std::string& out, unsigned value) {
    static constexpr std::array<char, 16> digits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    // Digits come out lowest first and are appended in reverse, without leading zeros; 0 gives
    // "0".
    std::string reversed;
    do {
        reversed.push_back(digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    out.append(reversed.rbegin(), reversed.rend());
}

}  // namespace

std::string quote_text(std::string_view text, QuotedNul nul) {
    std::string out = "\"";
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const auto cp = decode_utf8(text, pos);
        if (!cp) {
            out += "\\x{";
            append_hex(out, static_cast<unsigned char>(text[pos]));
            out += '}';
            ++pos;
            continue;
        }
        switch (*cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default:
                if (*cp == U'\0' && nul == QuotedNul::Short) {
                    out += "\\0";
                } else if (is_printable(*cp)) {
                    out.append(text.substr(start, pos - start));
                } else {
                    out += "\\u{";
                    append_hex(out, static_cast<unsigned>(*cp));
                    out += '}';
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace base
