/*
 * Writes each byte as two lowercase hex digits, high half first, so 0x0a gives "0a".
 */
#include "base/hex.hpp"

namespace base {

std::string to_hex(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0xf];
    }
    return text;
}

}  // namespace base
