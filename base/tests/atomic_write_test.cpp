/*
 * Tests replacing a file through a temporary one, in the two forms of write_file_atomically: one
 * hands the callback an open TempFile, the other a path where the callback creates the file
 * itself. Most tests prepare a target in a ScratchDir, write to it, then check the result's
 * content, its mode and that no temporary file is left. Failures are produced by scoped faults on
 * single system calls, which end with their scope.
 */
#include "base/atomic_write.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <thread>

#include "base/media_error.hpp"
#include "base/testing/scratch_dir.hpp"
#include "sys_calls.hpp"

namespace base {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

// The handle form: the callback only writes, and whatever write_all reports becomes the result of
// the whole replacement.
std::expected<void, MediaError> write_text(const fs::path& target, std::string_view text) {
    return write_file_atomically(target, [&](TempFile& file) -> std::expected<void, MediaError> {
        return file.write_all(text);
    });
}

// The path form with a component that creates the file itself, exclusively (so the reserved
// name must be free), with `mode`.
std::expected<void, MediaError> write_text_at_path(const fs::path& target, std::string_view text,
                                                   mode_t mode = 0666) {
    return write_file_atomically(
        target, [&](const fs::path& temp) -> std::expected<void, MediaError> {
            // O_EXCL makes the open fail if the name is still taken, so success also shows that
            // the reserved file was removed first.
            const int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
            if (fd < 0) return std::unexpected(IoError::last());
            const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            ::close(fd);
            // An encode error rather than an I/O one, so a short write cannot be mistaken for a
            // failed system call.
            if (!written) return std::unexpected(MediaError::encode("short write"));
            return {};
        });
}

using Writer = std::expected<void, MediaError> (*)(const fs::path&, std::string_view);
// One row for each form, so that a test can loop over both and name the failing one in its
// message.
struct Form {
    const char* name;
    Writer write;
};
// The path form needs a lambda because a default argument is not part of a function pointer's
// type; without captures it converts to Writer.
const Form forms[] = {
    {"handle form", write_text},
    {"path form", [](const fs::path& target,
                     std::string_view text) { return write_text_at_path(target, text); }},
};

TEST(AtomicWrite, NewTargetGetsTheCreationMode) {
    // A new file asks for 0666, and 0666 without the bits of 027 is 0640. The 0600 used further
    // down has no bits in the mask and comes through unchanged.
    const test::ScopedUmask mask(027);
    ScratchDir dir;
    ASSERT_TRUE(write_text(dir / "new", "content"));
    EXPECT_EQ(test::read_file(dir / "new"), "content");
    EXPECT_EQ(test::mode_of(dir / "new"), 0640u);
    // In the path form the component decides.
    ASSERT_TRUE(write_text_at_path(dir / "movie", "frames", 0600));
    EXPECT_EQ(test::read_file(dir / "movie"), "frames");
    EXPECT_EQ(test::mode_of(dir / "movie"), 0600u);
    EXPECT_TRUE(test::temp_leftovers(dir.path()).empty());
}

TEST(AtomicWrite, ReplacedTargetKeepsItsMode) {
    // Under this mask a new file asking for 0666 would get 0644, so finding 0600 at the end means
    // the old target's mode was carried over.
    const test::ScopedUmask mask(022);
    for (const Form& form : forms) {
        ScratchDir dir;
        test::write_file(dir / "target", "old content");
        fs::permissions(dir / "target", fs::perms(0600));
        ASSERT_TRUE(form.write(dir / "target", "new")) << form.name;
        EXPECT_EQ(test::read_file(dir / "target"), "new") << form.name;
        EXPECT_EQ(test::mode_of(dir / "target"), 0600u) << form.name;
        EXPECT_TRUE(test::temp_leftovers(dir.path()).empty()) << form.name;
    }
}

TEST(AtomicWrite, LinksStayAndTheFileTheyNameIsReplaced) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;  // link, what it names
        const char* written;
    };
    // A relative link is resolved from the folder that holds it. In the last row b/first leads to
    // a/second, whose "real" then means a/real; resolving it from b would miss the file.
    const Case cases[] = {
        {"relative link into another folder", {{"b/link", "../a/real"}}, "b/link"},
        {"chain of relative links", {{"b/first", "second"}, {"b/second", "../a/real"}}, "b/first"},
        {"link to a link in another folder",
         {{"b/first", "../a/second"}, {"a/second", "real"}},
         "b/first"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
        test::write_file(dir / "a/real", "old");
        for (const auto& [link, names] : c.links) fs::create_symlink(names, dir / link);
        // The current folder is neither of the links' folders.
        ASSERT_TRUE(write_text(dir / c.written, "new")) << c.name;
        // The write has to reach the file at the end of the chain, while each link remains a link
        // with its old text. A rename onto the link's own name would fail both checks below.
        EXPECT_EQ(test::read_file(dir / "a/real"), "new") << c.name;
        for (const auto& [link, names] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / link)) << c.name;
            EXPECT_EQ(fs::read_symlink(dir / link), names) << c.name;
        }
        // Both folders are searched, since a temporary file could be left beside the link or
        // beside the real file.
        EXPECT_TRUE(test::temp_leftovers(dir / "a").empty()) << c.name;
        EXPECT_TRUE(test::temp_leftovers(dir / "b").empty()) << c.name;
    }
}

