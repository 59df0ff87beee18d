#include "base/json_parse.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "base/utf8.hpp"

namespace base {

std::string JsonParseError::text() const {
    return reason + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

namespace {

struct Failure {
    const char* reason;
    std::size_t consumed;  // bytes consumed when the failure was found
    std::string detail;    // replaces the reason when set
    bool too_deep = false;
};

class Parser {
  public:
    // The level count falls as arrays and objects open and fails as it reaches 0.
    Parser(std::string_view text, DuplicateKeys duplicates, int depth)
        : text_(text), duplicates_(duplicates), depth_(depth + 1) {}

    std::expected<JsonValue, Failure> document() {
        auto value = parse_value();
        if (!value) return value;
        skip_white_space();
        if (pos_ < text_.size()) return fail_here("trailing characters");
        return value;
    }

  private:
    using Result = std::expected<JsonValue, Failure>;

    std::unexpected<Failure> fail_here(const char* reason) const {
        return std::unexpected(Failure{reason, pos_ + 1, {}});
    }
    std::unexpected<Failure> fail_at_end(const char* reason) const {
        return std::unexpected(Failure{reason, text_.size(), {}});
    }
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }

    void skip_white_space() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    Result parse_value() {
        skip_white_space();
        if (at_end()) return fail_at_end("EOF while parsing a value");
        switch (peek()) {
            case 'n':
                return parse_word("null", JsonValue());
            case 't':
                return parse_word("true", JsonValue(true));
            case 'f':
                return parse_word("false", JsonValue(false));
            case '"': {
                ++pos_;
                auto s = parse_string();
                if (!s) return std::unexpected(std::move(s.error()));
                return JsonValue(std::move(*s));
            }
            case '[':
                return parse_array();
            case '{':
                return parse_object();
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return parse_number();
                return fail_here("expected value");
        }
    }

    Result parse_word(std::string_view word, JsonValue value) {
        ++pos_;
        for (std::size_t i = 1; i < word.size(); ++i, ++pos_) {
            if (at_end()) return fail_at_end("EOF while parsing a value");
            if (peek() != word[i]) return fail_here("expected ident");
        }
        return value;
    }

    Result parse_number() {
        const std::size_t start = pos_;
        const bool negative = peek() == '-';
        if (negative) ++pos_;
        if (at_end()) return fail_at_end("EOF while parsing a value");
        const auto digit = [&] { return !at_end() && peek() >= '0' && peek() <= '9'; };
        if (!digit()) return fail_here("invalid number");
        uint64_t magnitude = 0;
        bool overflow = false;
        if (peek() == '0') {
            ++pos_;
            if (digit()) return fail_here("invalid number");
        } else {
            while (digit()) {
                const auto d = static_cast<uint64_t>(peek() - '0');
                if (magnitude > (UINT64_MAX - d) / 10) overflow = true;
                magnitude = magnitude * 10 + d;
                ++pos_;
            }
        }
        bool is_float = false;
        if (!at_end() && peek() == '.') {
            is_float = true;
            ++pos_;
            if (at_end()) return fail_at_end("EOF while parsing a value");
            if (!digit()) return fail_here("invalid number");
            while (digit()) ++pos_;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            is_float = true;
            ++pos_;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
            if (at_end()) return fail_at_end("EOF while parsing a value");
            if (!digit()) return fail_here("invalid number");
            while (digit()) ++pos_;
        }
        if (!is_float && !overflow) {
            if (!negative) return JsonValue::unsigned_integer(magnitude);
            if (magnitude != 0 && magnitude <= uint64_t(1) << 63)
                return JsonValue::integer(static_cast<int64_t>(0 - magnitude));
        }
        return parse_double(start);
    }

    Result parse_double(std::size_t start) {
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        double value = 0;
        const auto result = std::from_chars(first, last, value);
        if (result.ec == std::errc::result_out_of_range) {
            if (decimal_exponent_positive(std::string_view(first, last)))
                return std::unexpected(Failure{"number out of range", pos_, {}});
            value = *first == '-' ? -0.0 : 0.0;
        }
        return JsonValue::number(value);
    }

    // Whether the first significant digit of a number text stands at or left of the units place,
    // which tells an overflow from an underflow.
    static bool decimal_exponent_positive(std::string_view s) {
        std::size_t i = s.front() == '-' ? 1 : 0;
        int64_t place = -1;
        int64_t integer_digits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (s[i] != '0' || integer_digits > 0) ++integer_digits;
            ++i;
        }
        if (integer_digits > 0) {
            place = integer_digits - 1;
            while (i < s.size() && s[i] != 'e' && s[i] != 'E') ++i;
        } else if (i < s.size() && s[i] == '.') {
            ++i;
            int64_t zeros = 0;
            while (i < s.size() && s[i] == '0') ++zeros, ++i;
            place = -(zeros + 1);
            while (i < s.size() && s[i] != 'e' && s[i] != 'E') ++i;
        }
        int64_t exponent = 0;
        if (i < s.size()) {
            ++i;
            const bool minus = s[i] == '-';
            if (s[i] == '+' || s[i] == '-') ++i;
            for (; i < s.size() && exponent < 100000; ++i) exponent = exponent * 10 + (s[i] - '0');
            if (minus) exponent = -exponent;
        }
        return place + exponent >= 0;
    }

    std::expected<std::string, Failure> parse_string() {
        std::string out;
        std::size_t run = pos_;
        while (true) {
            if (at_end()) return fail_at_end("EOF while parsing a string");
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                out.append(text_.substr(run, pos_ - run));
                ++pos_;
                return out;
            }
            if (c == '\\') {
                out.append(text_.substr(run, pos_ - run));
                ++pos_;
                if (auto escaped = parse_escape(out); !escaped)
                    return std::unexpected(escaped.error());
                run = pos_;
                continue;
            }
            if (c < 0x20)
                return fail_here(
                    "control character (\\u0000-\\u001F) found while parsing a string");
            if (c < 0x80) {
                ++pos_;
                continue;
            }
            if (!decode_utf8(text_, pos_)) return fail_here("invalid unicode code point");
        }
    }

