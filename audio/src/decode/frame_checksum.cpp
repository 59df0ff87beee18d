#include "decode/frame_checksum.hpp"

extern "C" {
#include <libavutil/crc.h>
}

#include <immintrin.h>

#include <array>
#include <cstring>

namespace audio {
namespace {

constexpr std::uint32_t polynomial = 0x18005;  // x^16 + x^15 + x^2 + 1
constexpr std::size_t block = 16;

// x^power modulo the polynomial.
constexpr std::uint64_t x_power_mod(unsigned power) {
    std::uint32_t r = 1;
    for (unsigned i = 0; i < power; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= polynomial;
    }
    return r;
}

bool table_holds(const std::uint8_t* at, std::size_t size) {
    return av_crc(av_crc_get_table(AV_CRC_16_ANSI), 0, at, size) == 0;
}

// The 16 bytes at `at` with the first bit as the highest power, as the CRC reads them.
__attribute__((target("pclmul,ssse3"))) __m128i load_reversed(const std::uint8_t* at) {
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
}

// The first `blocks` 16-byte blocks at `at` (at least one) folded into 16 bytes in `out` that
// are congruent to them modulo the polynomial: each step multiplies what is folded by x^128
// (its upper half by x^192 mod P, its lower by x^128 mod P) and adds the next block.
__attribute__((target("pclmul,ssse3"))) void fold(const std::uint8_t* at, std::size_t blocks,
                                                  std::uint8_t* out) {
    const __m128i powers = _mm_set_epi64x(std::int64_t(x_power_mod(192)),
                                          std::int64_t(x_power_mod(128)));
    __m128i folded = load_reversed(at);
    for (std::size_t b = 1; b < blocks; ++b)
        folded = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(folded, powers, 0x11),
                                             _mm_clmulepi64_si128(folded, powers, 0x00)),
                               load_reversed(at + b * block));
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(folded, reverse));
}

bool folds() {
    static const bool supported =
        __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return supported;
}

}  // namespace

bool frame_checksum_holds(std::span<const std::uint8_t> bytes) {
    const std::size_t blocks = bytes.size() / block;
    if (blocks < 2 || !folds()) return table_holds(bytes.data(), bytes.size());
    // the folded blocks stand for the bytes they came from, the rest follows them
    std::array<std::uint8_t, 2 * block> rest;
    fold(bytes.data(), blocks, rest.data());
    const std::size_t tail = bytes.size() - blocks * block;
    std::memcpy(rest.data() + block, bytes.data() + blocks * block, tail);
    return table_holds(rest.data(), block + tail);
}

}  // namespace audio
