/*
 * Checks how the per-user data and cache folders are chosen and how they are created. The choice
 * is tested as a pure function of values passed in, so those tables need no changes to the process
 * environment. Creation is tested on real folders under the test's temporary directory, which each
 * test clears first so that leftovers of an earlier run cannot affect it.
 */
#include "platform/sys/data_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace platform::sys {
namespace {

namespace fs = std::filesystem;

// The environment's three values are, in order, the XDG data folder, the home variable and the
// home from the user database; the expected path is empty where no folder can be chosen.
struct PlaceCase {
    const char* label;
    DataFolderEnvironment environment;
    std::optional<fs::path> expected;
};

// An absolute XDG value wins, and an empty or relative one counts as unset. The home variable
// comes next and the user database last, used when home is empty. A relative home is accepted,
// unlike a relative XDG value.
TEST(DataFolder, FollowsTheXdgRuleWithTheBundleIdAsOneComponent) {
    const PlaceCase cases[] = {
        {"xdg set", {"/x/data", "/home/a", "/home/db"}, fs::path("/x/data/com.lumora.app")},
        {"xdg empty", {"", "/home/a", "/home/db"}, fs::path("/home/a/.local/share/com.lumora.app")},
        {"xdg relative is ignored",
         {"rel/data", "/home/a", std::nullopt},
         fs::path("/home/a/.local/share/com.lumora.app")},
        {"no xdg",
         {std::nullopt, "/home/a", "/home/db"},
         fs::path("/home/a/.local/share/com.lumora.app")},
        {"home empty uses the user database",
         {std::nullopt, "", "/home/db"},
         fs::path("/home/db/.local/share/com.lumora.app")},
        {"relative home is kept",
         {std::nullopt, "rel", std::nullopt},
         fs::path("rel/.local/share/com.lumora.app")},
        {"no home anywhere", {std::nullopt, std::nullopt, ""}, std::nullopt},
        {"xdg alone suffices", {"/x", std::nullopt, std::nullopt}, fs::path("/x/com.lumora.app")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data_folder(c.environment, "com.lumora.app"), c.expected) << c.label;
    }
    // The dots in the id must not split it: the whole id is the last component, directly below the
    // XDG folder.
    const auto folder = data_folder({"/x", std::nullopt, std::nullopt}, "com.lumora.app");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->filename(), "com.lumora.app");
    EXPECT_EQ(folder->parent_path(), "/x");
}

TEST(DataFolder, TheCacheFolderFollowsTheXdgRuleForCaches) {
    // The cache's XDG value is passed separately. Several rows also set the data folder "/x/data",
    // which must not show up in the result: with no cache value, "/home/a" gives
    // "/home/a/.cache/a.b".
    const struct {
        const char* label;
        std::optional<std::string> xdg_cache_home;
        DataFolderEnvironment environment;
        std::optional<fs::path> expected;
    } cases[] = {
        {"xdg set", "/x/cache", {"/x/data", "/home/a", "/home/db"}, fs::path("/x/cache/a.b")},
        {"xdg relative is ignored",
         "rel",
         {std::nullopt, "/home/a", std::nullopt},
         fs::path("/home/a/.cache/a.b")},
        {"no xdg",
         std::nullopt,
         {"/x/data", "/home/a", "/home/db"},
         fs::path("/home/a/.cache/a.b")},
        {"home empty uses the user database",
         "",
         {std::nullopt, "", "/home/db"},
         fs::path("/home/db/.cache/a.b")},
        {"no home anywhere", std::nullopt, {"/x/data", std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cache_folder(c.xdg_cache_home, c.environment, "a.b"), c.expected) << c.label;
}

// The root is removed first, so its absence afterwards shows that computing the path made nothing
// on disk.
TEST(DataFolder, ComputingThePathCreatesNothing) {
    const fs::path root = fs::path(::testing::TempDir()) / "data_folder_pure";
    fs::remove_all(root);
    const DataFolderEnvironment environment{root.string(), std::nullopt, std::nullopt};
    EXPECT_EQ(data_folder(environment, "a.b"), data_folder(environment, "a.b"));
    EXPECT_FALSE(fs::exists(root));
}

TEST(DataFolder, CreatesMissingFoldersPrivately) {
    const fs::path root = fs::path(::testing::TempDir()) / "data_folder_create";
    fs::remove_all(root);
    // The root exists beforehand, so only "share" and the folder below it are made by the call,
    // and only those two are checked.
    fs::create_directories(root);
    const fs::path folder = root / "share" / "com.lumora.app";
    ASSERT_TRUE(create_private_folders(folder));
    for (const fs::path& p : {root / "share", folder}) {
        struct stat info {};
        ASSERT_EQ(stat(p.c_str(), &info), 0);
        // The mask drops the file type bits. The intermediate folder must be 0700 as well, not
        // just the last one.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << p;
    }
    EXPECT_TRUE(create_private_folders(folder)) << "an existing folder is fine";

    std::ofstream(root / "file") << "x";
    // A plain file stands where a parent folder is needed, so creation has to fail with ENOTDIR
    // rather than replace it.
    const auto blocked = create_private_folders(root / "file" / "inner");
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().kind(), ENOTDIR);
}

}  // namespace
}  // namespace platform::sys
