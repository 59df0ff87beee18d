/*
 * Checks file fingerprints on real files, each test in a scratch folder of its own. One helper
 * expects success and hands back the fingerprint, another expects an I/O error and hands back
 * that, so the tests compare plain values. The hash is held against what b3sum gives for the same
 * bytes put together by hand. The last two tests set scoped faults on read calls, which have to be
 * alive while the file is fingerprinted.
 */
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
#include <random>

#include "b3sum_tool.hpp"
#include "base/hex.hpp"
#include "base/testing/scratch_dir.hpp"
#include "sys_calls.hpp"

namespace base {
namespace {

using test::b3sum;
using test::ScratchDir;
using test::write_file;

constexpr std::size_t mib = std::size_t(1) << 20;

// The seed differs from run to run, so no test may count on particular bytes.
std::string random_bytes(std::size_t size) {
    std::mt19937_64 generator(std::random_device{}());
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = char(generator());
    return bytes;
}

Fingerprint fingerprint_of(const std::filesystem::path& path) {
    auto fingerprint = fingerprint_file(path);
    EXPECT_TRUE(fingerprint.has_value()) << fingerprint.error().debug();
    // The test goes on after a failed expectation, so a missing value becomes a default
    // fingerprint here.
    return fingerprint.value_or(Fingerprint{});
}

// The I/O error that the fingerprint of `path` fails with.
IoError io_error_of(const std::filesystem::path& path) {
    const auto result = fingerprint_file(path);
    // A success becomes an error with code 0, which equals none of the errors the callers expect,
    // so they fail too.
    if (result) return IoError::custom(0, "no error");
    EXPECT_EQ(result.error().kind(), MediaErrorKind::Io) << result.error().debug();
    return result.error().io_error() ? *result.error().io_error() : IoError::custom(0, "not Io");
}

// The hashed sequence put together by hand: head, tail, then the length.
std::string hashed_sequence(const std::string& file) {
    const std::size_t n = file.size();
    std::string sequence = file.substr(0, mib);
    // The tail never overlaps the head: a file of 1 MiB + 1 has a tail of one byte, and one of 2
    // MiB + 3 leaves out the three bytes in between. Up to 1 MiB there is no tail.
    if (n > mib) sequence += file.substr(n - std::min(n - mib, mib));
    // Eight bytes, lowest first: the length 0x100001 is appended as 01 00 10 and five zero bytes.
    for (int i = 0; i < 8; ++i) sequence += char(uint64_t(n) >> (8 * i));
    return sequence;
}

TEST(Fingerprint, HashesHeadTailAndLengthAsB3sumDoes) {
    ScratchDir dir;
    for (const std::size_t size :
         {std::size_t(0), std::size_t(1), mib, mib + 1, 2 * mib + 3, 10 * mib}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const auto content = random_bytes(size);
        write_file(dir / "media", content);
        write_file(dir / "sequence", hashed_sequence(content));
        const auto expected = b3sum({}, {dir / "sequence"});
        ASSERT_EQ(expected.size(), 1u);

        const Fingerprint fingerprint = fingerprint_of(dir / "media");
        EXPECT_EQ(fingerprint.size, size);
        EXPECT_EQ(to_hex(fingerprint.hash), expected[0]);
    }
}

TEST(Fingerprint, OnlyTheEndsAndTheLengthCount) {
    ScratchDir dir;
    const auto original = random_bytes(10 * mib);
    write_file(dir / "original", original);
    const Fingerprint reference = fingerprint_of(dir / "original");

    struct Case {
        const char* change;
        std::size_t offset;
        bool same;
    };
    // In 10 MiB the head ends before offset 1 MiB and the tail starts at 9 MiB, so offsets 9 MiB -
    // 1 and 9 MiB lie on either side of the tail's bound.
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
        // Flipping one bit changes the byte whatever its random value was.
        changed[c.offset] ^= 0x01;
        write_file(dir / "changed", changed);
        EXPECT_EQ(fingerprint_of(dir / "changed").same_content(reference), c.same) << c.change;
    }
}

TEST(Fingerprint, FilesOfOtherLengthsWithTheSameEndsDiffer) {
    // All-zero files: head and tail bytes are identical, only the length tells them apart.
    ScratchDir dir;
    write_file(dir / "three", std::string(3 * mib, '\0'));
    write_file(dir / "four", std::string(4 * mib, '\0'));
    const Fingerprint three = fingerprint_of(dir / "three");
    const Fingerprint four = fingerprint_of(dir / "four");
    EXPECT_NE(three.hash, four.hash);
    EXPECT_FALSE(three.same_content(four));
}

TEST(Fingerprint, ModificationTimeInNanosecondsFrom1970) {
    ScratchDir dir;
    const auto file = dir / "media";
    write_file(file, "media");
    struct Case {
        timespec time;
        int64_t expected;
    };
    // Nanoseconds count forwards even before 1970, so {-1, 999'999'999} is -1 s + 0.999999999 s =
    // -1 ns. Such times come out as 0.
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
    ScratchDir dir;
    const auto file = dir / "media";
    write_file(file, "media");
    // 10^10 seconds are 10^19 ns, more than the largest int64_t of about 9.22 * 10^18.
    const timespec year_2286 = {10'000'000'000, 0};
    const timespec times[2] = {year_2286, year_2286};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << std::strerror(errno);
    struct stat status;
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // A file system may store another time than the one asked for, and then the overflow would not
    // be reached.
    if (status.st_mtim.tv_sec != year_2286.tv_sec) {
        GTEST_SKIP() << "the file system does not store times past 2262";
    }
    EXPECT_EQ(fingerprint_of(file).modified_ns, std::numeric_limits<int64_t>::max());
}

TEST(Fingerprint, MissingFileAndFolderAreIoErrors) {
    ScratchDir dir;
    EXPECT_EQ(io_error_of(dir / "missing"), IoError::from_errno(ENOENT));
    EXPECT_EQ(io_error_of(dir.path()), IoError::from_errno(EISDIR));
}

// A FIFO without a writer would block a plain open or read for ever; a device is no media file.
TEST(Fingerprint, FifosAndDevicesAreRefusedWithoutBlocking) {
    ScratchDir dir;
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);

    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/null")}) {
        // A thread of its own turns a blocked open or read into a timeout. The future's destructor
        // waits for that thread, so the reader has to be released before FAIL leaves the function.
        auto pending = std::async(std::launch::async, [&] { return io_error_of(path); });
        if (pending.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Release the blocked reader so that the test ends.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            // With a reader blocked in open, this writer lets it go on, and closing it gives a
            // read its end of file. Without a reader the non-blocking open fails and there is
            // nothing to close.
            if (writer >= 0) ::close(writer);
            FAIL() << path << " blocked";
        }
        EXPECT_EQ(pending.get(), IoError::custom(EINVAL, "not a regular file")) << path;
    }
}

