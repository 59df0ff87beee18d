/*
 * Saves projects into scratch folders and inspects what is on disk afterwards: the order and
 * compression of the zip entries, file modes, backups, links and leftovers. Most tests go through
 * write_project_file, whose last argument asks for a backup of the file being replaced, and then
 * read the result back with the zip or container reader. Refused saves must leave the old file as
 * it was, with no backup and no temporary file. The last two tests cover the naming of backups and
 * of projects on screen.
 */
#include "document/container/project_write.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/testing/scratch_dir.hpp"
#include "base/zip_reader.hpp"
#include "document/container/container_read.hpp"
#include "document/container/project_manifest.hpp"
#include "ui/i18n/language.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

struct Listed {
    std::string name;
    std::uint16_t method;
    friend bool operator==(const Listed&, const Listed&) = default;
};

// The names come back in directory order, so comparing the lists checks the order of writing as
// well as the contents.
std::vector<Listed> list(const fs::path& path) {
    auto reader = base::ZipReader::open(path);
    EXPECT_TRUE(reader);
    if (!reader) return {};
    auto directory = reader->read_directory();
    EXPECT_TRUE(directory);
    std::vector<Listed> out;
    for (const auto& e : *directory) out.push_back({e.name, e.method});
    return out;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void spit(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string text_of(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// `created` is left unset, which makes the writer treat the project as new and use the time of
// saving.
ProjectFileData small_project() {
    ProjectFileData data;
    base::JsonObject doc;
    doc.insert("active", base::JsonValue::integer(1));
    data.document = std::move(doc);
    return data;
}

// The mask drops the file type from st_mode and keeps the permission bits with setuid, setgid and
// sticky.
mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// A save works through a hidden file ending in ".tmp" in the target's folder. One still there
// after the call means that the cleanup did not happen.
bool holds_temporary(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(".") && name.ends_with(".tmp")) return true;
    }
    return false;
}

// Turns success and failure alike into text, so one comparison covers both and a failing test
// prints the actual cause. Errors of another kind get the prefix "not Io: " and cannot pass for an
// expected message.
std::string io_text(const std::expected<void, ProjectFileError>& result) {
    if (result) return "success";
    const auto* io = std::get_if<ProjectFileError::Io>(&result.error().cause);
    return io ? io->error.text() : "not Io: " + result.error().display();
}

constexpr auto Stored = std::uint16_t(base::ZipMethod::Stored);
constexpr auto Deflate = std::uint16_t(base::ZipMethod::Deflate);
constexpr auto Zstd = std::uint16_t(base::ZipMethod::Zstd);

TEST(WriteProjectFile, ANewFileHoldsMimetypeManifestAndDocument) {
    base::test::ScratchDir dir;
    const auto path = dir / "new.vproj";
    ASSERT_EQ(io_text(write_project_file(path, small_project(), true)), "success");
    EXPECT_EQ(list(path),
              (std::vector<Listed>{
                  {"mimetype", Stored}, {"manifest.json", Deflate}, {"document.json", Deflate}}));
    auto entries = read_container(path);
    ASSERT_TRUE(entries) << entries.error().display();
    EXPECT_EQ(text_of(*entries->mimetype), "application/x-suite-vantor+zip");
    EXPECT_EQ(text_of(*entries->document), "{\"active\":1}");
    auto manifest = read_project_manifest(*entries->manifest);
    ASSERT_TRUE(manifest);
    // Both come from the same moment, since the project had no creation time of its own.
    EXPECT_EQ(manifest->created, manifest->modified);
    EXPECT_TRUE(text_of(*entries->manifest).starts_with("{\n  \"format\": \"vantor\",\n"));
    EXPECT_FALSE(fs::exists(dir / "new.bak.vproj"));
    EXPECT_FALSE(holds_temporary(dir.path()));
}

TEST(WriteProjectFile, EveryKindOfEntryInItsOrderAndMethod) {
    base::test::ScratchDir dir;
    ProjectFileData data = small_project();
    data.parts.emplace("zeta", base::JsonValue::integer(1));
    data.parts.emplace("alpha", base::JsonArray{});
    ContentHash low{}, high{};
    // The larger key is inserted first, yet the file lists it second: chunks are written in key
    // order.
    high[0] = 0xff;
    // Both chunks hold the same 300 bytes, so the difference in method below comes from the kind:
    // "png" is stored as it is and "bin" is compressed with Zstandard. The keys are not hashes of
    // these bytes, which neither the writer nor read_container objects to.
    data.chunks[high] = FileChunk{"bin", std::make_shared<const Bytes>(Bytes(300, 7))};
    data.chunks[low] = FileChunk{"png", std::make_shared<const Bytes>(Bytes(300, 7))};
    data.thumbnail = Bytes{0x89, 'P', 'N', 'G'};
    // Two of these would collide with entries the writer makes itself, "media/" names a folder and
    // "a b" contains a space. Those four are left out, and the other two follow at the end in name
    // order.
    data.carried_entries = {{"notes/readme.txt", Bytes{'h', 'i'}},
                            {"manifest.json", Bytes{'x'}},
                            {"parts/alpha.json", Bytes{'x'}},
                            {"media/", Bytes{}},
                            {"a b", Bytes{'x'}},
                            {"extra", Bytes{'y'}}};
    data.manifest_extra.insert("foreign", "key");
    const auto path = dir / "all.vproj";
    ASSERT_EQ(io_text(write_project_file(path, data, false)), "success");
    EXPECT_EQ(list(path), (std::vector<Listed>{{"mimetype", Stored},
                                               {"manifest.json", Deflate},
                                               {"document.json", Deflate},
                                               {"parts/alpha.json", Deflate},
                                               {"parts/zeta.json", Deflate},
                                               {"chunks/" + hash_to_hex(low) + ".png", Stored},
                                               {"chunks/" + hash_to_hex(high) + ".bin", Zstd},
                                               {"thumbnail.png", Stored},
                                               {"extra", Deflate},
                                               {"notes/readme.txt", Deflate}}));
    auto entries = read_container(path);
    ASSERT_TRUE(entries);
    EXPECT_EQ(text_of(entries->parts.at("alpha")), "[]");
    EXPECT_EQ(text_of(entries->others.at("notes/readme.txt")), "hi");
    auto manifest = read_project_manifest(*entries->manifest);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->thumbnail, "thumbnail.png");
    // The size is that of the written JSON text, here the single character "1".
    EXPECT_EQ(manifest->parts.at("zeta").size, 1u);
    EXPECT_EQ(manifest->chunks.at(hash_to_hex(high)).kind, "bin");
    ASSERT_EQ(manifest->extra.size(), 1u);
    EXPECT_EQ(manifest->extra[0].key, "foreign");
}

