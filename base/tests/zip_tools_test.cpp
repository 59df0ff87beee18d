// Archives of the ZIP writer checked by independent tools (unzip, zipinfo, python3's zipfile,
// zstd), and archives of python3's zipfile read by the ZIP reader.

#include <stdio.h>

#include <random>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "zip_craft.hpp"
#include "zip_test_util.hpp"

namespace base {
namespace {

using test::ZipInput;

using ToolRun = test::CommandRun;

// Runs a shell command, with its errors merged into its output.
ToolRun run(const std::string& command) {
    return test::run_command(command + " 2>&1");
}

std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

std::string noise(std::size_t n) {
    std::mt19937 rng(11);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

const std::vector<ZipInput>& classic_entries() {
    static const std::vector<ZipInput> entries = {
        {"mimetype", "application/x-suite-vantor+zip", ZipMethod::Stored},
        {"manifest.json", "{\n  \"format\": 1\n}", ZipMethod::Deflate},
        {"document.json", std::string(300'000, '{') + "}", ZipMethod::Deflate},
        {"parts/empty.json", "", ZipMethod::Deflate},
        {"chunks/noise.png", noise(70'000), ZipMethod::Stored},
        {"notes/readme.txt", "carried through a save", ZipMethod::Deflate},
    };
    return entries;
}

TEST(ZipTools, UnzipAndZipinfoAcceptTheWritersArchives) {
    test::ScratchDir dir;
    const auto path = dir / "p.zip";
    ASSERT_TRUE(test::write_zip(path, classic_entries()));

    const ToolRun tested = run("unzip -tq " + path.string());
    EXPECT_EQ(tested.status, 0) << tested.output;

    const ToolRun info = run("zipinfo -v " + path.string());
    ASSERT_EQ(info.status, 0) << info.output;
    const std::size_t n = classic_entries().size();
    EXPECT_EQ(count_of(info.output,
                       "file last modified on (DOS date/time):          1980 Jan 1 00:00:00"),
              n);
    EXPECT_EQ(count_of(info.output, "file system or operating system of origin:      Unix"), n);
    EXPECT_EQ(count_of(info.output, "Unix file attributes (100644 octal):            -rw-r--r--"),
              n);
    EXPECT_EQ(
        count_of(info.output, "file security status:                           not encrypted"), n);
    EXPECT_EQ(count_of(info.output, "extended local header:                          no"), n);
    EXPECT_EQ(
        count_of(info.output, "compression method:                             none (stored)"), 2u);
    EXPECT_EQ(count_of(info.output, "compression method:                             deflated"),
              4u);
    EXPECT_EQ(count_of(info.output, "compression sub-type (deflation):               normal"), 4u);
    EXPECT_EQ(count_of(info.output, "length of extra field:                          0 bytes"), n);
}

TEST(ZipTools, PythonReadsTheEntriesInOrderWithTheirMethodsAndBytes) {
    test::ScratchDir dir;
    const auto path = dir / "p.zip";
    ASSERT_TRUE(test::write_zip(path, classic_entries()));
    const std::string script =
        "import sys, zipfile, zlib\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    d = z.read(i)\n"
        "    print(i.filename, i.compress_type, i.date_time, oct(i.external_attr >> 16),\n"
        "          i.create_system, len(d), '%08x' % zlib.crc32(d))\n";
    test::write_file(dir / "list.py", script);
    const ToolRun listed =
        run(LUMORA_PYTHON " " + (dir / "list.py").string() + " " + path.string());
    ASSERT_EQ(listed.status, 0) << listed.output;

    std::string expected;
    for (const ZipInput& e : classic_entries()) {
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", test::crc_of(e.data));
        expected += e.name + " " + std::to_string(int(e.method)) +
                    " (1980, 1, 1, 0, 0, 0) 0o100644 3 " + std::to_string(e.data.size()) + " " +
                    crc + "\n";
    }
    EXPECT_EQ(listed.output, expected);
}

TEST(ZipTools, ZstdEntriesDecodeWithTheZstdProgram) {
    test::ScratchDir dir;
    const auto path = dir / "z.zip";
    std::string long_text;
    while (long_text.size() < 2'000'000)
        long_text += "clip " + std::to_string(long_text.size()) + ";";
    const std::vector<ZipInput> entries = {
        {"chunks/a.bin", long_text, ZipMethod::Zstd},
        {"chunks/b.bin", std::string(256, 'b'), ZipMethod::Zstd},
        {"chunks/c.bin", "", ZipMethod::Zstd},
        {"chunks/d.bin", noise(100'000), ZipMethod::Zstd},
    };
    ASSERT_TRUE(test::write_zip(path, entries));

    auto reader = ZipReader::open(path);
    ASSERT_TRUE(reader);
    auto listed = reader->read_directory();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), entries.size());
    const std::string archive = test::read_file(path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = (*listed)[i];
        EXPECT_EQ(entry.method, 93);
        auto open = reader->open_entry(entry);
        ASSERT_TRUE(open) << open.error().text();
        test::write_file(dir / "raw.zst", archive.substr(std::size_t(open->data_offset),
                                                         std::size_t(entry.packed_size)));
        const ToolRun decoded = run("zstd -dqc " + (dir / "raw.zst").string());
        ASSERT_EQ(decoded.status, 0) << entry.name;
        EXPECT_EQ(decoded.output, entries[i].data) << entry.name;
    }
    EXPECT_LT((*listed)[0].packed_size, long_text.size() / 4);
}

TEST(ZipTools, NamesWithHighBytesAreReadAsTheirBytes) {
    const std::vector<test::RawEntry> entries = {
        {"notes/caf\xC3\xA9 \xE2\x82\xAC.txt", "UTF-8, flagged", 0, {}, {}, 0x800},
        {"notes/caf\x82 \x9B.txt", "code page 437", 0},
        {"notes/\xFF\x80", "every high byte", 0},
    };
    test::ScratchDir dir;
    const auto path = dir / "names.zip";
    test::write_file(path, test::craft_zip(entries));

    const ToolRun tested = run("unzip -tq " + path.string());
    EXPECT_EQ(tested.status, 0) << tested.output;
    auto read = test::read_zip(path);
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ((*read)[i], (test::ZipOutput{entries[i].name, entries[i].packed, 0}));
}

TEST(ZipTools, TheReaderReadsPythonsArchives) {
    test::ScratchDir dir;
    const auto path = dir / "py.zip";
    const std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.comment = b'written by python'\n"
        "    z.writestr('mimetype', 'application/x-suite-vantor+zip')\n"
        "    z.writestr('parts/', '')\n"
        "    z.writestr(zipfile.ZipInfo('big.txt'), 'line\\n' * 100000, zipfile.ZIP_DEFLATED)\n"
        "    with z.open('forced.bin', 'w', force_zip64=True) as f:\n"
        "        f.write(b'64' * 1000)\n";
    test::write_file(dir / "make.py", script);
    const ToolRun made = run(LUMORA_PYTHON " " + (dir / "make.py").string() + " " + path.string());
    ASSERT_EQ(made.status, 0) << made.output;

    auto read = test::read_zip(path);
    ASSERT_TRUE(read) << read.error().text();
    std::string line;
    for (int i = 0; i < 100000; ++i) line += "line\n";
    std::string sixty_four;
    for (int i = 0; i < 1000; ++i) sixty_four += "64";
    const std::vector<test::ZipOutput> expected = {
        {"mimetype", "application/x-suite-vantor+zip", 0},
        {"parts/", "", 0},
        {"big.txt", line, 8},
        {"forced.bin", sixty_four, 0},
    };
    EXPECT_EQ(*read, expected);
}

}  // namespace
}  // namespace base
