/*
 * Checks the path of a project manifest from file data to JSON text and back. build_manifest
 * combines what was kept from an earlier file with the current time, write_project_manifest turns
 * the result into text, and read_project_manifest parses bytes into the same structure. Reading
 * settles syntax and field types, while check_manifest judges format and version numbers as a
 * separate step that the caller has to make. Most expectations compare whole texts, so key order
 * and spacing are part of what is fixed here.
 */
#include "document/container/project_manifest.hpp"

#include <gtest/gtest.h>

#include "base/json_parse.hpp"

namespace document::container {
namespace {

// Passes the text as bytes without copying it. A temporary string is fine as an argument, since it
// lives until the call has returned.
std::expected<ProjectManifest, ProjectFileError> read(std::string_view text) {
    return read_project_manifest(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// File data with nothing but versions set. A plain {} leaves them unset instead, as for a project
// that has not been saved.
ProjectFileData with_versions(std::uint32_t version, std::uint32_t min_reader) {
    ProjectFileData data;
    data.versions = FormatVersions{version, min_reader};
    return data;
}

// Two hex digits for each byte of a 32-byte hash, so the key is well formed and a case fails for
// its entry alone.
const std::string kHash(64, 'a');

// With no creation time kept, the time passed in becomes both created and modified.
TEST(BuildManifest, NewProjectIsVersionTwoCreatedNow) {
    auto m = build_manifest({}, 1700000000);
    ASSERT_TRUE(m);
    // The text also fixes that empty parts and chunks are written as {} and that no thumbnail key
    // appears without a thumbnail. The app version is part of it, so this test changes along with
    // that version.
    EXPECT_EQ(write_project_manifest(*m, base::JsonStyle::Pretty),
              "{\n  \"format\": \"vantor\",\n  \"version\": 2,\n  \"min_reader\": 2,\n"
              "  \"app_version\": \"1.2.1\",\n  \"created\": 1700000000,\n"
              "  \"modified\": 1700000000,\n  \"parts\": {},\n  \"chunks\": {}\n}");
    EXPECT_EQ(write_project_manifest(*m),
              "{\"format\":\"vantor\",\"version\":2,\"min_reader\":2,\"app_version\":\"1.2.1\","
              "\"created\":1700000000,\"modified\":1700000000,\"parts\":{},\"chunks\":{}}");
}

// Both numbers are raised to at least 2 and otherwise kept: 1 and 1 become 2 and 2, 5 and 1 become
// 5 and 2, while 5 and 4 stay. Saving a file from a later format thus does not lower its version.
TEST(BuildManifest, VersionsCarryOverFromFormatThreeOn) {
    struct Case {
        ProjectFileData data;
        FormatVersions written;
    } cases[] = {
        {{}, {2, 2}},
        {with_versions(1, 1), {2, 2}},
        {with_versions(2, 2), {2, 2}},
        {with_versions(5, 2), {5, 2}},
        {with_versions(5, 1), {5, 2}},
        {with_versions(5, 4), {5, 4}},
    };
    for (const Case& c : cases) {
        auto m = build_manifest(c.data, 5);
        ASSERT_TRUE(m);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((FormatVersions{m->version, m->min_reader}), c.written)
            << (c.data.versions ? c.data.versions->version : 0);
    }
}

TEST(BuildManifest, RemembersCreationPartsChunksAndExtraKeys) {
    ProjectFileData data;
    data.created = 1000;
    // Inserted out of alphabetical order on purpose of the comparison: the written text must have
    // zeta before alpha, so extra keys keep their order and are not sorted.
    data.manifest_extra.insert("zeta", "kept");
    data.manifest_extra.insert("alpha", base::JsonValue::integer(1));
    // The manifest records the size of the compact JSON: [true,null] is 11 bytes.
    data.parts.emplace("notes", base::JsonValue(base::JsonArray{true, nullptr}));
    data.part_extras["notes"].insert("role", "text");
    ContentHash hash{};
    hash[0] = 0xab;
    data.chunks[hash] = FileChunk{"png", std::make_shared<const Bytes>(Bytes(10, 1))};
    data.chunk_extras[hash].insert("w", base::JsonValue::integer(640));
    // Just the name of the thumbnail entry reaches the manifest, neither its bytes nor its size.
    data.thumbnail = Bytes{1, 2, 3};
    auto m = build_manifest(data, 2000);
    ASSERT_TRUE(m);
    std::string hex = hash_to_hex(hash);
    // Extra keys follow the known ones at each level: role after size in the part, w after size in
    // the chunk, and the manifest's own extras at the very end.
    EXPECT_EQ(write_project_manifest(*m),
              "{\"format\":\"vantor\",\"version\":2,\"min_reader\":2,\"app_version\":\"1.2.1\","
              "\"created\":1000,\"modified\":2000,\"parts\":{\"notes\":{\"size\":11,\"role\":"
              "\"text\"}},\"chunks\":{\"" +
                  hex +
                  "\":{\"kind\":\"png\",\"size\":10,\"w\":640}},\"thumbnail\":\"thumbnail.png\","
                  "\"zeta\":\"kept\",\"alpha\":1}");

    // One bad part name fails the whole build; the part is not silently dropped.
    data.parts.emplace("Bad", nullptr);
    EXPECT_EQ(build_manifest(data, 2000),
              std::unexpected(ProjectFileError::damaged("bad part name Bad")));
}

TEST(ReadManifest, WrittenManifestsReadBack) {
    ProjectFileData data;
    data.manifest_extra.insert("x", "y");
    data.parts.emplace("intro", base::JsonValue::integer(1));
    data.chunks[ContentHash{}] = FileChunk{"bin", std::make_shared<const Bytes>(Bytes(3))};
    auto m = build_manifest(data, 77);
    ASSERT_TRUE(m);
    for (auto style : {base::JsonStyle::Compact, base::JsonStyle::Pretty}) {
        // The added newline shows that white space after the closing brace is accepted, while
        // other trailing characters are a fault.
        auto back = read(write_project_manifest(*m, style) + "\n");
        ASSERT_TRUE(back) << back.error().display();
        // Comparing the written texts covers key order and extra keys as well as the known fields.
        EXPECT_EQ(write_project_manifest(*back), write_project_manifest(*m));
    }
}

// Missing parts and chunks read as empty, a null thumbnail counts as none, and a negative creation
// time is kept. Version 7 still passes the check because its min_reader is 2.
TEST(ReadManifest, DefaultsAndExtraKeys) {
    auto m = read(
        " \t\r\n{\"format\":\"vantor\",\"version\":7,\"min_reader\":2,\"app_version\":"
        "\"9\",\"created\":-5,\"modified\":6,\"thumbnail\":null,\"more\":[1]}");
    ASSERT_TRUE(m) << m.error().display();
    EXPECT_TRUE(m->parts.empty());
    EXPECT_TRUE(m->chunks.empty());
    EXPECT_FALSE(m->thumbnail);
    EXPECT_EQ(m->created, -5);
    // Stops the test before the index below could run past an empty list.
    ASSERT_EQ(m->extra.size(), 1u);
    EXPECT_EQ(m->extra[0].key, "more");
    EXPECT_TRUE(check_manifest(*m));
}

TEST(ReadManifest, FaultsNameTheFieldAndThePlace) {
    // The required fields without braces, so a case can append its one fault to an otherwise
    // complete manifest.
    const std::string head =
        "\"format\":\"vantor\",\"version\":2,\"min_reader\":2,\"app_version\":\"1\","
        "\"created\":1,\"modified\":2";
    // The number cases cover a fraction, a negative value and 4294967296, one more than 32
    // unsigned bits hold. The second thumbnail case has values of the wrong type too, yet the
    // duplicate is what gets reported.
    struct Case {
        std::string text;
        std::string starts;
    } cases[] = {
        {"{\"version\":2}", "missing field `format`"},
        {"{\"format\":\"vantor\",\"version\":2,\"app_version\":\"1\"}",
         "missing field `min_reader`"},
        {"{" + head + ",\"version\":3}", "duplicate field `version`"},
        {"{" + head + ",\"thumbnail\":1,\"thumbnail\":2}", "duplicate field `thumbnail`"},
        {"{\"format\":\"vantor\",\"version\":2.0,\"min_reader\":2,\"app_version\":\"1\","
         "\"created\":1,\"modified\":2}",
         "invalid value for `version`"},
        {"{\"format\":\"vantor\",\"version\":-1,\"min_reader\":2,\"app_version\":\"1\","
         "\"created\":1,\"modified\":2}",
         "invalid value for `version`"},
        {"{\"format\":\"vantor\",\"version\":4294967296,\"min_reader\":2,\"app_version\":\"1\","
         "\"created\":1,\"modified\":2}",
         "invalid value for `version`"},
        {"{\"format\":7,\"version\":2,\"min_reader\":2,\"app_version\":\"1\","
         "\"created\":1,\"modified\":2}",
         "invalid value for `format`"},
        {"{" + head + ",\"chunks\":{\"" + kHash + "\":{\"kind\":\"PNG\",\"size\":1}}}",
         "bad chunk kind PNG"},
        {"{" + head + ",\"chunks\":{\"" + kHash + "\":{\"kind\":\"png\"}}}",
         "missing field `size`"},
        {"{" + head + ",\"parts\":{\"a\":{}}}", "missing field `size`"},
        {"{" + head + "} x", "trailing characters"},
        {"[]", "invalid type"},
        {"", "EOF while parsing"},
    };
    for (const Case& c : cases) {
        auto m = read(c.text);
        ASSERT_FALSE(m) << c.text;
        // Gives null when the error is of another kind, so the assertion below must come before
        // the message is used.
        const auto* damaged = std::get_if<ProjectFileError::Damaged>(&m.error().cause);
        ASSERT_NE(damaged, nullptr) << c.text;
        // Compares the beginning only, because the message goes on with the place of the fault,
        // which the next line looks for.
        EXPECT_TRUE(damaged->message.starts_with("manifest: " + c.starts)) << damaged->message;
        EXPECT_NE(damaged->message.find(" at line "), std::string::npos) << damaged->message;
    }
}

// The cases fix the order of the checks. A foreign format wins over bad versions, as with 0 and 9.
// Then min_reader must lie between 1 and the version, so 2 readable from 3 is damaged, not too
// new. Last, a consistent min_reader above 2 is too new, whatever the version.
TEST(CheckManifest, FormatThenVersionsThenReader) {
    auto manifest = [](std::string format, std::uint32_t version, std::uint32_t min_reader) {
        ProjectManifest m;
        m.format = std::move(format);
        m.version = version;
        m.min_reader = min_reader;
        return m;
    };
    using E = ProjectFileError;
    struct Case {
        ProjectManifest m;
        // Empty when the manifest should pass.
        std::optional<ProjectFileError> error;
    } cases[] = {
        {manifest("vantor", 2, 2), {}},
        {manifest("vantor", 7, 2), {}},
        {manifest("vantor", 1, 1), {}},
        {manifest("other", 0, 9), E{E::WrongFormat{"other", "vantor"}}},
        {manifest("vantor", 0, 0), E::damaged("version 0 readable from 0")},
        {manifest("vantor", 2, 0), E::damaged("version 2 readable from 0")},
        {manifest("vantor", 2, 3), E::damaged("version 2 readable from 3")},
        {manifest("vantor", 3, 3), E{E::TooNew{3}}},
        {manifest("vantor", 5, 3), E{E::TooNew{3}}},
    };
    for (const Case& c : cases) {
        auto checked = check_manifest(c.m);
        if (c.error)
            EXPECT_EQ(checked, std::unexpected(*c.error)) << c.m.version << " " << c.m.min_reader;
        else
            EXPECT_TRUE(checked) << checked.error().display();
    }
}

}  // namespace
}  // namespace document::container
