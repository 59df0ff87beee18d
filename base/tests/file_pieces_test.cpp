#include "base/file_pieces.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

using Reader = std::expected<uint64_t, IoError> (*)(
    int, const std::function<void(std::span<const std::byte>)>&);

// The two ways of reading: from maps of the file where it can be mapped, and copied out of the
// page cache.
struct NamedReader {
    const char* name;
    Reader read;
};
constexpr NamedReader readers[] = {{"mapped", read_file_pieces},
                                   {"copied", read_file_pieces_copied}};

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

UniqueFd open_for_writing(const std::filesystem::path& path) {
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
}

// Lengths around the piece size, around the turns of the ring that copied pieces after the first
// are read ahead into, of eight pieces, and around the windows that a file is mapped in, of 128
// pieces: each file comes back whole and in order, in pieces of at most the piece size, and
// hashes as b3sum hashes the file.
TEST(FilePieces, EveryLengthComesBackInOrderAndHashesAsB3sumDoes) {
    std::vector<std::size_t> lengths = {0, 1, 4095, 4096};
    for (const std::size_t pieces : {1u, 2u, 8u, 9u, 17u, 128u})
        for (const std::size_t length : {pieces * piece - 1, pieces * piece, pieces * piece + 1})
            lengths.push_back(length);
    const std::string content = random_bytes(lengths.back(), 7);
    ScratchDir dir;
    const auto files = prefix_files(dir.path(), content, lengths);
    const auto expected = b3sum({}, files);
    ASSERT_EQ(expected.size(), files.size());
    for (const auto& reader : readers)
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            SCOPED_TRACE(std::string(reader.name) + ", length " + std::to_string(lengths[i]));
            const UniqueFd fd = open_for_reading(files[i]);
            std::string read;
            std::size_t largest = 0, empty = 0;
            Blake3 hasher;
            const auto total = reader.read(fd.get(), [&](std::span<const std::byte> bytes) {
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
    for (const auto& reader : readers)
        for (int run = 0; run < 4; ++run) {
            SCOPED_TRACE(std::string(reader.name) + ", run " + std::to_string(run));
            const UniqueFd fd = open_for_reading(dir / "input");
            std::size_t offset = 0, wrong = 0;
            const auto total = reader.read(fd.get(), [&](std::span<const std::byte> bytes) {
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
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        const UniqueFd fd = open_for_reading(dir / "input");
        ASSERT_EQ(::lseek(fd.get(), 12345, SEEK_SET), 12345);
        std::string read;
        const auto total = reader.read(fd.get(), [&](std::span<const std::byte> bytes) {
            read.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        });
        ASSERT_TRUE(total.has_value());
        EXPECT_TRUE(read == content);
        EXPECT_EQ(::lseek(fd.get(), 0, SEEK_CUR), 12345);
    }
}

// A folder, and a file of several pieces open for writing only, which can be neither mapped for
// reading nor read.
TEST(FilePieces, AFailedReadIsReportedBeforeAnyByte) {
    ScratchDir dir;
    write_file(dir / "input", random_bytes(3 * piece, 12));
    const UniqueFd folder = open_for_reading(dir.path());
    const UniqueFd write_only(::open((dir / "input").c_str(), O_WRONLY | O_CLOEXEC));
    for (const auto& reader : readers)
        for (const int fd : {folder.get(), write_only.get()}) {
            SCOPED_TRACE(reader.name);
            std::size_t calls = 0;
            const auto total = reader.read(fd, [&](std::span<const std::byte>) { ++calls; });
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
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        const UniqueFd fd = open_for_reading(dir / "input");
        std::size_t calls = 0;
        EXPECT_THROW((void)reader.read(fd.get(),
                                       [&](std::span<const std::byte>) {
                                           if (++calls == 3) throw std::runtime_error("enough");
                                       }),
                     std::runtime_error);
        EXPECT_EQ(calls, 3u);
    }
}

// What `reader` hands on of `content`, written to `path`, when the file is cut to `cut` bytes as
// the piece at offset `at` is handed on.
struct CutRead {
    std::expected<uint64_t, IoError> total;
    std::string read;
};

CutRead read_cut(const NamedReader& reader, const std::filesystem::path& path,
                 const std::string& content, std::size_t at, std::size_t cut) {
    write_file(path, content);
    const UniqueFd fd = open_for_reading(path);
    std::string read;
    auto total = reader.read(fd.get(), [&](std::span<const std::byte> bytes) {
        if (read.size() == at) {
            EXPECT_EQ(::truncate(path.c_str(), off_t(cut)), 0);
        }
        read.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    });
    return {std::move(total), std::move(read)};
}

// A file cut short between two pieces ends where the reads find its end: the bytes come back as
// a prefix of the old content, and nothing faults in the map, which is now longer than the file.
TEST(FilePieces, AFileCutShortWhileReadEndsEarly) {
    ScratchDir dir;
    const std::string content = random_bytes(20 * piece, 10);
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        const auto [total, read] = read_cut(reader, dir / "input", content, 0, 2 * piece + 7);
        ASSERT_TRUE(total.has_value());
        EXPECT_EQ(*total, read.size());
        EXPECT_LT(read.size(), content.size());
        EXPECT_TRUE(content.starts_with(read));
    }
}

// A file cut inside the piece being consumed: copied, the pieces keep their bytes, and the file
// ends at the cut or past it, where the pieces read ahead before the cut end; mapped, the piece's
// bytes past the cut read as zeros from the next page on, without a fault, and the read fails,
// handing on nothing more.
TEST(FilePieces, AFileCutInsideThePieceBeingConsumed) {
    ScratchDir dir;
    const std::string content = random_bytes(20 * piece, 13);
    const std::size_t cut = 3 * piece + 5 * 4096 + 100;
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        const auto [total, read] = read_cut(reader, dir / "input", content, 3 * piece, cut);
        ASSERT_GE(read.size(), 4 * piece);
        EXPECT_TRUE(read.substr(0, cut) == content.substr(0, cut));
        if (reader.read == read_file_pieces_copied) {
            ASSERT_TRUE(total.has_value()) << total.error().debug();
            EXPECT_EQ(*total, read.size());
            EXPECT_TRUE(content.starts_with(read));
            continue;
        }
        ASSERT_FALSE(total.has_value());
        EXPECT_EQ(total.error().kind(), EIO);
        EXPECT_EQ(total.error().text(), "the file was cut short while it was read");
        EXPECT_EQ(read.size(), 4 * piece);
        const std::size_t next_page = 3 * piece + 6 * 4096;
        EXPECT_EQ(read.find_first_not_of('\0', next_page), std::string::npos);
    }
}

// A file that grows while it is read is read up to the end that the last read finds: mapped, to the
// new end, as the reads come to the bytes added after the mapped ones are handed on; copied, as
// far as the reads ahead found the file while it grew.
TEST(FilePieces, AFileThatGrowsWhileReadIsReadAsFarAsTheReadsFindIt) {
    ScratchDir dir;
    const std::string content = random_bytes(7 * piece + 300, 14);
    const std::size_t first_length = 4 * piece + 20;
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        write_file(dir / "input", content.substr(0, first_length));
        const UniqueFd fd = open_for_reading(dir / "input");
        std::string read;
        const auto total = reader.read(fd.get(), [&](std::span<const std::byte> bytes) {
            if (read.empty()) {
                std::ofstream out(dir / "input", std::ios::binary | std::ios::app);
                out << content.substr(first_length);
            }
            read.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        });
        ASSERT_TRUE(total.has_value()) << total.error().debug();
        EXPECT_EQ(*total, read.size());
        EXPECT_TRUE(content.starts_with(read));
        if (reader.read == read_file_pieces)
            EXPECT_EQ(read.size(), content.size());
        else
            EXPECT_GE(read.size(), first_length);
    }
}

// A fault in a map of a file that is not read through read_file_pieces still ends the process
// with SIGBUS, as it would without the guard of the maps that read_file_pieces makes.
TEST(FilePiecesDeathTest, AFaultOutsideTheGuardedMapsStillEndsTheProcess) {
    ScratchDir dir;
    write_file(dir / "input", random_bytes(3 * piece, 15));
    const auto fault_in_a_plain_map = [&] {
        const UniqueFd fd = open_for_reading(dir / "input");
        (void)read_file_pieces(fd.get(), [](std::span<const std::byte>) {});
        void* mapped = ::mmap(nullptr, 3 * piece, PROT_READ, MAP_SHARED, fd.get(), 0);
        if (mapped == MAP_FAILED || ::ftruncate(open_for_writing(dir / "input").get(), 0) != 0)
            std::_Exit(1);
        std::printf("%d", int(static_cast<volatile const char*>(mapped)[piece]));
        std::_Exit(0);
    };
    EXPECT_EXIT(fault_in_a_plain_map(), testing::KilledBySignal(SIGBUS), "");
}

}  // namespace
}  // namespace base
