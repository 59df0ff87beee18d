// Hostile project files, made byte by byte, read under a limit on the address space.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "base/testing/scratch_dir.hpp"
#include "base/zip_writer.hpp"
#include "document/container/container_read.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

// Everything here goes into the archive unchecked by raw_zip. `data` is written as it stands and
// `method` only fills the method field, so an entry with method 8 must bring bytes that are
// already deflated.
struct RawEntry {
    std::string name;
    std::string data;
    std::uint16_t method = 0;
    // The unpacked size the records declare, when it is not the data's length.
    std::optional<std::uint64_t> declared = {};
    // Without a value, the CRC is taken over `data` itself, even when `declared` promises a longer
    // entry.
    std::optional<std::uint32_t> crc = {};
};

// CRC-32 as ZIP uses it, worked bit by bit without a table. Empty data leaves the start value
// untouched, so the result is 0.
std::uint32_t crc32_of(std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, which applies
        // the polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The low byte goes first and bits above the sixteenth are dropped without notice: 0x031E becomes
// the bytes 1E 03. put32 and put64 build on this, so they keep the same byte order.
void put16(std::string& out, std::uint64_t v) {
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}
void put32(std::string& out, std::uint64_t v) {
    put16(out, v & 0xffff);
    put16(out, (v >> 16) & 0xffff);
}
void put64(std::string& out, std::uint64_t v) {
    put32(out, v & 0xffffffff);
    put32(out, v >> 32);
}

// The fields that a local header and a directory record share, from the version needed to
// the name's length; a size of 4 GiB or more is left to a ZIP64 field.
void put_described_entry(std::string& out, const RawEntry& e, std::uint32_t crc,
                         std::uint64_t size) {
    put16(out, 45);
    put16(out, 0);
    put16(out, e.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crc);
    // The packed size is the true length of the data, so a reader finds the end of the entry even
    // when the unpacked size below is false.
    put32(out, e.data.size());
    put32(out, size >= 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
    put16(out, e.name.size());
}

// A ZIP archive whose records say what the entries ask, names and repeats included; the
// directory may be cut short.
std::string raw_zip(const std::vector<RawEntry>& entries, std::size_t cut = 0) {
    std::string out, directory;
    for (const RawEntry& e : entries) {
        const std::uint64_t size = e.declared.value_or(e.data.size());
        // This must be the same threshold as in put_described_entry, or a record would say that
        // its size is elsewhere and carry no extra field. 5,000,000,000 crosses it; 2,147,483,648
        // does not.
        const bool zip64 = size >= 0xFFFFFFFFu;
        const std::uint32_t crc = e.crc.value_or(crc32_of(e.data));
        // Taken before the local header is appended, so it points at the header's first byte.
        const std::uint64_t offset = out.size();
        put32(out, 0x04034b50);
        put_described_entry(out, e, crc, size);
        put16(out, 0);
        out += e.name;
        out += e.data;

        put32(directory, 0x02014b50);
        put16(directory, 0x031E);
        put_described_entry(directory, e, crc, size);
        // The extra field is 12 bytes: a 2-byte id, a 2-byte length and the 8-byte size. It has to
        // follow the name.
        put16(directory, zip64 ? 12 : 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0100644u << 16);
        put32(directory, offset);
        directory += e.name;
        if (zip64) {
            put16(directory, 1);
            put16(directory, 8);
            put64(directory, size);
        }
    }
    const std::uint64_t directory_offset = out.size();
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count saturates instead of wrapping. Cut to 16 bits, 200,000 would read as 3,392; the
    // full count goes into the ZIP64 record below.
    put16(out, std::min<std::size_t>(entries.size(), 0xFFFF));
    put16(out, std::min<std::size_t>(entries.size(), 0xFFFF));
    put32(out, directory.size());
    put32(out, directory_offset);
    put16(out, 0);
    if (entries.size() > 0xFFFF) {
        // ZIP64 end record and locator before the classic end record.
        std::string end;
        // The classic end record just written is 22 bytes long, so this is where it starts, and
        // where the ZIP64 record will start once it is inserted.
        const std::uint64_t end_offset = out.size() - 22;
        put32(end, 0x06064b50);
        // The length of the record after this field: 2 + 2 + 4 + 4 bytes and four 8-byte values
        // make 44.
        put64(end, 44);
        put16(end, 45);
        put16(end, 45);
        put32(end, 0);
        put32(end, 0);
        put64(end, entries.size());
        put64(end, entries.size());
        put64(end, directory.size());
        put64(end, directory_offset);
        put32(end, 0x07064b50);
        put32(end, 0);
        put64(end, end_offset);
        put32(end, 1);
        // The insertion moves only the classic end record. The entries and the directory lie
        // before it, so the offsets already written stay right.
        out.insert(end_offset, end);
    }
    // The cut is taken from the tail. A cut of 30 removes the 22-byte end record and the last 8
    // bytes of the directory.
    return cut ? out.substr(0, out.size() - cut) : out;
}

const RawEntry kMimetype{"mimetype", "application/x-suite-vantor+zip"};

// `error` is the whole line that the helper must print for the file, and "read" is the line for a
// file that is accepted.
struct Case {
    const char* what;
    std::string bytes;
    std::string error;
};

std::vector<Case> corpus() {
    const std::string chunk = "chunks/" + std::string(64, 'a') + ".bin";
    std::vector<RawEntry> crowd{kMimetype};
    // With the mimetype this makes 200,001 entries, and `most` drops the last one, so the two
    // cases stand on either side of the limit.
    for (int i = 0; i < 200'000; ++i) crowd.push_back({"e" + std::to_string(i), ""});
    std::vector<RawEntry> most(crowd.begin(), crowd.end() - 1);
    // Exactly 16 MiB of real data. The case one byte over only declares its size and holds two
    // bytes, so it is refused for its claim.
    const std::string big_manifest(16'777'216, ' ');
    // The ratio cases in numbers: 2,147,483,648 / 2,200,000 is about 976 and 1,048,577 / 1049
    // about 999.6, so both pass the ratio check and fail later on their size. 1,048,577 / 1000 is
    // about 1048.6 and is refused. Exactly 1 MiB in one byte is not refused for its ratio.
    return {
        {"200,000 entries", raw_zip(most), "read"},
        {"a declared 5 GB entry", raw_zip({kMimetype, {"document.json", "{}", 0, 5'000'000'000}}),
         "over a limit: \"document.json\" unpacks to 5000000000 bytes"},
        {"a 2 GiB chunk packed just under the ratio",
         raw_zip({kMimetype, {chunk, std::string(2'200'000, 'x'), 0, 2'147'483'648}}),
         "damaged: \"" + chunk + "\" is not the size it claims"},
        {"200,001 entries", raw_zip(crowd), "over a limit: 200001 entries"},
        {"a name twice", raw_zip({kMimetype, {"parts/a.json", "1"}, {"parts/a.json", "2"}}),
         "damaged: \"parts/a.json\" twice"},
        {"a climbing name", raw_zip({kMimetype, {"../a", "x"}}), "damaged: entry name ../a"},
        {"an absolute name", raw_zip({kMimetype, {"/etc/passwd", "x"}}),
         "damaged: entry name /etc/passwd"},
        {"a backslash", raw_zip({kMimetype, {"a\\b", "x"}}), "damaged: entry name a\\b"},
        {"a cut directory", raw_zip({kMimetype, {"notes/a", "text"}}, 30), "not a project file"},
        {"a wrong CRC", raw_zip({kMimetype, {"notes/a", "text", 0, {}, 0x12345678}}),
         "damaged: \"notes/a\": CRC mismatch"},
        {"a compressed mimetype", raw_zip({{"mimetype", "\x03\x00", 8}}), "not a project file"},
        {"a manifest of exactly its limit", raw_zip({kMimetype, {"manifest.json", big_manifest}}),
         "read"},
        {"a manifest one byte over its limit",
         raw_zip({kMimetype, {"manifest.json", "{}", 0, 16'777'217}}),
         "over a limit: \"manifest.json\" unpacks to 16777217 bytes"},
        // An entry within every limit is read, and its short data then gives it away.
        {"1 MiB packed into 1 byte", raw_zip({kMimetype, {"big", "x", 0, 1'048'576}}),
         "damaged: \"big\" is not the size it claims"},
        {"1 MiB and 1 byte packed into 1000",
         raw_zip({kMimetype, {"big", std::string(1000, 'x'), 0, 1'048'577}}),
         "over a limit: \"big\" is packed 1048 to 1"},
        {"1 MiB and 1 byte packed into 1049",
         raw_zip({kMimetype, {"big", std::string(1049, 'x'), 0, 1'048'577}}),
         "damaged: \"big\" is not the size it claims"},
    };
}

// Reads each case's file in a fresh process whose address space may grow by `headroom` bytes,
// and compares what it reports with the case's error.
void read_under_limit(const std::vector<Case>& cases, rlim_t headroom) {
    base::test::ScratchDir dir;
    const std::string headroom_text = std::to_string(headroom);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        paths.push_back(dir / std::to_string(i));
        std::ofstream(paths.back(), std::ios::binary) << cases[i].bytes;
    }
    std::vector<char*> argv{const_cast<char*>(CONTAINER_READ_HELPER),
                            const_cast<char*>(headroom_text.c_str())};
    // Pointers are taken only after the last push_back, because a growing vector moves its strings
    // and would leave earlier pointers dangling.
    for (std::string& path : paths) argv.push_back(path.data());
    argv.push_back(nullptr);

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        // Exit codes 4 and 5 tell a failed redirection from a failed exec in the status check
        // below.
        if (::dup2(pipe_fds[1], STDOUT_FILENO) < 0) ::_exit(4);
        ::execv(CONTAINER_READ_HELPER, argv.data());
        ::_exit(5);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buffer[4096];
    // The pipe is read to its end before waitpid; a child blocked on a full pipe would otherwise
    // never exit. The end arrives because the parent has closed its own write side.
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, std::size_t(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the reader died under the limit";
    // The helper must exit with 0 even when it refuses files, since refusals belong in its output.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::istringstream lines(report);
    // Lines are matched to cases by position. If the output ends early, `line` stays empty and
    // fails against the expected text.
    for (const Case& c : cases) {
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, c.error) << c.what;
    }
}

TEST(HostileContainers, ExactErrorsWithinAFewHundredMegabytes) {
    // 256 MiB is far below the declared 2 GiB and 5 GB, so a reader that reserved the declared
    // size could not give the expected answers.
    read_under_limit(corpus(), rlim_t(256) << 20);
}

TEST(HostileContainers, AnEntryLargerThanTheMemoryLeftIsRefused) {
    // 64 MiB that deflate packs about a hundredfold: within every limit of the container.
    std::string data(std::size_t(64) << 20, '\0');
    std::mt19937 random(5);
    // One random byte in each 256 keeps the packing near a hundredfold. Zeros alone would pack
    // about a thousandfold and could meet the ratio limit instead of the memory limit.
    for (std::size_t i = 0; i < data.size(); i += 256) data[i] = char(random());
    base::test::ScratchDir dir;
    const fs::path path = dir / "big.vproj";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // raw_zip does not compress, so this archive comes from the real writer.
        base::ZipWriter zip(fd);
        ASSERT_TRUE(zip.add("mimetype", kMimetype.data, base::ZipMethod::Stored));
        ASSERT_TRUE(zip.add("notes/big", data, base::ZipMethod::Deflate));
        ASSERT_TRUE(zip.finish());
        ::close(fd);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // 16 MiB of headroom cannot hold the 64 MiB entry. The reader has to report that by name and
    // still exit normally.
    read_under_limit({{"an entry beyond the memory left", bytes,
                       "over a limit: \"notes/big\" does not fit in memory"}},
                     rlim_t(16) << 20);
}

}  // namespace
}  // namespace document::container