// The listing's own descriptor is counted too, but equally in each call, so two counts can be
// compared.
std::size_t open_descriptors() {
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                     std::filesystem::directory_iterator()));
}

TEST(Fingerprint, ReadFailuresAreReportedAndTheFileIsClosed) {
    ScratchDir dir;
    const auto file = dir / "media";
    const auto content = random_bytes(3 * mib);
    // Cuts the file to half a MiB just before its n-th read.
    const auto shrink_at_read = [&](int n) {
        return sys::Fault::watch([&file, n, reads = 0]() mutable {
            // Half a MiB ends inside the head and before the tail, which starts at 2 MiB of the 3,
            // so the file is too short for either.
            if (++reads == n) std::filesystem::resize_file(file, mib / 2);
        });
    };
    const std::size_t descriptors = open_descriptors();

    struct Case {
        const char* name;
        sys::Fault fault;
        IoError error;
    };
    const Case cases[] = {
        {"shrinks before the head", shrink_at_read(1),
         IoError::custom(EIO, "unexpected end of file")},
        {"shrinks before the tail", shrink_at_read(2),
         IoError::custom(EIO, "unexpected end of file")},
        {"read fails", sys::Fault::fail(EIO, 1), IoError::from_errno(EIO)},
    };
    for (const auto& c : cases) {
        // The round before may have cut the file, so it is written in full again before the fault
        // is set.
        write_file(file, content);
        const sys::ScopedFault fault(sys::Call::Read, c.fault);
        EXPECT_EQ(io_error_of(file), c.error) << c.name;
        EXPECT_EQ(open_descriptors(), descriptors) << c.name;
    }
}

TEST(Fingerprint, InterruptedReadsAreRepeated) {
    ScratchDir dir;
    const auto content = random_bytes(3 * mib);
    write_file(dir / "media", content);
    const Fingerprint expected = fingerprint_of(dir / "media");
    const sys::ScopedFault interrupt(sys::Call::Read, sys::Fault::fail(EINTR, 3));
    EXPECT_TRUE(fingerprint_of(dir / "media").same_content(expected));
}

}  // namespace
}  // namespace base
