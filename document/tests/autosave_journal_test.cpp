/*
 * Runs the journal functions against real folders in a scratch directory and checks what lies on
 * disk afterwards. A journal folder holds state.json and a chunks folder; a new one is filled
 * under the name "3.journal.new" and takes its final name when it is published. The order the
 * tests pin down is chunks first, then the state, then the removal of chunks the new state no
 * longer names. The journal value carries its set of written keys from call to call, so a repeated
 * write can skip chunks. Failures are provoked by putting a file or folder where the code needs
 * the other kind.
 */
#include "document/recovery/autosave_journal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/blake3.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/recovery/recovery_session.hpp"

namespace document {
namespace {

namespace fs = std::filesystem;
using base::test::read_file;
using base::test::write_file;

// The span borrows the text without copying it, which holds here because the tests pass string
// literals.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A chunk whose key is the hash of its text.
JournalChunk chunk(std::string_view text, std::string kind) {
    // The kind stays out of the hash, so one text under two kinds gives two keys with the same
    // hash.
    return {ChunkKey{base::blake3(std::as_bytes(bytes_of(text))), std::move(kind)}, bytes_of(text)};
}

// The content with its chunks in hash order, as the writer hands them over.
JournalContent content(std::string state, std::vector<JournalChunk> chunks) {
    // Chunks with equal hashes compare as equal, so their order among themselves is unspecified.
    std::sort(chunks.begin(), chunks.end(),
              [](const JournalChunk& a, const JournalChunk& b) { return a.key.hash < b.key.hash; });
    return {std::move(state), std::move(chunks)};
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A journal that was published before.
struct JournalFolder : ::testing::Test {
    base::test::ScratchDir scratch;
    // Members are initialised in this order: the folder must exist before the journal is opened,
    // or the opening would start a new one under "3.journal.new".
    bool published = fs::create_directory(scratch / "3.journal");
    AutosaveJournal journal = *open_journal_folder(scratch.path(), 3);
    fs::path chunks = journal.folder / "chunks";
};

TEST(NewJournal, IsWrittenAsideAndPublishedInOneStep) {
    base::test::ScratchDir scratch;
    AutosaveJournal journal = *open_journal_folder(scratch.path(), 3);
    EXPECT_EQ(journal.folder, scratch / "3.journal.new");
    EXPECT_EQ(journal.publish_as, scratch / "3.journal");
    EXPECT_TRUE(fs::is_directory(scratch / "3.journal.new" / "chunks"));
    EXPECT_FALSE(fs::exists(scratch / "3.journal"));

    ASSERT_TRUE(write_journal_content(journal, content("{\"s\":1}", {chunk("picture", "png")})));
    EXPECT_FALSE(fs::exists(scratch / "3.journal")) << "a state alone does not publish it";
    ASSERT_TRUE(publish_journal(journal));
    EXPECT_EQ(journal.folder, scratch / "3.journal");
    EXPECT_FALSE(journal.publish_as);
    EXPECT_FALSE(fs::exists(scratch / "3.journal.new"));
    EXPECT_EQ(read_file(scratch / "3.journal" / "state.json"), "{\"s\":1}");
    ASSERT_TRUE(publish_journal(journal)) << "publishing a published journal does nothing";

    // A later opening finds the published journal and its chunk.
    const auto reopened = open_journal_folder(scratch.path(), 3);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->folder, scratch / "3.journal");
    EXPECT_FALSE(reopened->publish_as);
    // The set is rebuilt from the files in chunks, since the new opening is given nothing but the
    // folder and the number.
    EXPECT_EQ(reopened->written.size(), 1u);
}

TEST(NewJournal, AFailedPublicationLeavesItAside) {
    base::test::ScratchDir scratch;
    AutosaveJournal journal = *open_journal_folder(scratch.path(), 3);
    ASSERT_TRUE(write_journal_content(journal, content("{}", {})));
    // A regular file holds the final name, so the folder cannot take it; the journal must keep
    // pointing at the .new folder, where its state still lies.
    write_file(scratch / "3.journal", "a file in the way");
    const auto published = publish_journal(journal);
    ASSERT_FALSE(published);
    EXPECT_TRUE(std::holds_alternative<container::ProjectFileError::Io>(published.error().cause));
    EXPECT_EQ(journal.folder, scratch / "3.journal.new");
    EXPECT_TRUE(fs::is_regular_file(scratch / "3.journal.new" / "state.json"));
}

TEST_F(JournalFolder, OpeningLearnsOnlyChunkFiles) {
    EXPECT_EQ(journal.folder, scratch / "3.journal");
    EXPECT_TRUE(fs::is_directory(chunks));
    EXPECT_TRUE(journal.written.empty());

    const JournalChunk png = chunk("picture", "png");
    write_file(chunks / png.key.file_name(), "picture");
    write_file(chunks / ".a1b2c3.tmp", "left by a crash");
    // A full hash with a two-part ending does not count as a chunk file.
    write_file(chunks / (container::hash_to_hex(png.key.hash) + ".tar.gz"), "");
    write_file(chunks / "notes.txt", "");
    const auto reopened = open_journal_folder(scratch.path(), 3);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->written, ChunkKeySet{png.key});
}

TEST_F(JournalFolder, OpeningFailsWhereNoFolderCanBe) {
    write_file(scratch / "4.journal", "a file");
    const auto failed = open_journal_folder(scratch.path(), 4);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(std::holds_alternative<container::ProjectFileError::Io>(failed.error().cause));
}

TEST(AutosaveJournalOpen, WithoutSessionThereIsNoJournal) {
    EXPECT_FALSE(open_autosave_journal(nullptr, 1));
}

TEST(AutosaveJournalOpen, FailureIsLoggedAsAWarning) {
    base::test::ScratchDir scratch;
    RecoveryStart start = start_recovery_session(scratch / "recovery");
    ASSERT_TRUE(start.session);
    // The file blocks slot 2 alone; slot 5 of the same session still opens at the end.
    write_file(start.session->folder() / "2.journal", "a file");
    // The capture starts after the session does, so the single record comes from the opening.
    base::test::LogCapture log;
    EXPECT_FALSE(open_autosave_journal(&*start.session, 2));
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].target, "vantor_app::editor");
    EXPECT_TRUE(records[0].text.starts_with("no autosave journal: ")) << records[0].text;
    EXPECT_TRUE(open_autosave_journal(&*start.session, 5));
}

