/*
 * Checks the readers that turn JSON values into fields, and above all the exact words of their
 * errors. Small adapters turn each result into text, so a table can hold input and expected
 * outcome side by side. Single values come first, then named variants, then whole records, and
 * last the writing of extra keys and times.
 */
#include "document/json_form.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/json_write.hpp"
#include "test_json.hpp"

namespace document {
namespace {

// Wraps a reader of some type `T` as a function from text to text, so readers with different
// results fit into one table. Success becomes "read" and the value itself is dropped.
template <class T>
std::function<std::string(const std::string&)> error_of(
    ReadResult<T> (*read)(const base::JsonValue&)) {
    return [read](const std::string& text) {
        const auto r = read(json(text));
        return r ? std::string("read") : r.error();
    };
}

TEST(JsonForm, FieldErrorsNameWhatWasFound) {
    struct Case {
        std::function<std::string(const std::string&)> read;
        std::string text;
        std::string error;
    };
    // "Invalid value" means an integer out of range, "invalid type" another kind of value. That is
    // why 18446744073709551616, one past the largest u64, is a type error: it no longer fits an
    // integer and arrives as a floating point number. 9223372036854775808 still fits u64, so for
    // i64 it is a value error. A whole number such as 1.0 is not taken as an integer, but the
    // integer 7 is taken as f64. Quotes and backslashes in a quoted string are shown escaped.
    const std::vector<Case> cases = {
        {error_of(read_u64), "-1", "invalid value: integer `-1`, expected u64"},
        {error_of(read_u64), "1.0", "invalid type: floating point `1.0`, expected u64"},
        {error_of(read_u64), "18446744073709551616",
         "invalid type: floating point `18446744073709552000.0`, expected u64"},
        {error_of(read_u64), "18446744073709551615", "read"},
        {error_of(read_u32), "4294967296", "invalid value: integer `4294967296`, expected u32"},
        {error_of(read_u32), "4294967295", "read"},
        {error_of(read_i64), "-9223372036854775808", "read"},
        {error_of(read_i64), "9223372036854775808",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {error_of(read_f64), "null", "invalid type: unit value, expected f64"},
        {error_of(read_f64), "7", "read"},
        {error_of(read_f64), "\"7\"", "invalid type: string \"7\", expected f64"},
        {error_of(read_bool), "0", "invalid type: integer `0`, expected a boolean"},
        {error_of(read_string), "true", "invalid type: boolean `true`, expected a string"},
        {error_of(read_string), "false", "invalid type: boolean `false`, expected a string"},
        {error_of(read_string), "[]", "invalid type: sequence, expected a string"},
        {error_of(read_string), "{}", "invalid type: map, expected a string"},
        {error_of(read_string), "1e-7",
         "invalid type: floating point `0.0000001`, expected a string"},
        {error_of(read_string), "-0.0", "invalid type: floating point `-0.0`, expected a string"},
        {error_of(read_time), "\"1/2\"", "read"},
        {error_of(read_time), "\"1.5s\"", "read"},
        {error_of(read_time), "1", "invalid type: integer `1`, expected a string"},
        {error_of(read_time), "\"a\\\"b\\\\c\"", "could not parse: \"a\\\"b\\\\c\" is not a time"},
        {error_of(read_array), "{}", "invalid type: map, expected a sequence"},
        {error_of(read_map), "[]", "invalid type: sequence, expected a map"},
        {error_of(read_u64), "\"a\\\"b\"", "invalid type: string \"a\\\"b\", expected u64"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.error) << c.text;
}

// A variant is either its name or a map with that name as the single key and null as value. The
// result is the position in the list: "audio" gives 1, "video" gives 0.
TEST(JsonForm, UnitVariants) {
    // Static, so the lambda below can use it without a capture.
    static constexpr std::array<std::string_view, 2> two = {"video", "audio"};
    const auto read = [](const std::string& text) {
        const auto r = read_unit_variant(json(text), two);
        return r ? std::to_string(*r) : r.error();
    };
    EXPECT_EQ(read(R"("audio")"), "1");
    EXPECT_EQ(read(R"({"video":null})"), "0");
    EXPECT_EQ(read(R"({"video":1})"), "invalid type: integer `1`, expected unit");
    EXPECT_EQ(read(R"({})"), "invalid value: map, expected map with a single key");
    EXPECT_EQ(read(R"({"video":null,"audio":null})"),
              "invalid value: map, expected map with a single key");
    EXPECT_EQ(read(R"({"image":null})"), "unknown variant `image`, expected `video` or `audio`");
    EXPECT_EQ(read(R"(null)"), "invalid type: unit value, expected string or map");

    // The wording depends on how many names there are: one stands alone, two are joined by "or",
    // and three are listed after "one of".
    static constexpr std::array<std::string_view, 1> one = {"only"};
    static constexpr std::array<std::string_view, 3> three = {"a", "b", "c"};
    EXPECT_EQ(unknown_variant("x", one), "unknown variant `x`, expected `only`");
    EXPECT_EQ(unknown_variant("x", three), "unknown variant `x`, expected one of `a`, `b`, `c`");
}

TEST(JsonForm, RecordWalkerOrderAndForms) {
    static constexpr std::array<std::string_view, 3> keys = {"id", "name", "media"};
    // The bits mark the keys a record must have, lowest bit first: 0b011 requires `id` and `name`
    // and leaves `media` optional.
    static constexpr RecordShape shape{"Bin", keys, 0b011, true};
    // Gathers the index of each key in the order the callback gets them, so "201" stands for
    // `media`, `id`, `name`.
    const auto read = [](const std::string& text, base::JsonObject* extras) {
        std::string seen;
        const auto r =
            read_record(json(text), shape, extras, [&](std::size_t i, const base::JsonValue&) {
                seen += std::to_string(i);
                return ReadResult<void>();
            });
        return r ? seen : r.error();
    };
    // Fields arrive in the order of the text, not of the key list, and the unknown `x` makes no
    // call. Code in the callback therefore cannot count on `id` having been read before the
    // others.
    EXPECT_EQ(read(R"({"media":[],"x":1,"id":1,"name":"n"})", nullptr), "201");
    EXPECT_EQ(read(R"({"id":1,"x":1,"name":"n","media":[]})", nullptr), "012");
    EXPECT_EQ(read(R"({"name":"n","media":[],"id":1})", nullptr), "120");
    EXPECT_EQ(read(R"({"media":[]})", nullptr), "missing field `id`");
    EXPECT_EQ(read(R"({"id":1})", nullptr), "missing field `name`");
    // In an array the position is the key. Two elements are enough because the third is optional;
    // one is too short, and the message then names the full length of 3.
    EXPECT_EQ(read(R"([1,"n"])", nullptr), "01");
    EXPECT_EQ(read(R"([1])", nullptr), "invalid length 1, expected struct Bin with 3 elements");
    EXPECT_EQ(read(R"([1,"n",[],4])", nullptr),
              "invalid length 4, expected fewer elements in array");
    EXPECT_EQ(read(R"(null)", nullptr), "invalid type: unit value, expected struct Bin");

    // Given an object for extras, the walker puts unknown keys there in the order they were met,
    // `z` before `a`. With a null pointer, as above, they are dropped.
    base::JsonObject extras;
    EXPECT_EQ(read(R"({"z":1,"id":1,"a":2.50,"name":"n","m":[1]})", &extras), "01");
    EXPECT_EQ(base::write_json(base::JsonValue(extras)), R"({"z":1,"a":2.5,"m":[1]})");
}

// An extra whose key is already there takes over the value but not the place: `name` stays second,
// and `later` goes to the end.
TEST(JsonForm, ExtrasComeAfterOwnKeysAndReplaceInPlace) {
    base::JsonObject out;
    out.insert("id", base::JsonValue::integer(1));
    out.insert("name", base::JsonValue("a"));
    base::JsonObject extras;
    extras.insert("later", base::JsonValue(true));
    extras.insert("name", base::JsonValue("from extras"));
    append_extras(out, extras);
    EXPECT_EQ(base::write_json(base::JsonValue(out)),
              R"({"id":1,"name":"from extras","later":true})");
    EXPECT_EQ(base::write_json(time_json(base::Time{-3, 2})), R"("-3/2")");
}

}  // namespace
}  // namespace document
