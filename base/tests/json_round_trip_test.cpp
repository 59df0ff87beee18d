// Random JSON values written as text and read back: equal, in the same order, whichever way the
// text spells them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "base/json_number.hpp"
#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "base/utf8.hpp"

namespace base {
namespace {

// Makes random JSON values and random spellings of them. Both draw from one generator, so the seed
// and the order of calls decide everything that follows; an added draw changes all later values.
class RandomJson {
  public:
    explicit RandomJson(std::uint64_t seed) : random_(seed) {}

    JsonValue value(int depth) {
        // At depth 0 the cases for arrays and objects cannot be drawn, which ends the recursion.
        // Strings hold two cases and so come up twice as often as each other kind.
        switch (below(depth > 0 ? 9 : 7)) {
            case 0:
                return JsonValue();
            case 1:
                return JsonValue(below(2) == 1);
            case 2:
                // Half are small and half use all 64 bits, so that values above the int64_t range
                // occur.
                return JsonValue::unsigned_integer(below(2) ? below(1000) : random_());
            case 3:
                // The shift of 1 to 63 leaves a non-negative number of any size, so the result
                // runs from -1 down to INT64_MIN. It is never 0 or more, which would read back as
                // the unsigned kind and fail the check of kinds.
                return JsonValue::integer(-1 - std::int64_t(random_() >> (1 + below(63))));
            case 4:
                return JsonValue::number(finite_double());
            case 5:
            case 6:
                return JsonValue(text());
            case 7: {
                JsonArray items;
                for (std::size_t n = below(7); n > 0; --n) items.push_back(value(depth - 1));
                return JsonValue(std::move(items));
            }
            default: {
                // Some objects pass the size at which they keep a hash index.
                JsonObject object;
                // One object in four gets 17 to 46 entries, the others up to 7.
                for (std::size_t n = below(4) == 0 ? 17 + below(30) : below(8); n > 0; --n) {
                    // Keys must differ, since the reader refuses a repeated one in one mode and
                    // merges it in the other. A key drawn again gets k's added until it is new.
                    std::string key = text();
                    while (object.contains(key)) key += 'k';
                    object.insert(std::move(key), value(depth - 1));
                }
                return JsonValue(std::move(object));
            }
        }
    }

    // A text that spells `v` its own way: white space around every token, and each character of
    // a string raw or escaped (short escapes, \u, surrogate pairs, "\/").
    std::string spelled(const JsonValue& v) {
        std::string out;
        spell(out, v);
        return out;
    }

  private:
    // From 0 to n - 1; n must not be 0.
    std::size_t below(std::size_t n) { return std::size_t(random_() % n); }

    // Infinities and NaN are drawn again, as they would be written as null. Half the results are
    // eighths from -125 to 125, for example 16 / 8 = 2, so that short fractions and whole numbers
    // occur; random bits alone would hardly give any.
    double finite_double() {
        for (;;) {
            const std::uint64_t bits = random_();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            if (std::isfinite(d))
                return below(2) ? d : double(std::int64_t(bits % 2001) - 1000) / 8;
        }
    }

    // The cases follow the length in UTF-8 and the need for escapes: control characters, the
    // characters with short escapes of their own, two, three and four bytes, and printable ASCII.
    char32_t code_point() {
        switch (below(6)) {
            case 0:
                return char32_t(below(0x20));  // control characters
            case 1:
                return U"\"\\/"[below(3)];
            case 2:
                return char32_t(0x80 + below(0x800 - 0x80));
            case 3: {
                const char32_t c = char32_t(0x800 + below(0x10000 - 0x800));
                // Surrogates are no characters of their own and have no valid UTF-8, so U+FFFD
                // takes their place.
                return c >= 0xD800 && c <= 0xDFFF ? U'\uFFFD' : c;
            }
            case 4:
                return char32_t(0x10000 + below(0x110000 - 0x10000));
            default:
                return char32_t(0x20 + below(0x5F));
        }
    }

    // Short ASCII runs mostly, with every kind of character among them; long runs now and then.
    std::string text() {
        std::string out;
        const std::size_t length = below(8) == 0 ? 40 + below(200) : below(12);
        for (std::size_t i = 0; i < length; ++i)
            append_utf8(out, below(3) == 0 ? code_point() : char32_t('a' + below(26)));
        return out;
    }

