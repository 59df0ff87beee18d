/*
 * Walks a JSON text once, with a single position that moves past whatever has been accepted. A
 * caller looks at the next byte, then calls the method for that kind of value; a failure names the
 * byte where it arose. Values the caller does not need go through skip_value, which checks them
 * with the same string and number readers but keeps nothing. Open containers are held in a string
 * of closing brackets instead of by recursion, so deep nesting in the input does not deepen the
 * call stack.
 */
#include "json_scanner.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "base/utf8.hpp"

namespace drovel {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<std::uint32_t> hex_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

void JsonScanner::skip_white_space() {
    while (!at_end()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++pos_;
    }
}

JsonScanner::Result JsonScanner::expect(char c, std::string_view what) {
    // peek() gives NUL both at the end and for a NUL byte in the text; at_end() tells the two
    // apart.
    if (peek() != c || at_end()) return std::unexpected(fault("expected " + std::string(what)));
    ++pos_;
    return {};
}

std::string JsonScanner::fault_at(std::size_t position, std::string_view what) {
    return std::string(what) + " at byte " + std::to_string(position);
}

std::expected<bool, std::string> JsonScanner::read_string(std::string* out, std::size_t keep) {
    if (auto open = expect('"', "a string"); !open) return std::unexpected(open.error());
    bool whole = true;
    // After the first piece that does not fit, later ones are dropped as well, so `out` never has
    // a gap in the middle. Pieces go in whole or not at all: with keep 8, "shutdowns" is one run
    // of 9 bytes and leaves `out` empty. Scanning goes on regardless, so the rest of the string is
    // still checked.
    const auto put = [&](std::string_view bytes) {
        if (out == nullptr || !whole) return;
        if (out->size() + bytes.size() > keep) {
            whole = false;
            return;
        }
        out->append(bytes);
    };
    // The four hex digits after "\u", at pos_.
    const auto read_hex4 = [&]() -> std::optional<std::uint32_t> {
        if (text_.size() - pos_ < 4) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto digit = hex_value(text_[pos_ + i]);
            if (!digit) return std::nullopt;
            // Each digit moves the earlier ones up four bits: "00e9" gives 0, 0, 14, then 14 * 16
            // + 9 = 233.
            value = value << 4 | *digit;
        }
        pos_ += 4;
        return value;
    };
    for (;;) {
        if (at_end()) return std::unexpected(fault("unterminated string"));
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') {
            ++pos_;
            return whole;
        }
        if (c < 0x20) return std::unexpected(fault("control character in a string"));
        if (c < 0x80 && c != '\\') {
            // Plain ASCII is gathered into one run up to the next quote, backslash, control or
            // non-ASCII byte, which the outer loop then handles.
            std::size_t end = pos_ + 1;
            while (end < text_.size()) {
                const auto next = static_cast<unsigned char>(text_[end]);
                if (next < 0x20 || next >= 0x80 || next == '"' || next == '\\') break;
                ++end;
            }
            put(text_.substr(pos_, end - pos_));
            pos_ = end;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t start = pos_;
            if (!base::decode_utf8(text_, pos_)) return std::unexpected(fault("invalid UTF-8"));
            put(text_.substr(start, pos_ - start));
            continue;
        }
        // An escape.
        const std::size_t escape_at = pos_;
        ++pos_;
        if (at_end()) return std::unexpected(fault("unterminated string"));
        const char kind = text_[pos_++];
        static constexpr std::string_view simple_from = "\"\\/bfnrt";
        static constexpr std::string_view simple_to = "\"\\/\b\f\n\r\t";
        // The two strings pair up by index: 'n' is found at 5, and byte 5 of simple_to is the line
        // feed.
        if (const auto at = simple_from.find(kind); at != std::string_view::npos) {
            put(simple_to.substr(at, 1));
            continue;
        }
        if (kind != 'u') {
            // Going back to the backslash makes the fault name the start of the escape, not the
            // byte after it.
            pos_ = escape_at;
            return std::unexpected(fault("invalid escape"));
        }
        auto unit = read_hex4();
        if (!unit) {
            pos_ = escape_at;
            return std::unexpected(fault("invalid \\u escape"));
        }
        char32_t cp = *unit;
        // A low surrogate is valid only as the second half of a pair, which is consumed below, so
        // one met here stands alone.
        if (*unit >= 0xDC00 && *unit <= 0xDFFF) {
            pos_ = escape_at;
            return std::unexpected(fault("lone surrogate"));
        }
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            std::optional<std::uint32_t> low;
            // At the end of the text substr gives a shorter view, which compares unequal, so a
            // high surrogate in last place is refused without reading past the end.
            if (text_.substr(pos_, 2) == "\\u") {
                pos_ += 2;
                low = read_hex4();
            }
            if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                pos_ = escape_at;
                return std::unexpected(fault("lone surrogate"));
            }
            // Each half carries ten bits: for D83D and DE00 this is 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
        }
        std::string encoded;
        base::append_utf8(encoded, cp);
        put(encoded);
    }
}

