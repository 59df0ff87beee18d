#include "base/json_parse.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <tbb/parallel_for.h>

#include "base/json_scan.hpp"
#include "base/utf8.hpp"

namespace base {

std::string JsonParseError::text() const {
    return reason + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

namespace {

// The items of long arrays are read in groups on the data-parallel pool; the value and every
// failure are those of reading from the start.
//
// Arrays whose text from the opening bracket on is at least this long may be read in groups of
// about kSplitGroup bytes, at most kMostGroups of them.
constexpr std::size_t kSplitText = std::size_t{4} << 20;
constexpr std::size_t kSplitGroup = std::size_t{1} << 20;
constexpr std::size_t kMostGroups = 64;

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
        JsonValue value = parse_value();
        if (!failed_) {
            skip_white_space();
            if (pos_ < text_.size()) fail_here("trailing characters");
        }
        if (failed_) return std::unexpected(std::move(failure_));
        return value;
    }

  private:
    // A step that fails keeps its failure and sets `failed_`; what it gives back then is
    // meaningless, and its callers give up at once.
    void fail(Failure failure) {
        failure_ = std::move(failure);
        failed_ = true;
    }
    void fail_here(const char* reason) { fail(Failure{reason, pos_ + 1, {}}); }
    void fail_at_end(const char* reason) { fail(Failure{reason, text_.size(), {}}); }
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }

    void skip_white_space() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    JsonValue parse_value() {
        skip_white_space();
        if (at_end()) {
            fail_at_end("EOF while parsing a value");
            return {};
        }
        switch (peek()) {
            case 'n':
                parse_word("null");
                return {};
            case 't':
                parse_word("true");
                return JsonValue(true);
            case 'f':
                parse_word("false");
                return JsonValue(false);
            case '"':
                ++pos_;
                return JsonValue(parse_string());
            case '[':
                return parse_array();
            case '{':
                return parse_object();
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return parse_number();
                fail_here("expected value");
                return {};
        }
    }

    void parse_word(std::string_view word) {
        ++pos_;
        for (std::size_t i = 1; i < word.size(); ++i, ++pos_) {
            if (at_end()) return fail_at_end("EOF while parsing a value");
            if (peek() != word[i]) return fail_here("expected ident");
        }
    }

    JsonValue parse_number() {
        const std::size_t start = pos_;
        const bool negative = peek() == '-';
        if (negative) ++pos_;
        const auto digit = [&] { return !at_end() && peek() >= '0' && peek() <= '9'; };
        // Fails with the text's end or its place.
        const auto invalid = [&] {
            if (at_end())
                fail_at_end("EOF while parsing a value");
            else
                fail_here("invalid number");
            return JsonValue();
        };
        if (!digit()) return invalid();
        uint64_t magnitude = 0;
        bool overflow = false;
        if (peek() == '0') {
            ++pos_;
            if (digit()) return invalid();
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
            if (!digit()) return invalid();
            while (digit()) ++pos_;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            is_float = true;
            ++pos_;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
            if (!digit()) return invalid();
            while (digit()) ++pos_;
        }
        if (!is_float && !overflow) {
            if (!negative) return JsonValue::unsigned_integer(magnitude);
            if (magnitude != 0 && magnitude <= uint64_t(1) << 63)
                return JsonValue::integer(static_cast<int64_t>(0 - magnitude));
        }
        return parse_double(start);
    }

