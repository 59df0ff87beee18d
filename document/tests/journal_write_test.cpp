/*
 * Writes project data into an opened journal folder and checks the files that result. Document and
 * parts go inline into `state.json` together with the manifest, while each chunk becomes a file of
 * its own under `chunks`, named by its content hash and kind. The tests read the state back with
 * the journal reader or compare its text directly.
 */
#include "document/recovery/journal_write.hpp"

#include <gtest/gtest.h>

#include "base/blake3.hpp"
#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/recovery/journal_state.hpp"

namespace document {
namespace {

namespace fs = std::filesystem;
using base::test::read_file;

// Takes the result without checking it, so the text passed in must be valid JSON.
base::JsonValue json(std::string_view text) {
    return *base::parse_json_value(text);
}

container::FileChunk chunk_of(std::string kind, std::string_view text) {
    return {std::move(kind), std::make_shared<const container::Bytes>(text.begin(), text.end())};
}

// Hashes the bytes of the text alone; the result is both the key of the chunk and the stem of its
// file name.
container::ContentHash hash_of(std::string_view text) {
    return base::blake3(std::as_bytes(std::span(text.data(), text.size())));
}

// `scratch` comes first because the journal is opened inside it while the members are being
// initialised.
struct JournalWrite : ::testing::Test {
    base::test::ScratchDir scratch;
    AutosaveJournal journal = *open_journal_folder(scratch.path(), 1);
};

TEST_F(JournalWrite, AnEmptyRecordGivesOnlyTheState) {
    container::ProjectFileData data;
    data.document = json(R"({"timeline":{}})");
    data.created = 5;
    // The last argument ends up as `modified` in the manifest, beside `created` from the data: 0
    // and 5 here.
    const auto written = write_autosave_journal(journal, data, 0);
    ASSERT_TRUE(written);
    const std::string state = read_file(journal.folder / "state.json");
    // The second number is the size of the state in bytes; the first is 0, as there are no chunks
    // to write.
    EXPECT_EQ(*written, (JournalWritten{0, state.size()}));
    EXPECT_EQ(state,
              R"({"manifest":{"format":"vantor","version":2,"min_reader":2,"app_version":"1.2.1",)"
              R"("created":5,"modified":0,"parts":{},"chunks":{}},"document":{"timeline":{}},)"
              R"("parts":{}})");
    EXPECT_TRUE(fs::is_empty(journal.folder / "chunks"));
}

// The part loses the space in `[1, 2]` on its way into the state. The chunk appears there only as
// kind and size, 7 for the seven bytes of PNGDATA.
TEST_F(JournalWrite, PartsGoInlineAndChunksBesideThem) {
    container::ProjectFileData data;
    data.document = json("{}");
    data.parts.emplace("notes", json(R"({"a":[1, 2]})"));
    data.chunks.emplace(hash_of("PNGDATA"), chunk_of("png", "PNGDATA"));
    ASSERT_TRUE(write_autosave_journal(journal, data, 60));

    const auto state = read_journal_state(read_file(journal.folder / "state.json"));
    ASSERT_TRUE(state);
    EXPECT_EQ(base::write_json(base::JsonValue(*state->parts)), R"({"notes":{"a":[1,2]}})");
    const std::string hex = container::hash_to_hex(hash_of("PNGDATA"));
    EXPECT_EQ(base::write_json(*state->manifest.as_object()->find("chunks")),
              R"({")" + hex + R"(":{"kind":"png","size":7}})");
    EXPECT_EQ(read_file(journal.folder / "chunks" / (hex + ".png")), "PNGDATA");
}

// As the project writer does, a chunk without bytes is written as an empty one.
TEST_F(JournalWrite, AChunkWithoutBytesIsEmpty) {
    container::ProjectFileData data;
    data.document = json("{}");
    // The key is the hash of empty content, so it agrees with what a null pointer is written as:
    // size 0.
    data.chunks.emplace(hash_of(""), container::FileChunk{"bin", nullptr});
    ASSERT_TRUE(write_autosave_journal(journal, data, 0));
    const auto state = read_journal_state(read_file(journal.folder / "state.json"));
    ASSERT_TRUE(state);
    const std::string hex = container::hash_to_hex(hash_of(""));
    EXPECT_EQ(base::write_json(*state->manifest.as_object()->find("chunks")),
              R"({")" + hex + R"(":{"kind":"bin","size":0}})");
    EXPECT_EQ(read_file(journal.folder / "chunks" / (hex + ".bin")), "");
}

// The chunk is a good one, yet it is not written either: part names are checked before the first
// file is touched, so a refusal leaves the journal folder as it was.
TEST_F(JournalWrite, ABadPartNameWritesNothing) {
    container::ProjectFileData data;
    data.chunks.emplace(hash_of("x"), chunk_of("bin", "x"));
    data.parts.emplace("Bad Name", json("1"));
    const auto written = write_autosave_journal(journal, data, 0);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().display(), "damaged: bad part name Bad Name");
    EXPECT_FALSE(fs::exists(journal.folder / "state.json"));
    EXPECT_TRUE(fs::is_empty(journal.folder / "chunks"));
}

}  // namespace
}  // namespace document
