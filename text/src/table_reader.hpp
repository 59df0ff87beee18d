#pragma once
// Big-endian reads from the bytes of one font table; every read is checked against the table's
// length, so a damaged font gives no value instead of a read outside it.

#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "text/harfbuzz_handle.hpp"

namespace text {

class TableReader {
  public:
    TableReader() = default;
    explicit TableReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    // Whether `length` bytes from `offset` lie inside the table (no overflow on huge values).
    bool fits(std::size_t offset, std::size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::optional<std::uint8_t> u8(std::size_t offset) const {
        if (!fits(offset, 1)) return std::nullopt;
        return bytes_[offset];
    }
    std::optional<std::uint16_t> u16(std::size_t offset) const {
        if (!fits(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
    }
    std::optional<std::int16_t> i16(std::size_t offset) const {
        const auto value = u16(offset);
        if (!value) return std::nullopt;
        return static_cast<std::int16_t>(*value);
    }
    std::optional<std::uint32_t> u32(std::size_t offset) const {
        if (!fits(offset, 4)) return std::nullopt;
        return std::uint32_t{bytes_[offset]} << 24 | std::uint32_t{bytes_[offset + 1]} << 16 |
               std::uint32_t{bytes_[offset + 2]} << 8 | std::uint32_t{bytes_[offset + 3]};
    }
    std::optional<std::int32_t> i32(std::size_t offset) const {
        const auto value = u32(offset);
        if (!value) return std::nullopt;
        return static_cast<std::int32_t>(*value);
    }
    // An unsigned big-endian value of 1 to 4 bytes.
    std::optional<std::uint32_t> uint(std::size_t offset, std::size_t length) const {
        if (length == 0 || length > 4 || !fits(offset, length)) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < length; ++i) value = value << 8 | bytes_[offset + i];
        return value;
    }

    // The bytes from `offset` to the end; empty when `offset` lies outside.
    TableReader from(std::size_t offset) const {
        if (offset >= bytes_.size()) return {};
        return TableReader(bytes_.subspan(offset));
    }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

  private:
    std::span<const std::uint8_t> bytes_;
};

// One table of a face, kept alive with its reader; empty when the face has no such table.
struct FaceTable {
    HbBlob blob;
    TableReader reader;
};

FaceTable face_table(hb_face_t* face, hb_tag_t tag);

}  // namespace text