TEST(WriteProjectFile, ReplacingKeepsTheModeAndTheBackupHoldsTheOldBytes) {
    base::test::ScratchDir dir;
    const auto path = dir / "Film.vproj";
    spit(path, "old bytes");
    // 0640 differs from the usual mode of a new file, so finding it afterwards shows that it was
    // carried over to both the new file and the backup.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(io_text(write_project_file(path, small_project(), true)), "success");
    EXPECT_EQ(mode_of(path), 0640u);
    EXPECT_EQ(slurp(dir / "Film.bak.vproj"), "old bytes");
    EXPECT_EQ(mode_of(dir / "Film.bak.vproj"), 0640u);
    const std::string first = slurp(path);

    // A second save replaces the backup with the first save's file.
    ASSERT_EQ(io_text(write_project_file(path, small_project(), true)), "success");
    // The beginning of a zip file cannot match "old bytes", so the backup has to be a newer one.
    EXPECT_EQ(slurp(dir / "Film.bak.vproj").substr(0, 40), first.substr(0, 40));
    ASSERT_EQ(io_text(write_project_file(path, small_project(), false)), "success");

    // Without an extension there is nothing to put ".bak" in front of, so it goes at the end.
    spit(dir / "plain", "old");
    ASSERT_EQ(io_text(write_project_file(dir / "plain", small_project(), true)), "success");
    EXPECT_EQ(slurp(dir / "plain.bak"), "old");
    EXPECT_FALSE(holds_temporary(dir.path()));
}

TEST(WriteProjectFile, ALinkStaysAndItsTargetIsReplaced) {
    base::test::ScratchDir dir;
    spit(dir / "real.vproj", "old");
    fs::create_symlink(dir / "real.vproj", dir / "link.vproj");
    // The save follows the link. The backup lies beside the real file and takes its name from
    // there, not from the link.
    ASSERT_EQ(io_text(write_project_file(dir / "link.vproj", small_project(), true)), "success");
    EXPECT_TRUE(fs::is_symlink(dir / "link.vproj"));
    EXPECT_TRUE(read_container(dir / "real.vproj"));
    EXPECT_EQ(slurp(dir / "real.bak.vproj"), "old");

    // A link to nothing is refused rather than used to create its target.
    fs::create_symlink(dir / "nowhere.vproj", dir / "dangling.vproj");
    EXPECT_NE(io_text(write_project_file(dir / "dangling.vproj", small_project(), false)),
              "success");
    EXPECT_FALSE(fs::exists(dir / "nowhere.vproj"));
}

