/*
 * These tests check font scanning against outside answers: fontconfig's command line tools and ttx
 * say which faces and families should be there, and the collection must agree. Most cases run on a
 * scratch tree that the fixture builds anew for each test, with one folder reached through a
 * private configuration and one passed to the scan as the user folder. Files are compared by
 * device and inode instead of by path, because links give one file several names. The last two
 * cases need no fixture: one scans with a missing configuration, the other reads the machine's own
 * fonts.
 */
#include "text/font_collection.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "font_files.hpp"
#include "font_tools.hpp"

namespace text {
namespace {

namespace fs = std::filesystem;
using test::fc_match;

// Hard links and symbolic links to one file give the same pair, since stat follows links. When
// stat fails the test is marked failed and the pair is zeros, from the initialised struct.
std::pair<dev_t, ino_t> identity(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {info.st_dev, info.st_ino};
}

std::string installed(const std::string& pattern) {
    return fc_match(pattern, "%{file}");
}

// With levels 2 this gives root/level1/level2. Folders that exist already are left alone, so a
// test may call it again just to get the path.
fs::path nested(const fs::path& root, int levels) {
    fs::path folder = root;
    for (int i = 0; i < levels; ++i) folder /= "level" + std::to_string(i + 1);
    fs::create_directories(folder);
    return folder;
}

// A private fontconfig configuration over a scratch tree of copied fonts, with a user folder
// holding deep copies, links, a link loop, a FIFO and files that are not fonts.
class ScratchFonts : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(listed_);
        fs::create_directories(user_);
        // Each pattern must resolve to a file name of its own, as copy_file throws when the target
        // exists.
        for (const char* pattern :
             {"Liberation Serif", "DejaVu Sans", "DejaVu Sans:condensed", "Noto Sans CJK JP"}) {
            const fs::path source = installed(pattern);
            fs::copy_file(source, listed_ / source.filename());
        }
        // Eight levels is a depth the scan must still reach.
        fs::copy_file(installed("Liberation Mono"), nested(user_, 8) / "deep8.ttf");
        // This copy must stay out of the collection. It is the bold face, found nowhere else in
        // the tree, so reaching it would add a face to the count.
        fs::copy_file(installed("Liberation Mono:bold"), nested(user_ / "other", 9) / "deep9.ttf");
        const fs::path sans = listed_ / fs::path(installed("DejaVu Sans")).filename();
        // The same inode as the listed copy, so registering both paths would count one face twice.
        fs::create_hard_link(sans, user_ / "hard-link.ttf");
        fs::create_symlink(sans, user_ / "file-link.ttf");
        // Each link names the other, so resolving either one never arrives at a file.
        fs::create_symlink(user_ / "loop-b", user_ / "loop-a");
        fs::create_symlink(user_ / "loop-a", user_ / "loop-b");
        // A walk that followed this link would enter user_ again from inside it. The level1 folder
        // exists by now because of the nested call above.
        fs::create_directory_symlink(user_, user_ / "level1" / "back-to-top");
        // A plain open of a FIFO for reading waits for a writer, so a scan that opened it like a
        // file would hang.
        ASSERT_EQ(::mkfifo((user_ / "pipe.ttf").c_str(), 0600), 0);
        base::test::write_file(user_ / "readme.ttf", "not a font\n");
        // The configuration names the listed folder alone; the user folder reaches the scan as an
        // argument. The cache folder keeps fontconfig's cache inside the scratch tree.
        base::test::write_file(config_, "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" +
                                            listed_.string() + "</dir>\n  <cachedir>" +
                                            (scratch_ / "cache").string() +
                                            "</cachedir>\n</fontconfig>\n");
    }

    // Declared first because the paths below are built from it, and members are initialised in
    // order of declaration.
    base::test::ScratchDir scratch_;
    const fs::path listed_ = scratch_ / "listed";
    const fs::path user_ = scratch_ / "user";
    const fs::path config_ = scratch_ / "fonts.conf";
};

