/*
 * Opens a ZIP archive, lists its entries and unpacks them, checking every offset and size against
 * the file's layout before using it. The steps build on each other: open finds the end record and
 * stores the directory's place in State, read_directory turns the directory into entries and sets
 * how far each may reach, open_entry uses that limit to locate the data behind the local header,
 * and read unpacks the data and compares its CRC. File access goes through pread with explicit
 * offsets, so the const methods share no file position.
 */
#include "base/zip_reader.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <numeric>

#include "base/regular_file.hpp"
#include "base/utf8.hpp"
#include "zip_codec.hpp"
#include "zip_format.hpp"

namespace base {
namespace {

using zip::kMax16;
using zip::kMax32;

constexpr std::size_t kDirectoryBuffer = 8 * 1024;
// Must not exceed the codec's own 64 KiB step, because unpacking a stored entry treats a larger
// piece as too much data.
constexpr std::size_t kDataPiece = 64 * 1024;

ZipError format(std::string text) {
    return ZipError(ZipError::Kind::Format, std::move(text));
}
ZipError unsupported(std::string text) {
    return ZipError(ZipError::Kind::Unsupported, std::move(text));
}

// Whether `offset` + `length` + `more` stays at or below `limit`, without overflow.
bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t more, std::uint64_t limit) {
    // Each subtraction is covered by the comparison before it, so nothing wraps. With limit 100,
    // offset 90 and length 8, 2 bytes remain, and a `more` of 5 is refused.
    return offset <= limit && length <= limit - offset && more <= limit - offset - length;
}

bool known_method(std::uint16_t method) {
    return method == std::uint16_t(ZipMethod::Stored) ||
           method == std::uint16_t(ZipMethod::Deflate) || method == std::uint16_t(ZipMethod::Zstd);
}

}  // namespace

namespace {

// Exactly `out.size()` bytes at `offset`: Format "the file ends early" when it ends first.
std::expected<void, ZipError> read_at(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    // pread may deliver less than asked, so the loop advances through `out` until it is full. An
    // empty `out` succeeds without touching the file, which ZipReader::read relies on at the end
    // of an entry.
    while (!out.empty()) {
        const ssize_t n = ::pread(fd, out.data(), out.size(), off_t(offset));
        if (n < 0) {
            // A signal interrupted the call before it read anything; the same range is tried
            // again.
            if (errno == EINTR) continue;
            return std::unexpected(ZipError(IoError::last()));
        }
        if (n == 0) return std::unexpected(format("the file ends early"));
        out = out.subspan(std::size_t(n));
        offset += std::uint64_t(n);
    }
    return {};
}

// Sequential reads of the central directory through a small buffer, never past its end.
class DirectoryStream {
  public:
    DirectoryStream(int fd, std::uint64_t offset, std::uint64_t size)
        : fd_(fd), next_(offset), end_(offset + size) {}

    // Exactly `n` bytes, or a Format error when the directory ends first.
    std::expected<std::vector<std::uint8_t>, ZipError> take(std::size_t n) {
        std::vector<std::uint8_t> out;
        // Reserves no more than the directory still holds, even if a record claims a longer field.
        out.reserve(std::min<std::uint64_t>(n, left()));
        while (out.size() < n) {
            // Refills only an empty buffer, so no unread byte is lost. A take of 46 with 10 bytes
            // buffered copies 10, reads the next block and copies the other 36.
            if (pos_ == filled_) {
                const auto want =
                    std::size_t(std::min<std::uint64_t>(buffer_.size(), end_ - next_));
                if (want == 0) return std::unexpected(format("the directory is cut short"));
                if (auto read = read_at(fd_, next_, {buffer_.data(), want}); !read)
                    return std::unexpected(read.error());
                next_ += want;
                pos_ = 0;
                filled_ = want;
            }
            const std::size_t step = std::min(n - out.size(), filled_ - pos_);
            out.insert(out.end(), buffer_.begin() + std::ptrdiff_t(pos_),
                       buffer_.begin() + std::ptrdiff_t(pos_ + step));
            pos_ += step;
        }
        return out;
    }
    // Bytes not yet read from the file plus those buffered but not yet taken.
    std::uint64_t left() const { return end_ - next_ + (filled_ - pos_); }