// A dangling link is an error, not a request to create the file it names: the link stays and
// "missing" is not made.
TEST(AtomicWrite, LinkToNothingFailsAndStays) {
    ScratchDir dir;
    fs::create_symlink("missing", dir / "link");
    const auto written = write_text(dir / "link", "new");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), MediaError::io(IoError::from_errno(ENOENT)));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(AtomicWrite, RefusedTargetsFailBeforeAnyTemporaryFile) {
    struct Case {
        const char* name;
        IoError error;
    };
    // The names double as file names inside the scratch folder, so each row must match an item
    // created below.
    const Case cases[] = {
        {"folder", IoError::custom(EISDIR, "the target is a folder")},
        {"read-only", IoError::custom(EACCES, "the file is read-only")},
        {"link to read-only", IoError::custom(EACCES, "the file is read-only")},
    };
    for (const Form& form : forms) {
        ScratchDir dir;
        fs::create_directory(dir / "folder");
        test::write_file(dir / "read-only", "old");
        fs::permissions(dir / "read-only", fs::perms(0444));
        fs::create_symlink("read-only", dir / "link to read-only");
        for (const Case& c : cases) {
            bool opened = false;
            // The watch injects no failure; it only notes that an open took place. It is set up
            // anew for each case, so one row cannot affect the next.
            const sys::ScopedFault watch(sys::Call::Open,
                                         sys::Fault::watch([&] { opened = true; }));
            const auto written = form.write(dir / c.name, "new");
            ASSERT_FALSE(written) << form.name << ": " << c.name;
            EXPECT_EQ(written.error(), MediaError::io(c.error)) << form.name << ": " << c.name;
            EXPECT_FALSE(opened) << form.name << ": " << c.name;
        }
        // Checked once after all the cases, as none of them may have touched the file or put
        // anything into the folder.
        EXPECT_EQ(test::read_file(dir / "read-only"), "old");
        EXPECT_EQ(test::mode_of(dir / "read-only"), 0444u);
        EXPECT_TRUE(fs::is_empty(dir / "folder"));
    }
}

// Runs each form against a failure at each of four steps. Whichever step fails, the caller gets
// that step's error, and the old content and mode remain with no temporary file beside them.
TEST(AtomicWrite, FailureAtAnyStepKeepsTheOldFile) {
    struct Case {
        const char* step;
        sys::Call call;
        int error;
    };
    const Case cases[] = {
        {"temporary file creation", sys::Call::Open, EACCES},
        {"flush", sys::Call::Fsync, EIO},
        {"permission change", sys::Call::Fchmod, EPERM},
        {"rename", sys::Call::Rename, EXDEV},
    };
    for (const Form& form : forms) {
        for (const Case& c : cases) {
            ScratchDir dir;
            test::write_file(dir / "target", "old content");
            fs::permissions(dir / "target", fs::perms(0640));
            // Holds the error beyond the inner scope, where written ends together with the fault.
            std::optional<MediaError> error;
            {
                // The fault is confined to this block so that the checks after it run with working
                // system calls.
                const sys::ScopedFault fault(c.call, sys::Fault::fail(c.error));
                const auto written = form.write(dir / "target", "new");
                ASSERT_FALSE(written) << form.name << ": " << c.step;
                error = written.error();
            }
            ASSERT_EQ(error->kind(), MediaErrorKind::Io) << error->debug();
            EXPECT_EQ(error->io_error()->kind(), c.error) << form.name << ": " << c.step;
            // A failed creation also names the path in its text, so it cannot equal the bare errno
            // error; the kind is compared above and the text is searched here. The other steps
            // give the plain error.
            if (c.call == sys::Call::Open) {
                EXPECT_NE(error->io_error()->text().find(" at path "), std::string::npos);
            } else {
                EXPECT_EQ(*error, MediaError::io(IoError::from_errno(c.error)));
            }
            EXPECT_EQ(test::read_file(dir / "target"), "old content")
                << form.name << ": " << c.step;
            EXPECT_EQ(test::mode_of(dir / "target"), 0640u) << form.name << ": " << c.step;
            EXPECT_TRUE(test::temp_leftovers(dir.path()).empty()) << form.name << ": " << c.step;
        }
    }
}

