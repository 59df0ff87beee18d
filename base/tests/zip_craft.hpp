#pragma once
// Archives put together record by record with any field value, for the hostile-input tests.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zip_format.hpp"

namespace base::test {

struct RawEntry {
    std::string name;
    std::string packed;  // the entry's data as it lies in the file
    std::uint16_t method = 0;
    std::optional<std::uint32_t> crc = std::nullopt;  // default: the CRC of `packed`
    std::optional<std::uint64_t> size =
        std::nullopt;  // the declared unpacked size; default: packed's size
    std::uint16_t flags = 0;
    std::optional<std::uint64_t> offset =
        std::nullopt;    // the directory's header offset; default: the real one
    bool zip64 = false;  // sizes in a ZIP64 extra field of the directory
    std::optional<std::string> local_name = std::nullopt;
};

inline std::string raw_deflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::uint32_t crc_of(const std::string& data) {
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// The archive's bytes: local headers with data, the directory, the end record declaring
// `count` entries (default: as many as given).
inline std::string craft_zip(const std::vector<RawEntry>& entries,
                             std::optional<std::uint16_t> count = std::nullopt) {
    zip::RecordWriter file;
    std::vector<std::uint64_t> offsets;
    for (const RawEntry& e : entries) {
        offsets.push_back(file.size());
        const std::string& name = e.local_name.value_or(e.name);
        file.u32(zip::kLocalSignature)
            .u16(20)
            .u16(e.flags)
            .u16(e.method)
            .u16(0)
            .u16(0x21)
            .u32(e.crc.value_or(crc_of(e.packed)))
            .u32(std::uint32_t(e.packed.size()))
            .u32(std::uint32_t(e.size.value_or(e.packed.size())))
            .u16(std::uint16_t(name.size()))
            .u16(0)
            .text(name)
            .text(e.packed);
    }
    const std::uint64_t directory = file.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RawEntry& e = entries[i];
        const std::uint64_t size = e.size.value_or(e.packed.size());
        file.u32(zip::kCentralSignature)
            .u16((3 << 8) | 63)
            .u16(20)
            .u16(e.flags)
            .u16(e.method)
            .u16(0)
            .u16(0x21)
            .u32(e.crc.value_or(crc_of(e.packed)))
            .u32(e.zip64 ? zip::kMax32 : std::uint32_t(e.packed.size()))
            .u32(e.zip64 ? zip::kMax32 : std::uint32_t(size))
            .u16(std::uint16_t(e.name.size()))
            .u16(e.zip64 ? 20 : 0)
            .u16(0)
            .u16(0)
            .u16(0)
            .u32(0100644u << 16)
            .u32(std::uint32_t(e.offset.value_or(offsets[i])))
            .text(e.name);
        if (e.zip64) file.u16(zip::kZip64ExtraId).u16(16).u64(size).u64(e.packed.size());
    }
    const std::uint64_t directory_size = file.size() - directory;
    const std::uint16_t n = count.value_or(std::uint16_t(entries.size()));
    file.u32(zip::kEndSignature)
        .u16(0)
        .u16(0)
        .u16(n)
        .u16(n)
        .u32(std::uint32_t(directory_size))
        .u32(std::uint32_t(directory))
        .u16(0);
    auto bytes = file.data();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace base::test
