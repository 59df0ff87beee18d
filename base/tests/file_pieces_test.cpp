#include "base/file_pieces.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "b3sum_tool.hpp"
#include "base/blake3.hpp"
#include "base/hex.hpp"
#include "base/testing/scratch_dir.hpp"
#include "base/unique_fd.hpp"

namespace base {
namespace {

using test::b3sum;
using test::prefix_files;
using test::ScratchDir;
using test::write_file;

constexpr std::size_t piece = file_piece_size;

std::string random_bytes(std::size_t size, uint64_t seed) {
    std::mt19937_64 generator(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = char(generator());
    return bytes;
}

UniqueFd open_for_reading(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(fd) << std::strerror(errno);
    return fd;
}

// Lengths around the piece size and around the turns of the ring that the pieces after the
// first are read ahead into, of eight pieces: each file comes back whole and in order, in
// pieces of at most the piece size, and hashes as b3sum hashes the file.
TEST(FilePieces, EveryLengthComesBackInOrderAndHashesAsB3sumDoes) {
    std::vector<std::size_t> lengths = {0, 1, 4095, 4096};
    for (const std::size_t pieces : {1u, 2u, 8u, 9u, 17u})
        for (const std::size_t length : {pieces * piece - 1, pieces * piece, pieces * piece + 1})
            lengths.push_back(length);
    const std::string content = random_bytes(lengths.back(), 7);
    ScratchDir dir;
    const auto files = prefix_files(dir.path(), content, lengths);
    const auto expected = b3sum({}, files);
    ASSERT_EQ(expected.size(), files.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        SCOPED_TRACE("length " + std::to_string(lengths[i]));
        const UniqueFd fd = open_for_reading(files[i]);
        std::string read;
        std::size_t largest = 0, empty = 0;
        Blake3 hasher;
        const auto total = read_file_pieces(fd.get(), [&](std::span<const std::byte> bytes) {
            read.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            largest = std::max(largest, bytes.size());
            empty += bytes.empty();
            hasher.update(bytes);
        });
        ASSERT_TRUE(total.has_value()) << total.error().debug();
        EXPECT_EQ(*total, lengths[i]);
        EXPECT_TRUE(read == content.substr(0, lengths[i]));
        EXPECT_LE(largest, piece);
        EXPECT_EQ(empty, 0u);
        EXPECT_EQ(to_hex(hasher.finalize()), expected[i]);
    }
}

// A consumer that takes no time catches up with the reading thread again and again, and reads
// those pieces itself: the pieces still come in order, whole, whichever thread read them.
TEST(FilePieces, AConsumerFasterThanTheReaderGetsEveryPieceInOrder) {
    ScratchDir dir;
    const std::string content = random_bytes(64 * piece + 123, 11);
    write_file(dir / "input", content);
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const UniqueFd fd = open_for_reading(dir / "input");
        std::size_t offset = 0, wrong = 0;
        const auto total = read_file_pieces(fd.get(), [&](std::span<const std::byte> bytes) {
            if (offset + bytes.size() > content.size() ||
                std::memcmp(bytes.data(), content.data() + offset, bytes.size()) != 0)
                ++wrong;
            offset += bytes.size();
        });
        ASSERT_TRUE(total.has_value()) << total.error().debug();
        EXPECT_EQ(*total, content.size());
        EXPECT_EQ(offset, content.size());
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(FilePieces, ReadsFromTheStartAndLeavesThePositionAlone) {
    ScratchDir dir;
    const std::string content = random_bytes(3 * piece + 10, 8);
    write_file(dir / "input", content);
    const UniqueFd fd = open_for_reading(dir / "input");
    ASSERT_EQ(::lseek(fd.get(), 12345, SEEK_SET), 12345);
    std::string read;
    const auto total = read_file_pieces(fd.get(), [&](std::span<const std::byte> bytes) {
        read.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    });
    ASSERT_TRUE(total.has_value());
    EXPECT_TRUE(read == content);
    EXPECT_EQ(::lseek(fd.get(), 0, SEEK_CUR), 12345);
}

TEST(FilePieces, AFailedReadIsReportedBeforeAnyByte) {
    ScratchDir dir;
    write_file(dir / "input", "bytes");
    const UniqueFd folder = open_for_reading(dir.path());
    const UniqueFd write_only(::open((dir / "input").c_str(), O_WRONLY | O_CLOEXEC));
    for (const int fd : {folder.get(), write_only.get()}) {
        std::size_t calls = 0;
        const auto total = read_file_pieces(fd, [&](std::span<const std::byte>) { ++calls; });
        ASSERT_FALSE(total.has_value());
        EXPECT_NE(total.error().os_code(), 0) << total.error().debug();
        EXPECT_EQ(calls, 0u);
    }
}

// A consumer that gives up with an exception while the reader is ahead of it: the reader stops
// and the exception reaches the caller.
TEST(FilePieces, AConsumerThatThrowsStopsTheReader) {
    ScratchDir dir;
    write_file(dir / "input", random_bytes(40 * piece, 9));
    const UniqueFd fd = open_for_reading(dir / "input");
    std::size_t calls = 0;
    EXPECT_THROW((void)read_file_pieces(fd.get(),
                                        [&](std::span<const std::byte>) {
                                            if (++calls == 3) throw std::runtime_error("enough");
                                        }),
                 std::runtime_error);
    EXPECT_EQ(calls, 3u);
}

// A file cut short while it is read ends where the reads find its end: the bytes come back as
// a prefix of the old content, and nothing faults as a mapped file would.
TEST(FilePieces, AFileCutShortWhileReadEndsEarly) {
    ScratchDir dir;
    const std::string content = random_bytes(20 * piece, 10);
    write_file(dir / "input", content);
    const UniqueFd fd = open_for_reading(dir / "input");
    std::string read;
    const auto total = read_file_pieces(fd.get(), [&](std::span<const std::byte> bytes) {
        if (read.empty()) {
            ASSERT_EQ(::truncate((dir / "input").c_str(), 2 * piece + 7), 0);
        }
        read.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    });
    ASSERT_TRUE(total.has_value());
    EXPECT_EQ(*total, read.size());
    EXPECT_LT(read.size(), content.size());
    EXPECT_TRUE(content.starts_with(read));
}

}  // namespace
}  // namespace base
