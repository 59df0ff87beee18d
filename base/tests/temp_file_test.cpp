/*
 * Exercises create_temp_file_in and the TempFile it returns on real files in a scratch folder,
 * from the name pattern and permission bits through writing, renaming and removal. Ownership links
 * the tests: a TempFile deletes its file when destroyed, unless a rename has succeeded first.
 * Failures of open are injected through a scoped fault, so the retry count can be measured without
 * filling a folder.
 */
#include "base/temp_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <set>
#include <thread>

#include "base/testing/scratch_dir.hpp"
#include "sys_calls.hpp"

namespace base {
namespace {

using test::ScratchDir;

TEST(TempFile, CreatesFreshNameInAbsoluteFolder) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "sub");
    // The folder is passed as a relative name, so the parent_path check below shows that the
    // stored path was made absolute.
    const test::ScopedCurrentPath here(dir.path());
    // A new file gets the requested mode less the umask bits, so the mask is pinned to keep the
    // 0644 below independent of the environment.
    const test::ScopedUmask mask(022);

    auto temp = create_temp_file_in("sub");
    ASSERT_TRUE(temp) << temp.error().debug();
    EXPECT_EQ(temp->path().parent_path(), dir / "sub");
    EXPECT_TRUE(
        std::regex_match(temp->path().filename().string(), std::regex(R"(\.[A-Za-z0-9]{6}\.tmp)")))
        << temp->path();
    EXPECT_EQ(test::mode_of(temp->path()), 0644u);
    ASSERT_TRUE(temp->write_all("content"));
    EXPECT_EQ(test::read_file(temp->path()), "content");

    const std::filesystem::path path = temp->path();
    // Moving hands on the duty to delete. The path stays the same, and the file is gone once the
    // last holder's block ends, while the two moved-from objects are still alive.
    TempFile moved = std::move(*temp);
    EXPECT_EQ(moved.path(), path);
    { [[maybe_unused]] auto gone = std::move(moved); }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TempFile, NamingOptions) {
    ScratchDir dir;
    // With no umask bits, only the mode argument can produce the 0600 checked below.
    const test::ScopedUmask mask(0);
    auto temp = create_temp_file_in(dir.path(), "part-", ".wav", 10, 0600);
    ASSERT_TRUE(temp);
    EXPECT_TRUE(std::regex_match(temp->path().filename().string(),
                                 std::regex(R"(part-[A-Za-z0-9]{10}\.wav)")))
        << temp->path();
    EXPECT_EQ(test::mode_of(temp->path()), 0600u);
}

TEST(TempFile, NeverOpensAnExistingFile) {
    ScratchDir dir;
    // With one random character in a folder where all 62 names are taken, every attempt
    // meets an existing file.
    for (char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) {
        test::write_file(dir / (std::string(".") + c + ".tmp"), "taken");
    }
    auto temp = create_temp_file_in(dir.path(), ".", ".tmp", 1);
    ASSERT_FALSE(temp);
    EXPECT_EQ(temp.error().kind(), EEXIST);
    EXPECT_EQ(temp.error().text(),
              "too many temporary files exist at path \"" + dir.path().string() + "\"");
    for (const auto& name : test::temp_leftovers(dir.path())) {
        EXPECT_EQ(test::read_file(dir / name), "taken");
    }
}

TEST(TempFile, RetriesTakenNamesUpTo65536Attempts) {
    struct Case {
        int error;
        // Number of open calls that fail, where -1 fails every one. The hook counts failed calls
        // only, so after 65535 faults the successful open is attempt 65536, the last one allowed.
        int times;
        bool created;
    };
    for (const Case& c : {Case{EEXIST, 3, true}, Case{EADDRINUSE, 5, true},
                          Case{EEXIST, 65535, true}, Case{EEXIST, -1, false}}) {
        ScratchDir dir;
        int attempts = 0;
        const sys::ScopedFault fault(
            sys::Call::Open, {.error = c.error, .times = c.times, .before = [&] { ++attempts; }});
        auto temp = create_temp_file_in(dir.path());
        EXPECT_EQ(temp.has_value(), c.created) << std::strerror(c.error) << " x" << c.times;
        EXPECT_EQ(attempts, c.created ? c.times : 65536);
        if (!c.created) {
            EXPECT_EQ(temp.error().kind(), EEXIST);
        }
    }
}

TEST(TempFile, OtherFailuresNameTheTemporaryPath) {
    ScratchDir dir;
    auto temp = create_temp_file_in(dir / "missing");
    ASSERT_FALSE(temp);
    EXPECT_EQ(temp.error().kind(), ENOENT);
    // The file name is random, so only the fixed parts of the message can be compared: everything
    // up to the leading dot of the name, and the suffix.
    const std::string start =
        "No such file or directory (os error 2) at path \"" + (dir / "missing").string() + "/.";
    EXPECT_TRUE(temp.error().text().starts_with(start)) << temp.error().text();
    EXPECT_TRUE(temp.error().text().ends_with(".tmp\"")) << temp.error().text();
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(TempFile, RenameMovesTheFileOutOfItsOwnership) {
    ScratchDir dir;
    {
        auto temp = create_temp_file_in(dir.path());
        ASSERT_TRUE(temp);
        ASSERT_TRUE(temp->write_all("new"));
        ASSERT_TRUE(temp->rename_to(dir / "target"));
        EXPECT_EQ(temp->fd(), -1);
    }
    EXPECT_EQ(test::read_file(dir / "target"), "new");

    {
        auto temp = create_temp_file_in(dir.path());
        ASSERT_TRUE(temp);
        const auto renamed = temp->rename_to(dir / "missing" / "target");
        ASSERT_FALSE(renamed);
        EXPECT_EQ(renamed.error(), IoError::from_errno(ENOENT));
        // A failed rename leaves the file in place and still owned. The leftovers check after the
        // block shows that the destructor then removed it.
        EXPECT_TRUE(std::filesystem::exists(temp->path()));
    }
    EXPECT_TRUE(test::temp_leftovers(dir.path()).empty());
}

TEST(TempFile, ThreadsCreatingInOneFolderNeverShareAName) {
    ScratchDir dir;
    constexpr int per_thread = 500;
    std::vector<TempFile> first, second;
    // Each thread fills its own vector, so no lock is needed. A failed creation is not reported
    // here but shows up as a short vector after the joins. Keeping the TempFile objects alive
    // keeps their names taken.
    const auto create = [&](std::vector<TempFile>& files) {
        for (int i = 0; i < per_thread; ++i) {
            auto temp = create_temp_file_in(dir.path());
            if (temp) files.push_back(std::move(*temp));
        }
    };
    std::thread a(create, std::ref(first));
    std::thread b(create, std::ref(second));
    a.join();
    b.join();
    ASSERT_EQ(first.size(), per_thread);
    ASSERT_EQ(second.size(), per_thread);
    std::set<std::filesystem::path> names;
    for (const auto* files : {&first, &second}) {
        for (const TempFile& file : *files) names.insert(file.path());
    }
    EXPECT_EQ(names.size(), 2u * per_thread);
}

}  // namespace
}  // namespace base
