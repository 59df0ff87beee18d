/*
 * Checks that an autosave journal folder is read back into project data, or refused with the right
 * error. A journal is a state.json with a manifest, a document and optional parts, beside a chunks
 * folder whose files are named by the BLAKE3 hash of their content and their kind. Most tests
 * write these files by hand through one fixture, so that a single rule is broken at a time, and
 * then check the error's cause or its displayed text. The last tests compare the real journal
 * writer with the project file path and follow a refused document through slot recovery.
 */
#include "document/recovery/journal_read.hpp"

#include <gtest/gtest.h>

#include "base/blake3.hpp"
#include "base/json_write.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/container/container_read.hpp"
#include "document/container/parts_read.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_write.hpp"
#include "document/recovery/journal_recovery.hpp"
#include "document/recovery/journal_write.hpp"
#include "project_fixture.hpp"
#include "test_json.hpp"

namespace document {
namespace {

namespace fs = std::filesystem;
using base::test::write_file;
using container::ProjectFileError;

// Manifest fields without the surrounding braces, so that a test can add parts and chunks behind
// them or close the object at once.
const std::string kManifestHead =
    R"("format":"vantor","version":2,"min_reader":2,"app_version":"1.2.1","created":1,"modified":1)";

// Tests compare the recovered document with this text, which relies on new_project giving the same
// project on each call.
std::string document_text() {
    return base::write_json(testing::document_of(testing::new_project()));
}

std::string hex_of(std::string_view text) {
    return container::hash_to_hex(base::blake3(std::as_bytes(std::span(text.data(), text.size()))));
}

// A chunks map listing each text as a chunk of kind bin.
std::string listed(std::initializer_list<std::string_view> texts) {
    // For "alpha" this gives its hash as the key and {"kind":"bin","size":5} as the value. An
    // empty list gives an empty map.
    std::string map;
    for (std::string_view text : texts) {
        if (!map.empty()) map += ',';
        map +=
            '"' + hex_of(text) + R"(":{"kind":"bin","size":)" + std::to_string(text.size()) + '}';
    }
    return map;
}

struct JournalRead : ::testing::Test {
    base::test::ScratchDir scratch;
    // Uses `scratch` in its initializer, so it must stay declared after it.
    fs::path folder = scratch / "1.journal";

    JournalRead() { fs::create_directories(folder / "chunks"); }