  private:
    int fd_;
    // File offset of the first byte not yet buffered; it stays at or below end_.
    std::uint64_t next_;
    std::uint64_t end_;
    std::array<std::uint8_t, kDirectoryBuffer> buffer_;
    std::size_t pos_ = 0;
    std::size_t filled_ = 0;
};

// Replaces the directory fields that hold their largest value by those of the ZIP64 extra
// field, in the order the format fixes.
std::expected<void, ZipError> apply_zip64(std::span<const std::uint8_t> extra, ZipEntry& entry,
                                          std::uint32_t& disk) {
    // Decided before anything is replaced, because the extra field holds values only for the
    // fields at their maximum. If just the offset is 0xffffffff, the first 8 bytes of the ZIP64
    // block are the offset, not a size.
    const bool need_size = entry.size == kMax32, need_packed = entry.packed_size == kMax32,
               need_offset = entry.header_offset == kMax32, need_disk = disk == kMax16;
    if (!need_size && !need_packed && !need_offset && !need_disk) return {};
    zip::RecordReader fields(extra);
    // Each block starts with a 2-byte id and a 2-byte length; a rest too short for that is
    // ignored.
    while (fields.remaining() >= 4) {
        const std::uint16_t id = fields.u16();
        const std::uint16_t length = fields.u16();
        auto data = fields.take(length);
        if (fields.overrun()) break;
        if (id != zip::kZip64ExtraId) continue;
        zip::RecordReader z(data);
        if (need_size) entry.size = z.u64();
        if (need_packed) entry.packed_size = z.u64();
        if (need_offset) entry.header_offset = z.u64();
        if (need_disk) disk = z.u32();
        // A short block leaves zeros in the entry, but the error makes the caller drop it.
        if (z.overrun()) break;
        return {};
    }
    return std::unexpected(format("entry " + quote_text(entry.name) + " lacks its ZIP64 sizes"));
}

}  // namespace

// Filled by read_end and constant afterwards. Once that has succeeded, the directory ends exactly
// where the end record, or the ZIP64 one, begins, and `count` is small enough to fit into it.
struct ZipReader::State {
    RegularFile file;
    std::uint64_t count = 0;
    std::uint64_t directory_offset = 0;
    std::uint64_t directory_size = 0;

    std::expected<void, ZipError> read_at(std::uint64_t offset, std::span<std::uint8_t> out) const {
        return base::read_at(file.fd(), offset, out);
    }
    std::expected<void, ZipError> read_end();
};

bool ZipEntry::encrypted() const {
    return (flags & (zip::kFlagEncrypted | zip::kFlagStrongEncryption)) != 0;
}

ZipReader::ZipReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
// These members are defaulted here, where State is complete, as unique_ptr needs the full type to
// delete it. A reader that was moved from has no State and may only be assigned to or destroyed.
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

std::uint64_t ZipReader::entry_count() const {
    return state_->count;
}

std::expected<ZipReader, ZipError> ZipReader::open(const std::filesystem::path& path) {
    auto file = RegularFile::open(path);
    if (!file) return std::unexpected(ZipError(std::move(file).error()));
    auto state = std::make_unique<State>(State{std::move(*file)});
    if (auto end = state->read_end(); !end) return std::unexpected(end.error());
    return ZipReader(std::move(state));
}

