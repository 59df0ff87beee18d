#pragma once
// The scramble of a crash report's panic location. scripts/decode_panic_report.py reads these
// two constants from this file.
//
// The first byte is XORed with kPanicKey; the rest with the xorshift64* key stream of
// kPanicSeed (base::unscramble_in_place). The same steps undo it.

#include <cstdint>
#include <span>

#include "base/unscramble.hpp"

namespace shell {

inline constexpr std::uint8_t kPanicKey = 0x5a;
inline constexpr std::uint64_t kPanicSeed = 0x7f4a'7c15'9e37'79b9ULL;

constexpr void scramble_panic_location(std::span<std::uint8_t> bytes) noexcept {
    if (bytes.empty()) return;
    bytes[0] ^= kPanicKey;
    base::unscramble_in_place(bytes.subspan(1), kPanicSeed);
}

}  // namespace shell
