/*
 * Reads whole container files from a scratch folder and compares the entries or the error that
 * read_container gives. Well-formed archives come from write_zip, and names our writer refuses
 * from python_zip; patch_directory then falsifies single fields of a finished archive to imitate
 * damage. The expected errors hold exact texts, so they also fix which check answers first when a
 * file breaks several rules.
 */
#include "document/container/container_read.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/blake3.hpp"
#include "base/testing/scratch_dir.hpp"
#include "base/zip_writer.hpp"
#include "document/container/project_write.hpp"

namespace document::container {
namespace {

using base::ZipMethod;

// The method is chosen for each entry, so that a test can also pack an entry in a way the reader
// must refuse, such as a compressed mimetype.
struct Input {
    std::string name;
    std::string data;
    ZipMethod method;
};

// A failed ASSERT leaves just this helper, and the calling test runs on with whatever file is
// there. An empty list still gives a finished archive, one without entries.
void write_zip(const std::filesystem::path& path, const std::vector<Input>& entries) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    base::ZipWriter writer(fd);
    for (const Input& e : entries) ASSERT_TRUE(writer.add(e.name, e.data, e.method)) << e.name;
    // Comes before the close, since a zip archive ends with its directory and the writer still
    // needs the descriptor for it.
    ASSERT_TRUE(writer.finish());
    ::close(fd);
}

// A file that can't be opened reads as an empty string.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    // Replaces what the file held. The temporary stream closes at the end of the statement, so the
    // bytes are there for the next reader.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sets a 32-bit field of the directory record of `name`, `at` bytes into the record.
void patch_directory(const std::filesystem::path& path, const std::string& name, std::size_t at,
                     std::uint32_t value) {
    std::string bytes = read_bytes(path);
    // The directory follows the entries' data, so the last occurrence of the name is the one in
    // its directory record. Searching backwards from there finds the signature that starts that
    // record, not the one of an earlier entry.
    const std::size_t record = bytes.rfind("PK\x01\x02", bytes.rfind(name));
    ASSERT_NE(record, std::string::npos);
    // Zip fields are little-endian, so the low byte goes first: 0x12345678 is written as 78 56 34
    // 12.
    for (int i = 0; i < 4; ++i) bytes[record + at + std::size_t(i)] = char(value >> (8 * i));
    write_bytes(path, bytes);
}

// Writes an archive with python3's zipfile, which takes names and repeats that ours refuses.
void python_zip(const std::filesystem::path& path, const std::string& body) {
    // The body lands inside the "with" block, so each of its lines must begin with four spaces.
    const std::string script =
        "import sys, zipfile, warnings\nwarnings.simplefilter('ignore')\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n" +
        body;
    write_bytes(path.string() + ".py", script);
    // The script gets the archive's path as its argument. A nonzero exit, as after a Python
    // exception, fails here instead of leaving a puzzling read error later.
    ASSERT_EQ(std::system((LUMORA_PYTHON " " + path.string() + ".py " + path.string()).c_str()), 0);
}

Bytes bytes_of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// These 30 bytes count towards the unpacked total, which the "too much in all" case below depends
// on.
const std::string kMimetype = "application/x-suite-vantor+zip";
// Has to be the first entry and stored uncompressed for the reader to accept the file as a
// container.
const Input kMimetypeEntry{"mimetype", kMimetype, ZipMethod::Stored};

// The two chunks share one hash under different kinds. Their names differ, so this is no repeated
// entry, and as chunks are keyed by hash alone the later one replaces the first. The hash is made
// up and doesn't match either content, which read_container doesn't mind.
TEST(ReadContainer, KeepsEachEntryUnderItsKind) {
    base::test::ScratchDir dir;
    const std::string hash(64, 'c');
    write_zip(dir / "p.vproj", {kMimetypeEntry,
                                {"manifest.json", "{}", ZipMethod::Deflate},
                                {"document.json", "{\"d\":1}", ZipMethod::Deflate},
                                {"parts/intro.json", "[]", ZipMethod::Deflate},
                                {"chunks/" + hash + ".png", "first", ZipMethod::Stored},
                                {"chunks/" + hash + ".bin", std::string(300, 'z'), ZipMethod::Zstd},
                                {"thumbnail.png", "PNG", ZipMethod::Stored},
                                {"notes/readme.txt", "carried", ZipMethod::Deflate}});
    auto read = read_container(dir / "p.vproj");
    ASSERT_TRUE(read) << read.error().display();
    ContainerEntries expected;
    expected.mimetype = bytes_of(kMimetype);
    expected.manifest = bytes_of("{}");
    expected.document = bytes_of("{\"d\":1}");
    expected.thumbnail = bytes_of("PNG");
    expected.parts["intro"] = bytes_of("[]");
    expected.chunks[*hash_from_hex(hash)] = {"bin", bytes_of(std::string(300, 'z'))};
    // Entries of no known kind are carried along under their full name, whereas a part is keyed by
    // its name without folder and extension.
    expected.others["notes/readme.txt"] = bytes_of("carried");
    EXPECT_EQ(*read, expected);
}

TEST(ReadContainer, FoldersCountButAreDropped) {
    base::test::ScratchDir dir;
    python_zip(dir / "f.vproj",
               "    z.writestr('mimetype', 'application/x-suite-vantor+zip')\n"
               "    z.writestr('parts/', '')\n");
    auto read = read_container(dir / "f.vproj");
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_TRUE(read->parts.empty());
    EXPECT_TRUE(read->others.empty());
    // The archive holds the mimetype and one folder. The folder leaves no trace in the result, yet
    // it makes the count 2 and so breaks a limit of 1.
    ContainerLimits one;
    one.entries = 1;
    EXPECT_EQ(read_container(dir / "f.vproj", one),
              std::unexpected(ProjectFileError::limit("2 entries")));
}

TEST(ReadContainer, EachBrokenContainerGivesItsError) {
    using E = ProjectFileError;
    const E not_a_container{E::NotAContainer{}};
    // Used by just two cases, each of which breaks one of the limits: four entries against three,
    // or 1230 bytes against 1000 with three entries.
    ContainerLimits small;
    small.total = 1000;
    small.entries = 3;
    // The limits stand last with a default, so a case names them only when it is about a limit.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        ProjectFileError error;
        ContainerLimits limits = {};
    };
    const std::string notes = "notes about the project";
    const Case cases[] = {
        {"an empty file", [](const auto& p) { write_bytes(p, ""); }, not_a_container},
        {"a text file", [](const auto& p) { write_bytes(p, "just some text\n"); }, not_a_container},
        {"an archive without entries", [](const auto& p) { write_zip(p, {}); }, not_a_container},
        {"manifest first",
         [](const auto& p) {
             write_zip(p, {{"manifest.json", "{}", ZipMethod::Deflate}});
         },
         not_a_container},
        {"a compressed mimetype",
         [](const auto& p) {
             // The text is right and so is the place; being compressed is enough to be refused.
             write_zip(p, {{"mimetype", kMimetype, ZipMethod::Deflate}});
         },
         not_a_container},
        {"a mimetype of 129 bytes",
         [](const auto& p) {
             // Too long a mimetype is reported as a limit, before its wrong text could make the
             // file no container at all.
             write_zip(p, {{"mimetype", std::string(129, 'm'), ZipMethod::Stored}});
         },
         E::limit("\"mimetype\" unpacks to 129 bytes")},
        {"a bad name",
         [](const auto& p) {
             python_zip(p, "    z.writestr('mimetype', 'x')\n    z.writestr('a b', 'x')\n");
         },
         E::damaged("entry name a b")},
        {"a climbing name",
         [](const auto& p) {
             python_zip(p, "    z.writestr('mimetype', 'x')\n    z.writestr('../a', 'x')\n");
         },
         E::damaged("entry name ../a")},
        {"a backslash",
         [](const auto& p) {
             // Escaped twice: the four backslashes here are two in the script, which Python reads
             // as one in the name.
             python_zip(p, "    z.writestr('mimetype', 'x')\n    z.writestr('a\\\\b', 'x')\n");
         },
         E::damaged("entry name a\\b")},
        {"a name twice",
         [](const auto& p) {
             // Compared by entry name, whatever the contents. The second entry doesn't quietly
             // win, as it does for two chunks of one hash under different names.
             python_zip(p,
                        "    z.writestr('mimetype', 'x')\n    z.writestr('parts/a.json', '1')\n"
                        "    z.writestr('parts/a.json', '2')\n");
         },
         E::damaged("\"parts/a.json\" twice")},
        {"too many entries",
         [&](const auto& p) {
             write_zip(p, {kMimetypeEntry,
                           {"a", "", ZipMethod::Stored},
                           {"b", "", ZipMethod::Stored},
                           {"c", "", ZipMethod::Stored}});
         },
         E::limit("4 entries"), small},
        {"too much in all",
         [&](const auto& p) {
             // 30 + 600 + 600 = 1230. The entries pack to far less, so the limit is on the
             // unpacked sizes.
             write_zip(p, {kMimetypeEntry,
                           {"a", std::string(600, 'a'), ZipMethod::Deflate},
                           {"b", std::string(600, 'b'), ZipMethod::Deflate}});
         },
         E::limit("1230 bytes unpacked"), small},
        {"an entry over its kind's limit",
         [&](const auto& p) {
             write_zip(p, {kMimetypeEntry,
                           {"document.json", std::string(2000, ' '), ZipMethod::Deflate}});
         },
         E::limit("\"document.json\" unpacks to 2000 bytes"),
         [] {
             // Starts from the default limits and sets one of them a byte below the entry's 2000,
             // so no other limit can be what refuses it.
             ContainerLimits l;
             l.document = 1999;
             return l;
         }()},
        {"a wrong CRC",
         [&](const auto& p) {
             write_zip(p, {kMimetypeEntry, {"notes/a", notes, ZipMethod::Deflate}});
             // Offset 16 of a directory record is the CRC. The data itself stays intact, so the
             // error shows that the reader checks it against the directory's value.
             patch_directory(p, "notes/a", 16, 0x12345678);
         },
         E::damaged("\"notes/a\": CRC mismatch")},
        {"a size larger than the data",
         [&](const auto& p) {
             write_zip(p, {kMimetypeEntry, {"notes/a", notes, ZipMethod::Deflate}});
             // Offset 24 is the unpacked size. The text is 23 bytes, so the record claims 24 here
             // and 22 in the next case.
             patch_directory(p, "notes/a", 24, std::uint32_t(notes.size() + 1));
         },
         E::damaged("\"notes/a\" is not the size it claims")},
        {"a size smaller than the data",
         [&](const auto& p) {
             write_zip(p, {kMimetypeEntry, {"notes/a", notes, ZipMethod::Stored}});
             patch_directory(p, "notes/a", 24, std::uint32_t(notes.size() - 1));
         },
         E::damaged("\"notes/a\" is not the size it claims")},
        {"an encrypted entry",
         [&](const auto& p) {
             // Stored, so that the 32-bit write, which runs over into the method field, leaves the
             // method as it was.
             write_zip(p, {kMimetypeEntry, {"notes/a", notes, ZipMethod::Stored}});
             patch_directory(p, "notes/a", 8, 1);  // the flags, and the method 0 after them
         },
         E::damaged("encrypted")},
        {"a cut directory",
         [&](const auto& p) {
             write_zip(p, {kMimetypeEntry, {"notes/a", notes, ZipMethod::Stored}});
             std::string bytes = read_bytes(p);
             // Takes away more than the 22-byte record that ends a zip archive and locates its
             // directory. Without it the file can't be told from any other, hence "not a
             // container" and not "damaged".
             write_bytes(p, bytes.substr(0, bytes.size() - 30));
         },
         not_a_container},
    };
    base::test::ScratchDir dir;
    // All cases use one path in turn, which works because each way of making the file replaces the
    // one before.
    for (const Case& c : cases) {
        const auto path = dir / "c.vproj";
        c.make(path);
        EXPECT_EQ(read_container(path, c.limits), std::unexpected(c.error)) << c.what;
    }
}

