/*
 * Feeds broken, misleading and oversized ZIP archives to the reader and checks the exact error, or
 * the contents where the archive is merely odd. Most archives come from craft_zip, altered through
 * the RawEntry fields before the build or by patching bytes afterwards, then written to a scratch
 * directory and read back. A table drives the error cases under both ZipReserve settings. The
 * bombs are read in a forked child that reports through its exit code.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zstd.h>

#include <fstream>
#include <functional>

#include "base/testing/scratch_dir.hpp"
#include "zip_craft.hpp"
#include "zip_test_util.hpp"

namespace base {
namespace {

using test::craft_zip;
using test::RawEntry;
using Kind = ZipError::Kind;

// Overwrites bytes in place, lowest first as ZIP stores numbers: 0x5455 in two bytes becomes 55
// 54. The length does not change, so other offsets still hold; the range must lie inside the
// string.
void patch(std::string& bytes, std::size_t pos, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[pos + std::size_t(i)] = char((value >> (8 * i)) & 0xff);
}

// Offsets of the end record's fields from the end of an archive without a comment.
constexpr std::size_t kEndDisk = 22 - 4, kEndDirectorySize = 22 - 12, kEndDirectoryOffset = 22 - 16;

// The position counts back from the end, so the archive must end with its 22-byte end record. The
// directory offset, 16 bytes into that record, starts 6 bytes before the end.
std::string with_end_field(std::string bytes, std::size_t from_end, std::uint64_t value,
                           int width) {
    patch(bytes, bytes.size() - from_end, value, width);
    return bytes;
}

std::string zstd_of(const std::string& data) {
    std::string out(ZSTD_compressBound(data.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3));
    return out;
}

// 50 bytes long; the size cases below declare 10 and 51 against it.
const std::string kText = "a project document, said twice: a project document";

// Leaves crc and size unset, so craft_zip derives them from packed when it builds, after any
// change a case makes.
RawEntry stored(std::string name, std::string data = kText) {
    return {.name = std::move(name), .packed = std::move(data)};
}
// The defaults would describe the packed bytes, so the CRC and size of the unpacked data are given
// here. They stay fixed when a case later damages packed.
RawEntry deflated(std::string name, const std::string& data = kText) {
    return {.name = std::move(name),
            .packed = test::raw_deflate(data),
            .method = 8,
            .crc = test::crc_of(data),
            .size = data.size()};
}

struct HostileCase {
    const char* what;
    std::function<std::string()> archive;
    Kind kind;
    std::string text;
};

std::string two_entries() {
    return craft_zip({stored("a"), deflated("b")});
}

// A lone stored entry "a" whose directory sizes are in a ZIP64 extra field, with the field's
// 16-bit value at `at` (0: its id, 2: its length) changed.
std::string with_zip64_field(std::size_t at, std::uint16_t value) {
    RawEntry e = stored("a");
    e.zip64 = true;
    std::string bytes = craft_zip({e});
    // The extra field starts at 30 + 1 + 50 + 46 + 1 = 128, after the local header, name, data,
    // directory record and its name. It holds 4 bytes of id and length and 16 of sizes, so a
    // length of 17 runs past the end and one of 8 has room for one size.
    patch(bytes, 30 + 1 + kText.size() + 46 + 1 + at, value, 2);
    return bytes;
}

const std::vector<HostileCase>& hostile_cases() {
    // The texts also show which check speaks first. A count of 60000 needs 60000 * 46 bytes and is
    // refused outright. Two entries counted against one with a 50-byte name pass that check, as 2
    // * 46 = 92 fits in 46 + 50 = 96, and fail only at the second record.
    static const std::vector<HostileCase> cases = {
        {"an empty file", [] { return std::string(); }, Kind::Format, "no end record"},
        {"a text file", [] { return std::string(100, 't'); }, Kind::Format, "no end record"},
        {"a cut directory",
         [] {
             // The 30 bytes cut off are the 22 of the end record and the last 8 of the directory.
             const std::string whole = two_entries();
             return whole.substr(0, whole.size() - 30);
         },
         Kind::Format, "no end record"},
        {"a moved directory",
         [] { return with_end_field(two_entries(), kEndDirectoryOffset, 1, 4); }, Kind::Format,
         "the directory does not fit the file"},
        {"a directory larger than the file",
         [] { return with_end_field(two_entries(), kEndDirectorySize, 0x10000, 4); }, Kind::Format,
         "the directory does not fit the file"},
        {"several disks", [] { return with_end_field(two_entries(), kEndDisk, 1, 2); },
         Kind::Unsupported, "an archive on several disks"},
        {"a count the directory cannot hold", [] { return craft_zip({stored("a")}, 60000); },
         Kind::Format, "60000 entries do not fit in the directory"},
        {"more entries counted than recorded",
         [] { return craft_zip({stored(std::string(50, 'n'))}, 2); }, Kind::Format,
         "the directory is cut short"},
        {"fewer entries counted than recorded",
         [] {
             // Both records are written, 47 bytes apiece, so 47 bytes are left over after the one
             // counted.
             return craft_zip({stored("a"), stored("b")}, 1);
         },
         Kind::Format, "the directory size is wrong"},
        {"an entry outside the file",
         [] {
             RawEntry e = stored("a");
             e.offset = 1'000'000;
             return craft_zip({e});
         },
         Kind::Format, "entry \"a\" lies outside the file"},
        {"two entries on the same bytes",
         [] {
             RawEntry b = stored("b");
             // The local header at offset 0 names "a" and so is wrong for "b" as well, but the
             // overlap must be what is reported.
             b.offset = 0;
             return craft_zip({stored("a"), b});
         },
         Kind::Format, "entries \"a\" and \"b\" overlap"},
        {"an entry inside another's data",
         [] {
             RawEntry b = stored("b");
             // Entry "a" takes bytes 0 to 130 (30 + 1 + 100), so offset 40 lies in its data.
             b.offset = 40;
             return craft_zip({stored("a", std::string(100, 'x')), b});
         },
         Kind::Format, "entries \"a\" and \"b\" overlap"},
        {"ZIP64 sizes without their extra field",
         [] {
             std::string bytes = craft_zip({stored("a")});
             const std::size_t central = 30 + 1 + kText.size();
             // Byte 20 of the directory record is the packed size. All ones refer the reader to a
             // ZIP64 field, which this entry does not have.
             patch(bytes, central + 20, 0xffffffff, 4);
             return bytes;
         },
         Kind::Format, "entry \"a\" lacks its ZIP64 sizes"},
        {"a ZIP64 field too short for both sizes",
         [] { return with_zip64_field(2, 8); }, Kind::Format, "entry \"a\" lacks its ZIP64 sizes"},
        {"a ZIP64 field longer than the extra fields",
         [] { return with_zip64_field(2, 17); }, Kind::Format, "entry \"a\" lacks its ZIP64 sizes"},
        {"an extra field of another kind in place of the ZIP64 one",
         [] { return with_zip64_field(0, 0x5455); }, Kind::Format,
         "entry \"a\" lacks its ZIP64 sizes"},
        {"a local header of another name's length",
         [] {
             RawEntry e = stored("a");
             e.local_name = "ab";
             return craft_zip({e});
         },
         Kind::Format, "bad local header"},
        {"a local header of another name",
         [] {
             RawEntry e = stored("a");
             e.local_name = "z";
             return craft_zip({e});
         },
         Kind::Format, "bad local header"},
        {"a local header that says encrypted",
         [] {
             std::string bytes = craft_zip({stored("a")});
             // Byte 6 holds the local flags, where bit 0 means encrypted. The directory still says
             // otherwise, so the error is the mismatch; the next case sets the bit in both places
             // and gets the encryption error.
             patch(bytes, 6, 1, 2);
             return bytes;
         },
         Kind::Format, "bad local header"},
        {"an encrypted entry",
         [] {
             RawEntry e = stored("a");
             e.flags = 1;
             return craft_zip({e});
         },
         Kind::Unsupported, "encrypted"},
        {"an unknown method",
         [] {
             RawEntry e = stored("a");
             e.method = 12;
             return craft_zip({e});
         },
         Kind::Unsupported, "compression method 12"},
        {"a wrong CRC",
         [] {
             RawEntry e = deflated("a");
             e.crc = *e.crc ^ 1;
             return craft_zip({e});
         },
         Kind::Corrupt, "CRC mismatch"},
        {"a changed stored byte",
         [] {
             RawEntry e = stored("a");
             // The CRC must be set before the byte changes: the default would be taken from the
             // changed data and match it.
             e.crc = test::crc_of(kText);
             e.packed[3] ^= 0x20;
             return craft_zip({e});
         },
         Kind::Corrupt, "CRC mismatch"},
        {"damaged deflate data",
         [] {
             RawEntry e = deflated("a");
             // With all bits set the first deflate block has type 3, which is invalid, so decoding
             // fails at once.
             e.packed = std::string(20, '\xff');
             return craft_zip({e});
         },
         Kind::Corrupt, "deflate data is damaged"},
        {"cut deflate data",
         [] {
             RawEntry e = deflated("a", std::string(100'000, 'q') + kText);
             // The cut comes before the build, so the headers give the shortened packed size and
             // only the stream itself is incomplete.
             e.packed.resize(e.packed.size() / 2);
             return craft_zip({e});
         },
         Kind::Corrupt, "deflate data ends early"},
        {"damaged zstd data",
         [] {
             // The zstd magic number followed by nonsense. The space also ends the \xfd escape,
             // which would take in hex digits placed right after it.
             return craft_zip(
                 {{.name = "a", .packed = "\x28\xb5\x2f\xfd garbage", .method = 93, .size = 10}});
         },
         Kind::Corrupt, "zstd data is damaged"},
        {"cut zstd data",
         [] {
             std::string packed = zstd_of(std::string(100'000, 'q') + kText);
             packed.resize(packed.size() / 2);
             return craft_zip({{.name = "a", .packed = packed, .method = 93, .size = 100'000}});
         },
         Kind::Corrupt, "zstd data ends early"},
        {"a stored entry longer than declared",
         [] {
             RawEntry e = stored("a");
             e.size = 10;
             return craft_zip({e});
         },
         Kind::Size, "longer than declared"},
        {"a deflate entry shorter than declared",
         [] {
             RawEntry e = deflated("a");
             e.size = kText.size() + 1;
             return craft_zip({e});
         },
         Kind::Size, "shorter than declared"},
    };
    return cases;
}

// Either way of setting the output aside: a declared size set aside whole still tells data
// longer or shorter than it.
TEST(ZipHostile, EachBrokenArchiveGivesItsError) {
    test::ScratchDir dir;
    for (const HostileCase& c : hostile_cases()) {
        test::write_file(dir / "h.zip", c.archive());
        for (const ZipReserve reserve : {ZipReserve::as_data_arrives, ZipReserve::declared_size}) {
            auto read = test::read_zip(dir / "h.zip", reserve);
            ASSERT_FALSE(read) << c.what;
            EXPECT_EQ(read.error(), ZipError(c.kind, c.text)) << c.what;
        }
    }
}

TEST(ZipHostile, AFileThatCannotBeOpenedIsAnIoErrorWithTheSystemsError) {
    test::ScratchDir dir;
    for (const auto& path : {dir / "missing.zip", dir.path()}) {
        auto reader = ZipReader::open(path);
        ASSERT_FALSE(reader);
        EXPECT_EQ(reader.error().kind(), Kind::Io);
        // The lines below dereference this pointer, so a null must end the test here.
        ASSERT_NE(reader.error().io_error(), nullptr);
        EXPECT_EQ(reader.error().io_error()->kind(), path == dir.path() ? EISDIR : ENOENT);
        EXPECT_EQ(reader.error().text(), reader.error().io_error()->text());
    }
}

TEST(ZipHostile, NamesAndRepeatsAreListedAsTheyAreForTheCallerToJudge) {
    test::ScratchDir dir;
    test::write_file(dir / "n.zip", craft_zip({stored("../a"), stored("a\\b"), stored("/abs"),
                                               stored("../a", "x")}));
    auto read = test::read_zip(dir / "n.zip");
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->size(), 4u);
    EXPECT_EQ((*read)[0].name, "../a");
    EXPECT_EQ((*read)[1].name, "a\\b");
    EXPECT_EQ((*read)[2].name, "/abs");
    EXPECT_EQ((*read)[3].data, "x");
    // Reading must not unpack into this directory: the archive is still its only entry.
    EXPECT_EQ(
        std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir.path()), {}),
        std::vector<std::filesystem::path>{dir / "n.zip"});
}

// An end record inside the archive's comment, whose own comment does not reach the end of the
// file, is passed over for the one before it.
TEST(ZipHostile, AnEndRecordInTheCommentIsPassedOver) {
    // The first 22 bytes look like an end record with a comment length of 0, yet "xyz" follows, so
    // that record does not end where the file does.
    const std::string fake = "PK\x05\x06" + std::string(16, '\xff') + std::string(2, '\0') + "xyz";
    // The comment length is set to 25 before the comment is appended; afterwards the same distance
    // from the end would point into the comment.
    std::string bytes = with_end_field(craft_zip({stored("a")}), 2, fake.size(), 2) + fake;
    test::ScratchDir dir;
    test::write_file(dir / "c.zip", bytes);
    auto read = test::read_zip(dir / "c.zip");
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].name, "a");
    EXPECT_EQ((*read)[0].data, kText);
}

// Archives that declare or unpack to far more than their size, read by a child process whose
// address space is held to 256 MiB above what it already uses.
TEST(ZipHostile, BombsAreReadUnderAMemoryLimit) {
    const std::string zeros(200'000'000, '\0');
    // The first bomb unpacks to 50 bytes, and its declared size does not fit in 32 bits, hence
    // zip64. The other two have a crc of 0, since the excess length must be reported rather than a
    // CRC mismatch.
    const struct Bomb {
        const char* what;
        std::string archive;
        ZipError error;
    } bombs[] = {
        {"a declared 5 GB entry",
         craft_zip({{.name = "a",
                     .packed = test::raw_deflate(kText),
                     .method = 8,
                     .crc = test::crc_of(kText),
                     .size = 5'000'000'000,
                     .zip64 = true}}),
         ZipError(Kind::Size, "shorter than declared")},
        {"200 MB of zeros in deflate declared as 1000 bytes",
         craft_zip({{.name = "a",
                     .packed = test::raw_deflate(zeros),
                     .method = 8,
                     .crc = 0,
                     .size = 1000}}),
         ZipError(Kind::Size, "longer than declared")},
        {"200 MB of zeros in zstd declared as 1000 bytes",
         craft_zip({{.name = "a", .packed = zstd_of(zeros), .method = 93, .crc = 0, .size = 1000}}),
         ZipError(Kind::Size, "longer than declared")},
    };
    test::ScratchDir dir;
    for (std::size_t i = 0; i < std::size(bombs); ++i)
        test::write_file(dir / ("b" + std::to_string(i)), bombs[i].archive);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child answers by exit code: 0 for success, 100 if the limit could not be set, i + 1 for
    // bomb i. _exit runs no destructors or exit handlers, so the child does not clean up objects
    // it copied from the parent.
    if (child == 0) {
        // The first number in statm is the virtual size in pages, which is what RLIMIT_AS bounds.
        // The limit is relative because the child starts with the parent's address space, the 200
        // MB of zeros included.
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const rlim_t limit = pages * std::uint64_t(::sysconf(_SC_PAGESIZE)) + (256u << 20);
        const struct rlimit bound = {limit, limit};
        if (::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(100);
        for (std::size_t i = 0; i < std::size(bombs); ++i) {
            // A std::bad_alloc caused by the limit must end as this bomb's exit code and not
            // unwind into the child's copy of the test runner.
            try {
                auto read = test::read_zip(dir / ("b" + std::to_string(i)));
                if (read || read.error() != bombs[i].error) ::_exit(int(i) + 1);
            } catch (...) {
                ::_exit(int(i) + 1);
            }
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so death by a signal is ruled out first.
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    const int code = WEXITSTATUS(status);
    EXPECT_EQ(code, 0) << (code >= 1 && code <= int(std::size(bombs)) ? bombs[code - 1].what
                                                                      : "setrlimit failed");
}

}  // namespace
}  // namespace base
