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

// The 16 bytes in reverse order: loaded so, the first bit is the highest power, as the CRC
// reads it.
__attribute__((target("pclmul,ssse3"))) __m128i reversed(__m128i bytes) {
    return _mm_shuffle_epi8(bytes,
                            _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

__attribute__((target("pclmul,ssse3"))) __m128i load_reversed(const std::uint8_t* at) {
    return reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// The powers that multiply a folded block by x^shift: x^(shift + 64) mod P for its upper half,
// x^shift mod P for its lower.
template <unsigned shift>
__attribute__((target("pclmul,ssse3"))) __m128i powers_for() {
    constexpr std::uint64_t upper = x_power_mod(shift + 64), lower = x_power_mod(shift);
    return _mm_set_epi64x(std::int64_t(upper), std::int64_t(lower));
}

// `folded` times x^shift plus `next`, modulo P, with `powers` from powers_for<shift>.
__attribute__((target("pclmul,ssse3"))) __m128i fold_in(__m128i folded, __m128i powers,
                                                        __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(folded, powers, 0x11),
                                       _mm_clmulepi64_si128(folded, powers, 0x00)),
                         next);
}

// The first `blocks` 16-byte blocks at `at` (at least one) folded into 16 bytes in `out` that
// are congruent to them modulo P. Four lanes, each taking every fourth block, fold side by side
// and then into one, which folds in the blocks left.
__attribute__((target("pclmul,ssse3"))) void fold(const std::uint8_t* at, std::size_t blocks,
                                                  std::uint8_t* out) {
    constexpr std::size_t lanes = 4;
    const __m128i by_one = powers_for<8 * block>();
    std::size_t b = 1;
    __m128i folded = load_reversed(at);
    if (blocks >= 2 * lanes) {
        const __m128i by_lanes = powers_for<8 * block * lanes>();
        __m128i lane[lanes];
        for (std::size_t i = 0; i < lanes; ++i) lane[i] = load_reversed(at + i * block);
        for (b = lanes; b + lanes <= blocks; b += lanes)
            for (std::size_t i = 0; i < lanes; ++i)
                lane[i] = fold_in(lane[i], by_lanes, load_reversed(at + (b + i) * block));
        folded = lane[0];
        for (std::size_t i = 1; i < lanes; ++i) folded = fold_in(folded, by_one, lane[i]);
    }
    for (; b < blocks; ++b) folded = fold_in(folded, by_one, load_reversed(at + b * block));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), reversed(folded));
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