    std::expected<void, Failure> parse_escape(std::string& out) {
        if (at_end()) return fail_at_end("EOF while parsing a string");
        const char c = peek();
        ++pos_;
        switch (c) {
            case '"':
                out += '"';
                return {};
            case '\\':
                out += '\\';
                return {};
            case '/':
                out += '/';
                return {};
            case 'b':
                out += '\b';
                return {};
            case 'f':
                out += '\f';
                return {};
            case 'n':
                out += '\n';
                return {};
            case 'r':
                out += '\r';
                return {};
            case 't':
                out += '\t';
                return {};
            case 'u':
                break;
            default:
                return std::unexpected(Failure{"invalid escape", pos_, {}});
        }
        auto unit = parse_hex4();
        if (!unit) return std::unexpected(unit.error());
        char32_t cp = *unit;
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return std::unexpected(Failure{"lone leading surrogate in hex escape", pos_, {}});
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") {
                if (at_end() || (peek() == '\\' && pos_ + 1 >= text_.size()))
                    return fail_at_end("EOF while parsing a string");
                return std::unexpected(Failure{"unexpected end of hex escape", pos_ + 1, {}});
            }
            pos_ += 2;
            auto low = parse_hex4();
            if (!low) return std::unexpected(low.error());
            if (*low < 0xDC00 || *low > 0xDFFF)
                return std::unexpected(Failure{"lone leading surrogate in hex escape", pos_, {}});
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(out, cp);
        return {};
    }

    std::expected<char32_t, Failure> parse_hex4() {
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) return fail_at_end("EOF while parsing a string");
            const char c = peek();
            ++pos_;
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return std::unexpected(Failure{"invalid escape", pos_, {}});
            v = v * 16 + static_cast<char32_t>(d);
        }
        return v;
    }

    Result parse_array() {
        if (--depth_ == 0)
            return std::unexpected(Failure{"recursion limit exceeded", pos_ + 1, {}, true});
        ++pos_;
        JsonArray items;
        skip_white_space();
        if (at_end()) return fail_at_end("EOF while parsing a list");
        if (peek() != ']') {
            while (true) {
                auto item = parse_value();
                if (!item) return item;
                items.push_back(std::move(*item));
                skip_white_space();
                if (at_end()) return fail_at_end("EOF while parsing a list");
                if (peek() == ']') break;
                if (peek() != ',') return fail_here("expected `,` or `]`");
                ++pos_;
                skip_white_space();
                if (!at_end() && peek() == ']') return fail_here("trailing comma");
            }
        }
        ++pos_;
        ++depth_;
        return JsonValue(std::move(items));
    }

    Result parse_object() {
        if (--depth_ == 0)
            return std::unexpected(Failure{"recursion limit exceeded", pos_ + 1, {}, true});
        ++pos_;
        JsonObject object;
        skip_white_space();
        if (at_end()) return fail_at_end("EOF while parsing an object");
        if (peek() != '}') {
            while (true) {
                skip_white_space();
                if (at_end()) return fail_at_end("EOF while parsing an object");
                if (peek() != '"') return fail_here("key must be a string");
                ++pos_;
                auto key = parse_string();
                if (!key) return std::unexpected(std::move(key.error()));
                if (duplicates_ == DuplicateKeys::Refuse && object.contains(*key))
                    return std::unexpected(
                        Failure{nullptr, pos_, "duplicate field `" + *key + "`"});
                skip_white_space();
                if (at_end()) return fail_at_end("EOF while parsing an object");
                if (peek() != ':') return fail_here("expected `:`");
                ++pos_;
                auto value = parse_value();
                if (!value) return value;
                object.insert(std::move(*key), std::move(*value));
                skip_white_space();
                if (at_end()) return fail_at_end("EOF while parsing an object");
                if (peek() == '}') break;
                if (peek() != ',') return fail_here("expected `,` or `}`");
                ++pos_;
                skip_white_space();
                if (!at_end() && peek() == '}') return fail_here("trailing comma");
            }
        }
        ++pos_;
        ++depth_;
        return JsonValue(std::move(object));
    }

    std::string_view text_;
    DuplicateKeys duplicates_;
    std::size_t pos_ = 0;
    int depth_;
};

JsonParseError located(std::string_view text, const Failure& f) {
    JsonParseError error;
    error.reason = f.detail.empty() ? std::string(f.reason) : f.detail;
    error.too_deep = f.too_deep;
    const std::size_t consumed = std::min(f.consumed, text.size());
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < consumed; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            line_start = i + 1;
        }
    }
    error.column = consumed - line_start;
    return error;
}

}  // namespace

std::expected<JsonValue, JsonParseError> parse_json_value(std::string_view text,
                                                          DuplicateKeys duplicates, int depth) {
    auto value = Parser(text, duplicates, depth).document();
    if (!value) return std::unexpected(located(text, value.error()));
    return std::move(*value);
}

}  // namespace base