TEST_F(JournalFolder, RewritingTheSameStateWritesOnlyTheState) {
    const auto first = write_journal_content(journal, content("{\"s\":1}", {}));
    ASSERT_TRUE(first);
    // The first number counts chunk files and the second all bytes written, the state included: no
    // chunks and the 7 characters of {"s":1}.
    EXPECT_EQ(*first, (JournalWritten{0, 7}));
    EXPECT_EQ(read_file(journal.folder / "state.json"), "{\"s\":1}");
    EXPECT_TRUE(fs::is_empty(chunks));

    const auto with_chunks =
        content("{\"s\":2}", {chunk("same bytes", "png"), chunk("same bytes", "jpg")});
    const auto second = write_journal_content(journal, with_chunks);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (JournalWritten{2, 10 + 10 + 7})) << "one hash, two kinds, two files";
    EXPECT_EQ(names_in(chunks).size(), 2u);

    const auto third = write_journal_content(journal, with_chunks);
    ASSERT_TRUE(third);
    EXPECT_EQ(*third, (JournalWritten{0, 7}));
    EXPECT_TRUE(base::test::temp_leftovers(journal.folder).empty());
    EXPECT_TRUE(base::test::temp_leftovers(chunks).empty());
}

TEST_F(JournalFolder, AChunkWhoseFileHasGoneIsWrittenAgain) {
    const auto state = content("{}", {chunk("kept", "bin"), chunk("lost", "bin")});
    ASSERT_TRUE(write_journal_content(journal, state));
    const JournalChunk lost = chunk("lost", "bin");
    // The key stays in journal.written although its file is gone, so the set alone cannot decide
    // what to skip.
    fs::remove(chunks / lost.key.file_name());

    const auto again = write_journal_content(journal, state);
    ASSERT_TRUE(again);
    // "kept" is skipped; "lost" gives 4 bytes and the state "{}" another 2.
    EXPECT_EQ(*again, (JournalWritten{1, 4 + 2}));
    EXPECT_EQ(read_file(chunks / lost.key.file_name()), "lost");
}

TEST_F(JournalFolder, DroppedChunksGoOnlyAfterANewStateIsInPlace) {
    const JournalChunk old_chunk = chunk("old", "bin");
    ASSERT_TRUE(write_journal_content(journal, content("{\"v\":1}", {old_chunk})));
    write_file(chunks / "readme.txt", "not a chunk");
    write_file(chunks / ".Xy12ab.tmp", "temporary");

    // A state that cannot be written: the old chunk must survive.
    fs::remove(journal.folder / "state.json");
    fs::create_directory(journal.folder / "state.json");
    const auto failed = write_journal_content(journal, content("{\"v\":2}", {}));
    ASSERT_FALSE(failed);
    // If chunks were dropped before the state was replaced, a failure at this point would leave an
    // older state naming a missing file.
    EXPECT_TRUE(fs::exists(chunks / old_chunk.key.file_name()));
    EXPECT_TRUE(journal.written.contains(old_chunk.key));

    fs::remove(journal.folder / "state.json");
    ASSERT_TRUE(write_journal_content(journal, content("{\"v\":3}", {})));
    // The new state names no chunk, so the old one goes; files whose names are not chunk names
    // stay.
    EXPECT_EQ(names_in(chunks), (std::set<std::string>{"readme.txt", ".Xy12ab.tmp"}));
    EXPECT_TRUE(journal.written.empty());
}

TEST_F(JournalFolder, AFailedChunkLeavesTheEarlierOnesAndThePreviousState) {
    ASSERT_TRUE(write_journal_content(journal, content("{\"v\":1}", {})));
    auto state =
        content("{\"v\":2}", {chunk("one", "bin"), chunk("two", "bin"), chunk("three", "bin")});
    // content() sorts by hash, so the blocked chunk is the last one in writing order and need not
    // be the text "three".
    const fs::path third = chunks / state.chunks[2].key.file_name();
    fs::create_directory(third);

    const auto failed = write_journal_content(journal, state);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().display(), "the target is a folder");
    EXPECT_EQ(read_file(journal.folder / "state.json"), "{\"v\":1}");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(fs::is_regular_file(chunks / state.chunks[i].key.file_name()));
        // Each chunk is recorded as it lands, even though the call as a whole fails; the retry
        // below therefore writes one file.
        EXPECT_TRUE(journal.written.contains(state.chunks[i].key));
    }

    fs::remove(third);
    const auto retried = write_journal_content(journal, state);
    ASSERT_TRUE(retried);
    EXPECT_EQ(retried->files, 1u);
    EXPECT_EQ(read_file(journal.folder / "state.json"), "{\"v\":2}");
}

}  // namespace
}  // namespace document
