// A saved project as outside ZIP tools see it.

#include <gtest/gtest.h>

#include "base/blake3.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_write.hpp"
#include "project_fixture.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

// Only the output is kept. Callers that need the exit code append "echo rc=$?" and look for it in
// the text.
std::string run(const std::string& command) {
    return base::test::run_command(command).output;
}

// A project with every kind of entry.
fs::path saved_project(const base::test::ScratchDir& dir) {
    // Seven entries result: the mimetype, the manifest, the document and the four added below. The
    // counts in the zipinfo test depend on that number.
    auto data = write_project_value(testing::new_project(), {});
    EXPECT_TRUE(data);
    data->parts.emplace("notes", base::JsonArray{"a"});
    const Bytes chunk(1000, 'z');
    // The key is the hash of the bytes, and key and extension form the entry's name. The zipinfo
    // test computes that name again from 1000 'z' bytes, so both places must change together.
    data->chunks[base::blake3(std::as_bytes(std::span(chunk)))] =
        FileChunk{"bin", std::make_shared<const Bytes>(chunk)};
    data->thumbnail = Bytes{0x89, 'P', 'N', 'G'};
    data->carried_entries["notes/readme.txt"] = Bytes{'h', 'i'};
    const fs::path path = dir / "tools.vproj";
    EXPECT_TRUE(write_project_file(path, *data, false));
    return path;
}

TEST(ProjectFileTools, UnzipTestsEveryEntry) {
    base::test::ScratchDir dir;
    // The shell prints nothing for a command it cannot find, so empty output means the tool is not
    // installed.
    ASSERT_FALSE(run("command -v unzip").empty()) << "unzip is missing: scripts/apt-packages.txt";
    auto plain = write_project_value(testing::new_project(), {});
    // This project has no chunks, so unzip can test the whole file without exclusions.
    ASSERT_TRUE(plain && write_project_file(dir / "plain.vproj", *plain, false));
    const std::string out = run("unzip -t " + (dir / "plain.vproj").string() + " 2>&1; echo rc=$?");
    EXPECT_NE(out.find("No errors detected in compressed data"), std::string::npos) << out;
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;

    // unzip knows no Zstandard (method 93), so chunks are left out of its test.
    const fs::path path = saved_project(dir);
    // The quotes keep the shell from expanding the star; unzip matches the pattern itself.
    const std::string known = run("unzip -t " + path.string() + " -x 'chunks/*' 2>&1; echo rc=$?");
    EXPECT_NE(known.find("No errors detected"), std::string::npos) << known;
    EXPECT_NE(known.find("rc=0"), std::string::npos) << known;
}

TEST(ProjectFileTools, ZipinfoShowsOrderMethodsDatesModesAndHost) {
    base::test::ScratchDir dir;
    const fs::path path = saved_project(dir);
    const std::string names = run("zipinfo -1 " + path.string());
    const Bytes bytes(1000, 'z');
    const std::string chunk =
        "chunks/" + hash_to_hex(base::blake3(std::as_bytes(std::span(bytes)))) + ".bin";
    // One name per line in the order of the archive's directory, so this pins the order as well as
    // the names.
    EXPECT_EQ(names, "mimetype\nmanifest.json\ndocument.json\nparts/notes.json\n" + chunk +
                         "\nthumbnail.png\nnotes/readme.txt\n");
    const std::string verbose = run("zipinfo -v " + path.string());
    // Counts how often a text occurs. The spaces in the texts below must match zipinfo's columns
    // exactly, or the count is 0.
    auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        for (std::size_t at = verbose.find(needle); at != std::string::npos;
             at = verbose.find(needle, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("file system or operating system of origin:      Unix"), 7u) << verbose;
    EXPECT_EQ(count("file last modified on (DOS date/time):          1980 Jan 1 00:00:00"), 7u)
        << verbose;
    EXPECT_EQ(count("Unix file attributes (100644 octal):            -rw-r--r--"), 7u) << verbose;
    // The methods add up to all seven entries: 2 stored, 4 deflated and 1 with method 93, the
    // chunk.
    EXPECT_EQ(count("compression method:                             none (stored)"), 2u)
        << verbose;
    EXPECT_EQ(count("compression method:                             deflated"), 4u) << verbose;
    EXPECT_EQ(count("compression method:                             unknown (93)"), 1u) << verbose;
    EXPECT_EQ(count("file security status:                           not encrypted"), 7u);
}

TEST(ProjectFileTools, PythonReadsTheStoredMimetypeFirst) {
    base::test::ScratchDir dir;
    const fs::path path = saved_project(dir);
    // The upper 16 bits of the external attributes hold the Unix mode; 0o100644 is a regular file
    // with rw-r--r--. A create_system of 3 means Unix.
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "first = z.infolist()[0]\n"
        "print(first.filename, first.compress_type == zipfile.ZIP_STORED, first.extra == b'',"
        " z.read('mimetype').decode(), z.read('parts/notes.json').decode(),"
        " oct(z.getinfo('document.json').external_attr >> 16), first.create_system,"
        " first.date_time)\n";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(dir / "check.py") << script;
    // The macro must expand to a string literal, since it is joined to the space after it at
    // compile time.
    EXPECT_EQ(run(LUMORA_PYTHON " " + (dir / "check.py").string() + " " + path.string()),
              "mimetype True True application/x-suite-vantor+zip [\"a\"] 0o100644 3 "
              "(1980, 1, 1, 0, 0, 0)\n");
}

}  // namespace
}  // namespace document::container
