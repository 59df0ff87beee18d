/*
 * Checks the JSON form of a parameter in both directions. The first two tables feed text to
 * read_param and compare either the text written back through param_to_json or the exact refusal
 * message. The later tests start from Param objects and go through both writers, the one that
 * builds a JSON value and write_param, which appends straight to a string. They agree on plain
 * numbers but differ on colours, which is why each has its own expected texts.
 */
#include "document/param_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "test_json.hpp"

namespace document {
namespace {

// Supplies the shared helper with the parameter reader and writer. The qualified name reaches the
// three-argument function of the enclosing namespace rather than this one.
std::string round_trip(const std::string& text) {
    return document::round_trip(text, read_param, param_to_json);
}

TEST(ParamJson, ReadsAndWritesTheDocumentForm) {
    // Input and exact output. Empty keys are left out on writing, the unknown field other is
    // ignored, and [2] is the positional form with keys omitted. A colour holds single-precision
    // channels, so 0.1 comes back widened as 0.10000000149011612. A key's time "1.5" is written as
    // the fraction 3/2, and missing key fields get linear and eases of influence 1/3 and speed 1.
    // The last case shows that reading keeps keys in the order given, 2 before 1, without sorting.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"value":1})", R"({"value":1.0})"},
        {R"({"value":1,"keys":[]})", R"({"value":1.0})"},
        {R"({"value":[0.5,0.5]})", R"({"value":[0.5,0.5]})"},
        {R"({"value":[1,0,0,1]})", R"({"value":[1.0,0.0,0.0,1.0]})"},
        {R"({"value":[0.1,0.6,0,1]})",
         R"({"value":[0.10000000149011612,0.6000000238418579,0.0,1.0]})"},
        {R"({"value":"t","other":5})", R"({"value":"t"})"},
        {R"({"value":true})", R"({"value":true})"},
        {R"([2])", R"({"value":2.0})"},
        {R"({"keys":[{"value":3,"time":"1.5"}],"value":0})",
         R"({"value":0.0,"keys":[{"time":"3/2","value":3.0,"interpolation":"linear",)"
         R"("ease_in":{"influence":0.3333333333333333,"speed":1.0},"ease_out":{"influence":0.3333333333333333,"speed":1.0}}]})"},
        {R"({"value":0,"keys":[["2",1,{"hold":null},[0.5,2]]]})",
         R"({"value":0.0,"keys":[{"time":"2","value":1.0,"interpolation":"hold",)"
         R"("ease_in":{"influence":0.5,"speed":2.0},"ease_out":{"influence":0.3333333333333333,"speed":1.0}}]})"},
        {R"({"value":0,"keys":[{"time":"2","value":1},{"time":"1","value":2}]})",
         R"({"value":0.0,"keys":[{"time":"2","value":1.0,"interpolation":"linear","ease_in":{"influence":0.3333333333333333,"speed":1.0},"ease_out":{"influence":0.3333333333333333,"speed":1.0}},)"
         R"({"time":"1","value":2.0,"interpolation":"linear","ease_in":{"influence":0.3333333333333333,"speed":1.0},"ease_out":{"influence":0.3333333333333333,"speed":1.0}}]})"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(round_trip(in), out) << in;
}

TEST(ParamJson, RefusesWithTheReadingTexts) {
    // Positional forms are bounded at both ends: a parameter takes one or two elements, and a key
    // takes two to five. An ease may be absent, but a given one needs both fields. Variant names
    // are case-sensitive, so Linear is refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"keys":[]})", "missing field `value`"},
        {R"([])", "invalid length 0, expected struct Param with 2 elements"},
        {R"([1,[],3])", "invalid length 3, expected fewer elements in array"},
        {R"(5)", "invalid type: integer `5`, expected struct Param"},
        {R"({"value":null})", "data did not match any variant of untagged enum Value"},
        {R"({"value":[1,2,3]})", "data did not match any variant of untagged enum Value"},
        {R"({"value":[1,"a"]})", "data did not match any variant of untagged enum Value"},
        {R"({"value":{}})", "data did not match any variant of untagged enum Value"},
        {R"({"value":1,"keys":{}})", "invalid type: map, expected a sequence"},
        {R"({"value":1,"keys":[5]})", "invalid type: integer `5`, expected struct Keyframe"},
        {R"({"value":1,"keys":[{"value":1}]})", "missing field `time`"},
        {R"({"value":1,"keys":[{"time":"1"}]})", "missing field `value`"},
        {R"({"value":1,"keys":[["1"]]})",
         "invalid length 1, expected struct Keyframe with 5 elements"},
        {R"({"value":1,"keys":[["1",1,"linear",[0,1],[0,1],6]]})",
         "invalid length 6, expected fewer elements in array"},
        {R"({"value":1,"keys":[{"time":1,"value":1}]})",
         "invalid type: integer `1`, expected a string"},
        {R"({"value":1,"keys":[{"time":"x","value":1}]})", "could not parse: \"x\" is not a time"},
        {R"({"value":1,"keys":[{"time":"1","value":1,"interpolation":"Linear"}]})",
         "unknown variant `Linear`, expected one of `hold`, `linear`, `bezier`"},
        {R"({"value":1,"keys":[{"time":"1","value":1,"interpolation":5}]})",
         "invalid type: integer `5`, expected string or map"},
        {R"({"value":1,"keys":[{"time":"1","value":1,"interpolation":{}}]})",
         "invalid value: map, expected map with a single key"},
        {R"({"value":1,"keys":[{"time":"1","value":1,"interpolation":{"hold":1}}]})",
         "invalid type: integer `1`, expected unit"},
        {R"({"value":1,"keys":[{"time":"1","value":1,"ease_in":{"influence":1}}]})",
         "missing field `speed`"},
        {R"({"value":1,"keys":[{"time":"1","value":1,"ease_in":{"influence":null,"speed":1}}]})",
         "invalid type: unit value, expected f64"},
        {R"({"value":1,"keys":[{"time":"1","value":1,"ease_in":[1]}]})",
         "invalid length 1, expected struct Ease with 2 elements"},
        {R"({"value":1,"keys":[{"time":"1","value":1,"ease_in":"x"}]})",
         "invalid type: string \"x\", expected struct Ease"},
    };
    for (const auto& [in, error] : cases) {
        const auto p = read_param(json(in));
        // error() may only be read after a failure, so input that is wrongly accepted has to end
        // the test here.
        ASSERT_FALSE(p.has_value()) << in;
        EXPECT_EQ(p.error(), error) << in;
    }
}

TEST(ParamJson, NumberFormsAndNonFiniteValues) {
    // Whole numbers keep a decimal point and minus zero keeps its sign. The exponent form starts
    // between 0.00001 and 0.000001 at the small end and is in use by 1e16 at the large end. JSON
    // has no text for NaN or infinity, so both become null.
    const std::vector<std::pair<double, std::string>> cases = {
        {2, "2.0"},           {0, "0.0"},
        {-0.0, "-0.0"},       {0.1, "0.1"},
        {0.00001, "0.00001"}, {0.000001, "1e-6"},
        {1e-7, "1e-7"},       {1e16, "1e16"},
        {1.5e20, "1.5e20"},   {std::nan(""), "null"},
        {INFINITY, "null"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(base::write_json(param_to_json(Param::number(number))),
                  R"({"value":)" + text + "}");
        std::string compact;
        write_param(compact, Param::number(number), true);
        EXPECT_EQ(compact, R"({"value":)" + text + "}");
    }
    // A non-finite number therefore does not survive a round trip, since the null written for it
    // is refused as a value.
    EXPECT_EQ(read_param(json(R"({"value":null})")).error(),
              "data did not match any variant of untagged enum Value");
}

TEST(ParamJson, CompactForm) {
    Param p = Param::number(0.5);
    Keyframe k;
    k.time = base::Time{3, 2};
    k.value = 1.0;
    p.keys.push_back(k);
    std::string out = "[";
    // The last argument says whether this is the first element: true writes no comma, and false
    // puts one in front. The caller supplies the brackets.
    write_param(out, p, true);
    // Here a colour channel is printed as the short single-precision text 0.1, not the widened
    // digits that param_to_json gives.
    write_param(out, Param{Value(Rgba{0.1f, 0.6f, 0, 1}), {}}, false);
    out += "]";
    EXPECT_EQ(
        out,
        R"([{"value":0.5,"keys":[{"time":"3/2","value":1.0,"interpolation":"linear","ease_in":{"influence":0.3333333333333333,"speed":1.0},"ease_out":{"influence":0.3333333333333333,"speed":1.0}}]})"
        R"(,{"value":[0.1,0.6,0.0,1.0]}])");
    std::string fields;
    // The field writers follow the same first-element rule, and a NaN becomes null here too.
    write_bool_field(fields, "mute", true, true);
    write_float_field(fields, "gain", NAN, false);
    EXPECT_EQ(fields, R"("mute":true,"gain":null)");
}

TEST(ParamJson, ColourReadsBackToTheSameSingles) {
    // None of these decimals is exact in binary, so equality holds only if the widened digits
    // narrow back to the same float, as 0.10000000149011612 does to 0.1f.
    const Param p{Value(Rgba{0.1f, 0.3f, 0.7f, 0.9f}), {}};
    const auto back = read_param(json(base::write_json(param_to_json(p))));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, p);
}

}  // namespace
}  // namespace document