    // Writes the text as it stands, valid JSON or not. A later call in the same test replaces the
    // earlier state.
    void state(const std::string& text) { write_file(folder / "state.json", text); }
    // A state whose manifest lists `chunks` and `parts`, followed by `rest`.
    void state_with(const std::string& chunks, const std::string& rest = R"(,"parts":{})",
                    const std::string& parts = "") {
        // `rest` lands directly behind the document, so it must be empty or begin with a comma.
        // The parts inside the manifest only describe; the contents stand under the second "parts"
        // key in `rest`.
        state(R"({"manifest":{)" + kManifestHead + R"(,"parts":{)" + parts + R"(},"chunks":{)" +
              chunks + "}},\"document\":" + document_text() + rest + "}");
    }
    // The name is derived from the content, so a file made here always matches its key. A mismatch
    // has to be written by hand.
    void chunk_file(std::string_view text, std::string_view kind = "bin") {
        write_file(folder / "chunks" / (hex_of(text) + "." + std::string(kind)), text);
    }
};

TEST_F(JournalRead, ReadsTheDocumentPartsAndChunks) {
    chunk_file("alpha");
    // The size 5 is the length of "[1,2]" as written. The unknown key "later" must not stop the
    // read.
    state_with(listed({"alpha"}), R"(,"parts":{"notes":[1,2]},"later":{})",
               R"("notes":{"size":5})");
    const auto data = read_autosave_journal(folder);
    ASSERT_TRUE(data) << data.error().display();
    EXPECT_EQ(base::write_json(data->document), document_text());
    ASSERT_EQ(data->parts.size(), 1u);
    EXPECT_EQ(base::write_json(data->parts.at("notes")), "[1,2]");
    ASSERT_EQ(data->chunks.size(), 1u);
    const auto& chunk = data->chunks.begin()->second;
    EXPECT_EQ(chunk.kind, "bin");
    EXPECT_EQ(std::string(chunk.bytes->begin(), chunk.bytes->end()), "alpha");

    // The alpha file is still on disk but no longer listed, and that does not fail the read
    // either.
    state_with("", "");
    EXPECT_TRUE(read_autosave_journal(folder)) << "no parts key reads like an empty one";
}

TEST_F(JournalRead, RefusalsName) {
    struct Case {
        const char* what;
        std::function<void(JournalRead&)> make;
        std::string shown;
    };
    const std::string upper = [] {
        std::string key = hex_of("x");
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return key;
    }();
    // The cases with a bad key or kind have no chunk file. They must be refused as damaged before
    // a file is opened, or a missing-file error would appear instead.
    const Case cases[] = {
        {"a repeated manifest",
         [](JournalRead& t) { t.state(R"({"manifest":{},"manifest":{},"document":1})"); },
         "damaged: journal state: duplicate field `manifest`"},
        {"a bad part name", [](JournalRead& t) { t.state_with("", R"(,"parts":{"Notes":1})"); },
         "damaged: part name \"Notes\""},
        {"an upper-case chunk key",
         [&](JournalRead& t) { t.state_with('"' + upper + R"(":{"kind":"bin","size":1})"); },
         "damaged: chunk id \"" + upper + "\""},
        {"a kind that would leave the folder",
         [](JournalRead& t) {
             // The kind becomes part of a file name, so it has to be checked before a path is
             // built from it.
             t.state_with('"' + hex_of("x") + R"(":{"kind":"../../x","size":1})");
         },
         "damaged: manifest: bad chunk kind ../../x"},
        {"a changed chunk",
         [](JournalRead& t) {
             t.state_with(listed({"alpha"}));
             // "omega" is as long as "alpha", so the size still agrees and only the hash can
             // reveal the change.
             write_file(t.folder / "chunks" / (hex_of("alpha") + ".bin"), "omega");
         },
         "damaged: chunk " + hex_of("alpha") + " does not match its content"},
    };
    for (const Case& c : cases) {
        c.make(*this);
        const auto data = read_autosave_journal(folder);
        ASSERT_FALSE(data) << c.what;
        // Only the start is compared, since a message may go on with further detail.
        EXPECT_TRUE(data.error().display().starts_with(c.shown))
            << c.what << ": " << data.error().display();
    }
}

TEST_F(JournalRead, MissingFilesAreFileErrors) {
    // The fixture has made the folder but no state.json, so the state itself is the missing file.
    // Further down, the state exists and its listed chunk is missing.
    auto missing = read_autosave_journal(folder);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(std::holds_alternative<ProjectFileError::Io>(missing.error().cause));

    state_with(listed({"gone"}));
    missing = read_autosave_journal(folder);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(std::holds_alternative<ProjectFileError::Io>(missing.error().cause));
}

TEST_F(JournalRead, LimitsBoundTheStateAndTheChunks) {
    chunk_file("one");
    chunk_file("two");
    chunk_file("six");
    state_with(listed({"one", "two", "six"}));
    // Each call sets one limit and leaves the others at their defaults, so a refusal can be traced
    // to that limit.
    const auto over = [&](JournalLimits limits) {
        const auto data = read_autosave_journal(folder, limits);
        return data ? std::string("read") : data.error().display();
    };
    // Three chunks of three bytes make 9 bytes in all. The limits are inclusive: 3 chunks and 9
    // bytes are read, while a limit of 2 chunks or 8 bytes refuses them.
    EXPECT_EQ(over({.chunks = 3}), "read");
    EXPECT_EQ(over({.chunks = 2}), "over a limit: 3 chunks");
    EXPECT_EQ(over({.total = 8}), "over a limit: 9 bytes of chunks");
    EXPECT_EQ(over({.total = 9}), "read");
    EXPECT_TRUE(over({.chunk = 2}).starts_with("over a limit: ")) << over({.chunk = 2});
    // The three 64-digit keys alone take 192 characters, so the state is well over 100 bytes.
    EXPECT_TRUE(over({.state = 100}).starts_with("over a limit: ")) << over({.state = 100});
}

TEST_F(JournalRead, TheDefaultLimits) {
    // Listed chunks with distinct well-formed keys and no files: past the count check, the
    // first missing file fails the read.
    const auto listing = [](std::size_t count) {
        std::string map;
        // An entry takes 91 characters with its comma, so 96 apiece avoids regrowing a string of
        // about 18 MB.
        map.reserve(count * 96);
        char key[65];
        for (std::size_t i = 0; i < count; ++i) {
            // The index in lower-case hex, padded to 64 digits, gives distinct keys in the form of
            // a hash; the buffer's 65th byte holds the terminator.
            std::snprintf(key, sizeof key, "%064zx", i);
            if (i > 0) map += ',';
            map += '"' + std::string(key) + R"(":{"kind":"bin","size":1})";
        }
        return map;
    };
    state_with(listing(200'001));
    auto data = read_autosave_journal(folder);
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().display(), "over a limit: 200001 chunks");

    state_with(listing(200'000));
    data = read_autosave_journal(folder);
    ASSERT_FALSE(data);
    EXPECT_TRUE(std::holds_alternative<ProjectFileError::Io>(data.error().cause))
        << data.error().display();

    // A sparse "state.json" one byte over 528 MiB is refused before it is read.
    state("{}");
    // 528 × 1,048,576 is 553,648,128, and one more byte crosses the limit.
    fs::resize_file(folder / "state.json", 553'648'129);
    data = read_autosave_journal(folder);
    ASSERT_FALSE(data);
    EXPECT_TRUE(std::holds_alternative<ProjectFileError::Limit>(data.error().cause))
        << data.error().display();
}

// A document nesting as deeply as a project file allows is recovered; one level more gives the
// project file's own refusal.
TEST_F(JournalRead, ADocumentNestsAsDeeplyAsInAProjectFile) {
    for (const int depth : {127, 128}) {
        Project p = testing::new_project();
        // The document object is a level itself, so arrays nested depth - 1 deep bring the whole
        // to `depth`.
        p.extras.insert("deep", nested_arrays(depth - 1));
        auto data = write_project_value(p, {});
        ASSERT_TRUE(data);
        ASSERT_TRUE(container::write_project_file(scratch / "p.vproj", *data, false));
        auto entries = container::read_container(scratch / "p.vproj");
        ASSERT_TRUE(entries) << entries.error().display();
        const auto from_file = container::read_project_parts(std::move(*entries), true);

        // The depth doubles as the journal's number, which gives each round its own folder.
        auto journal = open_journal_folder(scratch / "session", std::uint32_t(depth));
        ASSERT_TRUE(journal) << journal.error().display();
        ASSERT_TRUE(write_autosave_journal(*journal, *data));
        const auto from_journal = read_autosave_journal(journal->folder);
        // Both readers must agree before the branch below, which looks only at the project file's
        // result but then uses the journal's value or error.
        ASSERT_EQ(from_journal.has_value(), from_file.has_value()) << depth;
        if (from_file) {
            EXPECT_TRUE(read_project(*from_journal)) << depth;
        } else {
            EXPECT_EQ(from_journal.error(), from_file.error()) << depth;
            EXPECT_TRUE(from_file.error().display().starts_with(
                "damaged: document: recursion limit exceeded"))
                << from_file.error().display();
        }
    }
}

TEST_F(JournalRead, ADocumentTheModelRefusesIsDamaged) {
    // Well-formed JSON under a sound manifest, with a timeline of the wrong type, so the refusal
    // comes from building the project.
    state(R"({"manifest":{)" + kManifestHead + R"(},"document":{"timeline":5}})");
    // The capture must exist before the recovery runs, or the record checked below would be
    // missed.
    base::test::LogCapture log;
    const auto tab = recover_slot(
        RecoverySlot{scratch.path(), folder, scratch / "1.json", "x", std::nullopt, 0});
    ASSERT_FALSE(tab);
    // The caller learns only the kind of failure; the exact reason goes to the log.
    EXPECT_EQ(tab.error().kind, container::DocumentOpenError::Kind::Damaged);
    ASSERT_FALSE(log.records().empty());
    EXPECT_EQ(log.records()[0].text,
              "a project does not hold together: damaged: the timeline: invalid type: integer `5`, "
              "expected struct Project");
    EXPECT_EQ(log.records()[0].target, "vantor_app::document");
}

}  // namespace
}  // namespace document
