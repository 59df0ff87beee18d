// The path of sixteen nodes at once in AVX-512 registers.

// GCC 12's AVX-512 unpack intrinsics pass an undefined vector as their unused merge source,
// which the uninitialised-use warnings take for a read of an uninitialised value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include "batch.hpp"

#pragma GCC push_options
#pragma GCC target("avx512f")

#include "simd_rounds.hpp"

namespace base::blake3_batch {
namespace {

// Rows r[0] .. r[15] become the columns.
inline void transpose(__m512i* r) {
    __m512i t[16], u[16];
    for (int k = 0; k < 8; ++k) {
        t[2 * k] = _mm512_unpacklo_epi32(r[2 * k], r[2 * k + 1]);
        t[2 * k + 1] = _mm512_unpackhi_epi32(r[2 * k], r[2 * k + 1]);
    }
    // u[4k + j] holds, in its 128-bit lane q, word 4q + j of rows 4k .. 4k + 3
    for (int k = 0; k < 4; ++k) {
        u[4 * k] = _mm512_unpacklo_epi64(t[4 * k], t[4 * k + 2]);
        u[4 * k + 1] = _mm512_unpackhi_epi64(t[4 * k], t[4 * k + 2]);
        u[4 * k + 2] = _mm512_unpacklo_epi64(t[4 * k + 1], t[4 * k + 3]);
        u[4 * k + 3] = _mm512_unpackhi_epi64(t[4 * k + 1], t[4 * k + 3]);
    }
    for (int j = 0; j < 4; ++j) {
        const __m512i a0b0a1b1 = _mm512_shuffle_i32x4(u[j], u[4 + j], 0x44);
        const __m512i a2b2a3b3 = _mm512_shuffle_i32x4(u[j], u[4 + j], 0xEE);
        const __m512i c0d0c1d1 = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0x44);
        const __m512i c2d2c3d3 = _mm512_shuffle_i32x4(u[8 + j], u[12 + j], 0xEE);
        r[j] = _mm512_shuffle_i32x4(a0b0a1b1, c0d0c1d1, 0x88);
        r[4 + j] = _mm512_shuffle_i32x4(a0b0a1b1, c0d0c1d1, 0xDD);
        r[8 + j] = _mm512_shuffle_i32x4(a2b2a3b3, c2d2c3d3, 0x88);
        r[12 + j] = _mm512_shuffle_i32x4(a2b2a3b3, c2d2c3d3, 0xDD);
    }
}

struct Avx512 {
    using V = __m512i;
    static constexpr std::size_t lanes = 16;
    static V add(V a, V b) { return _mm512_add_epi32(a, b); }
    static V xor_(V a, V b) { return _mm512_xor_si512(a, b); }
    static V set1(uint32_t x) { return _mm512_set1_epi32(int(x)); }
    static V load_words(const uint32_t* p) { return _mm512_loadu_si512(p); }
    static V rot16(V x) { return _mm512_ror_epi32(x, 16); }
    static V rot12(V x) { return _mm512_ror_epi32(x, 12); }
    static V rot8(V x) { return _mm512_ror_epi32(x, 8); }
    static V rot7(V x) { return _mm512_ror_epi32(x, 7); }
    static void load_message(const uint8_t* p, std::size_t stride, std::size_t ahead, V* m) {
        for (int l = 0; l < 16; ++l) {
            _mm_prefetch(reinterpret_cast<const char*>(p + l * stride + ahead), _MM_HINT_T0);
            m[l] = _mm512_loadu_si512(p + l * stride);
        }
        transpose(m);
    }
    static void store_cvs(const V* cv, uint8_t* out) {
        V t[16];
        for (int i = 0; i < 8; ++i) t[i] = cv[i];
        for (int i = 8; i < 16; ++i) t[i] = _mm512_setzero_si512();
        transpose(t);
        for (int l = 0; l < 16; ++l)
            _mm256_storeu_si256((__m256i*)(out + cv_size * l), _mm512_castsi512_si256(t[l]));
    }
};

}  // namespace

void hash_avx512(const Batch& batch) {
    hash_groups<Avx512>(batch, hash_avx2);
}

}  // namespace base::blake3_batch

#pragma GCC pop_options
#pragma GCC diagnostic pop
