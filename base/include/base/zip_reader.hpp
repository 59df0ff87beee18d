#pragma once
// Reading ZIP archives from hostile files, entry by entry, into memory.
//
// Nothing is ever extracted to the file system. The reader trusts no field: the end record and
// the directory must lie inside the file and agree with each other, every entry's bytes must
// lie before the directory without overlapping another entry, the local header must match the
// directory, unpacked data never grows past the size the directory declares and its CRC-32
// must match. Entry names are handed over as their bytes; judging them is the caller's part,
// as is judging names that occur twice (both entries are listed, in directory order).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/zip.hpp"

namespace base {

// One entry as the central directory describes it.
struct ZipEntry {
    std::string name;
    std::uint16_t method = 0;  // the ZIP method number, which may be one this reader lacks
    std::uint16_t flags = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t packed_size = 0;
    std::uint64_t size = 0;  // unpacked
    std::uint64_t header_offset = 0;
    // The end of the room the entry may fill: the next entry's header or the directory.
    std::uint64_t room_end = 0;

    bool encrypted() const;
};

// An entry whose local header has been checked, ready to be read; it refers to the entry,
// which must outlive it.
struct ZipOpenEntry {
    const ZipEntry* entry;
    std::uint64_t data_offset;
};

// How the output buffer of a read is set aside: growing from 1 MiB as data arrives, so that a
// false declared size takes no memory the data does not fill, or at once for the whole declared
// size where the memory allows (growing otherwise), for a caller that has bounded that size
// itself.
enum class ZipReserve { as_data_arrives, declared_size };

class ZipReader {
  public:
    // Opens the file at `path` and reads the end record. Io: the file cannot be opened or
    // read, or is no regular file. Format: no end record, or one that does not fit the file.
    // Unsupported: an archive on several disks.
    static std::expected<ZipReader, ZipError> open(const std::filesystem::path& path);

    // The number of entries the end record declares (at most one per 46 bytes of directory).
    std::uint64_t entry_count() const;

    // Reads the central directory through an 8 KiB buffer. Format: a record that is broken,
    // lies outside the file, or overlaps another entry's bytes; a count that disagrees.
    std::expected<std::vector<ZipEntry>, ZipError> read_directory() const;

    // Checks the local header of `entry` (one of `read_directory`'s): Unsupported for an
    // encrypted entry or a method other than stored, deflate and zstd; Format for a local
    // header that does not match the directory or data that would leave the entry's room.
    std::expected<ZipOpenEntry, ZipError> open_entry(const ZipEntry& entry) const;

    // The unpacked data. Size: longer or shorter than the declared size (reading stops one
    // byte past it); Corrupt: data that does not decode or a CRC mismatch; Io.
    std::expected<std::vector<std::uint8_t>, ZipError> read(
        const ZipOpenEntry& open, ZipReserve reserve = ZipReserve::as_data_arrives) const;

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

  private:
    struct State;
    explicit ZipReader(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace base