// Searches the end record from the back of the file, follows the locator to the ZIP64 record when
// a field is at its maximum, and then checks that the directory fills the space up to that record.
std::expected<void, ZipError> ZipReader::State::read_end() {
    const std::uint64_t size = file.size();
    if (size < zip::kEndSize) return std::unexpected(format("no end record"));
    // The record has 22 bytes and a comment of up to 65535, so it starts within the last 65557
    // bytes.
    const auto tail_size =
        std::size_t(std::min<std::uint64_t>(size, zip::kEndSize + zip::kMaxComment));
    std::vector<std::uint8_t> tail(tail_size);
    if (auto read = read_at(size - tail_size, tail); !read) return read;

    // The last end record whose comment reaches exactly to the end of the file.
    std::optional<std::size_t> found;
    // Runs from the last position where a record fits down to 0. Without a comment the first try
    // already matches.
    for (std::size_t i = tail_size - zip::kEndSize + 1; i-- > 0;) {
        zip::RecordReader r(std::span<const std::uint8_t>(tail).subspan(i));
        if (r.u32() != zip::kEndSignature) continue;
        // Passes over the fields between the signature and the comment length, which is at byte
        // 20.
        r.skip(16);
        if (zip::kEndSize + r.u16() == tail_size - i) {
            found = i;
            break;
        }
    }
    if (!found) return std::unexpected(format("no end record"));
    const std::uint64_t end_offset = size - tail_size + *found;
    zip::RecordReader end(std::span<const std::uint8_t>(tail).subspan(*found + 4));
    // Declarators are evaluated from left to right, so reads combined in one statement keep the
    // order of the record.
    const std::uint16_t disk = end.u16(), directory_disk = end.u16();
    const std::uint16_t on_disk = end.u16(), total = end.u16();
    directory_size = end.u32();
    directory_offset = end.u32();
    if (disk != 0 || directory_disk != 0 || on_disk != total)
        return std::unexpected(unsupported("an archive on several disks"));
    count = total;

    // Where the directory has to stop: at the end record, or at the ZIP64 end record if there is
    // one.
    std::uint64_t directory_end = end_offset;
    if (total == kMax16 || directory_size == kMax32 || directory_offset == kMax32) {
        if (end_offset < zip::kEnd64LocatorSize)
            return std::unexpected(format("no ZIP64 end record"));
        std::array<std::uint8_t, zip::kEnd64LocatorSize> locator_bytes;
        if (auto read = read_at(end_offset - locator_bytes.size(), locator_bytes); !read)
            return read;
        zip::RecordReader locator(locator_bytes);
        if (locator.u32() != zip::kEnd64LocatorSignature)
            return std::unexpected(format("no ZIP64 end record"));
        const std::uint32_t end64_disk = locator.u32();
        const std::uint64_t end64_offset = locator.u64();
        const std::uint32_t disks = locator.u32();
        if (end64_disk != 0 || disks != 1)
            return std::unexpected(unsupported("an archive on several disks"));
        const std::uint64_t locator_offset = end_offset - zip::kEnd64LocatorSize;
        // Keeps the whole fixed part in front of the locator, which also makes the subtraction for
        // the record size below unable to wrap.
        if (!fits(end64_offset, zip::kEnd64Size, 0, locator_offset))
            return std::unexpected(format("the ZIP64 end record lies outside the file"));
        std::array<std::uint8_t, zip::kEnd64Size> end64_bytes;
        if (auto read = read_at(end64_offset, end64_bytes); !read) return read;
        zip::RecordReader end64(end64_bytes);
        if (end64.u32() != zip::kEnd64Signature)
            return std::unexpected(format("no ZIP64 end record"));
        const std::uint64_t record_size = end64.u64();
        end64.skip(4);
        const std::uint32_t disk64 = end64.u32(), directory_disk64 = end64.u32();
        const std::uint64_t on_disk64 = end64.u64();
        count = end64.u64();
        directory_size = end64.u64();
        directory_offset = end64.u64();
        if (disk64 != 0 || directory_disk64 != 0 || on_disk64 != count)
            return std::unexpected(unsupported("an archive on several disks"));
        // The stored size leaves out the signature and the size field itself, 12 bytes together. A
        // plain record of 56 bytes says 44; a longer one is accepted if it ends right at the
        // locator.
        if (record_size != locator_offset - end64_offset - 12)
            return std::unexpected(format("the ZIP64 end record does not fit the file"));
        directory_end = end64_offset;
    }
    // The first comparison protects the subtraction in the second. With the end at 1000 and an
    // offset of 900, the size must be exactly 100, so neither a gap nor an overlap passes.
    if (directory_offset > directory_end || directory_size != directory_end - directory_offset)
        return std::unexpected(format("the directory does not fit the file"));
    // A directory record takes at least 46 bytes, so 460 bytes hold at most 10. This also bounds
    // the memory that read_directory reserves from `count`.
    if (count > directory_size / zip::kCentralSize)
        return std::unexpected(
            format(std::to_string(count) + " entries do not fit in the directory"));
    return {};
}

