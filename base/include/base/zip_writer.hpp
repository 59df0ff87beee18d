#pragma once
// Writing a ZIP archive, entry by entry, into an open file.
//
// Every entry is a regular file dated 1980-01-01 00:00:00 with Unix permissions 0644, made by
// Unix, unencrypted, with its sizes and CRC-32 in the local header (no data descriptors).
// Methods: stored, deflate at level 6, Zstandard at level 3 (method 93). An entry whose data
// is 2^32 - 1 bytes or longer (or could pack to that) carries the ZIP64 extension, shorter
// ones do not; the directory's end record turns ZIP64 when the counts or offsets need it.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/zip.hpp"

namespace base {

// Why the writer refuses an entry name, or nothing when it takes it: names are 1 to 65,535
// bytes of printable ASCII without space or backslash, not starting with "/", without empty,
// "." or ".." pieces between slashes, and not ending in "/" (the writer makes no folders).
std::optional<std::string> zip_name_fault(std::string_view name);

// The packing a reader refuses: an entry larger than `above` bytes whose unpacked size divided
// by its packed size (a packed size of 0 counting as 1, rounded down) exceeds `ratio`.
struct ZipPackingBound {
    std::uint64_t above = 0;
    std::uint64_t ratio = 0;
};

class ZipWriter {
  public:
    // Writes to `fd` (not owned), which must be an empty regular file open for writing at
    // offset 0. With a `bound`, an entry that its method would pack past it is stored instead,
    // so that a reader refusing such packing reads every entry written.
    explicit ZipWriter(int fd, std::optional<ZipPackingBound> bound = std::nullopt)
        : fd_(fd), bound_(bound) {}

    // Appends one entry. Name: a refused name, or one already written, gives a Name error
    // "entry name {quoted}: {fault}" or "entry name {quoted} twice". Io: the write failed.
    // After any failure the archive is unusable.
    std::expected<void, ZipError> add(std::string_view name, std::span<const std::uint8_t> data,
                                      ZipMethod method);
    std::expected<void, ZipError> add(std::string_view name, std::string_view data,
                                      ZipMethod method) {
        return add(name, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, method);
    }

    // Writes the central directory and its end record; nothing can be added afterwards.
    std::expected<void, ZipError> finish();

  private:
    struct Written {
        std::string name;
        ZipMethod method;
        std::uint32_t crc;
        std::uint64_t packed;
        std::uint64_t size;
        std::uint64_t offset;
        bool zip64;
    };

    // The local header and the data of `entry` at the end of the archive.
    std::expected<void, ZipError> put(Written& entry, std::span<const std::uint8_t> data);
    bool beyond_bound(const Written& entry) const;
    std::expected<void, ZipError> write(std::span<const std::uint8_t> bytes);
    std::expected<void, ZipError> write_at(std::span<const std::uint8_t> bytes,
                                           std::uint64_t offset);

    int fd_;
    std::optional<ZipPackingBound> bound_;
    std::uint64_t offset_ = 0;
    std::vector<Written> entries_;
    std::unordered_set<std::string> names_;
};

}  // namespace base
