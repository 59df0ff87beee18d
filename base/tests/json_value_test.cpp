/*
 * Tests how JsonValue and JsonObject are built, changed, looked up and compared. Static assertions
 * settle at compile time which types convert to a value. The object tests check the order of the
 * entries as well as lookups by key, since a hash index can go wrong while the order is still
 * right. One of them repeats random changes on a plain vector and demands the same entries after
 * each step.
 */
#include "base/json_value.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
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
// Both traits are needed: one covers explicit construction, the other implicit conversion.
// Pointers matter because the language converts them to bool, so the result of find, passed
// without a dereference, would otherwise become true.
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
    // The second "b" replaces the value where it stands, even with one of another kind, so the
    // order stays b, a.
    o.insert("b", JsonValue("x"));
    EXPECT_EQ(keys_of(o), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(*o.find("b")->as_string(), "x");
    EXPECT_EQ(o.find("B"), nullptr);
}

TEST(JsonObject, RemoveMovesTheLastEntryIntoTheGap) {
    for (const int n : {4, 40}) {  // below and above the size that builds the hash index
        JsonObject o;
        for (int i = 0; i < n; ++i) o.insert("k" + std::to_string(i), JsonValue::integer(i));
        // With n = 4 the keys k0 k1 k2 k3 become k0 k3 k2.
        const auto removed = o.remove("k1");
        ASSERT_TRUE(removed.has_value());
        EXPECT_EQ(*removed->as_uint(), 1u);
        auto keys = keys_of(o);
        EXPECT_EQ(keys[1], "k" + std::to_string(n - 1));
        EXPECT_EQ(o.size(), static_cast<std::size_t>(n - 1));
        EXPECT_FALSE(o.remove("k1").has_value());
        // Looking up every key also covers the moved one, which must still be found at its new
        // position.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(o.contains("k" + std::to_string(i)), i != 1) << n << " " << i;
        o.remove(keys.back());  // the last entry: nothing moves
        keys.pop_back();
        EXPECT_EQ(keys_of(o), keys);
    }
}

TEST(JsonObject, LargeObjectsFindEveryKeyAfterManyInserts) {
    JsonObject o;
    // 7919 shares no factor with 5000, so i * 7919 % 5000 yields each number below 5000 once, in
    // scattered order: 0, 2919, 838, 3757. The largest product, about 39.6 million, fits an int.
    for (int i = 0; i < 5000; ++i) o.insert(std::to_string(i * 7919 % 5000), JsonValue::integer(i));
    EXPECT_EQ(o.size(), 5000u);
    for (int i = 0; i < 5000; ++i) EXPECT_TRUE(o.contains(std::to_string(i)));
    const JsonObject copy = o;
    EXPECT_TRUE(json_object_eq(o, copy));
    EXPECT_TRUE(copy.contains("4999"));
}

// Random inserts and removals against a plain list with the same order rules, the object's
// size wandering across the size that builds the hash index and far above it.
TEST(JsonObject, RandomInsertsAndRemovalsKeepOrderAndLookups) {
    // The fixed seed makes a failing step come back on the next run.
    std::mt19937_64 rng(23);
    std::vector<std::string> universe;
    for (int i = 0; i < 400; ++i) universe.push_back("key" + std::to_string(i));
    std::vector<std::pair<std::string, uint64_t>> model;
    const auto model_find = [&](const std::string& key) {
        return std::find_if(model.begin(), model.end(),
                            [&](const auto& e) { return e.first == key; });
    };
    JsonObject o;
    // 40000 steps make 20 phases of 2000, the first one filling.
    for (int step = 0; step < 40000; ++step) {
        // Phases of mostly inserting and mostly removing: each goes from empty to some 270 keys
        // or back.
        const bool filling = (step / 2000) % 2 == 0;
        // Inserts come up 3 times in 4 while filling and once in 4 otherwise.
        const bool inserting = rng() % 4 < (filling ? 3u : 1u);
        // Removals mostly take a present key, so the object also empties again.
        const std::string key = !inserting && !model.empty() && rng() % 4 != 0
                                    ? model[rng() % model.size()].first
                                    : universe[rng() % universe.size()];
        if (inserting) {
            const uint64_t value = rng();
            o.insert(key, JsonValue::unsigned_integer(value));
            // The model follows insert: a known key keeps its place and a new one goes to the end.
            if (const auto at = model_find(key); at != model.end())
                at->second = value;
            else
                model.emplace_back(key, value);
        } else {
            const auto removed = o.remove(key);
            const auto at = model_find(key);
            ASSERT_EQ(removed.has_value(), at != model.end()) << step;
            if (at != model.end()) {
                // The comparison has to come before the model's last entry overwrites this one.
                EXPECT_EQ(*removed->as_uint(), at->second);
                *at = model.back();
                model.pop_back();
            }
        }
        ASSERT_EQ(o.size(), model.size()) << step;
        for (std::size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(o[i].key, model[i].first) << step;
            ASSERT_EQ(*o[i].value.as_uint(), model[i].second) << step;
        }
        // Only every 50th step looks up all 400 keys, absent ones included, because each lookup
        // also costs a linear search of the model.
        if (step % 50 == 0) {
            for (const std::string& k : universe) {
                const JsonValue* found = o.find(k);
                const auto at = model_find(k);
                ASSERT_EQ(found != nullptr, at != model.end()) << step << " " << k;
                if (found) {
                    ASSERT_EQ(*found->as_uint(), at->second) << step << " " << k;
                }
            }
        }
    }
}

// Zero counts as unsigned, and a whole number given to number() is still a Float.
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
    // Objects compare by key whatever the order, so ab equals ba. ac has as many members as ab and
    // differs in one key, so comparing sizes would not tell them apart. Kinds must match too: the
    // integer 1 is not the number 1.0.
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
    // The answer must be the same with the operands swapped.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(json_value_eq(cases[i].a, cases[i].b), cases[i].equal) << i;
        EXPECT_EQ(json_value_eq(cases[i].b, cases[i].a), cases[i].equal) << i;
    }
}

}  // namespace
}  // namespace base
