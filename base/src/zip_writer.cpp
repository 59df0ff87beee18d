/*
 * Writes a ZIP archive through a file descriptor, one entry at a time, and closes it with a
 * central directory. Each add checks the name, then put writes a local header, streams the packed
 * data after it and goes back to fill in the packed size. offset_ is the shared cursor: write
 * appends there and advances it, while write_at leaves it alone. finish turns the records kept in
 * entries_ into the directory and the end records, so it has to run after the last add.
 */
#include "base/zip_writer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/io_error.hpp"
#include "base/utf8.hpp"
#include "zip_codec.hpp"
#include "zip_format.hpp"

namespace base {
namespace {

using zip::kMax16;
using zip::kMax32;

// The high byte, 3, says Unix, which is what makes readers take the upper half of the external
// attributes as a file mode; the low byte is specification version 6.3.
constexpr std::uint16_t kMadeByUnix = (3 << 8) | 63;
constexpr std::uint16_t kDosTime = 0;                        // 00:00:00
// Month and day count from 1, so an all-zero field would be no valid date. The year is stored as
// years since 1980, which makes this value 33.
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr std::uint32_t kRegularFile0644 = (0100000u | 0644u) << 16;

std::uint16_t version_needed(ZipMethod method, bool zip64) {
    if (method == ZipMethod::Zstd) return 63;
    return zip64 ? 45 : 20;
}

ZipError io_error() {
    return ZipError(IoError::last());
}

}  // namespace

// Returns the first fault found, or nullopt for a usable name. The empty check comes first because
// front() and back() need at least one character.
std::optional<std::string> zip_name_fault(std::string_view name) {
    if (name.empty()) return "empty";
    if (name.size() > kMax16) return "longer than 65535 bytes";
    for (char c : name) {
        // The range starts at '!', so a space is refused too. Bytes of 0x80 and above fail on
        // either kind of char: negative when signed, above '~' when unsigned.
        if (c < '!' || c > '~') return "not printable ASCII";
        if (c == '\\') return "a backslash";
    }
    if (name.front() == '/') return "an absolute path";
    if (name.back() == '/') return "a folder";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        // On the last piece end is npos, and substr clips the oversized length to the rest of the
        // name. For "a//b" the pieces are "a" and then an empty one, which is refused.
        const std::string_view piece = name.substr(start, end - start);
        if (piece.empty() || piece == "." || piece == "..") return "an empty, . or .. piece";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

// The cursor moves only after every byte is out, so on failure offset_ still marks where this
// block began.
std::expected<void, ZipError> ZipWriter::write(std::span<const std::uint8_t> bytes) {
    if (auto done = write_at(bytes, offset_); !done) return done;
    offset_ += bytes.size();
    return {};
}

std::expected<void, ZipError> ZipWriter::write_at(std::span<const std::uint8_t> bytes,
                                                  std::uint64_t offset) {
    while (!bytes.empty()) {
        // pwrite takes an explicit position and leaves the descriptor's own alone, so patching an
        // earlier field cannot disturb later appends.
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), off_t(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(io_error());
        }
        // A short write is no error: the loop carries on with the bytes that remain.
        bytes = bytes.subspan(std::size_t(n));
        offset += std::uint64_t(n);
    }
    return {};
}

std::expected<void, ZipError> ZipWriter::add(std::string_view name,
                                             std::span<const std::uint8_t> data, ZipMethod method) {
    if (auto fault = zip_name_fault(name))
        return std::unexpected(
            ZipError(ZipError::Kind::Name, "entry name " + quote_text(name) + ": " + *fault));
    if (!names_.emplace(name).second)
        return std::unexpected(
            ZipError(ZipError::Kind::Name, "entry name " + quote_text(name) + " twice"));

    // The checksum is taken over the unpacked data, so it stays right if the entry is written
    // again as stored. offset_ is captured here, before the header, because the directory must
    // point at the local header.
    Written entry{std::string(name), method, zip::crc32_of(data), 0, data.size(), offset_, false};
    if (auto done = put(entry, data); !done) return done;
    if (beyond_bound(entry)) {
        // Data packed past the bound was shorter than it is stored, so the stored entry covers
        // every byte of the packed one it replaces.
        offset_ = entry.offset;
        entry.method = ZipMethod::Stored;
        if (auto done = put(entry, data); !done) return done;
    }
    // Recorded only once its bytes are written, so a failed add gives finish nothing to list.
    entries_.push_back(std::move(entry));
    return {};
}

// Tells whether an entry packed suspiciously well for its size. With above = 1000 and ratio = 100,
// 50000 bytes packed to 400 give 125 and exceed the bound; packed to 500 they give 100 and do not.
// The max avoids a division by zero, and a stored entry never exceeds the bound, so one rewrite is
// enough.
bool ZipWriter::beyond_bound(const Written& entry) const {
    return bound_ && entry.method != ZipMethod::Stored && entry.size > bound_->above &&
           entry.size / std::max<std::uint64_t>(entry.packed, 1) > bound_->ratio;
}

std::expected<void, ZipError> ZipWriter::put(Written& entry, std::span<const std::uint8_t> data) {
    const ZipMethod method = entry.method;
    // The header precedes the data, so its layout is chosen from the worst-case packed size. The
    // limit itself counts as too large because that value in a 32-bit field sends readers to the
    // zip64 extra.
    entry.zip64 = data.size() >= kMax32 || zip::packed_bound(method, data.size()) >= kMax32;

    zip::RecordWriter header;
    header.u32(zip::kLocalSignature)
        .u16(version_needed(method, entry.zip64))
        .u16(0)
        .u16(std::uint16_t(method))
        .u16(kDosTime)
        .u16(kDosDate)
        .u32(entry.crc)
        .u32(entry.zip64 ? kMax32 : 0)  // the packed size, set once known
        .u32(entry.zip64 ? kMax32 : std::uint32_t(entry.size))
        .u16(std::uint16_t(entry.name.size()))
        .u16(entry.zip64 ? 20 : 0)
        .text(entry.name);
    // Where the packed size goes. The plain field follows 18 bytes of signature, version, flags,
    // method, time, date and checksum. In zip64 it follows the extra's id, length and 8-byte size,
    // 12 bytes past the name: for "a.txt" that is 30 + 5 + 12 = 47. This must be computed before
    // the extra is appended, while header.size() still ends at the name.
    const std::uint64_t packed_field = entry.offset + (entry.zip64 ? header.size() + 12 : 18);
    if (entry.zip64) header.u16(zip::kZip64ExtraId).u16(16).u64(entry.size).u64(0);
    if (auto done = write(header.data()); !done) return done;

    const std::uint64_t data_start = offset_;
    auto packed = zip::compress(method, data, [this](zip::Bytes piece) { return write(piece); });
    if (!packed) return packed;
    // The cursor's advance is the packed size, since each piece went through write.
    entry.packed = offset_ - data_start;

    zip::RecordWriter size_field;
    if (entry.zip64)
        size_field.u64(entry.packed);
    else
        size_field.u32(std::uint32_t(entry.packed));
    // Patched with write_at so that offset_ stays at the end of the data, where the next header
    // begins.
    return write_at(size_field.data(), packed_field);
}

std::expected<void, ZipError> ZipWriter::finish() {
    const std::uint64_t directory_start = offset_;
    for (const Written& e : entries_) {
        const bool far = e.offset >= kMax32;
        // The extra holds just the values whose 32-bit fields carry the marker, in the fixed order
        // size, packed size, offset. A small entry beyond 4 GiB needs only its offset: 8 bytes
        // here, 12 with the id and length.
        zip::RecordWriter extra;
        if (e.zip64) extra.u64(e.size).u64(e.packed);
        if (far) extra.u64(e.offset);
        zip::RecordWriter record;
        record.u32(zip::kCentralSignature)
            .u16(kMadeByUnix)
            .u16(version_needed(e.method, e.zip64 || far))
            .u16(0)
            .u16(std::uint16_t(e.method))
            .u16(kDosTime)
            .u16(kDosDate)
            .u32(e.crc)
            .u32(e.zip64 ? kMax32 : std::uint32_t(e.packed))
            .u32(e.zip64 ? kMax32 : std::uint32_t(e.size))
            .u16(std::uint16_t(e.name.size()))
            .u16(extra.size() > 0 ? std::uint16_t(extra.size() + 4) : 0)
            .u16(0)
            .u16(0)
            .u16(0)
            .u32(kRegularFile0644)
            .u32(far ? kMax32 : std::uint32_t(e.offset))
            .text(e.name);
        if (extra.size() > 0)
            record.u16(zip::kZip64ExtraId).u16(std::uint16_t(extra.size())).bytes(extra.data());
        if (auto done = write(record.data()); !done) return done;
    }
    const std::uint64_t directory_size = offset_ - directory_start;
    const std::uint64_t count = entries_.size();
    // Reaching a limit is enough, because 65535 in the 16-bit count is itself the marker for the
    // zip64 record.
    const bool zip64 = count >= kMax16 || directory_size >= kMax32 || directory_start >= kMax32;

    zip::RecordWriter end;
    if (zip64) {
        // Nothing in end has been written yet, so its first byte, the zip64 record, will land at
        // the current offset_.
        const std::uint64_t end64_offset = offset_;
        // The size field leaves out the signature and itself, 4 + 8 bytes.
        end.u32(zip::kEnd64Signature)
            .u64(zip::kEnd64Size - 12)
            .u16(kMadeByUnix)
            .u16(45)
            .u32(0)
            .u32(0)
            .u64(count)
            .u64(count)
            .u64(directory_size)
            .u64(directory_start);
        end.u32(zip::kEnd64LocatorSignature).u32(0).u64(end64_offset).u32(1);
    }
    const auto count16 = std::uint16_t(zip64 ? kMax16 : count);
    end.u32(zip::kEndSignature)
        .u16(0)
        .u16(0)
        .u16(count16)
        .u16(count16)
        .u32(zip64 ? kMax32 : std::uint32_t(directory_size))
        .u32(zip64 ? kMax32 : std::uint32_t(directory_start))
        .u16(0);
    return write(end.data());
}

}  // namespace base
