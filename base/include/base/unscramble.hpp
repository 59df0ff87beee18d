#pragma once
// Constant data kept in the executable in scrambled form: every byte XORed with the top byte of
// an xorshift64* key stream. It only keeps public data from being read casually out of the
// executable: never use it to hide a secret.
//
// Everything here is constexpr, so a call site scrambles its constant at compile time and
// unscrambles it at run time with the same seed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace base {

// Applies the key stream of `seed` to `bytes`: before each byte the state x (starting at the
// seed) steps x ^= x >> 12, x ^= x << 25, x ^= x >> 27, and the byte is XORed with the top 8
// bits of x * 0x2545F4914F6CDD1D. Seed 0 leaves the bytes as they are.
constexpr void unscramble_in_place(std::span<std::uint8_t> bytes, std::uint64_t seed) {
    std::uint64_t x = seed;
    for (std::uint8_t& byte : bytes) {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        byte ^= static_cast<std::uint8_t>((x * 0x2545F4914F6CDD1DULL) >> 56);
    }
}

// A new copy of `data` with the key stream applied. The transformation is its own inverse, so
// the same call scrambles plain bytes.
constexpr std::vector<std::uint8_t> unscramble_bytes(std::span<const std::uint8_t> data,
                                                     std::uint64_t seed) {
    std::vector<std::uint8_t> out(data.begin(), data.end());
    unscramble_in_place(out, seed);
    return out;
}

// The same for a fixed-size constant, usable in a constant expression.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> unscramble_bytes(const std::array<std::uint8_t, N>& data,
                                                       std::uint64_t seed) {
    std::array<std::uint8_t, N> out = data;
    unscramble_in_place(out, seed);
    return out;
}

}  // namespace base
