/*
 * Checks the small JSON record that describes a recovery slot: its name, the path of the original
 * project if there is one, and the time of saving. Writing has one fixed layout and fails on text
 * that is not UTF-8. Reading is looser about form, accepting objects or arrays, but strict about
 * types, ranges and repeated fields.
 */
#include <gtest/gtest.h>

#include "document/recovery/info.hpp"

namespace document {
namespace {

TEST(RecoveryInfo, WritesTheFixedLayout) {
    EXPECT_EQ(write_info_json({"Cut \"one\"", std::filesystem::path("/p/a.vproj"), 1700000000}),
              "{\n  \"name\": \"Cut \\\"one\\\"\",\n  \"original\": \"/p/a.vproj\",\n"
              "  \"saved_at\": 1700000000\n}");
    // A project without an original path is written with an explicit null, so the field is present
    // in either case. Negative times are written as they are.
    EXPECT_EQ(write_info_json({"n", std::nullopt, -5}),
              "{\n  \"name\": \"n\",\n  \"original\": null,\n  \"saved_at\": -5\n}");
}

TEST(RecoveryInfo, RefusesTextThatIsNotUtf8) {
    // FF is no UTF-8 byte at all, and C3 lacks the second byte it announces. The path and the name
    // are checked alike.
    EXPECT_FALSE(write_info_json({"n", std::filesystem::path("/p/\xff.vproj"), 1}));
    EXPECT_FALSE(write_info_json({"\xc3", std::nullopt, 1}));
}

TEST(RecoveryInfo, ReadsObjectsAndArraysAndRefusesBadRecords) {
    const Info full{"A", std::filesystem::path("/x.vproj"), 12};
    const Info bare{"A", std::nullopt, 12};
    struct Case {
        const char* text;
        std::optional<Info> expected;
    };
    // In an object the order is free, unknown fields are ignored and "original" may be absent. An
    // array is read by position and needs exactly three values, so a missing path must be given as
    // null. Times must be whole numbers within 64 signed bits: 9223372036854775807 is read, and
    // one more is refused instead of wrapping round.
    const Case cases[] = {
        {R"({"name":"A","original":"/x.vproj","saved_at":12})", full},
        {R"({"saved_at":12,"extra":[1,2],"original":"/x.vproj","name":"A"})", full},
        {R"({"name":"A","saved_at":12})", bare},
        {R"({"name":"A","original":null,"saved_at":12})", bare},
        {R"(["A","/x.vproj",12])", full},
        {R"(["A",null,12])", bare},
        {R"({"name":"A","saved_at":-9223372036854775808})", Info{"A", std::nullopt, INT64_MIN}},
        {R"({"name":"A","saved_at":9223372036854775807})", Info{"A", std::nullopt, INT64_MAX}},
        {R"({"name":"A","saved_at":9223372036854775808})", std::nullopt},
        {R"({"name":"A","saved_at":12.5})", std::nullopt},
        {R"({"name":"A","saved_at":"12"})", std::nullopt},
        {R"({"name":"A","name":"B","saved_at":12})", std::nullopt},
        {R"({"saved_at":12})", std::nullopt},
        {R"({"name":"A"})", std::nullopt},
        {R"({"name":7,"saved_at":12})", std::nullopt},
        {R"({"name":"A","original":3,"saved_at":12})", std::nullopt},
        {R"(["A",12])", std::nullopt},
        {R"(["A",null,12,4])", std::nullopt},
        {R"({"name":"A","saved_at":12} x)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_info_json(c.text), c.expected) << c.text;
}

TEST(RecoveryInfo, ReadsWhatItWrites) {
    // The accented letters take two bytes each in UTF-8, so this also covers text beyond ASCII in
    // both the name and the path.
    const Info info{"Projekt ä", std::filesystem::path("/home/u/é.vproj"), 99};
    const auto text = write_info_json(info);
    ASSERT_TRUE(text);
    EXPECT_EQ(read_info_json(*text), info);
}

}  // namespace
}  // namespace document
