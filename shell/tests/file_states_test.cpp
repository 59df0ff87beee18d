// The recent files' states: what the file system answers for each kind of path, and the
// reads on the background executor, one per path at a time, on the test platform, where a
// background job runs only when the test lets it (a read as slow as the test wants).

#include "shell/home/file_states.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/testing/scratch_dir.hpp"
#include "platform/ui/test_app.hpp"

namespace shell::home {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using Kind = FileState::Kind;

void set_modified(const fs::path& path, std::int64_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(ReadFileState, WhatTheFileSystemAnswers) {
    base::test::ScratchDir scratch;
    const fs::path file = scratch.path() / "film.vproj";
    base::test::write_file(file, "x");
    set_modified(file, 1'700'000'000, 123'456'789);
    const fs::path old = scratch.path() / "old.vproj";
    base::test::write_file(old, "x");
    set_modified(old, -86'400, 999'999'999);  // before 1970
    fs::create_symlink(file, scratch.path() / "link");
    fs::create_symlink(scratch.path() / "gone", scratch.path() / "dangling");
    fs::create_symlink(scratch.path() / "loop", scratch.path() / "loop");
    fs::create_directory(scratch.path() / "folder");
    const struct {
        fs::path path;
        FileState state;
    } rows[] = {
        {file, FileState::modified(1'700'000'000, 123'456'789)},
        {scratch.path() / "link", FileState::modified(1'700'000'000, 123'456'789)},
        {old, FileState::modified(-86'400, 999'999'999)},
        {scratch.path() / "removed.vproj", FileState::missing()},
        {scratch.path() / "gone" / "film.vproj", FileState::missing()},
        {scratch.path() / "dangling", FileState::missing()},
        {file / "inside", FileState::unknown()},  // not a folder
        {scratch.path() / "loop", FileState::unknown()},
        {fs::path(), FileState::unknown()},
        {fs::path(file.string() + std::string(1, '\0') + "x"), FileState::unknown()},
    };
    for (const auto& row : rows) EXPECT_EQ(read_file_state(row.path), row.state) << row.path;
    // A folder is no file of ours, but it exists: it has a time.
    EXPECT_EQ(read_file_state(scratch.path() / "folder").kind(), Kind::Modified);
}

// A recent file inside a folder this user may not enter: known to exist or not, it has no
// time. Root enters every folder, so a root test reads as another user in a child.
TEST(ReadFileState, AFileInAnUnreadableFolderIsUnknown) {
    base::test::ScratchDir scratch;
    const fs::path folder = scratch.path() / "closed";
    fs::create_directory(folder);
    base::test::write_file(folder / "film.vproj", "x");
    ASSERT_EQ(::chmod(folder.c_str(), 0), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(100);
        const FileState state = read_file_state(folder / "film.vproj");
        const FileState missing = read_file_state(folder / "other.vproj");
        ::_exit(state == FileState::unknown() && missing == FileState::unknown() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FileStateForm, OutOfRangeNanosecondsNameTheOtherStates) {
    const struct {
        FileState state;
        Kind kind;
        std::uint32_t nanoseconds;
    } rows[] = {
        {FileState::modified(5, 0), Kind::Modified, 0},
        {FileState::modified(-5, 999'999'999), Kind::Modified, 999'999'999},
        {FileState::pending(), Kind::Pending, 1'000'000'000},
        {FileState::missing(), Kind::Missing, 1'000'000'001},
        {FileState::unknown(), Kind::Unknown, 4'294'967'295},
        {FileState::modified(5, 1'000'000'000), Kind::Unknown, 4'294'967'295},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.state.kind(), row.kind) << row.nanoseconds;
        EXPECT_EQ(row.state.nanoseconds(), row.nanoseconds);
    }
    EXPECT_EQ(FileState::modified(5, 1), FileState::modified(5, 1));
    EXPECT_NE(FileState::modified(5, 1), FileState::modified(5, 2));
    EXPECT_NE(FileState::modified(5, 1), FileState::modified(6, 1));
    EXPECT_NE(FileState::missing(), FileState::unknown());
}

// The entity on the test platform with a reader that counts its reads; the file system is real.
class States : public ::testing::Test {
  protected:
    States() {
        states_ = app().new_entity<FileStates>([this](pui::Context<FileStates>&) {
            return FileStates([this](const fs::path& path) {
                ++reads_;
                return read_file_state(path);
            });
        });
        observer_ = app().observe(*states_, [this](pui::Entity<FileStates>, pui::App&) {
            ++notified_;
            return true;
        });
        base::test::write_file(file_, "x");
        set_modified(file_, 1'600'000'000, 5);
    }

    pui::App& app() { return test_.app(); }
    FileState state(const fs::path& path) {
        return app().update(*states_, [&](FileStates& s, pui::Context<FileStates>& cx) {
            return s.state(path, cx);
        });
    }
    void request(const fs::path& path) {
        app().update(*states_,
                     [&](FileStates& s, pui::Context<FileStates>& cx) { s.request(path, cx); });
    }
    const FileStatus* status(const fs::path& path) { return app().read(*states_).find(path); }

    pui::TestApp test_;
    base::test::ScratchDir scratch_;
    fs::path file_ = scratch_.path() / "film.vproj";
    std::optional<pui::Entity<FileStates>> states_;
    pui::Subscription observer_;
    int reads_ = 0;
    int notified_ = 0;
};

TEST_F(States, TheFirstLookUpIsPendingAndTheReadRunsInTheBackground) {
    EXPECT_EQ(state(file_), FileState::pending());
    EXPECT_EQ(reads_, 0);  // the main thread only asked
    ASSERT_TRUE(status(file_));
    EXPECT_TRUE(status(file_)->in_flight);
    test_.run_until_parked();
    EXPECT_EQ(reads_, 1);
    EXPECT_EQ(state(file_), FileState::modified(1'600'000'000, 5));
    EXPECT_FALSE(status(file_)->in_flight);
    EXPECT_EQ(notified_, 1);
    EXPECT_EQ(reads_, 1);  // a known path is not read again by a look-up
    // Paths compare component by component: a doubled "/" is the same entry, a "." another.
    EXPECT_EQ(state(fs::path(scratch_.path().string() + "//film.vproj")),
              FileState::modified(1'600'000'000, 5));
    EXPECT_EQ(state(scratch_.path() / "." / "film.vproj").kind(), Kind::Pending);
}

TEST_F(States, ARemovedFileBecomesMissingAndAnUnchangedOneDrawsNothing) {
    (void)state(file_);
    test_.run_until_parked();
    notified_ = 0;

    request(file_);  // nothing changed
    test_.run_until_parked();
    EXPECT_EQ(reads_, 2);
    EXPECT_EQ(notified_, 0);

    set_modified(file_, 1'600'000'001, 5);
    request(file_);
    test_.run_until_parked();
    EXPECT_EQ(state(file_), FileState::modified(1'600'000'001, 5));
    EXPECT_EQ(notified_, 1);

    fs::remove(file_);
    request(file_);
    test_.run_until_parked();
    EXPECT_EQ(state(file_), FileState::missing());
    EXPECT_EQ(notified_, 2);
}

// Asks that arrive while a read is slow fold into exactly one read after it, which sees the
// file as it is then.
TEST_F(States, AsksDuringASlowReadFoldIntoOneMore) {
    (void)state(file_);
    for (int i = 0; i < 3; ++i) request(file_);
    EXPECT_TRUE(status(file_)->asked_again);
    EXPECT_EQ(reads_, 0);
    fs::remove(file_);
    test_.run_until_parked();
    EXPECT_EQ(reads_, 2);
    EXPECT_EQ(state(file_), FileState::missing());
    EXPECT_FALSE(status(file_)->in_flight);
    EXPECT_FALSE(status(file_)->asked_again);
    EXPECT_EQ(notified_, 1);  // both reads saw it missing
}

TEST_F(States, AReadWhoseEntryOrOwnerWentChangesNothing) {
    const fs::path other = scratch_.path() / "other.vproj";
    (void)state(file_);
    (void)state(other);
    request(scratch_.path() / "never-listed.vproj");  // no entry: no read
    const std::vector<fs::path> still = {other};
    app().update(*states_, [&](FileStates& s, pui::Context<FileStates>&) { s.keep_only(still); });
    test_.run_until_parked();
    EXPECT_EQ(reads_, 2);
    EXPECT_EQ(status(file_), nullptr);
    ASSERT_TRUE(status(other));
    EXPECT_EQ(status(other)->state, FileState::missing());
    EXPECT_EQ(notified_, 1);

    // The start screen goes while a read runs: the result finds nobody.
    request(other);
    observer_ = {};
    states_.reset();
    test_.run_until_parked();
    EXPECT_EQ(reads_, 3);
}

}  // namespace
}  // namespace shell::home
