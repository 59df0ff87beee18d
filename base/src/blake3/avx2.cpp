// The path of eight nodes at once in AVX2 registers.

#include <immintrin.h>

#include "batch.hpp"

#pragma GCC push_options
// Scheduled by GCC's Ice Lake model, which leaves the rounds fewer spills than the generic one:
// about 4 % faster on Zen 3 as well. Tuning picks no instructions beyond AVX2.
#pragma GCC target("avx2,tune=icelake-client")

#include "simd_rounds.hpp"

namespace base::blake3_batch {
namespace {

// Rows r[0] .. r[7] become the columns.
inline void transpose(__m256i* r) {
    __m256i t[8], u[8];
    for (int k = 0; k < 4; ++k) {
        t[2 * k] = _mm256_unpacklo_epi32(r[2 * k], r[2 * k + 1]);
        t[2 * k + 1] = _mm256_unpackhi_epi32(r[2 * k], r[2 * k + 1]);
    }
    for (int k = 0; k < 2; ++k) {
        u[4 * k] = _mm256_unpacklo_epi64(t[4 * k], t[4 * k + 2]);
        u[4 * k + 1] = _mm256_unpackhi_epi64(t[4 * k], t[4 * k + 2]);
        u[4 * k + 2] = _mm256_unpacklo_epi64(t[4 * k + 1], t[4 * k + 3]);
        u[4 * k + 3] = _mm256_unpackhi_epi64(t[4 * k + 1], t[4 * k + 3]);
    }
    for (int j = 0; j < 4; ++j) {
        r[j] = _mm256_permute2x128_si256(u[j], u[4 + j], 0x20);
        r[4 + j] = _mm256_permute2x128_si256(u[j], u[4 + j], 0x31);
    }
}

// The words of a vector as GCC's own vector type, whose plain operators GCC schedules better
// than the shift intrinsics.
typedef uint32_t Words8 __attribute__((vector_size(32)));

struct Avx2 {
    using V = __m256i;
    static constexpr std::size_t lanes = 8;
    static V add(V a, V b) { return V(Words8(a) + Words8(b)); }
    static V xor_(V a, V b) { return V(Words8(a) ^ Words8(b)); }
    static V set1(uint32_t x) { return _mm256_set1_epi32(int(x)); }
    static V load_words(const uint32_t* p) { return _mm256_loadu_si256((const __m256i*)p); }
    static V rot16(V x) {
        return _mm256_shuffle_epi8(
            x, _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0, 1, 6,
                                7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
    }
    static V rot12(V x) { return V(Words8(x) >> 12 | Words8(x) << 20); }
    static V rot8(V x) {
        return _mm256_shuffle_epi8(
            x, _mm256_setr_epi8(1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12, 1, 2, 3, 0, 5,
                                6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12));
    }
    static V rot7(V x) { return V(Words8(x) >> 7 | Words8(x) << 25); }
    static void load_message(const uint8_t* p, std::size_t stride, std::size_t ahead, V* m) {
        for (int h = 0; h < 2; ++h) {
            for (int l = 0; l < 8; ++l) {
                if (h == 0)
                    _mm_prefetch(reinterpret_cast<const char*>(p + l * stride + ahead),
                                 _MM_HINT_T0);
                m[8 * h + l] = _mm256_loadu_si256((const __m256i*)(p + l * stride + 32 * h));
            }
            transpose(m + 8 * h);
        }
    }
    static void store_cvs(const V* cv, uint8_t* out) {
        V t[8] = {cv[0], cv[1], cv[2], cv[3], cv[4], cv[5], cv[6], cv[7]};
        transpose(t);
        for (int l = 0; l < 8; ++l) _mm256_storeu_si256((__m256i*)(out + cv_size * l), t[l]);
    }
};

}  // namespace

void hash_avx2(const Batch& batch) {
    hash_groups<Avx2>(batch, hash_sse41);
}

}  // namespace base::blake3_batch

#pragma GCC pop_options