// The path form frees the reserved name for the component; when that removal fails, the
// component never runs and the failure is the removal's.
TEST(AtomicWrite, PathFormEndsWhenTheReservedNameCannotBeFreed) {
    for (const int error : {EACCES, EBUSY, EIO}) {
        ScratchDir dir;
        test::write_file(dir / "target", "old content");
        fs::permissions(dir / "target", fs::perms(0640));
        // Shows whether the callback was called at all, which the returned error alone would not
        // tell.
        bool ran = false;
        std::expected<void, MediaError> written;
        {
            const sys::ScopedFault fault(sys::Call::Unlink, sys::Fault::fail(error));
            written = write_file_atomically(
                dir / "target", [&](const fs::path&) -> std::expected<void, MediaError> {
                    ran = true;
                    return {};
                });
        }
        ASSERT_FALSE(written) << error;
        EXPECT_EQ(written.error(), MediaError::io(IoError::from_errno(error)));
        EXPECT_FALSE(ran) << error;
        EXPECT_EQ(test::read_file(dir / "target"), "old content");
        EXPECT_EQ(test::mode_of(dir / "target"), 0640u);
        // No temporary file may remain even though freeing its name failed.
        EXPECT_TRUE(test::temp_leftovers(dir.path()).empty()) << error;
    }
}

TEST(AtomicWrite, FailureOfTheCallersStepIsReturnedUnchanged) {
    ScratchDir dir;
    test::write_file(dir / "target", "old content");
    // Compared by value after each form, so any wrapping or added text would make the test fail.
    const MediaError failure = MediaError::encode("the encoder stopped");

    const auto by_handle = write_file_atomically(
        dir / "target", [&](TempFile& file) -> std::expected<void, MediaError> {
            // Half the content is written before the failure, so there is a partly filled
            // temporary file to discard.
            if (auto written = file.write_all("half"); !written)
                return std::unexpected(written.error());
            return std::unexpected(failure);
        });
    ASSERT_FALSE(by_handle);
    EXPECT_EQ(by_handle.error(), failure);

    const auto by_path = write_file_atomically(
        dir / "target", [&](const fs::path& temp) -> std::expected<void, MediaError> {
            // Creates the file at the given path, so the path form too has something to clean up
            // when the callback fails.
            test::write_file(temp, "half");
            return std::unexpected(failure);
        });
    ASSERT_FALSE(by_path);
    EXPECT_EQ(by_path.error(), failure);

    // A component that leaves no file fails the flush.
    const auto nothing = write_file_atomically(
        dir / "target", [](const fs::path&) -> std::expected<void, MediaError> { return {}; });
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error(), MediaError::io(IoError::from_errno(ENOENT)));

    // The three attempts share one target, so this single check covers them all.
    EXPECT_EQ(test::read_file(dir / "target"), "old content");
    EXPECT_TRUE(test::temp_leftovers(dir.path()).empty());
}

TEST(AtomicWrite, InterruptedStepsAreRepeated) {
    ScratchDir dir;
    test::write_file(dir / "target", "old");
    fs::permissions(dir / "target", fs::perms(0600));
    // Several interruptions in a row: repeating each call just once would not be enough to get
    // through.
    const sys::ScopedFault flush(sys::Call::Fsync, sys::Fault::fail(EINTR, 3));
    const sys::ScopedFault chmod(sys::Call::Fchmod, sys::Fault::fail(EINTR, 2));
    ASSERT_TRUE(write_text(dir / "target", "new"));
    EXPECT_EQ(test::read_file(dir / "target"), "new");
    EXPECT_EQ(test::mode_of(dir / "target"), 0600u);
}