TEST(WriteProjectFile, RefusedTargetsLeaveNothingBehind) {
    base::test::ScratchDir dir;
    fs::create_directory(dir / "folder.vproj");
    EXPECT_EQ(io_text(write_project_file(dir / "folder.vproj", small_project(), false)),
              "the target is a folder");
    spit(dir / "locked.vproj", "old");
    // Replacing a file by renaming needs write permission for the folder, not for the file itself,
    // so a read-only file is protected just by an explicit check of its mode.
    ASSERT_EQ(::chmod((dir / "locked.vproj").c_str(), 0444), 0);
    EXPECT_EQ(io_text(write_project_file(dir / "locked.vproj", small_project(), false)),
              "the file is read-only");
    EXPECT_EQ(slurp(dir / "locked.vproj"), "old");

    // A pipe is refused by the backup copy as no regular file, without waiting for a writer.
    // The test holds the other end open, so that a blocking open could not hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.vproj").c_str(), 0644), 0);
    // O_RDWR makes this one descriptor both reader and writer of the pipe, so the open returns
    // without waiting for another process.
    const int other_end = ::open((dir / "pipe.vproj").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(other_end, 0);
    EXPECT_EQ(io_text(write_project_file(dir / "pipe.vproj", small_project(), true)),
              "not a regular file");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.vproj"));
    EXPECT_FALSE(fs::exists(dir / "pipe.bak.vproj"));
    ::close(other_end);

    ProjectFileData bad = small_project();
    // Part names with a capital letter are not accepted. The error arrives as an Io cause with the
    // text "damaged: ...", otherwise io_text would have put "not Io: " in front.
    bad.parts.emplace("Bad", base::JsonValue::integer(1));
    spit(dir / "kept.vproj", "old");
    EXPECT_EQ(io_text(write_project_file(dir / "kept.vproj", bad, true)),
              "damaged: bad part name Bad");
    EXPECT_EQ(slurp(dir / "kept.vproj"), "old");
    // The project was refused before the backup took its place, so an earlier backup would not
    // have been lost to a failed save.
    EXPECT_FALSE(fs::exists(dir / "kept.bak.vproj"));
    EXPECT_FALSE(holds_temporary(dir.path()));
}

// A bare name has an empty parent path, which must be taken as the current folder when the
// temporary file is placed.
TEST(WriteProjectFile, ABareNameIsWrittenInTheCurrentFolder) {
    base::test::ScratchDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    auto written = write_project_file("bare.vproj", small_project(), false);
    // The current folder belongs to the whole process. It is restored before the assertion,
    // because a failing ASSERT leaves the test at once.
    fs::current_path(before);
    ASSERT_EQ(io_text(written), "success");
    EXPECT_TRUE(read_container(dir / "bare.vproj"));
}

TEST(WriteProjectFile, SavesOfAnOpenedProjectDifferInModifiedOnly) {
    base::test::ScratchDir dir;
    ProjectFileData data = small_project();
    // A creation time that is already set is kept over saves, while `modified` takes the clock's
    // time, far above 1234.
    data.created = 1234;
    data.manifest_extra.insert("later", true);
    ASSERT_TRUE(write_project_file(dir / "a.vproj", data, false));
    auto manifest = read_project_manifest(*read_container(dir / "a.vproj")->manifest);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->created, 1234);
    EXPECT_GT(manifest->modified, 1234);
}

TEST(BackupPath, StemBakExtension) {
    // Just the last extension moves behind ".bak", so "a.tar.gz" becomes "a.tar.bak.gz". A leading
    // dot starts a hidden name and not an extension, so "/a/.hidden" gets ".bak" at its end.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/Film.vproj", "/a/Film.bak.vproj"}, {"/a/notes", "/a/notes.bak"},
        {"/a/.hidden", "/a/.hidden.bak"},       {"a.tar.gz", "a.tar.bak.gz"},
        {"/a/.x.vproj", "/a/.x.bak.vproj"},
    };
    for (const auto& [path, backup] : cases) EXPECT_EQ(backup_path(path), fs::path(backup)) << path;
}

TEST(ProjectNameFromPath, LastNameOrUntitled) {
    // "Untitled" is a translated text, so the language is fixed first. It is set back to English
    // at the end because later tests in the process share the setting.
    ui::set_ui_language(ui::UiLanguage::en);
    EXPECT_EQ(project_name_from_path("/Users/a/Film.vproj"), "Film.vproj");
    EXPECT_EQ(project_name_from_path("Film"), "Film");
    EXPECT_EQ(project_name_from_path("/a/b/"), "b");
    // The byte FF cannot occur in UTF-8. It is replaced by U+FFFD, written here as its three
    // bytes, so the name can still be shown.
    EXPECT_EQ(project_name_from_path(std::string("/a/\xff.vproj")), "\xEF\xBF\xBD.vproj");
    EXPECT_EQ(project_name_from_path("/"), "Untitled");
    EXPECT_EQ(project_name_from_path(""), "Untitled");
    // ".." is a step in the path and not a name, so it gives the same fallback as the root and the
    // empty path.
    EXPECT_EQ(project_name_from_path("/a/.."), "Untitled");
    ui::set_ui_language(ui::UiLanguage::sk);
    EXPECT_EQ(project_name_from_path("/"), "Bez názvu");
    ui::set_ui_language(ui::UiLanguage::en);
}

}  // namespace
}  // namespace document::container
