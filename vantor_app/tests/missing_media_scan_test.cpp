/*
 * Checks the search that looks through chosen folders for media files that have gone from their
 * recorded place. Each test makes an item whose fingerprint was taken from a real file since
 * deleted, lays out a tree in a scratch folder, runs the search and looks at the matches it
 * returns. Between them they cover depth, content against name, links, the limit on entries read,
 * the path relative to the project, and unusable input. The last test runs the search while a
 * second thread keeps swapping links into the tree.
 */
#include "vantor_app/editor/results/missing_media_scan.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/fingerprint.hpp"
#include "base/testing/scratch_dir.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using base::test::write_file;

// 39 bytes. The variants below change either a byte or the length, to tell the size check from the
// content check.
constexpr std::string_view kContent = "the bytes of a clip that was moved away";

// A media item for "clip.mov" whose file was at `gone` with `content`.
document::MediaItem missing_item(std::uint64_t id, const fs::path& gone, std::string_view content) {
    // The file has to exist long enough to be fingerprinted. Removing it afterwards leaves the
    // item with a path where nothing is and a fingerprint to search by, and a test may then write
    // the same content elsewhere.
    write_file(gone, content);
    document::MediaItem item;
    item.id = id;
    item.name = gone.filename().string();
    item.path = gone;
    item.fingerprint = *base::fingerprint_file(gone);
    fs::remove(gone);
    return item;
}

// Creates and returns a chain of folders: nested(root, 2) is root/level1/level2.
fs::path nested(const fs::path& root, int levels) {
    fs::path folder = root;
    for (int i = 1; i <= levels; ++i) folder /= "level" + std::to_string(i);
    fs::create_directories(folder);
    return folder;
}

struct ScanCase {
    const char* name;
    // Lays out the tree under the chosen folder; returns the file that must be found, or an
    // empty path when none may be.
    std::function<fs::path(const fs::path& root)> lay_out;
};

TEST(MissingMediaScan, FindsTheFileByContentWithinTheLimits) {
    const ScanCase cases[] = {
        {"two levels down",
         [](const fs::path& root) {
             const fs::path file = nested(root, 2) / "clip.mov";
             write_file(file, kContent);
             return file;
         }},
        {"four levels down, the deepest read",
         [](const fs::path& root) {
             // The chosen folder itself is level zero, so level1/level2/level3/level4/clip.mov is
             // still reached, and one folder more, in the next case, is not.
             const fs::path file = nested(root, 4) / "clip.mov";
             write_file(file, kContent);
             return file;
         }},
        {"five levels down",
         [](const fs::path& root) {
             write_file(nested(root, 5) / "clip.mov", kContent);
             return fs::path();
         }},
        {"renamed, the old name nowhere",
         [](const fs::path& root) {
             const fs::path file = nested(root, 1) / "renamed.mov";
             write_file(file, kContent);
             return file;
         }},
        {"renamed copy and one with the old name: the old name wins",
         [](const fs::path& root) {
             // The copies surround the right answer: one lies nearer the root and sorts first, the
             // other lies deeper. Taking the first match, the shallowest or the deepest would each
             // give the wrong file.
             write_file(root / "a-copy.mov", kContent);
             write_file(nested(root, 3) / "z-copy.mov", kContent);
             const fs::path file = nested(root, 2) / "clip.mov";
             write_file(file, kContent);
             return file;
         }},
        {"the old name with other bytes of the same size",
         [](const fs::path& root) {
             std::string other(kContent);
             // One letter changes and the length stays at 39, so neither name nor size can rule
             // the file out; its bytes must be compared.
             other[0] = 'T';
             write_file(root / "clip.mov", other);
             return fs::path();
         }},
        {"the old name with another size",
         [](const fs::path& root) {
             write_file(root / "clip.mov", std::string(kContent) + "!");
             return fs::path();
         }},
        {"a link to the file",
         [](const fs::path& root) {
             // The parent of the chosen folder is the scratch folder, so this copy lies outside
             // the searched tree and can be reached through the link only.
             const fs::path outside = root.parent_path() / "outside";
             fs::create_directories(outside);
             write_file(outside / "clip.mov", kContent);
             fs::create_symlink(outside / "clip.mov", root / "clip.mov");
             return fs::path();
         }},
        {"a link to a folder that holds it",
         [](const fs::path& root) {
             const fs::path outside = root.parent_path() / "outside";
             fs::create_directories(outside);
             write_file(outside / "clip.mov", kContent);
             fs::create_directory_symlink(outside, root / "linked");
             return fs::path();
         }},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        base::test::ScratchDir dir;
        const fs::path root = dir / "chosen";
        fs::create_directories(root);
        // The recorded path is beside the chosen folder, not in it, so the item's own file leaves
        // no trace in the tree.
        const document::MediaItem item = missing_item(7, dir / "clip.mov", kContent);
        const fs::path expected = c.lay_out(root);
        const std::vector<fs::path> folders{root};
        const auto found = scan_folders_for_missing_media({item}, folders, std::nullopt);
        if (expected.empty()) {
            // The message is evaluated only when the expectation fails, which is when there is a
            // first element to read.
            EXPECT_TRUE(found.empty()) << found.front().path;
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].id, 7u);
        EXPECT_EQ(found[0].path, expected);
        EXPECT_FALSE(found[0].relative) << "a project never saved has no folder";
        EXPECT_TRUE(found[0].fingerprint.same_content(item.fingerprint));
        // The content matches the old fingerprint, but the modification time must be that of the
        // file found, not the one recorded with the item.
        EXPECT_EQ(found[0].fingerprint.modified_ns, base::fingerprint_file(expected)->modified_ns);
    }
}