// Reads `count` records in directory order, then makes a second pass in file order to find
// overlaps and set room_end.
std::expected<std::vector<ZipEntry>, ZipError> ZipReader::read_directory() const {
    const State& s = *state_;
    DirectoryStream stream(s.file.fd(), s.directory_offset, s.directory_size);
    std::vector<ZipEntry> entries;
    entries.reserve(std::size_t(s.count));
    for (std::uint64_t i = 0; i < s.count; ++i) {
        auto fixed = stream.take(zip::kCentralSize);
        if (!fixed) return std::unexpected(fixed.error());
        zip::RecordReader r(*fixed);
        if (r.u32() != zip::kCentralSignature)
            return std::unexpected(format("directory record " + std::to_string(i) + " is broken"));
        ZipEntry entry;
        r.skip(4);
        entry.flags = r.u16();
        entry.method = r.u16();
        r.skip(4);
        entry.crc32 = r.u32();
        entry.packed_size = r.u32();
        entry.size = r.u32();
        const std::uint16_t name_length = r.u16(), extra_length = r.u16(), comment_length = r.u16();
        // Kept in 32 bits because the ZIP64 value that may replace it is that wide.
        std::uint32_t disk = r.u16();
        r.skip(6);
        entry.header_offset = r.u32();
        auto name = stream.take(name_length);
        if (!name) return std::unexpected(name.error());
        entry.name.assign(name->begin(), name->end());
        auto extra = stream.take(extra_length);
        if (!extra) return std::unexpected(extra.error());
        // The comment is not kept, but must be taken to bring the stream to the next record.
        if (auto comment = stream.take(comment_length); !comment)
            return std::unexpected(comment.error());
        // Has to precede the checks of disk and offset, which until now may hold mere markers for
        // the ZIP64 values.
        if (auto z = apply_zip64(*extra, entry, disk); !z) return std::unexpected(z.error());
        if (disk != 0) return std::unexpected(unsupported("an archive on several disks"));
        if (!fits(entry.header_offset, zip::kLocalSize + name_length, entry.packed_size,
                  s.directory_offset))
            return std::unexpected(
                format("entry " + quote_text(entry.name) + " lies outside the file"));
        entries.push_back(std::move(entry));
    }
    // Bytes left after the last counted record mean that count and size disagree.
    if (stream.left() != 0) return std::unexpected(format("the directory size is wrong"));

    // Each entry's bytes end before the next entry's header starts.
    std::vector<std::size_t> order(entries.size());
    // Sorts indices instead of the entries, so the result keeps the order of the directory.
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].header_offset < entries[b].header_offset;
    });
    for (std::size_t k = 0; k < order.size(); ++k) {
        ZipEntry& e = entries[order[k]];
        e.room_end =
            k + 1 < order.size() ? entries[order[k + 1]].header_offset : s.directory_offset;
        // With headers at 0 and 100 and a name of 5 bytes, 60 packed bytes end at 95 and pass,
        // while 66 end at 101 and overlap. Two entries at the same offset fail too, as the first
        // has no room. The last entry passed this same test against the directory's start above,
        // so order[k + 1] exists whenever the message is built.
        if (!fits(e.header_offset, zip::kLocalSize + e.name.size(), e.packed_size, e.room_end))
            return std::unexpected(format("entries " + quote_text(e.name) + " and " +
                                          quote_text(entries[order[k + 1]].name) + " overlap"));
    }
    return entries;
}