    void space(std::string& out) {
        // Two calls in three add nothing; the others add up to three of the four characters JSON
        // allows as white space.
        for (std::size_t n = below(3) == 0 ? below(4) : 0; n > 0; --n) out += " \t\n\r"[below(4)];
    }

    // Writes four hex digits, highest first, in one letter case per escape. The unit must be below
    // 0x10000; larger code points need two calls.
    void escape_unit(std::string& out, unsigned unit) {
        static constexpr char lower[] = "0123456789abcdef", upper[] = "0123456789ABCDEF";
        const char* hex = below(2) ? lower : upper;
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 15];
    }

    void spell_string(std::string& out, const std::string& s) {
        out += '"';
        for (std::size_t pos = 0; pos < s.size();) {
            const std::size_t start = pos;
            // Moves pos past the character, which is why start is kept for copying it raw. The
            // string must be valid UTF-8, as text() makes it.
            const char32_t c = *decode_utf8(s, pos);
            // JSON forbids these raw inside a string; any other character stays raw three times in
            // four.
            const bool must = c < 0x20 || c == '"' || c == '\\';
            if (!must && below(4) != 0) {
                out.append(s, start, pos - start);
            } else if (c == '"' || c == '\\' || (c == '/' && below(2))) {
                out += '\\';
                out += char(c);
            } else if (c == '\n' && below(2)) {
                out += "\\n";
            } else if (c == '\t' && below(2)) {
                out += "\\t";
            } else if (c >= 0x10000) {
                // For U+1F600 the rest is 0xF600: its upper bits give 0xD800 + 0x3D = D83D, its
                // lower ten 0xDC00 + 0x200 = DE00.
                escape_unit(out, 0xD800 + ((c - 0x10000) >> 10));
                escape_unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                escape_unit(out, unsigned(c));
            }
        }
        out += '"';
    }

    // Adds space before and after the value, and around keys and closing brackets, so that each
    // place between tokens can get some.
    void spell(std::string& out, const JsonValue& v) {
        space(out);
        if (const auto* s = v.as_string()) {
            spell_string(out, *s);
        } else if (const auto* items = v.as_array()) {
            out += '[';
            for (std::size_t i = 0; i < items->size(); ++i) {
                if (i) out += ',';
                spell(out, (*items)[i]);
            }
            space(out);
            out += ']';
        } else if (const auto* object = v.as_object()) {
            out += '{';
            bool first = true;
            for (const auto& entry : *object) {
                if (!first) out += ',';
                first = false;
                space(out);
                spell_string(out, entry.key);
                space(out);
                out += ':';
                spell(out, entry.value);
            }
            space(out);
            out += '}';
        } else {
            // Null, booleans and numbers keep the writer's own text; only the space around them
            // varies.
            append_json(out, v);
        }
        space(out);
    }