TEST(MissingMediaScan, TheBudgetCountsEntriesPerItem) {
    base::test::ScratchDir dir;
    const fs::path crowded = dir / "crowded";
    const fs::path holding = dir / "holding";
    fs::create_directories(crowded);
    fs::create_directories(holding);
    // Two items of different content, so that one search can show whether they draw on the same
    // budget.
    const document::MediaItem first = missing_item(1, dir / "clip.mov", kContent);
    const document::MediaItem second = missing_item(2, dir / "take.wav", "another file's bytes");
    write_file(holding / "clip.mov", kContent);
    write_file(holding / "take.wav", "another file's bytes");
    // The last chosen folder is read first.
    const std::vector<fs::path> folders{holding, crowded};
    // With the two files of the holding folder: 19,999 entries at most.
    for (int i = 0; i < int(relink_entry_budget) - 3; ++i)
        write_file(crowded / ("empty-" + std::to_string(i)), "");

    auto found = scan_folders_for_missing_media({first, second}, folders, std::nullopt);
    // A shared budget would run out while the crowded folder was read for the second item, as
    // twice 19,997 is far over 20,000.
    ASSERT_EQ(found.size(), 2u) << "19,997 entries before the holding folder leave room";
    EXPECT_EQ(found[1].id, 2u) << "the second item starts with a budget of its own";

    // 19,997 + 4 = 20,001 entries now come before the holding folder, one more than the budget, so
    // neither item gets that far.
    for (const char* name : {"empty-a", "empty-b", "empty-c", "empty-d"})
        write_file(crowded / name, "");
    found = scan_folders_for_missing_media({first, second}, folders, std::nullopt);
    EXPECT_TRUE(found.empty()) << "20,001 entries come first for each item";
}

TEST(MissingMediaScan, ChosenFoldersAreTakenAsGivenAndTheProjectFolderGivesARelativePath) {
    base::test::ScratchDir dir;
    const fs::path project = dir / "project";
    const fs::path real = project / "footage";
    fs::create_directories(real);
    write_file(real / "clip.mov", kContent);
    // A link that is itself the chosen folder is opened, unlike a link met inside one.
    fs::create_directory_symlink(real, dir / "chosen-link");
    const document::MediaItem item = missing_item(3, dir / "clip.mov", kContent);
    const std::vector<fs::path> folders{dir / "chosen-link"};
    const auto found = scan_folders_for_missing_media({item}, folders, project);
    ASSERT_EQ(found.size(), 1u);
    // The path keeps the spelling of the chosen folder, link included, while the relative one is
    // worked out from the real location: chosen-link leads to project/footage, hence
    // footage/clip.mov.
    EXPECT_EQ(found[0].path, dir / "chosen-link" / "clip.mov");
    EXPECT_EQ(found[0].relative, fs::path("footage/clip.mov"));
}

