// An entry of 4 GiB: the writer gives it the ZIP64 extension in both headers, tools list it,
// and the reader finds its sizes. The data are zeros from a mapping that takes no memory.

#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "zip_format.hpp"
#include "zip_test_util.hpp"

namespace base {
namespace {

constexpr std::uint64_t kBig = std::uint64_t(1) << 32;

class Zeros {
  public:
    explicit Zeros(std::size_t size)
        : size_(size),
          data_(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
                       0)) {}
    ~Zeros() {
        if (data_ != MAP_FAILED) ::munmap(data_, size_);
    }
    bool ok() const { return data_ != MAP_FAILED; }
    std::span<const std::uint8_t> bytes() const {
        return {static_cast<const std::uint8_t*>(data_), size_};
    }

  private:
    std::size_t size_;
    void* data_;
};

std::string output_of(const std::string& command) {
    return test::run_command(command + " 2>&1").output;
}

TEST(ZipZip64, AFourGibibyteEntryCarriesTheExtension) {
    const Zeros zeros{std::size_t(kBig)};
    ASSERT_TRUE(zeros.ok());
    test::ScratchDir dir;
    const auto path = dir / "big.zip";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ZipWriter writer(fd);
        ASSERT_TRUE(writer.add("mimetype", "x", ZipMethod::Stored));
        ASSERT_TRUE(writer.add("chunks/big.bin", zeros.bytes(), ZipMethod::Zstd));
        ASSERT_TRUE(writer.add("after", "tail", ZipMethod::Deflate));
        ASSERT_TRUE(writer.finish());
        ::close(fd);
    }

    auto reader = ZipReader::open(path);
    ASSERT_TRUE(reader);
    auto entries = reader->read_directory();
    ASSERT_TRUE(entries) << entries.error().text();
    ASSERT_EQ(entries->size(), 3u);
    const ZipEntry& big = (*entries)[1];
    EXPECT_EQ(big.size, kBig);
    EXPECT_LT(big.packed_size, 1u << 20);
    auto open = reader->open_entry(big);
    ASSERT_TRUE(open) << open.error().text();
    auto after = reader->open_entry((*entries)[2]);
    ASSERT_TRUE(after);
    auto tail = reader->read(*after);
    ASSERT_TRUE(tail);
    EXPECT_EQ(std::string(tail->begin(), tail->end()), "tail");

    // The local header's extra field holds both sizes; the 32-bit fields defer to it.
    const std::string archive = test::read_file(path);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(archive.data());
    zip::RecordReader local(std::span(bytes + big.header_offset, zip::kLocalSize + 14 + 20));
    local.skip(18);
    EXPECT_EQ(local.u32(), zip::kMax32);
    EXPECT_EQ(local.u32(), zip::kMax32);
    local.skip(2);
    EXPECT_EQ(local.u16(), 20);
    local.skip(14);
    EXPECT_EQ(local.u16(), zip::kZip64ExtraId);
    EXPECT_EQ(local.u16(), 16);
    EXPECT_EQ(local.u64(), kBig);
    EXPECT_EQ(local.u64(), big.packed_size);

    // Only the big entry has the extension.
    const std::string python = output_of(
        LUMORA_PYTHON
        " -c \"import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for i in z.infolist(): print(i.filename, i.file_size, i.compress_type, len(i.extra))\n"
        "print(z.read('after').decode())\" " +
        path.string());
    EXPECT_EQ(python, "mimetype 1 0 0\nchunks/big.bin 4294967296 93 20\nafter 4 8 0\ntail\n");

    test::write_file(dir / "raw.zst",
                     archive.substr(std::size_t(open->data_offset), std::size_t(big.packed_size)));
    EXPECT_NE(output_of("zstd -lv " + (dir / "raw.zst").string()).find("(4294967296 B)"),
              std::string::npos);
}

}  // namespace
}  // namespace base
