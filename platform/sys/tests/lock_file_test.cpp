/*
 * Checks that a taken lock shuts out other takers, in this process and in another, until its owner
 * is destroyed, and that taking it neither alters the file nor follows a link.
 */
#include "platform/sys/lock_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace platform::sys {
namespace {

namespace fs = std::filesystem;

fs::path fresh_folder(const char* name) {
    const fs::path folder = fs::path(::testing::TempDir()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(LockFile, IsExclusiveUntilReleased) {
    const fs::path path = fresh_folder("lock_exclusive") / "session.lock";
    auto first = LockFile::take(path);
    ASSERT_TRUE(first) << first.error().text();
    EXPECT_TRUE(fs::is_regular_file(path));

    // Each take opens the file anew, and flock treats separate opens as rivals even within one
    // process.
    auto second = LockFile::take(path);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind(), EWOULDBLOCK);

    // Another process cannot take it either.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child exits with 0 when it is refused. _exit skips destructors and the test framework's
    // shutdown, which belong to the parent.
    if (child == 0) _exit(LockFile::take(path) ? 1 : 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    { auto released = std::move(*first); }
    // The moved-to object closed the descriptor at the end of its block, so the lock is free
    // although `first` still exists.
    EXPECT_TRUE(LockFile::take(path));
}

TEST(LockFile, KeepsContentAndRefusesALink) {
    const fs::path folder = fresh_folder("lock_content");
    std::ofstream(folder / "session.lock") << "kept";
    ASSERT_TRUE(LockFile::take(folder / "session.lock"));
    // The four bytes of "kept" show that opening did not truncate the file.
    EXPECT_EQ(fs::file_size(folder / "session.lock"), 4u);

    fs::create_symlink(folder / "elsewhere", folder / "link.lock");
    const auto linked = LockFile::take(folder / "link.lock");
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().kind(), ELOOP);
    // The link's target does not exist, so following it with O_CREAT would have created it.
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
}

}  // namespace
}  // namespace platform::sys