TEST_F(ScratchFonts, RegistersEveryReachableFaceOnceUnderItsFamily) {
    const auto collection = FontCollection::scan({config_, user_});

    // What we registered, by file identity and face index.
    std::map<std::pair<std::pair<dev_t, ino_t>, unsigned>, std::vector<std::string>> registered;
    // A face registered twice collects two names under one key, which the comparison with a single
    // name below then catches.
    for (const FontFamily& family : collection->families()) {
        for (const FamilyFace& face : family.faces)
            registered[{identity(face.path), face.index}].push_back(family.name);
    }
    // What fc-scan and ttx say the reachable files hold.
    std::vector<std::string> reachable;
    for (const auto& entry : fs::directory_iterator(listed_)) reachable.push_back(entry.path());
    reachable.push_back(nested(user_, 8) / "deep8.ttf");
    std::size_t expected_faces = 0;
    for (const std::string& file : reachable) {
        for (unsigned index : test::fc_scan_indices(file)) {
            ++expected_faces;
            const auto found = registered.find({identity(file), index});
            ASSERT_NE(found, registered.end()) << file << " #" << index;
            EXPECT_EQ(found->second, std::vector<std::string>{test::ttx_family(file, index)})
                << file << " #" << index;
        }
    }
    // Five files must give six faces or more, so at least one holds several. This also keeps the
    // test from passing on empty answers of the tools.
    EXPECT_GE(expected_faces, 6u);
    // The loop showed that each expected face is registered; equal counts show that no others are.
    EXPECT_EQ(registered.size(), expected_faces) << "nothing else, the 9-deep copy included";

    const auto sans = collection->find_family("DejaVu Sans");
    ASSERT_TRUE(sans);
    EXPECT_EQ(collection->family(*sans).faces.size(), 2u) << "Book and Condensed";
    // Lookup ignores case, while the family keeps the spelling of the font.
    const auto serif = collection->find_family("liberation serif");
    ASSERT_TRUE(serif);
    EXPECT_EQ(collection->family(*serif).name, "Liberation Serif");
    EXPECT_FALSE(collection->find_family("Liberation Serif Bold"));
}

TEST_F(ScratchFonts, SlotsHoldTheInstalledFamiliesOfTheirLists) {
    const auto collection = FontCollection::scan({config_, user_});
    const auto names = [&](GenericFamily slot) {
        std::vector<std::string> out;
        for (FamilyId id : collection->generic_families(slot))
            out.push_back(collection->family(id).name);
        return out;
    };
    using Names = std::vector<std::string>;
    // Just the scratch fonts count here, whatever else the machine has installed.
    EXPECT_EQ(names(GenericFamily::serif), Names{"Liberation Serif"});
    EXPECT_EQ(names(GenericFamily::sans_serif), Names{"DejaVu Sans"});
    EXPECT_EQ(names(GenericFamily::monospace), Names{"Liberation Mono"});
    EXPECT_EQ(names(GenericFamily::system_ui), Names{"DejaVu Sans"});
    EXPECT_EQ(names(GenericFamily::emoji), Names{});
    EXPECT_EQ(names(GenericFamily::cursive), Names{});
    for (std::size_t slot : {6, 7, 8, 9, 12})
        EXPECT_TRUE(collection->generic_families(slot).empty());
}