    JsonValue parse_double(std::size_t start) {
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        double value = 0;
        const auto result = std::from_chars(first, last, value);
        if (result.ec == std::errc::result_out_of_range) {
            if (decimal_exponent_positive(std::string_view(first, last)))
                fail(Failure{"number out of range", pos_, {}});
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

    // The read position moved past the bytes that need no second look in a string: printable
    // ASCII other than the quote and the backslash.
    void skip_plain_bytes() {
        const char* p = text_.data() + pos_;
        const char* const end = text_.data() + text_.size();
#if defined(__SSE2__)
        // A signed comparison with 0x20 catches the control characters and every byte of 0x80
        // and above at once.
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'),
                      space = _mm_set1_epi8(0x20);
        for (; end - p >= 16; p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                _mm_cmplt_epi8(bytes, space));
            if (const int mask = _mm_movemask_epi8(special)) {
                pos_ =
                    std::size_t(p - text_.data()) + std::size_t(std::countr_zero(unsigned(mask)));
                return;
            }
        }
#endif
        for (; p != end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
        }
        pos_ = std::size_t(p - text_.data());
    }

    // After the opening quote; leaves the read position after the closing one.
    std::string parse_string() {
        std::size_t run = pos_;
        skip_plain_bytes();
        // Most strings are plain up to the closing quote: made in one piece.
        if (!at_end() && peek() == '"') return std::string(text_.substr(run, pos_++ - run));
        std::string out;
        while (true) {
            if (at_end()) {
                fail_at_end("EOF while parsing a string");
                return {};
            }
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                out.append(text_.substr(run, pos_ - run));
                ++pos_;
                return out;
            }
            if (c == '\\') {
                out.append(text_.substr(run, pos_ - run));
                ++pos_;
                if (!parse_escape(out)) return {};
                run = pos_;
            } else if (c < 0x20) {
                fail_here("control character (\\u0000-\\u001F) found while parsing a string");
                return {};
            } else if (!decode_utf8(text_, pos_)) {
                fail_here("invalid unicode code point");
                return {};
            }
            skip_plain_bytes();
        }
    }

