/*
 * Feeds container entries built in memory to read_project_parts and checks the file data or the
 * error that comes back. The helpers build a small readable container, and a test then alters the
 * entries it is about, so a result can be traced to that alteration. Entries are moved into the
 * reader, so a container serves for one read. The second argument tells whether the mimetype entry
 * is required. Parts, chunks and the thumbnail must be named in the manifest to reach the result,
 * while fields the reader does not know are kept as extras.
 */
#include <gtest/gtest.h>

#include "base/blake3.hpp"
#include "base/json_write.hpp"
#include "document/container/parts_read.hpp"
#include "document/container/project_manifest.hpp"

namespace document::container {
namespace {

using E = ProjectFileError;

Bytes bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// These are manifest fields without the outer braces, so that manifest_with can put more fields
// behind them. Version 2 with min_reader 2 is the level that reads without an upgrade and leaves
// data->versions empty.
const std::string kHead =
    "\"format\":\"vantor\",\"version\":2,\"min_reader\":2,\"app_version\":\"1\","
    "\"created\":11,\"modified\":12";

// The added text must be empty or start with a comma, because it follows the last field of kHead
// directly.
std::string manifest_with(std::string_view more) {
    return "{" + kHead + std::string(more) + "}";
}

// With its default manifest the result reads without error: it lists no parts, chunks or
// thumbnail, so nothing else has to be present.
ContainerEntries container(std::string manifest = manifest_with("")) {
    ContainerEntries e;
    e.mimetype = bytes("application/x-suite-vantor+zip");
    e.manifest = bytes(manifest);
    e.document = bytes("{\"active\":1}");
    return e;
}

// Chunks are keyed by the BLAKE3 hash of their bytes, so a test needs this both for the map key
// and, as hex, for the manifest.
ContentHash hash_of(const Bytes& b) {
    return base::blake3(std::as_bytes(std::span(b)));
}

TEST(ReadProjectParts, AContainerBecomesItsFileData) {
    const Bytes chunk = bytes("chunk bytes");
    const std::string hex = hash_to_hex(hash_of(chunk));
    // The chunk size 11 is the exact length of "chunk bytes" and must match. The part size 2
    // differs from the three bytes of "[1]", and the read still succeeds.
    ContainerEntries e = container(manifest_with(
        ",\"parts\":{\"notes\":{\"size\":2,\"lang\":\"en\"}},\"chunks\":{\"" + hex +
        "\":{\"kind\":\"bin\",\"size\":11,\"w\":1}},\"thumbnail\":\"thumbnail.png\",\"x\":[]"));
    // White space after the manifest is accepted, unlike the "x" that the last test appends.
    e.manifest->push_back('\n');
    e.parts["notes"] = bytes("[1]");
    // A part that the manifest does not list is left out without being parsed; otherwise this text
    // would fail the read.
    e.parts["unlisted"] = bytes("not json");
    e.chunks[hash_of(chunk)] = {"bin", chunk};
    e.thumbnail = bytes("png");
    e.others["notes/readme.txt"] = bytes("hi");
    auto data = read_project_parts(std::move(e), true);
    ASSERT_TRUE(data) << data.error().display();
    EXPECT_EQ(base::write_json(data->document), "{\"active\":1}");
    EXPECT_EQ(data->created, 11);
    EXPECT_FALSE(data->versions);
    EXPECT_EQ(data->format_version, 2u);
    ASSERT_EQ(data->parts.size(), 1u);
    EXPECT_EQ(base::write_json(data->parts.at("notes")), "[1]");
    // The known field "size" is used up, and what remains of the part's record is kept for a later
    // save. The chunk and manifest extras below follow the same rule.
    EXPECT_EQ(base::write_json(data->part_extras.at("notes")), "{\"lang\":\"en\"}");
    ASSERT_EQ(data->chunks.size(), 1u);
    EXPECT_EQ(*data->chunks.begin()->second.bytes, chunk);
    EXPECT_EQ(base::write_json(data->chunk_extras.begin()->second), "{\"w\":1}");
    EXPECT_EQ(data->thumbnail, bytes("png"));
    EXPECT_EQ(data->carried_entries.at("notes/readme.txt"), bytes("hi"));
    EXPECT_EQ(base::write_json(data->manifest_extra), "{\"x\":[]}");
}

TEST(ReadProjectParts, KeepsNewerVersionsAndDropsAnUnnamedThumbnail) {
    // Version 5 is newer than 2, but min_reader 2 lets this reader open it. Both numbers are then
    // reported in data->versions.
    ContainerEntries e = container(
        "{\"format\":\"vantor\",\"version\":5,\"min_reader\":2,\"app_version\":\"9\","
        "\"created\":1,\"modified\":2}");
    e.thumbnail = bytes("png");
    auto data = read_project_parts(std::move(e), true);
    ASSERT_TRUE(data) << data.error().display();
    EXPECT_EQ(data->versions, (FormatVersions{5, 2}));
    // The bytes are there, but the manifest has no "thumbnail" field pointing to them.
    EXPECT_FALSE(data->thumbnail);

    ContainerEntries journal = container();
    // With false as second argument, the same entries are readable without a mimetype.
    journal.mimetype.reset();
    EXPECT_TRUE(read_project_parts(std::move(journal), false));
}

TEST(ReadProjectParts, UpgradesFormatOneDocuments) {
    const std::string v1 =
        "{\"format\":\"vantor\",\"version\":1,\"min_reader\":1,\"app_version\":\"1\","
        "\"created\":1,\"modified\":2}";
    ContainerEntries e = container(v1);
    // In format 1 the sequences lie at the top level. The upgrade moves them under "timeline",
    // takes "active" from the sequence id 7 and adds an empty "bins".
    e.document = bytes("{\"sequences\":[{\"id\":7}]}");
    auto data = read_project_parts(std::move(e), true);
    ASSERT_TRUE(data) << data.error().display();
    EXPECT_EQ(base::write_json(data->document),
              "{\"timeline\":{\"sequences\":[{\"id\":7}]},\"active\":7,\"bins\":[]}");
    EXPECT_TRUE(data->upgraded_from_v1);
    // This stays the version found in the file, even though the document now has the newer layout.
    EXPECT_EQ(data->format_version, 1u);

    ContainerEntries empty = container(v1);
    // With no sequence there is no id to make active, so the upgrade fails instead of inventing
    // one.
    empty.document = bytes("{\"sequences\":[]}");
    EXPECT_EQ(read_project_parts(std::move(empty), true),
              std::unexpected(E{E::Migration{1, "the project has no sequence"}}));
}

TEST(ReadProjectParts, EachFaultGivesItsError) {
    const Bytes chunk = bytes("chunk bytes");
    const std::string hex = hash_to_hex(hash_of(chunk));
    // The key and the manifest size 11 stay those of the original chunk, whatever is stored.
    // "chunk bytez" also has 11 bytes, so just its hash gives it away. "chunk" has 5 bytes and a
    // wrong hash too, yet the size error is expected: kind and size are compared before the
    // content.
    auto with_chunk = [&](std::string kind_in_manifest, std::string kind_stored, Bytes stored) {
        ContainerEntries e = container(manifest_with(",\"chunks\":{\"" + hex + "\":{\"kind\":\"" +
                                                     kind_in_manifest + "\",\"size\":11}}"));
        e.chunks[hash_of(chunk)] = {std::move(kind_stored), std::move(stored)};
        return e;
    };
    auto with_mimetype = [](std::optional<std::string> text) {
        ContainerEntries e = container();
        if (text)
            e.mimetype = bytes(*text);
        else
            e.mimetype.reset();
        return e;
    };
    // The pair is checked for sense before it is checked for age: (2, 3) is damaged although 3 is
    // too new as well, while the consistent (5, 3) gives TooNew.
    auto versions = [](int v, int m) {
        return container("{\"format\":\"vantor\",\"version\":" + std::to_string(v) +
                         ",\"min_reader\":" + std::to_string(m) +
                         ",\"app_version\":\"1\",\"created\":1,\"modified\":2}");
    };
    const E not_a_container{E::NotAContainer{}};
    struct Case {
        const char* what;
        ContainerEntries entries;
        ProjectFileError error;
    } cases[] = {
        {"no mimetype", with_mimetype({}), not_a_container},
        {"a plain zip mimetype", with_mimetype("application/zip"), not_a_container},
        {"not UTF-8", with_mimetype("application/x-suite-\xff\xfe+zip"), not_a_container},
        {"another format", with_mimetype("application/x-suite-other+zip"),
         E{E::WrongFormat{"other", "vantor"}}},
        {"no manifest",
         [] {
             ContainerEntries e = container();
             e.manifest.reset();
             return e;
         }(),
         E::damaged("no manifest")},
        {"a manifest of another format",
         container("{\"format\":\"x\",\"version\":2,\"min_reader\":2,\"app_version\":\"1\","
                   "\"created\":1,\"modified\":2}"),
         E{E::WrongFormat{"x", "vantor"}}},
        {"min_reader 3", versions(5, 3), E{E::TooNew{3}}},
        {"min_reader above version", versions(2, 3), E::damaged("version 2 readable from 3")},
        {"version 0", versions(0, 0), E::damaged("version 0 readable from 0")},
        {"no document",
         [] {
             ContainerEntries e = container();
             e.document.reset();
             return e;
         }(),
         E::damaged("no document")},
        {"a missing part", container(manifest_with(",\"parts\":{\"intro\":{\"size\":1}}")),
         E::damaged("part intro is missing")},
        {"an altered chunk", with_chunk("bin", "bin", bytes("chunk bytez")),
         E::damaged("chunk " + hex + " does not match its content")},
        {"another kind", with_chunk("png", "jpg", chunk),
         E::damaged("chunk " + hex + " is not what the manifest says")},
        {"another size", with_chunk("bin", "bin", bytes("chunk")),
         E::damaged("chunk " + hex + " is not what the manifest says")},
        {"a missing chunk", with_chunk("bin", "bin", chunk),
         E::damaged("chunk " + hex + " is missing")},
        {"an upper-case chunk id",
         container(manifest_with(",\"chunks\":{\"" + std::string(64, 'A') +
                                 "\":{\"kind\":\"bin\",\"size\":1}}")),
         E::damaged("chunk id \"" + std::string(64, 'A') + "\"")},
    };
    // Index 14 is the case "a missing chunk", counted from 0. Its manifest still lists the chunk
    // after the stored one is removed. A case inserted above it shifts this index.
    cases[14].entries.chunks.clear();
    for (Case& c : cases)
        EXPECT_EQ(read_project_parts(std::move(c.entries), true), std::unexpected(c.error))
            << c.what;

    // The parser's own wording is left open here. The message must start with the name of the
    // entry at fault and mention a line.
    auto prefixed = [](ContainerEntries e, std::string prefix) {
        auto read = read_project_parts(std::move(e), true);
        ASSERT_FALSE(read);
        const auto* damaged = std::get_if<E::Damaged>(&read.error().cause);
        ASSERT_NE(damaged, nullptr);
        EXPECT_TRUE(damaged->message.starts_with(prefix)) << damaged->message;
        EXPECT_NE(damaged->message.find("line"), std::string::npos) << damaged->message;
    };
    ContainerEntries trailing = container(manifest_with("") + "x");
    prefixed(std::move(trailing), "manifest: trailing characters");
    ContainerEntries document = container();
    document.document = bytes("{\"a\":");
    prefixed(std::move(document), "document: ");
    ContainerEntries part = container(manifest_with(",\"parts\":{\"intro\":{\"size\":1}}"));
    part.parts["intro"] = bytes("[");
    prefixed(std::move(part), "part intro: ");
}

}  // namespace
}  // namespace document::container