TEST_F(ScratchFonts, FilesAreMappedOnceAndDeletedOrStrangeOnesSkipped) {
    const fs::path deleted = listed_ / "deleted.ttf";
    fs::copy_file(installed("Liberation Sans"), deleted);
    // The paths are collected while the file exists and the file is removed afterwards, so the
    // list names a font that is gone.
    const std::vector<std::string> listed = {deleted.string(), (user_ / "pipe.ttf").string(),
                                             (user_ / "hard-link.ttf").string()};
    fs::remove(deleted);
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<std::string> paths;
    // The hard link is in the list and is the name kept for DejaVu Sans; the folder walk then
    // passes over the listed copy and the symbolic link.
    for (const MappedFontFile& file : map_font_files(listed, {user_, listed_})) {
        EXPECT_TRUE(seen.insert(identity(file.path)).second) << file.path;
        paths.push_back(fs::path(file.path).lexically_relative(scratch_.path()));
    }
    std::sort(paths.begin(), paths.end());
    const std::vector<std::string> cjk = {
        "listed/" + fs::path(installed("Noto Sans CJK JP")).filename().string()};
    // The text file is mapped too: mapping does not check that the content is a font.
    EXPECT_EQ(paths,
              (std::vector<std::string>{
                  "listed/" + fs::path(installed("DejaVu Sans:condensed")).filename().string(),
                  "listed/" + fs::path(installed("Liberation Serif")).filename().string(),
                  cjk.front(), "user/hard-link.ttf",
                  "user/level1/level2/level3/level4/"
                  "level5/level6/level7/level8/deep8.ttf",
                  "user/readme.ttf"}));
}

TEST(FontCollection, AFailedFontServiceGivesAnEmptyCollectionAndOneError) {
    base::test::ScratchDir scratch;
    base::test::LogCapture log;
    const auto collection = FontCollection::scan({scratch / "missing.conf", scratch.path()});
    // The collection must exist even now, so callers get empty lists and need no null check.
    EXPECT_TRUE(collection->families().empty());
    EXPECT_TRUE(collection->generic_families(GenericFamily::sans_serif).empty());
    EXPECT_TRUE(collection->fallback_families("ja").empty());
    EXPECT_TRUE(collection->substitute_families("Helvetica").empty());
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::err);
    EXPECT_EQ(records[0].target, "text::fonts");
}

TEST(FontCollection, SystemSlotsHoldTheInstalledFamiliesOfTheTable) {
    const std::string installed_families = test::output_of("fc-list --format '%{family}\\n'");
    const auto is_installed = [&](const std::string& family) {
        // fc-list prints every name of a face, separated by commas.
        for (std::size_t at = 0; at < installed_families.size();) {
            // The whole name between separators has to match, so "Noto Sans" is not found in "Noto
            // Sans CJK JP".
            std::size_t end = installed_families.find_first_of(",\n", at);
            if (installed_families.compare(at, end - at, family) == 0) return true;
            at = end + 1;
        }
        return false;
    };
    const std::pair<GenericFamily, std::vector<std::string>> table[] = {
        {GenericFamily::serif,
         {"Times", "Times New Roman", "Liberation Serif", "DejaVu Serif", "Noto Serif"}},
        {GenericFamily::sans_serif, {"Helvetica", "Liberation Sans", "DejaVu Sans", "Noto Sans"}},
        {GenericFamily::monospace,
         {"Courier", "Courier New", "Liberation Mono", "DejaVu Sans Mono"}},
        {GenericFamily::cursive, {"Apple Chancery"}},
        {GenericFamily::fantasy, {"Papyrus"}},
        {GenericFamily::system_ui, {"System Font", ".SF NS", "Noto Sans", "DejaVu Sans"}},
        {GenericFamily::emoji, {"Apple Color Emoji", "Noto Color Emoji"}},
        {GenericFamily::math, {"STIX Two Math", "Noto Sans Math", "DejaVu Math TeX Gyre"}},
    };
    const auto& collection = *test::system_collection();
    // The table is cut down to the installed names in its own order, so the test holds on machines
    // with different fonts and also checks the order of preference.
    for (const auto& [slot, families] : table) {
        std::vector<std::string> expected, got;
        for (const auto& family : families) {
            if (is_installed(family)) expected.push_back(family);
        }
        for (FamilyId id : collection.generic_families(slot))
            got.push_back(collection.family(id).name);
        EXPECT_EQ(got, expected) << int(slot);
    }
    // Without this, a machine with none of the fonts would pass by comparing empty lists.
    EXPECT_FALSE(collection.generic_families(GenericFamily::sans_serif).empty());
}

}  // namespace
}  // namespace text
