/*
 * Each read compares the bytes left with its size before it moves the position, so a failed read
 * leaves the cursor where it was. The span is borrowed, and the memory under it must outlive the
 * cursor. The macros at the end pass failures up, so they fit only functions that return a
 * std::expected with a matching error type.
 */
#pragma once
// Big-endian reads from a box payload held in memory; reading past its end is Damaged
// "a box is cut short".

#include <cstdint>
#include <cstring>
#include <expected>
#include <span>

#include "base/media_error.hpp"
#include "media/codec.hpp"

namespace media {

class PayloadCursor {
  public:
    explicit PayloadCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return pos_; }
    std::size_t left() const { return bytes_.size() - pos_; }

    std::expected<std::uint8_t, base::MediaError> u8() { return read_be<std::uint8_t>(); }
    std::expected<std::uint16_t, base::MediaError> u16() { return read_be<std::uint16_t>(); }
    std::expected<std::uint32_t, base::MediaError> u32() { return read_be<std::uint32_t>(); }
    std::expected<std::int32_t, base::MediaError> i32() { return read_be<std::int32_t>(); }
    std::expected<std::uint64_t, base::MediaError> u64() { return read_be<std::uint64_t>(); }
    std::expected<std::int64_t, base::MediaError> i64() { return read_be<std::int64_t>(); }
    std::expected<FourCc, base::MediaError> code() {
        auto span = bytes(4);
        if (!span) return std::unexpected(span.error());
        return FourCc{(*span)[0], (*span)[1], (*span)[2], (*span)[3]};
    }
    // The result views the payload without copying it. Testing n against left(), not pos_ + n
    // against the size, keeps a huge n from wrapping past the check.
    std::expected<std::span<const std::uint8_t>, base::MediaError> bytes(std::size_t n) {
        if (n > left()) return std::unexpected(cut_short());
        const auto out = bytes_.subspan(pos_, n);
        pos_ += n;
        return out;
    }
    std::expected<void, base::MediaError> skip(std::size_t n) {
        if (n > left()) return std::unexpected(cut_short());
        pos_ += n;
        return {};
    }

    static base::MediaError cut_short() { return base::MediaError::damaged("a box is cut short"); }

  private:
    // Gathers bytes in 64 bits, then narrows. A signed T keeps the bit pattern: FF FF FF FF read
    // as i32 gives -1.
    template <class T>
    std::expected<T, base::MediaError> read_be() {
        if (sizeof(T) > left()) return std::unexpected(cut_short());
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v = (v << 8) | bytes_[pos_ + i];
        pos_ += sizeof(T);
        return static_cast<T>(v);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace media

// Early returns of a failed std::expected from a function returning one.
#define MEDIA_TRY(name, expr)                                          \
    auto name##_result = (expr);                                       \
    if (!name##_result) return std::unexpected(name##_result.error()); \
    auto name = std::move(*name##_result)
// The result is scoped to the if, so checks can follow each other freely; MEDIA_TRY declares its
// names in the enclosing scope and needs a new one each time.
#define MEDIA_CHECK(expr) \
    if (auto check_result = (expr); !check_result) return std::unexpected(check_result.error())