// Checks the local header against the directory entry and computes where the data begins. `entry`
// must come from read_directory, which sets room_end, and must outlive the result, which points to
// it.
std::expected<ZipOpenEntry, ZipError> ZipReader::open_entry(const ZipEntry& entry) const {
    if (entry.encrypted()) return std::unexpected(unsupported("encrypted"));
    if (!known_method(entry.method))
        return std::unexpected(unsupported("compression method " + std::to_string(entry.method)));
    std::array<std::uint8_t, zip::kLocalSize> fixed;
    if (auto read = state_->read_at(entry.header_offset, fixed); !read)
        return std::unexpected(read.error());
    zip::RecordReader r(fixed);
    const std::uint32_t signature = r.u32();
    r.skip(2);
    const std::uint16_t flags = r.u16(), method = r.u16();
    // Skips time, CRC and sizes. The directory's values count, since an archive written as a
    // stream may have zeros here.
    r.skip(16);
    const std::uint16_t name_length = r.u16(), extra_length = r.u16();
    std::vector<std::uint8_t> name(name_length);
    // The name is read only if its length agrees; otherwise the comparison below fails on the
    // length alone.
    if (signature == zip::kLocalSignature && name_length == entry.name.size()) {
        if (auto read = state_->read_at(entry.header_offset + zip::kLocalSize, name); !read)
            return std::unexpected(read.error());
    }
    if (signature != zip::kLocalSignature || method != entry.method ||
        (flags & zip::kFlagEncrypted) != (entry.flags & zip::kFlagEncrypted) ||
        std::string_view(reinterpret_cast<const char*>(name.data()), name.size()) != entry.name)
        return std::unexpected(format("bad local header"));
    // The local extra field can differ in length from the one in the directory, so the start of
    // the data is known only now.
    const std::uint64_t data_offset =
        entry.header_offset + zip::kLocalSize + name_length + extra_length;
    // The overlap test in read_directory could not include the local extra field. A header at 0
    // with a name of 5 and an extra field of 20 puts the data at 55; 60 packed bytes then reach
    // 115 and fail if room_end is 100.
    if (!fits(data_offset, entry.packed_size, 0, entry.room_end))
        return std::unexpected(format("entry data overlaps the next entry"));
    return ZipOpenEntry{&entry, data_offset};
}

std::expected<std::vector<std::uint8_t>, ZipError> ZipReader::read(const ZipOpenEntry& open,
                                                                   ZipReserve reserve) const {
    const ZipEntry& entry = *open.entry;
    std::vector<std::uint8_t> piece;
    std::uint64_t next = open.data_offset;
    const std::uint64_t end = open.data_offset + entry.packed_size;
    // Each call overwrites `piece`, so the span it returned before is no longer valid. An entry of
    // 150000 packed bytes comes as 65536, 65536 and 18928 bytes, then as an empty piece that tells
    // the codec the input is over.
    const zip::Source source = [&]() -> std::expected<zip::Bytes, ZipError> {
        piece.resize(std::size_t(std::min<std::uint64_t>(kDataPiece, end - next)));
        if (auto read = state_->read_at(next, piece); !read) return std::unexpected(read.error());
        next += piece.size();
        return zip::Bytes(piece);
    };
    // The cast relies on open_entry having refused unknown methods.
    auto data = zip::decompress(ZipMethod(entry.method), source, entry.size,
                                reserve == ZipReserve::declared_size);
    // Compared only after successful unpacking, so size and decoding errors reach the caller as
    // they are.
    if (data && zip::crc32_of(*data) != entry.crc32)
        return std::unexpected(ZipError(ZipError::Kind::Corrupt, "CRC mismatch"));
    return data;
}

}  // namespace base
