#include "base/fingerprint.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <limits>

#include "b3sum_tool.hpp"
#include "base/hex.hpp"
#include "scratch_folder.hpp"

namespace base {
namespace {

using testing::b3sum;
using testing::random_bytes;
using testing::ScratchFolder;

constexpr std::size_t mib = std::size_t(1) << 20;

Fingerprint fingerprint_of(const std::filesystem::path& path) {
    auto fingerprint = fingerprint_file(path);
    EXPECT_TRUE(fingerprint.has_value()) << fingerprint.error().debug();
    return fingerprint.value_or(Fingerprint{});
}

const IoError& io_error_of(const std::expected<Fingerprint, MediaError>& result) {
    static const IoError none = IoError::custom(0, "no I/O error");
    if (result) return none;
    EXPECT_EQ(result.error().kind(), MediaErrorKind::Io) << result.error().debug();
    return result.error().io_error() ? *result.error().io_error() : none;
}

// The hashed sequence put together by hand: head, tail, then the length.
std::vector<std::byte> hashed_sequence(const std::vector<std::byte>& file) {
    const std::size_t n = file.size();
    const std::size_t head = std::min(n, mib);
    std::vector<std::byte> sequence(file.begin(), file.begin() + std::ptrdiff_t(head));
    if (n > mib) {
        const std::size_t tail = std::min(n - mib, mib);
        sequence.insert(sequence.end(), file.end() - std::ptrdiff_t(tail), file.end());
    }
    for (int i = 0; i < 8; ++i) sequence.push_back(std::byte(uint64_t(n) >> (8 * i)));
    return sequence;
}

TEST(Fingerprint, HashesHeadTailAndLengthAsB3sumDoes) {
    ScratchFolder folder;
    for (const std::size_t size :
         {std::size_t(0), std::size_t(1), mib, mib + 1, 2 * mib + 3, 10 * mib}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const auto content = random_bytes(size);
        const auto file = folder.write("media", content);
        const auto expected = b3sum({}, {folder.write("sequence", hashed_sequence(content))});
        ASSERT_EQ(expected.size(), 1u);

        const Fingerprint fingerprint = fingerprint_of(file);
        EXPECT_EQ(fingerprint.size, size);
        EXPECT_EQ(to_hex(fingerprint.hash), expected[0]);
    }
}

TEST(Fingerprint, OnlyTheEndsAndTheLengthCount) {
    ScratchFolder folder;
    const auto original = random_bytes(10 * mib);
    const Fingerprint reference = fingerprint_of(folder.write("original", original));

    struct Case {
        const char* change;
        std::size_t offset;
        bool same;
    };
    const Case cases[] = {
        {"middle byte", 5 * mib, true},
        {"last byte before the tail", 9 * mib - 1, true},
        {"first byte", 0, false},
        {"last byte of the head", mib - 1, false},
        {"first byte of the tail", 9 * mib, false},
        {"last byte", 10 * mib - 1, false},
    };
    for (const auto& c : cases) {
        auto changed = original;
        changed[c.offset] ^= std::byte(0x01);
        const Fingerprint other = fingerprint_of(folder.write("changed", changed));
        EXPECT_EQ(other.same_content(reference), c.same) << c.change;
    }
}

TEST(Fingerprint, FilesOfOtherLengthsWithTheSameEndsDiffer) {
    // All-zero files: head and tail bytes are identical, only the length tells them apart.
    ScratchFolder folder;
    const Fingerprint three =
        fingerprint_of(folder.write("three", std::vector<std::byte>(3 * mib)));
    const Fingerprint four = fingerprint_of(folder.write("four", std::vector<std::byte>(4 * mib)));
    EXPECT_NE(three.hash, four.hash);
    EXPECT_FALSE(three.same_content(four));
}

TEST(Fingerprint, ModificationTimeInNanosecondsFrom1970) {
    ScratchFolder folder;
    const auto file = folder.write("media", random_bytes(10));
    struct Case {
        timespec time;
        int64_t expected;
    };
    const Case cases[] = {
        {{1'700'000'000, 123'456'789}, 1'700'000'000'123'456'789},
        {{0, 0}, 0},
        {{0, 1}, 1},
        {{-86'400, 0}, 0},       // 1969-12-31
        {{-1, 999'999'999}, 0},  // one nanosecond before 1970
    };
    for (const auto& c : cases) {
        const timespec times[2] = {c.time, c.time};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << std::strerror(errno);
        EXPECT_EQ(fingerprint_of(file).modified_ns, c.expected) << c.time.tv_sec;
    }
}

TEST(Fingerprint, ModificationTimeSaturates) {
    ScratchFolder folder;
    const auto file = folder.write("media", random_bytes(10));
    const timespec year_2286 = {10'000'000'000, 0};
    const timespec times[2] = {year_2286, year_2286};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << std::strerror(errno);
    struct stat status;
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    if (status.st_mtim.tv_sec != year_2286.tv_sec) {
        GTEST_SKIP() << "the file system does not store times past 2262";
    }
    EXPECT_EQ(fingerprint_of(file).modified_ns, std::numeric_limits<int64_t>::max());
}

TEST(Fingerprint, MissingFileAndFolderAreIoErrors) {
    ScratchFolder folder;
    struct Case {
        std::filesystem::path path;
        int kind;
    };
    const Case cases[] = {
        {folder.path() / "missing", ENOENT},
        {folder.path(), EISDIR},
    };
    for (const auto& c : cases) {
        const auto result = fingerprint_file(c.path);
        ASSERT_FALSE(result.has_value()) << c.path;
        EXPECT_EQ(io_error_of(result), IoError::from_errno(c.kind)) << c.path;
    }
}

// A FIFO without a writer would block a plain open or read for ever; a device is no media file.
TEST(Fingerprint, FifosAndDevicesAreRefusedWithoutBlocking) {
    ScratchFolder folder;
    const auto fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);

    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/null")}) {
        auto pending = std::async(std::launch::async, [&] { return fingerprint_file(path); });
        if (pending.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Release the blocked reader so that the test ends.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            FAIL() << path << " blocked";
        }
        const auto result = pending.get();
        ASSERT_FALSE(result.has_value()) << path;
        EXPECT_EQ(io_error_of(result), IoError::custom(EINVAL, "not a regular file")) << path;
    }
}

}  // namespace
}  // namespace base
