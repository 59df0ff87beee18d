/*
 * Runs projects through real files: a Project becomes ProjectFileData, is written to a scratch
 * directory and is opened again. Opening yields the edit history and, apart from it, a kept part
 * with the contents the program does not model; the next save needs both, or those contents are
 * lost. Files that the normal writer is not used for are put together entry by entry as zips. The
 * failure tests check the kind shown to the user together with the log records, so the capture has
 * to start just before the call under test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/blake3.hpp"
#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "base/zip_writer.hpp"
#include "document/container/container_read.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "project_fixture.hpp"
#include "test_json.hpp"
#include "ui/i18n/language.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;
using E = ProjectFileError;
using Kind = DocumentOpenError::Kind;
using base::test::LogRecord;

// The log target that captured records are compared with; it has to match the one used by the code
// that opens projects.
const std::string kTarget = "vantor_app::document";

// Writes the entries uncompressed and in the order given. It returns void because the ASSERT
// macros leave the function with a plain return, so a failure ends this helper but not the test
// that called it.
void write_zip(const fs::path& path,
               const std::vector<std::pair<std::string, std::string>>& entries) {
    // Truncating lets a test write one path again and again, as the failure cases below do.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    base::ZipWriter zip(fd);
    for (const auto& [name, data] : entries)
        ASSERT_TRUE(zip.add(name, data, base::ZipMethod::Stored));
    // Has to come before the close, since the writer still uses the descriptor to complete the
    // archive.
    ASSERT_TRUE(zip.finish());
    ::close(fd);
}

// Two clips on one track and a key the program does not know, so that comparing two such projects
// covers order and unknown keys too.
Project edited_project() {
    Project p = testing::new_project();
    Track& track = testing::track_mut(p, 0, 0);
    testing::add_clip(p, track).name = "first";
    testing::add_clip(p, track).name = "second";
    p.extras.insert("future_key", "kept");
    return p;
}

// Pass the kept part of an opened project to carry its unknown contents into the new file; without
// it the data starts from nothing.
ProjectFileData file_of(const Project& p, const ProjectFileData& kept = {}) {
    auto data = write_project_value(p, kept);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. On failure the
    // result is empty file data, so the missing value is not dereferenced.
    EXPECT_TRUE(data);
    return data ? std::move(*data) : ProjectFileData{};
}

// In these cases the errors that become Damaged are the ones logged. An I/O error alone passes its
// text on to the user; the other kinds carry no detail.
TEST(ClassifyProjectOpenError, EachFileErrorHasItsKindAndOnlyRefusalsAreLogged) {
    struct Case {
        ProjectFileError error;
        DocumentOpenError open;
        bool logged;
    } cases[] = {
        {E{E::Io{base::IoError::from_errno(ENOENT)}},
         {Kind::Unreadable, base::IoError::from_errno(ENOENT).text()},
         false},
        {E{E::NotAContainer{}}, {Kind::Damaged, {}}, true},
        {E{E::WrongFormat{"other", "vantor"}}, {Kind::OtherApp, {}}, false},
        {E{E::TooNew{3}}, {Kind::Newer, {}}, false},
        {E::damaged("no manifest"), {Kind::Damaged, {}}, true},
        {E::limit("200001 entries"), {Kind::TooLarge, {}}, false},
        {E{E::Migration{1, "the project has no sequence"}}, {Kind::Damaged, {}}, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that records of the case before are not counted again.
        base::test::LogCapture log;
        EXPECT_EQ(classify_project_open_error(c.error), c.open) << c.error.display();
        // Either one info record with the error's full text or none. The whole list is compared,
        // so an extra record fails as well.
        const std::vector<LogRecord> expected =
            c.logged ? std::vector<LogRecord>{{spdlog::level::info, kTarget,
                                               "a project was refused: " + c.error.display()}}
                     : std::vector<LogRecord>{};
        EXPECT_EQ(log.records(), expected);
    }
}

// The language is set before each message() call, since the text depends on the language in force.
// A detail, where there is one, follows in parentheses.
TEST(DocumentOpenErrorMessage, InTheLanguageOfTheMoment) {
    ui::set_ui_language(ui::UiLanguage::en);
    EXPECT_EQ((DocumentOpenError{Kind::Unreadable, "No such file or directory"}.message()),
              "The project cannot be opened. (No such file or directory)");
    EXPECT_EQ((DocumentOpenError{Kind::TooLarge, {}}.message()),
              "The project is larger than this app can open safely.");
    ui::set_ui_language(ui::UiLanguage::sk);
    EXPECT_EQ((DocumentOpenError{Kind::Newer, {}}.message()),
              "Projekt uložila novšia verzia. Aktualizujte aplikáciu, aby ste ho otvorili.");
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ((DocumentOpenError{Kind::Damaged, {}}.message()),
              "Das Projekt lässt sich nicht öffnen.");
    // The language is shared by the whole program, so it goes back to English for the tests that
    // run later. The expectations above do not return early, so this line is reached.
    ui::set_ui_language(ui::UiLanguage::en);
}

// A project just opened counts as saved at step 0.
TEST(ReadProjectFile, ASavedProjectOpensEqualWithASavedHistory) {
    base::test::ScratchDir dir;
    const Project project = edited_project();
    ASSERT_TRUE(write_project_file(dir / "Film.vproj", file_of(project), false));
    auto opened = read_project_file(dir / "Film.vproj");
    ASSERT_TRUE(opened) << opened.error().message();
    EXPECT_TRUE(opened->history.current_document() == project);
    EXPECT_EQ(opened->history.saved_step(), std::size_t{0});
    EXPECT_EQ(opened->name, "Film.vproj");
    EXPECT_EQ(opened->path, dir / "Film.vproj");
    // The document lives in the history, so the kept part must not hold a second one that could go
    // stale.
    EXPECT_TRUE(opened->kept.document.is_null());
}

// Puts something unknown into each place that can hold it: versions, manifest keys, a part with
// its extras, a chunk and a loose entry. It then saves what was opened and compares the two files.
TEST(ReadProjectFile, WhatTheProgramDoesNotKnowSurvivesASave) {
    base::test::ScratchDir dir;
    ProjectFileData data = file_of(edited_project());
    // A later format that still declares itself readable from 2, so this reader has to accept it
    // and write the same numbers back.
    data.versions = FormatVersions{5, 2};
    data.created = 99;
    data.manifest_extra.insert("writer", "other");
    data.parts.emplace("future", base::JsonArray{base::JsonValue::integer(1)});
    data.part_extras["future"].insert("role", "x");
    const Bytes chunk{'c', 'h', 'u', 'n', 'k'};
    // Chunks are keyed by the BLAKE3 hash of their bytes.
    const ContentHash hash = base::blake3(std::as_bytes(std::span(chunk)));
    data.chunks[hash] = FileChunk{"bin", std::make_shared<const Bytes>(chunk)};
    data.carried_entries["notes/readme.txt"] = Bytes{'h', 'i'};
    data.thumbnail = Bytes{0x89, 'P', 'N', 'G'};
    ASSERT_TRUE(write_project_file(dir / "a.vproj", data, false));

    auto opened = read_project_file(dir / "a.vproj");
    ASSERT_TRUE(opened) << opened.error().message();
    // The second file is built from nothing but the opened document and its kept part, so whatever
    // reading dropped would be absent from it.
    ASSERT_TRUE(write_project_file(
        dir / "b.vproj", file_of(opened->history.current_document(), opened->kept), false));
    auto first = read_container(dir / "a.vproj");
    auto second = read_container(dir / "b.vproj");
    // Both results are needed before the comparisons below dereference them.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->document, second->document);
    EXPECT_EQ(first->parts, second->parts);
    EXPECT_EQ(first->chunks, second->chunks);
    EXPECT_EQ(first->others, second->others);
    EXPECT_EQ(first->thumbnail, second->thumbnail);
    // The manifest's own values are not among the pieces compared above, so they are checked
    // through a further read.
    auto reread = read_project_file(dir / "b.vproj");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->kept.versions, (FormatVersions{5, 2}));
    EXPECT_EQ(reread->kept.created, 99);
    EXPECT_EQ(base::write_json(reread->kept.manifest_extra), "{\"writer\":\"other\"}");
    EXPECT_EQ(base::write_json(reread->kept.part_extras.at("future")), "{\"role\":\"x\"}");
}

// Entries that deflate and Zstandard pack far past the reader's ratio: each is written so that
// it opens, and opens again after the next save.
TEST(ReadProjectFile, HighlyPackableEntriesOpenAfterEverySave) {
    // 1 MiB, one byte more, and 64 MiB, to cover both sides of the 1 MiB mark and a size far above
    // it.
    for (const std::size_t size :
         {std::size_t(1) << 20, (std::size_t(1) << 20) + 1, std::size_t(64) << 20}) {
        base::test::ScratchDir dir;
        Project project = testing::new_project();
        Sequence& s = make_mut(make_mut(project.timeline.sequences)[0]);
        Marker marker;
        marker.id = ++project.timeline.next_id;
        // A single repeated letter makes the document itself highly packable; the zeros below do
        // the same for a chunk and for a carried entry.
        marker.note = std::string(size, 'a');
        make_mut(s.markers).push_back(share(std::move(marker)));
        ProjectFileData data = file_of(project);
        // The chunk shares this buffer by pointer, while the carried entry gets a copy of its own.
        const auto zeros = std::make_shared<const Bytes>(size, std::uint8_t{0});
        data.chunks[base::blake3(std::as_bytes(std::span(*zeros)))] = FileChunk{"bin", zeros};
        data.carried_entries["notes/zeros.bin"] = *zeros;

        ASSERT_TRUE(write_project_file(dir / "a.vproj", data, false));
        auto opened = read_project_file(dir / "a.vproj");
        ASSERT_TRUE(opened) << size << ": " << opened.error().message();
        EXPECT_TRUE(opened->history.current_document() == project) << size;
        // Saves over the file the project was opened from, so the second write has to work from
        // what is already in memory.
        ASSERT_TRUE(write_project_file(
            dir / "a.vproj", file_of(opened->history.current_document(), opened->kept), false));
        auto entries = read_container(dir / "a.vproj");
        ASSERT_TRUE(entries) << size << ": " << entries.error().display();
        EXPECT_EQ(entries->others.at("notes/zeros.bin"), *zeros) << size;
        // One chunk was put in, so the first is the one to compare.
        EXPECT_EQ(entries->chunks.begin()->second.bytes, *zeros) << size;
    }
}

// A first-format document gains a level when it is upgraded: it opens only when its upgraded
// copy, once saved, opens too.
TEST(ReadProjectFile, AFormatOneFileOpensOnlyWhenItsSavedCopyOpens) {
    // The timeline object and depth - 1 arrays make depth levels, and the upgrade wraps the
    // timeline in one more object. So 126 becomes 127, which opens, and 127 becomes 128, which is
    // over the limit.
    for (const int depth : {126, 127}) {
        base::test::ScratchDir dir;
        Project project = testing::new_project();
        project.timeline.extras.insert("deep", nested_arrays(depth - 1));
        // A format 1 document is the bare timeline object, so it is taken out of the current
        // document.
        const base::JsonValue v1 = *testing::document_of(project).as_object()->find("timeline");
        // Built by hand, because build_manifest raises the version to at least 2 and could not
        // produce this file.
        write_zip(
            dir / "v1.vproj",
            {{"mimetype", std::string(kMimetype)},
             {"manifest.json", R"({"format":"vantor","version":1,"min_reader":1,"app_version":"1",)"
                               R"("created":1,"modified":2})"},
             {"document.json", base::write_json(v1)}});
        base::test::LogCapture log;
        auto opened = read_project_file(dir / "v1.vproj");
        // Refused on the first open, although the file is a level shallower than its upgraded
        // copy. Otherwise the user could save a project that does not open again.
        if (depth == 127) {
            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.error().kind, Kind::Damaged);
            ASSERT_EQ(log.records().size(), 1u);
            EXPECT_TRUE(log.records()[0].text.starts_with(
                "a project was refused: damaged: document: recursion limit exceeded"))
                << log.records()[0].text;
            // Nothing was opened, so there is nothing to save and reopen.
            continue;
        }
        ASSERT_TRUE(opened) << opened.error().message();
        ASSERT_TRUE(write_project_file(
            dir / "v2.vproj", file_of(opened->history.current_document(), opened->kept), false));
        auto reopened = read_project_file(dir / "v2.vproj");
        ASSERT_TRUE(reopened) << reopened.error().message();
        // Compared with the project the old file was made from, so the upgrade and the save
        // together must lose nothing.
        EXPECT_TRUE(reopened->history.current_document() == project);
    }
}

TEST(ReadProjectFile, EachFailureTellsTheUserItsKind) {
    base::test::ScratchDir dir;
    const std::string mimetype = "application/x-suite-vantor+zip";
    const std::string manifest =
        "{\"format\":\"vantor\",\"version\":2,\"min_reader\":2,\"app_version\":\"1\","
        "\"created\":1,\"modified\":2}";
    // Builds [[1,"b"],[2,"b"], and so on up to 501, one bin past the limit of 500. The comma goes
    // before each entry but the first.
    std::string bins = "[";
    for (int i = 0; i < 501; ++i)
        bins += std::string(i ? "," : "") + "[" + std::to_string(i + 1) + ",\"b\"]";
    bins += "]";
    ProjectFileData many_bins = file_of(testing::new_project());
    // The bins go straight into the JSON, after the project was turned into file data, so the file
    // holds too many whatever that step would have made of them.
    many_bins.document.as_object()->insert("bins", *base::parse_json_value(bins));

    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        DocumentOpenError::Kind kind;
        // Empty when nothing should be logged. The two wordings tell the stage: a project is
        // refused when its container cannot be used, and does not hold together when the document
        // inside is at fault.
        std::string logged;
    } cases[] = {
        {"another program's zip",
         [](const fs::path& p) {
             write_zip(p, {{"readme.txt", "hello"}});
         },
         Kind::Damaged, "a project was refused: not a project file"},
        {"another format of the family",
         [&](const fs::path& p) {
             // The manifest names the right format, so the mimetype entry is what makes this
             // another app's file.
             write_zip(
                 p, {{"mimetype", "application/x-suite-other+zip"}, {"manifest.json", manifest}});
         },
         Kind::OtherApp, ""},
        {"a document that is no object",
         [&](const fs::path& p) {
             write_zip(
                 p, {{"mimetype", mimetype}, {"manifest.json", manifest}, {"document.json", "[]"}});
         },
         Kind::Damaged, "a project does not hold together: damaged: the document is not an object"},
        {"too many bins",
         [&](const fs::path& p) { ASSERT_TRUE(write_project_file(p, many_bins, false)); },
         Kind::TooLarge, "a project does not hold together: over a limit: too many bins"},
    };
    for (const Case& c : cases) {
        const fs::path path = dir / "x.vproj";
        // Runs before the capture starts, so whatever writing logs is not taken for a record of
        // the read.
        c.make(path);
        base::test::LogCapture log;
        auto opened = read_project_file(path);
        ASSERT_FALSE(opened) << c.what;
        EXPECT_EQ(opened.error().kind, c.kind) << c.what;
        const auto records = log.records();
        if (c.logged.empty()) {
            EXPECT_TRUE(records.empty()) << c.what;
        } else {
            ASSERT_EQ(records.size(), 1u) << c.what;
            // The bin limit is logged here, whereas the container limit in the classification test
            // is not, although both reach the user as TooLarge.
            EXPECT_EQ(records[0], (LogRecord{spdlog::level::info, kTarget, c.logged})) << c.what;
        }
    }
    // No file was written under this name. The user sees the system's own reason at the end of the
    // message.
    auto missing = read_project_file(dir / "missing.vproj");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Kind::Unreadable);
    EXPECT_TRUE(missing.error().message().ends_with("(No such file or directory (os error 2))"))
        << missing.error().message();
}

// A project without a thumbnail is a normal result with no value, not an error. The mimetype
// decides what counts as a container: another format is named as such, and a plain zip is refused
// even though it has an entry called thumbnail.png.
TEST(ReadContainerThumbnail, OnlyTheThumbnailOfAProjectContainer) {
    base::test::ScratchDir dir;
    ProjectFileData data = file_of(testing::new_project());
    ASSERT_TRUE(write_project_file(dir / "none.vproj", data, false));
    data.thumbnail = Bytes{0x89, 'P', 'N', 'G'};
    ASSERT_TRUE(write_project_file(dir / "with.vproj", data, false));
    write_zip(dir / "other.vproj", {{"mimetype", "application/x-suite-other+zip"}});
    write_zip(dir / "plain.zip", {{"thumbnail.png", "x"}});

    using Thumbnail = std::expected<std::optional<Bytes>, ProjectFileError>;
    EXPECT_EQ(read_container_thumbnail(dir / "with.vproj"), Thumbnail(Bytes{0x89, 'P', 'N', 'G'}));
    EXPECT_EQ(read_container_thumbnail(dir / "none.vproj"), Thumbnail(std::nullopt));
    EXPECT_EQ(read_container_thumbnail(dir / "other.vproj"),
              std::unexpected(E{E::WrongFormat{"other", "vantor"}}));
    EXPECT_EQ(read_container_thumbnail(dir / "plain.zip"), std::unexpected(E{E::NotAContainer{}}));
    ContainerLimits small;
    // One byte less than the stored thumbnail, so the same file that was read above now fails, and
    // the error gives the real size of 4 bytes.
    small.thumbnail = 3;
    EXPECT_EQ(read_container_thumbnail(dir / "with.vproj", small),
              std::unexpected(E::limit("\"thumbnail.png\" unpacks to 4 bytes")));
}

}  // namespace
}  // namespace document::container
