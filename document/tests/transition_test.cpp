/*
 * Checks the JSON form of a transition and the stretch of time it covers around its cut. Accepted
 * inputs are read and written again, then compared with the one normal form; refused inputs are
 * compared by their exact error text, so a reworded message fails here. The time range is tested
 * on values built directly, without JSON.
 */
#include "document/transition.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_json.hpp"

namespace document {
namespace {

using base::Time;

TEST(TransitionJson, ReadsAndWritesBack) {
    // Input keys may come in any order and unknown ones are dropped, while the output order is
    // fixed. A missing alignment becomes "center" and missing params an empty object. Times are
    // reduced to fractions, so "1.5" is written as "3/2", and param values come out as floating
    // point with their names sorted. In the array form the last two elements may be left out.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"id":1,"kind":"wipe","at":"10","duration":"2"})",
         R"({"id":1,"kind":"wipe","at":"10","duration":"2","alignment":"center","params":{}})"},
        {R"({"x":1,"duration":"1.5","at":"1/2","kind":{"wipe":null},"id":2,"alignment":{"end_at_cut":null}})",
         R"({"id":2,"kind":"wipe","at":"1/2","duration":"3/2","alignment":"end_at_cut","params":{}})"},
        {R"({"id":3,"kind":{"other":"spin"},"at":"0","duration":"1","params":{"z":{"value":1},"direction":{"value":2}}})",
         R"({"id":3,"kind":{"other":"spin"},"at":"0","duration":"1","alignment":"center","params":{"direction":{"value":2.0},"z":{"value":1.0}}})"},
        {R"([4,"cross_fade","1","1"])",
         R"({"id":4,"kind":"cross_fade","at":"1","duration":"1","alignment":"center","params":{}})"},
        {R"([5,"iris","1","1","start_at_cut",{}])",
         R"({"id":5,"kind":"iris","at":"1","duration":"1","alignment":"start_at_cut","params":{}})"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(round_trip(in, read_transition, write_transition), out) << in;
}

TEST(TransitionJson, RefusesWithTheReadingTexts) {
    // The full list of names, in this order, is part of the message for an unknown kind.
    const std::string ten =
        "expected one of `cross_dissolve`, `dip_to_black`, `dip_to_white`, `wipe`, `slide`, "
        "`push`, "
        "`iris`, `zoom`, `cross_fade`, `other`";
    // Types are strict: an id of 3.0 is refused although it is whole, and a time must be a string,
    // so 10 fails where "10" would pass. The kind "other" needs a text with it, and the other
    // kinds accept nothing but null. An array of three is too short because the duration is
    // required, yet the message speaks of all 6 elements.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"kind":"wipe","at":"1","duration":"1"})", "missing field `id`"},
        {R"({"id":1,"at":"1","duration":"1"})", "missing field `kind`"},
        {R"({"id":1,"kind":"wipe","duration":"1"})", "missing field `at`"},
        {R"({"id":1,"kind":"wipe","at":"1"})", "missing field `duration`"},
        {R"({"id":-1,"kind":"wipe","at":"1","duration":"1"})",
         "invalid value: integer `-1`, expected u64"},
        {R"({"id":3.0,"kind":"wipe","at":"1","duration":"1"})",
         "invalid type: floating point `3.0`, expected u64"},
        {R"({"id":1,"kind":"fade","at":"1","duration":"1"})", "unknown variant `fade`, " + ten},
        {R"({"id":1,"kind":"other","at":"1","duration":"1"})",
         "invalid type: unit variant, expected newtype variant"},
        {R"({"id":1,"kind":{"other":null},"at":"1","duration":"1"})",
         "invalid type: unit variant, expected newtype variant"},
        {R"({"id":1,"kind":{"other":5},"at":"1","duration":"1"})",
         "invalid type: integer `5`, expected a string"},
        {R"({"id":1,"kind":{"wipe":true},"at":"1","duration":"1"})",
         "invalid type: boolean `true`, expected unit"},
        {R"({"id":1,"kind":7,"at":"1","duration":"1"})",
         "invalid type: integer `7`, expected string or map"},
        {R"({"id":1,"kind":{"wipe":null,"push":null},"at":"1","duration":"1"})",
         "invalid value: map, expected map with a single key"},
        {R"({"id":1,"kind":"wipe","at":10,"duration":"1"})",
         "invalid type: integer `10`, expected a string"},
        {R"({"id":1,"kind":"wipe","at":"ten","duration":"1"})",
         "could not parse: \"ten\" is not a time"},
        {R"({"id":1,"kind":"wipe","at":"1","duration":"1","alignment":"middle"})",
         "unknown variant `middle`, expected one of `center`, `start_at_cut`, `end_at_cut`"},
        {R"({"id":1,"kind":"wipe","at":"1","duration":"1","params":[]})",
         "invalid type: sequence, expected a map"},
        {R"({"id":1,"kind":"wipe","at":"1","duration":"1","params":{"a":{}}})",
         "missing field `value`"},
        {R"(["1","wipe","1","1"])", "invalid type: string \"1\", expected u64"},
        {R"([1,"wipe","1"])", "invalid length 3, expected struct Transition with 6 elements"},
        {R"([1,"wipe","1","1","center",{},7])",
         "invalid length 7, expected fewer elements in array"},
        {R"("wipe")", "invalid type: string \"wipe\", expected struct Transition"},
    };
    for (const auto& [in, error] : cases) EXPECT_EQ(read_error(in, read_transition), error) << in;
}

TEST(Transition, TimeRangeByAlignment) {
    struct Case {
        TransitionAlignment alignment;
        Time at, duration, start;
    };
    // A centred transition starts half its duration before the cut: 10 - 1/2 = 19/2. The last case
    // needs exact fractions: 1/3 - 1001/60000 = 20000/60000 - 1001/60000 = 18999/60000.
    const std::vector<Case> cases = {
        {TransitionAlignment::Center, {10, 1}, {2, 1}, {9, 1}},
        {TransitionAlignment::StartAtCut, {10, 1}, {2, 1}, {10, 1}},
        {TransitionAlignment::EndAtCut, {10, 1}, {2, 1}, {8, 1}},
        {TransitionAlignment::Center, {10, 1}, {1, 1}, {19, 2}},
        {TransitionAlignment::EndAtCut, {10, 1}, {1, 1}, {9, 1}},
        {TransitionAlignment::Center, {1, 3}, {1001, 30000}, {18999, 60000}},
    };
    for (const auto& c : cases) {
        Transition t;
        t.at = c.at;
        t.duration = c.duration;
        t.alignment = c.alignment;
        const base::TimeRange r = t.time_range();
        EXPECT_EQ(r.start, c.start);
        EXPECT_EQ(r.duration, c.duration);
    }
    // The default alignment is centred, so this range runs from 9 to 11. Its end is excluded,
    // which is why 11 lies outside and why a range of zero length doesn't even contain its own
    // start.
    Transition centred;
    centred.at = Time{10, 1};
    centred.duration = Time{2, 1};
    EXPECT_FALSE(centred.time_range().contains(Time{11, 1}));
    centred.duration = Time{0, 1};
    EXPECT_FALSE(centred.time_range().contains(Time{10, 1}));
}

}  // namespace
}  // namespace document