std::expected<JsonScanner::Number, std::string> JsonScanner::read_number() {
    Number number;
    const auto digits = [&] {
        const std::size_t start = pos_;
        while (!at_end() && is_digit(text_[pos_])) ++pos_;
        return pos_ - start;
    };
    if (peek() == '-') {
        number.negative = true;
        ++pos_;
    }
    const std::size_t integer_start = pos_;
    // A leading zero ends the integer part. Of "012" only the 0 is taken, and the caller meets the
    // 1 where it expects a separator or an end.
    if (peek() == '0') {
        ++pos_;
    } else if (!at_end() && is_digit(peek())) {
        digits();
    } else {
        return std::unexpected(fault("expected a digit"));
    }
    // A view into the scanned text, without the sign; it is valid only as long as that text is.
    number.integer_digits = text_.substr(integer_start, pos_ - integer_start);
    if (peek() == '.') {
        number.fraction = true;
        ++pos_;
        if (digits() == 0) return std::unexpected(fault("expected a fraction digit"));
    }
    if (peek() == 'e' || peek() == 'E') {
        number.exponent = true;
        ++pos_;
        if (peek() == '+' || peek() == '-') ++pos_;
        if (digits() == 0) return std::unexpected(fault("expected an exponent digit"));
    }
    return number;
}

JsonScanner::Result JsonScanner::skip_literal() {
    for (const std::string_view word : {"true", "false", "null"}) {
        // Only the word itself is matched: "nullx" passes here and leaves the x for the caller's
        // next check.
        if (text_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            return {};
        }
    }
    return std::unexpected(fault("expected a value"));
}

JsonScanner::Result JsonScanner::skip_scalar() {
    const char c = peek();
    if (c == '"') {
        auto read = read_string(nullptr, 0);
        if (!read) return std::unexpected(read.error());
        return {};
    }
    if (c == '-' || (!at_end() && is_digit(c))) {
        auto read = read_number();
        if (!read) return std::unexpected(read.error());
        return {};
    }
    return skip_literal();
}

// The outer loop reads a scalar or opens a container; the inner one runs after each finished value
// and closes what ends there. For [1,{"a":2}] closers goes from "]" to "]}", back to "]", then
// empty, which ends the skip.
JsonScanner::Result JsonScanner::skip_value(int depth) {
    // The closing bracket of every container opened inside the value; the depth limit bounds it.
    std::string closers;
    const auto key_and_colon = [&]() -> Result {
        skip_white_space();
        if (peek() != '"' || at_end()) return std::unexpected(fault("expected a key"));
        if (auto key = read_string(nullptr, 0); !key) return std::unexpected(key.error());
        skip_white_space();
        return expect(':', "':'");
    };
    for (;;) {
        // A value starts here.
        skip_white_space();
        const char c = peek();
        if (!at_end() && (c == '[' || c == '{')) {
            // Tested before the bracket is pushed: with depth 1 and a limit of 3, two nested
            // containers open and a third is refused.
            if (depth + static_cast<int>(closers.size()) >= max_depth_) {
                return std::unexpected(fault("nesting deeper than " + std::to_string(max_depth_)));
            }
            ++pos_;
            closers.push_back(c == '[' ? ']' : '}');
            skip_white_space();
            // An empty container is already a finished value and goes on to the closing loop. Any
            // other returns to the top for its first element, an object after its first key and
            // colon.
            if (peek() == closers.back()) {
                ++pos_;
                closers.pop_back();
            } else {
                if (c == '{') {
                    if (auto key = key_and_colon(); !key) return key;
                }
                continue;
            }
        } else if (auto scalar = skip_scalar(); !scalar) {
            return scalar;
        }
        // The value ended: close containers until one continues with a further element.
        for (;;) {
            if (closers.empty()) return {};
            skip_white_space();
            // A comma commits to a further element, so "[1,]" fails at the bracket with "expected
            // a value" and "{"a":1,}" with "expected a key".
            if (peek() == ',' && !at_end()) {
                ++pos_;
                if (closers.back() == '}') {
                    if (auto key = key_and_colon(); !key) return key;
                }
                break;
            }
            if (peek() != closers.back() || at_end()) {
                return std::unexpected(
                    fault(closers.back() == ']' ? "expected ',' or ']'" : "expected ',' or '}'"));
            }
            ++pos_;
            closers.pop_back();
        }
    }
}

}  // namespace drovel
