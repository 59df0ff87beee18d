/*
 * Reads big-endian numbers and sub-spans one after another from a byte span, and answers a read
 * past the end with an error. Reads that move the position go through slice(), which holds the
 * single bounds test, while next_is() just peeks. Errors travel as expected values; the two macros
 * hand them upwards, so a function using them must itself return an expected with a PictureError.
 */
#pragma once
// A bounded big-endian reader over one section of a layered document: no read passes the
// section's end.

#include <cstdint>
#include <cstring>
#include <expected>
#include <span>
#include <string_view>

#include "media/still/picture_error.hpp"

namespace media::still {

template <class T>
using PsdResult = std::expected<T, PictureError>;

// The value of a PsdResult expression, or a return of its error from the enclosing function.
#define PSD_TRY(expr)                                                  \
    ({                                                                 \
        auto psd_try_result = (expr);                                  \
        if (!psd_try_result) return std::unexpected(psd_try_result.error()); \
        *std::move(psd_try_result);                                    \
    })
// For results whose value is not needed. The do-while makes it one statement, so it can follow an
// if without braces.
#define PSD_CHECK(expr)                                                \
    do {                                                               \
        auto psd_check_result = (expr);                                \
        if (!psd_check_result) return std::unexpected(psd_check_result.error()); \
    } while (false)

// at_ never exceeds the span's size, so remaining() cannot wrap. The bytes are not owned: slices
// point into the caller's buffer, which must outlive them.
class PsdCursor {
public:
    explicit PsdCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - at_; }
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(at_); }

    PsdResult<std::span<const std::uint8_t>> slice(std::uint64_t length) {
        // The comparison is made in 64 bits, before the length is narrowed to size_t. A failed
        // read leaves the position unchanged.
        if (length > remaining()) return std::unexpected(PictureError::damaged("the file ends early"));
        const auto part = bytes_.subspan(at_, static_cast<std::size_t>(length));
        at_ += static_cast<std::size_t>(length);
        return part;
    }
    PsdResult<void> skip(std::uint64_t length) {
        if (auto part = slice(length); !part) return std::unexpected(part.error());
        return {};
    }
    PsdResult<std::uint64_t> number(unsigned width) {
        auto part = slice(width);
        if (!part) return std::unexpected(part.error());
        std::uint64_t v = 0;
        // The first byte ends up highest: 01 02 gives 258. Widths up to 8 fit.
        for (std::uint8_t b : *part) v = v << 8 | b;
        return v;
    }
    PsdResult<std::uint8_t> u8() { return narrow<std::uint8_t>(1); }
    PsdResult<std::uint16_t> u16() { return narrow<std::uint16_t>(2); }
    PsdResult<std::uint32_t> u32() { return narrow<std::uint32_t>(4); }
    PsdResult<std::int16_t> i16() { return narrow<std::int16_t>(2); }
    PsdResult<std::int32_t> i32() { return narrow<std::int32_t>(4); }
    // A length field: 4 bytes, or 8 when `wide`.
    PsdResult<std::uint64_t> length(bool wide) { return number(wide ? 8 : 4); }
    // Whether the next bytes are `text`, without moving.
    bool next_is(std::string_view text) const {
        return remaining() >= text.size() && std::memcmp(bytes_.data() + at_, text.data(), text.size()) == 0;
    }

private:
    template <class T>
    PsdResult<T> narrow(unsigned width) {
        auto v = number(width);
        if (!v) return std::unexpected(v.error());
        // For signed types the cast reinterprets the bits: FF FE read as i16 is -2.
        return static_cast<T>(*v);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace media::still