TEST(MissingMediaScan, AnItemWithoutAFileNameOrAFolderThatCannotBeOpenedFindsNothing) {
    base::test::ScratchDir dir;
    document::MediaItem item = missing_item(4, dir / "clip.mov", kContent);
    // The matching file is put back in the searched folder, so the empty result below can come
    // only from the item's path, which has no file name.
    write_file(dir / "clip.mov", kContent);
    item.path = "/";
    std::vector<fs::path> folders{dir.path()};
    EXPECT_TRUE(scan_folders_for_missing_media({item}, folders, std::nullopt).empty());
    item.path = dir / "clip.mov";
    // One folder does not exist and the other is a regular file. Both are passed over without a
    // match and without an exception.
    folders = {dir / "no-such-folder", dir / "clip.mov"};
    EXPECT_TRUE(scan_folders_for_missing_media({item}, folders, std::nullopt).empty());
}

// While the search runs, a folder and a file of the chosen tree keep trading places with links
// to a folder outside that holds the file: the search may meet either, and must never go
// through a link.
TEST(MissingMediaScan, LinksSwappedInDuringTheSearchAreNotFollowed) {
    base::test::ScratchDir dir;
    const fs::path outside = dir / "outside";
    const fs::path root = dir / "chosen";
    fs::create_directories(outside);
    fs::create_directories(root / "sub");
    const document::MediaItem item = missing_item(5, dir / "clip.mov", kContent);
    write_file(outside / "clip.mov", kContent);
    // Regular entries of the right size with other bytes, so that each is opened and read.
    std::string other(kContent);
    other[0] = 'T';
    write_file(root / "sub" / "clip.mov", other);
    write_file(root / "clip.mov", other);
    // Each link is the partner of a real entry: the folder link trades places with sub, the file
    // link with clip.mov.
    fs::create_directory_symlink(outside, root / "sub-link");
    fs::create_symlink(outside / "clip.mov", root / "clip-link");
    // More entries make each listing longer, so that more swaps can fall in the middle of a
    // search.
    for (int i = 0; i < 50; ++i) write_file(root / ("other-" + std::to_string(i)), "");

    std::atomic<bool> stop = false;
    std::atomic<long> swaps = 0;
    std::thread swapper([&] {
        // Renames go through this descriptor, with names relative to the chosen folder.
        const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (!stop) {
            for (const auto& [a, b] : {std::pair{"sub", "sub-link"}, {"clip.mov", "clip-link"}})
                if (::renameat2(folder, a, folder, b, RENAME_EXCHANGE) == 0) ++swaps;
        }
        ::close(folder);
    });
    const std::vector<fs::path> folders{root};
    // The only file with the right content lies outside the tree, so any match at all means that a
    // link was followed.
    int followed = 0;
    // At least 400 searches, and on until the links have moved 400 times: a loaded machine may
    // give the swapper little time.
    for (int scan = 0; scan < 400 || (swaps.load() <= 400 && scan < 200000); ++scan)
        followed += int(scan_folders_for_missing_media({item}, folders, std::nullopt).size());
    // Must come before the join, which would otherwise wait for ever on the swapper's loop.
    // Nothing between the start of the thread and the join may leave the test early, since
    // destroying a running std::thread ends the process.
    stop = true;
    swapper.join();
    // The loop gives up after 200,000 searches, so a system where the swaps do not succeed fails
    // here instead of passing with nothing tried.
    EXPECT_GT(swaps.load(), 400) << "the links moved while the search ran";
    EXPECT_EQ(followed, 0);
}

}  // namespace
}  // namespace vantor_app::editor
