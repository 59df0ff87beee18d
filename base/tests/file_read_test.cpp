/*
 * Checks which files read_file_limited accepts under a limit and which error it gives for the
 * others. Real files, a folder and a pipe in a scratch folder cover what the file system can show
 * by itself. For a file that grows, an interrupted read and a failing read, a ScopedFault acts on
 * the read call, set up once the file is written and just before it is read.
 */
#include "base/file_read.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/utf8.hpp"
#include "base/testing/scratch_dir.hpp"
#include "sys_calls.hpp"

namespace base {
namespace {

using test::ScratchDir;

std::string as_text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(ReadFileLimited, SizeAgainstTheLimit) {
    struct Case {
        std::size_t size;
        std::uint64_t limit;
        bool read;
    };
    // The limit is inclusive: 10 bytes pass a limit of 10 and 11 do not. With UINT64_MAX, a limit
    // plus one would wrap to 0 and refuse even 5 bytes.
    for (const Case& c : {Case{0, 0, true}, Case{0, 10, true}, Case{10, 10, true},
                          Case{11, 10, false}, Case{5, UINT64_MAX, true}}) {
        ScratchDir dir;
        const std::string content(c.size, 'x');
        test::write_file(dir / "file", content);
        const auto bytes = read_file_limited(dir / "file", c.limit);
        // An assertion that ends the test, as the lines below use the value or the error,
        // whichever `c.read` says is there.
        ASSERT_EQ(bytes.has_value(), c.read) << c.size << " bytes, limit " << c.limit;
        if (c.read) {
            EXPECT_EQ(as_text(*bytes), content);
        } else {
            EXPECT_EQ(bytes.error(),
                      ReadFileError::limit(quote_text((dir / "file").string()) + " is " +
                                           std::to_string(c.size) + " bytes"));
            EXPECT_EQ(bytes.error().kind(), ReadFileError::Kind::Limit);
        }
    }
}

TEST(ReadFileLimited, FileGrowingWhileRead) {
    struct Case {
        std::uint64_t limit;
        bool read;
    };
    // The file has 10 bytes when its size is asked and 20 when it is read.
    for (const Case& c : {Case{10, false}, Case{19, false}, Case{20, true}, Case{100, true}}) {
        ScratchDir dir;
        const auto path = dir / "file";
        test::write_file(path, "0123456789");
        const auto append = [&] { test::append_file(path, "abcdefghij"); };
        // The file grows after its size was found to be within the limit, so limits 10 and 19 are
        // exceeded only by the bytes read, and the error says so instead of giving a size. With 20
        // the added bytes are part of the result.
        const sys::ScopedFault grow(sys::Call::Read, sys::Fault::watch(append, 1));
        const auto bytes = read_file_limited(path, c.limit);
        ASSERT_EQ(bytes.has_value(), c.read) << "limit " << c.limit;
        if (c.read) {
            EXPECT_EQ(as_text(*bytes), "0123456789abcdefghij");
        } else {
            EXPECT_EQ(bytes.error(),
                      ReadFileError::limit(quote_text(path.string()) + " grew while read"));
        }
    }
}

TEST(ReadFileLimited, InterruptedReadsAreRepeated) {
    ScratchDir dir;
    test::write_file(dir / "file", "content");
    // EINTR means that a signal came before any byte was read, so repeating the call loses nothing
    // and the caller must see the whole content.
    const sys::ScopedFault interrupt(sys::Call::Read, sys::Fault::fail(EINTR, 3));
    const auto bytes = read_file_limited(dir / "file", 100);
    ASSERT_TRUE(bytes) << bytes.error().text();
    EXPECT_EQ(as_text(*bytes), "content");
}

TEST(ReadFileLimited, IoFailures) {
    ScratchDir dir;
    test::write_file(dir / "file", "content");
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        IoError error;
    };
    const Case cases[] = {
        {"missing", IoError::from_errno(ENOENT)},
        {"folder", IoError::from_errno(EISDIR)},
        // A pipe without a writer would block a plain read.
        {"pipe", IoError::custom(EINVAL, "not a regular file")},
    };
    for (const Case& c : cases) {
        const auto bytes = read_file_limited(dir / c.name, 100);
        ASSERT_FALSE(bytes) << c.name;
        EXPECT_EQ(bytes.error(), ReadFileError::io(c.error)) << c.name;
        EXPECT_EQ(bytes.error().kind(), ReadFileError::Kind::Io);
        // The text is that of the IoError alone, while the limit errors above begin with the
        // quoted path.
        EXPECT_EQ(bytes.error().text(), c.error.text());
    }
    // Set only after the cases above, which need real reads. The file itself is readable, so the
    // EIO can come only from here.
    const sys::ScopedFault fail(sys::Call::Read, sys::Fault::fail(EIO));
    const auto bytes = read_file_limited(dir / "file", 100);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), ReadFileError::io(IoError::from_errno(EIO)));
}

}  // namespace
}  // namespace base