// Both entries are zeros and pack about equally well, but the first is exactly 1 MiB, the largest
// size the packing limit lets pass. The error must therefore name "large".
TEST(ReadContainer, HighlyPackedLargeEntriesAreRefused) {
    base::test::ScratchDir dir;
    write_zip(dir / "r.vproj", {kMimetypeEntry,
                                {"small", std::string(1'048'576, '\0'), ZipMethod::Deflate},
                                {"large", std::string(3'000'000, '\0'), ZipMethod::Deflate}});
    auto read = read_container(dir / "r.vproj");
    ASSERT_FALSE(read);
    const auto* limit = std::get_if<ProjectFileError::Limit>(&read.error().cause);
    ASSERT_NE(limit, nullptr) << read.error().display();
    // Deflate packs zeros to roughly a thousandth. The exact ratio depends on the compressor, so
    // only its leading digits are fixed.
    EXPECT_TRUE(limit->message.starts_with("\"large\" is packed 10")) << limit->message;
    EXPECT_TRUE(limit->message.ends_with(" to 1")) << limit->message;
}

// Entries of up to 1 MiB have no packing limit, so a file may unpack to far more than its
// ratio times its size: ten chunks of 1 MiB of zeros save into a few kilobytes.
TEST(ReadContainer, SmallEntriesMayTogetherUnpackFarBeyondTheFileSize) {
    base::test::ScratchDir dir;
    ProjectFileData data;
    data.document = base::JsonObject{};
    for (std::uint8_t i = 0; i < 10; ++i) {
        // Each chunk is filled with its own number. Equal contents would share a hash, and the map
        // would then hold one chunk in place of ten.
        auto bytes = std::make_shared<const Bytes>(1'048'576, i);
        data.chunks[base::blake3(std::as_bytes(std::span(*bytes)))] = FileChunk{"bin", bytes};
    }
    ASSERT_TRUE(write_project_file(dir / "z.vproj", data, false));
    // Checks the premise: the file must be under 10,486 bytes, a thousandth of the 10,485,760 it
    // unpacks to. Otherwise the read below would prove nothing.
    ASSERT_LT(std::filesystem::file_size(dir / "z.vproj") * 1000, 10u * 1'048'576);
    auto read = read_container(dir / "z.vproj");
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_EQ(read->chunks.size(), 10u);
}

// A file that can't be opened keeps the system's error code and isn't reported as "not a project
// file".
TEST(ReadContainer, AMissingFileIsTheSystemsError) {
    base::test::ScratchDir dir;
    auto read = read_container(dir / "missing.vproj");
    ASSERT_FALSE(read);
    const auto* io = std::get_if<ProjectFileError::Io>(&read.error().cause);
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->error.kind(), ENOENT);
}

}  // namespace
}  // namespace document::container