    std::mt19937_64 random_;
};

TEST(JsonRoundTrip, RandomValuesReadBackEqualInTheirOrder) {
    RandomJson random(20261228);
    for (int n = 0; n < 3000; ++n) {
        // Depths from 0, a bare scalar, to 4 take turns.
        const JsonValue value = random.value(n % 5);
        const std::string compact = write_json(value);
        for (const std::string& text :
             {compact, write_json(value, JsonStyle::Pretty), random.spelled(value)}) {
            // The values hold no repeated keys, so both modes must accept them with the same
            // result.
            for (const DuplicateKeys duplicates :
                 {DuplicateKeys::KeepLast, DuplicateKeys::Refuse}) {
                const auto read = parse_json_value(text, duplicates);
                ASSERT_TRUE(read) << read.error().text() << "\n" << text;
                ASSERT_TRUE(json_value_eq(*read, value)) << text;
                // the same order of entries, and numbers of the same kind and bits
                ASSERT_EQ(write_json(*read), compact) << text;
            }
        }
    }
}

// Arrays long enough to be read in parts: the parts make the same value as the whole, and a
// fault anywhere is reported where reading from the start meets it.
TEST(JsonRoundTrip, LongArraysReadInPartsAsAWhole) {
    RandomJson random(7);
    JsonArray items;
    for (int n = 0; n < 60000; ++n) items.push_back(random.value(2));
    JsonObject outer;
    outer.insert("items", JsonValue(std::move(items)));
    const JsonValue value(std::move(outer));
    const std::string compact = write_json(value);
    // Keeps the test honest if the random values change: a short text might be read in one go.
    ASSERT_GT(compact.size(), std::size_t{8} << 20);
    for (const std::string& text : {compact, random.spelled(value)}) {
        const auto read = parse_json_value(text, DuplicateKeys::Refuse);
        ASSERT_TRUE(read) << read.error().text();
        EXPECT_TRUE(write_json(*read) == compact);  // too long to print
    }

    // The closing bracket is left off on purpose, so that each case can add its own ending.
    std::string numbers = "[0";
    for (int n = 1; n < 1'000'000; ++n) numbers += "," + std::to_string(n);
    // The offset of the digit 5 in the item 500000; its column is one more.
    const std::size_t middle = numbers.find(",500000") + 1;
    // The first three texts also lack the closing bracket, so the earlier fault must win over the
    // end of the text. In the second, the object starts at column middle + 1 and the closing quote
    // of its second "a" is nine further on. In the third, the string opened in the middle meets no
    // other unescaped quote and runs to the end, three characters longer than the numbers.
    const struct {
        std::string text;
        std::string error;
    } faults[] = {
        {numbers.substr(0, middle) + "x" + numbers.substr(middle + 1),
         "expected value at line 1 column " + std::to_string(middle + 1)},
        {numbers.substr(0, middle) + "{\"a\":1,\"a\":2}" + numbers.substr(middle + 6),
         "duplicate field `a` at line 1 column " + std::to_string(middle + 10)},
        {numbers.substr(0, middle) + "\"\\\"" + numbers.substr(middle),
         "EOF while parsing a string at line 1 column " + std::to_string(numbers.size() + 3)},
        {numbers + ",]", "trailing comma at line 1 column " + std::to_string(numbers.size() + 2)},
        {numbers, "EOF while parsing a list at line 1 column " + std::to_string(numbers.size())},
        {numbers + "]]",
         "trailing characters at line 1 column " + std::to_string(numbers.size() + 2)},
    };
    // Shows that the numbers are valid once closed, so the errors below come from the changes
    // alone.
    ASSERT_TRUE(parse_json_value(numbers + "]"));
    for (const auto& fault : faults) {
        const auto read = parse_json_value(fault.text, DuplicateKeys::Refuse);
        ASSERT_FALSE(read) << fault.error;
        EXPECT_EQ(read.error().text(), fault.error);
    }
}

// Long arrays are written in groups at once: the text is the items' own texts joined as a
// writer going from the front joins them, compact and indented.
TEST(JsonRoundTrip, LongArraysWriteAsTheirItemsJoined) {
    RandomJson random(64);
    for (const std::size_t length : {std::size_t{4095}, std::size_t{4096}, std::size_t{20001}}) {
        JsonArray items;
        for (std::size_t n = 0; n < length; ++n) items.push_back(random.value(2));
        // The expected texts are joined here from one write per item, without the outer array ever
        // being written.
        std::string compact = R"({"items":[)", pretty = "{\n  \"items\": [";
        for (std::size_t i = 0; i < items.size(); ++i) {
            compact += (i ? "," : "") + write_json(items[i]);
            std::string item = write_json(items[i], JsonStyle::Pretty);
            // An item's own text starts at the margin but sits two levels deep here, so four
            // spaces go after each line break. Line breaks within strings are escaped, so the ones
            // found belong to the layout.
            for (std::size_t at = item.find('\n'); at != std::string::npos;
                 at = item.find('\n', at + 1))
                item.insert(at + 1, "    ");
            pretty += (i ? ",\n    " : "\n    ") + item;
        }
        compact += "]}";
        pretty += "\n  ]\n}";
        JsonObject outer;
        // The items are moved away here, so both expected texts have to be finished before.
        outer.insert("items", JsonValue(std::move(items)));
        const JsonValue value(std::move(outer));
        EXPECT_TRUE(write_json(value) == compact) << length;  // too long to print
        EXPECT_TRUE(write_json(value, JsonStyle::Pretty) == pretty) << length;
    }
}

}  // namespace
}  // namespace base
