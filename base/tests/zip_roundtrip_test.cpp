#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "base/testing/scratch_dir.hpp"
#include "zip_test_util.hpp"

namespace base {
namespace {

using test::ZipInput;
using test::ZipOutput;

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng() & 0xff);
    return s;
}

std::string text_bytes(std::size_t n) {
    std::string s;
    while (s.size() < n) s += "frame " + std::to_string(s.size() % 977) + " of the clip; ";
    s.resize(n);
    return s;
}

TEST(ZipRoundTrip, EveryMethodGivesBackItsBytes) {
    const ZipMethod methods[] = {ZipMethod::Stored, ZipMethod::Deflate, ZipMethod::Zstd};
    const std::string contents[] = {"", "x", text_bytes(300), text_bytes(3'000'000),
                                    random_bytes(200'000, 7)};
    test::ScratchDir dir;
    std::vector<ZipInput> inputs;
    for (ZipMethod method : methods)
        for (std::size_t i = 0; i < std::size(contents); ++i)
            inputs.push_back({"m" + std::to_string(int(method)) + "/c" + std::to_string(i),
                              contents[i], method});
    ASSERT_TRUE(test::write_zip(dir / "a.zip", inputs));
    auto read = test::read_zip(dir / "a.zip");
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ((*read)[i],
                  (ZipOutput{inputs[i].name, inputs[i].data, std::uint16_t(inputs[i].method)}))
            << inputs[i].name;
    }
}

TEST(ZipRoundTrip, EntriesPackedPastTheBoundAreStored) {
    const ZipPackingBound bound{1'048'576, 1000};
    struct Case {
        const char* name;
        std::string data;
        ZipMethod method;
        ZipMethod written;
    };
    const Case cases[] = {
        {"zeros-1MiB-not-above-the-bound", std::string(1'048'576, '\0'), ZipMethod::Zstd,
         ZipMethod::Zstd},
        {"zeros-1MiB+1-zstd", std::string(1'048'577, '\0'), ZipMethod::Zstd, ZipMethod::Stored},
        {"zeros-1MiB+1-deflate", std::string(1'048'577, '\0'), ZipMethod::Deflate,
         ZipMethod::Stored},
        {"text-packed-about-30-to-1", text_bytes(3'000'000), ZipMethod::Deflate,
         ZipMethod::Deflate},
        {"noise", random_bytes(2'000'000, 3), ZipMethod::Zstd, ZipMethod::Zstd},
    };
    test::ScratchDir dir;
    const auto path = dir / "bound.zip";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ZipWriter writer(fd, bound);
        for (const Case& c : cases) ASSERT_TRUE(writer.add(c.name, c.data, c.method)) << c.name;
        ASSERT_TRUE(writer.finish());
        ::close(fd);
    }
    auto reader = ZipReader::open(path);
    ASSERT_TRUE(reader);
    auto listed = reader->read_directory();
    ASSERT_TRUE(listed);
    auto read = test::read_zip(path);
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ((*read)[i], (ZipOutput{c.name, c.data, std::uint16_t(c.written)})) << c.name;
        const ZipEntry& e = (*listed)[i];
        if (e.size > bound.above) {
            EXPECT_LE(e.size / e.packed_size, bound.ratio) << c.name;
        }
    }
}

TEST(ZipRoundTrip, ManyEntriesUseTheZip64EndRecord) {
    test::ScratchDir dir;
    std::vector<ZipInput> inputs;
    for (int i = 0; i < 70'000; ++i)
        inputs.push_back({"e" + std::to_string(i), "", ZipMethod::Stored});
    ASSERT_TRUE(test::write_zip(dir / "many.zip", inputs));
    auto reader = ZipReader::open(dir / "many.zip");
    ASSERT_TRUE(reader) << reader.error().text();
    EXPECT_EQ(reader->entry_count(), 70'000u);
    auto entries = reader->read_directory();
    ASSERT_TRUE(entries) << entries.error().text();
    EXPECT_EQ(entries->back().name, "e69999");
    const std::string command =
        LUMORA_PYTHON
        " -c \"import zipfile,sys; "
        "sys.exit(len(zipfile.ZipFile(sys.argv[1]).infolist()) != 70000)\" " +
        (dir / "many.zip").string();
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(ZipWriterNames, RefusesNamesThatCouldLeaveTheArchive) {
    struct Case {
        std::string name;
        const char* fault;  // null: accepted
    };
    const Case cases[] = {
        {"a/b.txt", nullptr},
        {"mimetype", nullptr},
        {"", "empty"},
        {"../a", "an empty, . or .. piece"},
        {"a/../b", "an empty, . or .. piece"},
        {"a//b", "an empty, . or .. piece"},
        {"./a", "an empty, . or .. piece"},
        {"/etc/passwd", "an absolute path"},
        {"a\\b", "a backslash"},
        {"a b", "not printable ASCII"},
        {"caf\xc3\xa9", "not printable ASCII"},
        {std::string("a\0b", 3), "not printable ASCII"},
        {"folder/", "a folder"},
        {std::string(65535, 'a'), nullptr},
        {std::string(65536, 'a'), "longer than 65535 bytes"},
    };
    for (const Case& c : cases) {
        const auto fault = zip_name_fault(c.name);
        if (c.fault == nullptr)
            EXPECT_FALSE(fault) << c.name.substr(0, 20);
        else
            EXPECT_EQ(fault.value_or("accepted"), c.fault) << c.name.substr(0, 20);
    }
}

TEST(ZipWriterNames, AddReportsTheRefusedOrRepeatedName) {
    test::ScratchDir dir;
    auto bad = test::write_zip(dir / "a.zip", {{"../a", "x", ZipMethod::Stored}});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(),
              ZipError(ZipError::Kind::Name, "entry name \"../a\": an empty, . or .. piece"));
    auto twice = test::write_zip(dir / "b.zip",
                                 {{"a", "x", ZipMethod::Stored}, {"a", "y", ZipMethod::Deflate}});
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error(), ZipError(ZipError::Kind::Name, "entry name \"a\" twice"));
}

}  // namespace
}  // namespace base