// The temporary file is made in the target's own folder, so a missing folder shows up at that
// step. The folder is not created on the way.
TEST(AtomicWrite, MissingFolderFailsAtTemporaryFileCreation) {
    ScratchDir dir;
    const auto written = write_text(dir / "missing/target", "new");
    ASSERT_FALSE(written);
    ASSERT_EQ(written.error().kind(), MediaErrorKind::Io);
    EXPECT_EQ(written.error().io_error()->kind(), ENOENT);
    // The expected prefix stops after "/." because the temporary name starts with a dot and the
    // rest of it is not fixed.
    EXPECT_TRUE(written.error().io_error()->text().starts_with(
        "No such file or directory (os error 2) at path \"" + (dir / "missing").string() + "/."))
        << written.error().debug();
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A bare name has an empty parent path, which has to be treated as the current folder.
TEST(AtomicWrite, BareFileNameUsesTheCurrentFolder) {
    ScratchDir dir;
    // Declared after dir, so the old current folder is back before the scratch folder is removed.
    const test::ScopedCurrentPath here(dir.path());
    for (const Form& form : forms) {
        // The form's name serves as content. It differs between the rounds, so the second round
        // passes only if it really replaced the first one's file.
        ASSERT_TRUE(form.write("bare.txt", form.name)) << form.name;
        EXPECT_EQ(test::read_file(dir / "bare.txt"), form.name);
    }
    EXPECT_TRUE(test::temp_leftovers(dir.path()).empty());
}

// Two threads each write 100 rounds to a file of their own and to a shared one, so temporary names
// in the same folder must not collide.
TEST(AtomicWrite, ConcurrentWritersInOneFolder) {
    ScratchDir dir;
    constexpr int rounds = 100;
    // Different letters and lengths make a mixed or cut-off file recognisable, as it would equal
    // neither string.
    const std::string contents[] = {std::string(5000, 'a'), std::string(7000, 'b')};
    // One list per thread, so no lock is needed; they are read only after both joins.
    std::vector<std::string> failures[2];
    const auto writer = [&](int which) {
        const std::string own = "own-" + std::to_string(which);
        for (int i = 0; i < rounds; ++i) {
            for (const fs::path& target : {dir / own, dir / "shared"}) {
                if (auto written = write_text(target, contents[which]); !written) {
                    failures[which].push_back(written.error().debug());
                }
            }
        }
    };
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    first.join();
    second.join();
    // The message is built only when the check fails, so at least one list has an entry and
    // front() is valid.
    EXPECT_TRUE(failures[0].empty() && failures[1].empty())
        << (failures[0].empty() ? failures[1] : failures[0]).front();
    EXPECT_EQ(test::read_file(dir / "own-0"), contents[0]);
    EXPECT_EQ(test::read_file(dir / "own-1"), contents[1]);
    const std::string shared = test::read_file(dir / "shared");
    // Either thread may be the last to replace the file, but the content must be one writer's
    // whole text.
    EXPECT_TRUE(shared == contents[0] || shared == contents[1]);
    EXPECT_TRUE(test::temp_leftovers(dir.path()).empty());
}

TEST(SyncPath, FlushesThePathAndItsFolderAndNeverFails) {
    ScratchDir dir;
    test::write_file(dir / "file", "x");
    int flushes = 0;
    const sys::ScopedFault count(sys::Call::Fsync, sys::Fault::watch([&] { ++flushes; }));
    sync_path(dir / "file");
    // One flush for the file and one for its folder, which holds the directory entry.
    EXPECT_EQ(flushes, 2);
    {
        // sync_path gives no result to check, so the test passes simply by returning normally,
        // here with failing flushes and below with a missing file and a missing folder.
        const sys::ScopedFault fail(sys::Call::Fsync, sys::Fault::fail(EIO));
        sync_path(dir / "file");
    }
    sync_path(dir / "missing");
    sync_path(dir / "missing/deeper");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace base