    // After the backslash; false when it failed.
    bool parse_escape(std::string& out) {
        if (at_end()) {
            fail_at_end("EOF while parsing a string");
            return false;
        }
        const char c = peek();
        ++pos_;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                fail(Failure{"invalid escape", pos_, {}});
                return false;
        }
        char32_t cp = parse_hex4();
        if (failed_) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            fail(Failure{"lone leading surrogate in hex escape", pos_, {}});
            return false;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") {
                if (at_end() || (peek() == '\\' && pos_ + 1 >= text_.size()))
                    fail_at_end("EOF while parsing a string");
                else
                    fail(Failure{"unexpected end of hex escape", pos_ + 1, {}});
                return false;
            }
            pos_ += 2;
            const char32_t low = parse_hex4();
            if (failed_) return false;
            if (low < 0xDC00 || low > 0xDFFF) {
                fail(Failure{"lone leading surrogate in hex escape", pos_, {}});
                return false;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        return true;
    }

    char32_t parse_hex4() {
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) {
                fail_at_end("EOF while parsing a string");
                return 0;
            }
            const char c = peek();
            ++pos_;
            int d;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                d = c - 'A' + 10;
            } else {
                fail(Failure{"invalid escape", pos_, {}});
                return 0;
            }
            v = v * 16 + static_cast<char32_t>(d);
        }
        return v;
    }

    // Items wait on a stack shared by every level and move into an array of their exact size at
    // the end.
    JsonValue parse_array() {
        if (--depth_ == 0) {
            fail(Failure{"recursion limit exceeded", pos_ + 1, {}, true});
            return {};
        }
        ++pos_;
        if (splitting_ && text_.size() - pos_ >= kSplitText)
            if (auto items = parse_items_in_parallel()) {
                ++depth_;
                return JsonValue(std::move(*items));
            }
        const std::size_t first = items_.size();
        skip_white_space();
        if (at_end()) {
            fail_at_end("EOF while parsing a list");
            return {};
        }
        if (peek() != ']') {
            while (true) {
                items_.push_back(parse_value());
                if (failed_) return {};
                skip_white_space();
                if (at_end()) {
                    fail_at_end("EOF while parsing a list");
                    return {};
                }
                if (peek() == ']') break;
                if (peek() != ',') {
                    fail_here("expected `,` or `]`");
                    return {};
                }
                ++pos_;
                skip_white_space();
                if (!at_end() && peek() == ']') {
                    fail_here("trailing comma");
                    return {};
                }
            }
        }
        ++pos_;
        ++depth_;
        const auto from = items_.begin() + std::ptrdiff_t(first);
        JsonArray items(std::make_move_iterator(from), std::make_move_iterator(items_.end()));
        items_.erase(from, items_.end());
        return JsonValue(std::move(items));
    }

    // Members wait on a stack shared by every level and become an object of their exact size at
    // the end; refusing repeated keys needs the object's lookup as each key comes.
    JsonValue parse_object() {
        if (--depth_ == 0) {
            fail(Failure{"recursion limit exceeded", pos_ + 1, {}, true});
            return {};
        }
        ++pos_;
        const bool refuse = duplicates_ == DuplicateKeys::Refuse;
        const std::size_t first = members_.size();
        JsonObject object;
        skip_white_space();
        if (at_end()) {
            fail_at_end("EOF while parsing an object");
            return {};
        }
        if (peek() != '}') {
            while (true) {
                skip_white_space();
                if (at_end()) {
                    fail_at_end("EOF while parsing an object");
                    return {};
                }
                if (peek() != '"') {
                    fail_here("key must be a string");
                    return {};
                }
                ++pos_;
                std::string key = parse_string();
                if (failed_) return {};
                if (refuse && object.contains(key)) {
                    fail(Failure{nullptr, pos_, "duplicate field `" + key + "`"});
                    return {};
                }
                skip_white_space();
                if (at_end()) {
                    fail_at_end("EOF while parsing an object");
                    return {};
                }
                if (peek() != ':') {
                    fail_here("expected `:`");
                    return {};
                }
                ++pos_;
                JsonValue value = parse_value();
                if (failed_) return {};
                if (refuse)
                    object.insert(std::move(key), std::move(value));
                else
                    members_.push_back(JsonEntry{std::move(key), std::move(value)});
                skip_white_space();
                if (at_end()) {
                    fail_at_end("EOF while parsing an object");
                    return {};
                }
                if (peek() == '}') break;
                if (peek() != ',') {
                    fail_here("expected `,` or `}`");
                    return {};
                }
                ++pos_;
                skip_white_space();
                if (!at_end() && peek() == '}') {
                    fail_here("trailing comma");
                    return {};
                }
            }
        }
        ++pos_;
        ++depth_;
        if (!refuse) {
            object.reserve(members_.size() - first);
            for (std::size_t i = first; i < members_.size(); ++i)
                object.insert(std::move(members_[i].key), std::move(members_[i].value));
            members_.erase(members_.begin() + std::ptrdiff_t(first), members_.end());
        }
        return JsonValue(std::move(object));
    }

    // A long array's items in groups of about equal length, each group read by a parser of its
    // own on the data-parallel pool; from after the opening bracket to after the closing one.
    // Nothing, with the read position unchanged, when the array is short, has an item too long
    // to share the work, or any group fails: the caller then reads the array itself and meets
    // the failure where a plain reading meets it.
    std::optional<JsonArray> parse_items_in_parallel() {
        const std::vector<std::size_t> commas = item_commas();
        if (commas.empty()) return std::nullopt;
        const std::size_t close = commas.back();  // the closing bracket
        const std::size_t groups = std::min<std::size_t>(
            kMostGroups, std::max<std::size_t>(1, (close - pos_) / kSplitGroup));
        if (groups < 2) return std::nullopt;
        // Group g runs from after the comma (or bracket) at bounds[g] to the one at bounds[g + 1].
        std::vector<std::size_t> bounds{pos_ - 1};
        for (std::size_t g = 1, i = 0; g < groups; ++g) {
            const std::size_t wanted = pos_ + (close - pos_) * g / groups;
            while (i + 1 < commas.size() && commas[i] < wanted) ++i;
            if (i + 1 < commas.size() && commas[i] > bounds.back()) bounds.push_back(commas[i]);
        }
        bounds.push_back(close);
        std::vector<std::optional<JsonArray>> read(bounds.size() - 1);
        tbb::parallel_for(std::size_t{0}, read.size(), [&](std::size_t g) {
            Parser group(text_.substr(0, bounds[g + 1]), duplicates_, depth_ - 1);
            group.splitting_ = false;
            group.pos_ = bounds[g] + 1;
            read[g] = group.read_group();
        });
        std::size_t count = 0;
        for (const auto& items : read) {
            if (!items) return std::nullopt;
            count += items->size();
        }
        JsonArray all;
        all.reserve(count);
        for (auto& items : read)
            all.insert(all.end(), std::make_move_iterator(items->begin()),
                       std::make_move_iterator(items->end()));
        pos_ = close + 1;
        return all;
    }

