#include "base/json_value.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace base {
namespace {

// Only a bool makes a boolean: integers, floating-point numbers and pointers are refused at
// compile time, also where a JsonValue parameter would take them (as JsonObject::insert's).
template <typename T>
constexpr bool refused =
    !std::is_constructible_v<JsonValue, T> && !std::is_convertible_v<T, JsonValue>;
static_assert(refused<int> && refused<unsigned> && refused<int64_t> && refused<uint64_t> &&
              refused<char> && refused<uint8_t> && refused<double> && refused<float> &&
              refused<const JsonValue*>);
static_assert(std::is_constructible_v<JsonValue, bool> && std::is_convertible_v<bool, JsonValue>);

std::vector<std::string> keys_of(const JsonObject& o) {
    std::vector<std::string> keys;
    for (const auto& e : o) keys.push_back(e.key);
    return keys;
}

TEST(JsonObject, InsertAppendsOrReplacesInPlace) {
    JsonObject o;
    o.insert("b", JsonValue::unsigned_integer(1));
    o.insert("a", JsonValue::unsigned_integer(2));
    o.insert("b", JsonValue("x"));
    EXPECT_EQ(keys_of(o), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(*o.find("b")->as_string(), "x");
    EXPECT_EQ(o.find("B"), nullptr);
}

TEST(JsonObject, RemoveMovesTheLastEntryIntoTheGap) {
    for (const int n : {4, 40}) {  // below and above the size that builds the hash index
        JsonObject o;
        for (int i = 0; i < n; ++i) o.insert("k" + std::to_string(i), JsonValue::integer(i));
        const auto removed = o.remove("k1");
        ASSERT_TRUE(removed.has_value());
        EXPECT_EQ(*removed->as_uint(), 1u);
        auto keys = keys_of(o);
        EXPECT_EQ(keys[1], "k" + std::to_string(n - 1));
        EXPECT_EQ(o.size(), static_cast<std::size_t>(n - 1));
        EXPECT_FALSE(o.remove("k1").has_value());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(o.contains("k" + std::to_string(i)), i != 1) << n << " " << i;
        o.remove(keys.back());  // the last entry: nothing moves
        keys.pop_back();
        EXPECT_EQ(keys_of(o), keys);
    }
}

TEST(JsonObject, LargeObjectsFindEveryKeyAfterManyInserts) {
    JsonObject o;
    for (int i = 0; i < 5000; ++i) o.insert(std::to_string(i * 7919 % 5000), JsonValue::integer(i));
    EXPECT_EQ(o.size(), 5000u);
    for (int i = 0; i < 5000; ++i) EXPECT_TRUE(o.contains(std::to_string(i)));
    const JsonObject copy = o;
    EXPECT_TRUE(json_object_eq(o, copy));
    EXPECT_TRUE(copy.contains("4999"));
}

TEST(JsonValue, IntegerKindFollowsTheSign) {
    EXPECT_EQ(JsonValue::integer(5).kind(), JsonKind::UInt);
    EXPECT_EQ(JsonValue::integer(0).kind(), JsonKind::UInt);
    EXPECT_EQ(JsonValue::integer(-5).kind(), JsonKind::Int);
    EXPECT_EQ(JsonValue::number(5).kind(), JsonKind::Float);
}

TEST(JsonValueEq, ComparesKindsAndContent) {
    JsonObject ab, ba, ac;
    ab.insert("a", JsonValue::integer(1));
    ab.insert("b", JsonValue(true));
    ba.insert("b", JsonValue(true));
    ba.insert("a", JsonValue::integer(1));
    ac.insert("a", JsonValue::integer(1));
    ac.insert("c", JsonValue(true));
    struct Case {
        JsonValue a, b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {JsonValue(), JsonValue(), true},
        {JsonValue(), JsonValue(false), false},
        {JsonValue::integer(1), JsonValue::number(1.0), false},
        {JsonValue::integer(-1), JsonValue::integer(-1), true},
        {JsonValue::number(0.0), JsonValue::number(-0.0), true},
        {JsonValue::number(0.5), JsonValue::number(0.25), false},
        {JsonValue("a"), JsonValue("a"), true},
        {JsonValue("a"), JsonValue("A"), false},
        {JsonValue(JsonArray{JsonValue::integer(1)}), JsonValue(JsonArray{JsonValue::integer(1)}),
         true},
        {JsonValue(JsonArray{JsonValue::integer(1)}), JsonValue(JsonArray{}), false},
        {JsonValue(ab), JsonValue(ba), true},
        {JsonValue(ab), JsonValue(ac), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(json_value_eq(cases[i].a, cases[i].b), cases[i].equal) << i;
        EXPECT_EQ(json_value_eq(cases[i].b, cases[i].a), cases[i].equal) << i;
    }
}

}  // namespace
}  // namespace base
