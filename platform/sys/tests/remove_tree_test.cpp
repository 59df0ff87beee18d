/*
 * Checks that removing a tree deletes links themselves and never what they point to, and that
 * single files and missing paths are handled. Each test builds its own root, with an "outside"
 * folder next to the part being removed; links lead into that folder, and its files must survive.
 */
#include "platform/sys/remove_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform::sys {
namespace {

namespace fs = std::filesystem;

struct Tree {
    fs::path root;
    fs::path outside;  // a folder with a file that links point to

    // Clearing the root first drops leftovers of an earlier run, including links that would make
    // the setup fail.
    explicit Tree(const char* name) : root(fs::path(::testing::TempDir()) / name) {
        fs::remove_all(root);
        outside = root / "outside";
        fs::create_directories(outside / "inner");
        std::ofstream(outside / "keep.txt") << "keep";
        std::ofstream(outside / "inner" / "keep.txt") << "keep";
    }

    // Both levels are checked, since one link leads to the outer folder and another straight to
    // "inner".
    void expect_outside_intact() const {
        EXPECT_TRUE(fs::is_regular_file(outside / "keep.txt"));
        EXPECT_TRUE(fs::is_regular_file(outside / "inner" / "keep.txt"));
    }
};

TEST(RemoveTree, RemovesFoldersFilesAndLinksWithoutFollowingThem) {
    Tree tree("remove_tree_links");
    const fs::path victim = tree.root / "victim";
    fs::create_directories(victim / "a" / "b");
    std::ofstream(victim / "a" / "b" / "f") << "x";
    std::ofstream(victim / "g") << "y";
    // The links cover a folder at the top level, a folder deeper down, a file and a missing
    // target. Following either folder link would delete a "keep.txt".
    fs::create_directory_symlink(tree.outside, victim / "folder-link");
    fs::create_directory_symlink(tree.outside / "inner", victim / "a" / "deep-link");
    fs::create_symlink(tree.outside / "keep.txt", victim / "file-link");
    fs::create_symlink(tree.root / "missing", victim / "dangling");

    ASSERT_TRUE(remove_tree(victim));
    // symlink_status looks at the entry itself, so a link left behind would count as existing even
    // if its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
    tree.expect_outside_intact();
}

TEST(RemoveTree, ALinkGivenAsThePathIsRemovedItself) {
    Tree tree("remove_tree_top_link");
    const fs::path link = tree.root / "link";
    fs::create_directory_symlink(tree.outside, link);
    // The path given is itself a link to a folder, so just the link may go.
    ASSERT_TRUE(remove_tree(link));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    tree.expect_outside_intact();
}

TEST(RemoveTree, RemovesAPlainFileAndReportsAMissingPath) {
    Tree tree("remove_tree_file");
    ASSERT_TRUE(remove_tree(tree.outside / "keep.txt"));
    EXPECT_FALSE(fs::exists(tree.outside / "keep.txt"));

    const auto missing = remove_tree(tree.root / "missing");
    ASSERT_FALSE(missing);
    // A missing path is an error, not a success with nothing to do.
    EXPECT_EQ(missing.error().kind(), ENOENT);
}

}  // namespace
}  // namespace platform::sys