#if defined(__SSE2__)
    // Bit k set where the byte at `at` + k is `byte`, for k below 64.
    std::uint64_t block_mask(std::size_t at, char byte) const {
        const __m128i wanted = _mm_set1_epi8(byte);
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_.data() + at + 16 * k));
            mask |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))))
                    << (16 * k);
        }
        return mask;
    }
#endif

    // The places of the array's item-separating commas and, last, of its closing bracket, found
    // by following strings and brackets; none when the text ends first or an item is longer
    // than a group.
    std::vector<std::size_t> item_commas() const {
        std::vector<std::size_t> places;
        int level = 0;
        bool in_string = false;
        std::size_t item_start = pos_;
        // One byte's step; true when the array ends there.
        const auto step = [&](std::size_t i) {
            const char c = text_[i];
            if (c == ',' && level == 0) {
                places.push_back(i);
                item_start = i;
            } else if (c == '[' || c == '{') {
                ++level;
            } else if (c == ']' || c == '}') {
                if (level-- == 0) {
                    places.push_back(i);
                    return true;
                }
            }
            return false;
        };
        std::size_t i = pos_;
        while (i < text_.size()) {
#if defined(__SSE2__)
            // A block of 64 bytes without a backslash: the bytes inside strings are those from a
            // quote to the next, a running parity of the quotes.
            if (text_.size() - i >= 64 && !block_mask(i, '\\')) {
                const std::uint64_t quotes = block_mask(i, '"');
                std::uint64_t inside = quotes;
                for (int shift = 1; shift < 64; shift *= 2) inside ^= inside << shift;
                if (in_string) inside = ~inside;
                in_string = (std::popcount(quotes) & 1) != in_string;
                std::uint64_t structure =
                    (block_mask(i, ',') | block_mask(i, '[') | block_mask(i, ']') |
                     block_mask(i, '{') | block_mask(i, '}')) &
                    ~inside;
                for (; structure; structure &= structure - 1)
                    if (step(i + std::size_t(std::countr_zero(structure)))) return places;
                i += 64;
                if (i - item_start > kSplitGroup) return {};
                continue;
            }
#endif
            // Otherwise a block byte by byte, each string skipped whole.
            for (const std::size_t end = std::min(text_.size(), i + 64); i < end;) {
                if (in_string || text_[i] == '"') {
                    i = json_string_end(text_, in_string ? i : i + 1);
                    in_string = false;
                } else if (step(i)) {
                    return places;
                } else {
                    ++i;
                }
            }
            if (i - item_start > kSplitGroup) return {};
        }
        return {};
    }

    // Items separated by commas up to the end of the text, which is the end of the group.
    std::optional<JsonArray> read_group() {
        JsonArray items;
        while (true) {
            items.push_back(parse_value());
            if (failed_) return std::nullopt;
            skip_white_space();
            if (at_end()) return items;
            if (peek() != ',') return std::nullopt;
            ++pos_;
        }
    }

    std::string_view text_;
    DuplicateKeys duplicates_;
    std::size_t pos_ = 0;
    int depth_;
    // Whether long arrays are read in parallel groups (not inside a group).
    bool splitting_ = true;
    bool failed_ = false;
    Failure failure_{};
    // The items and members of the arrays and objects open at the read position.
    std::vector<JsonValue> items_;
    std::vector<JsonEntry> members_;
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

std::uint64_t json_parse_peak_bytes(const JsonTally& tally) {
    // A heap block's header and its rounding to 16 bytes.
    constexpr std::uint64_t block = 32;
    // An index of 2 to 4 slots of 4 bytes a member, beside the half-size one it replaces.
    constexpr std::uint64_t index = 24;
    const std::uint64_t tree = (tally.items + 1) * sizeof(JsonValue) +
                               tally.members * sizeof(JsonEntry) + tally.indexed_members * index +
                               tally.containers * block + tally.long_strings * (block + 1) +
                               tally.long_string_bytes;
    const std::uint64_t stacks =
        3 * (tally.open_items * sizeof(JsonValue) + tally.open_members * sizeof(JsonEntry));
    return tree + stacks;
}

}  // namespace base
