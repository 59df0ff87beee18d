// The path of four nodes at once in SSE4.1 registers.

#include <immintrin.h>

#include "batch.hpp"

#pragma GCC push_options
#pragma GCC target("sse4.1")

#include "simd_rounds.hpp"

namespace base::blake3_batch {
namespace {

// Rows a .. d become the columns.
inline void transpose(__m128i& a, __m128i& b, __m128i& c, __m128i& d) {
    const __m128i ab_low = _mm_unpacklo_epi32(a, b), ab_high = _mm_unpackhi_epi32(a, b);
    const __m128i cd_low = _mm_unpacklo_epi32(c, d), cd_high = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(ab_low, cd_low);
    b = _mm_unpackhi_epi64(ab_low, cd_low);
    c = _mm_unpacklo_epi64(ab_high, cd_high);
    d = _mm_unpackhi_epi64(ab_high, cd_high);
}

// The words of a vector as GCC's own vector type, whose plain operators GCC schedules better
// than the shift intrinsics. Every rotation is two shifts: byte shuffles would hold their masks in
// two of the sixteen registers, and measured slower.
typedef uint32_t Words4 __attribute__((vector_size(16)));

struct Sse41 {
    using V = __m128i;
    static constexpr std::size_t lanes = 4;
    static V add(V a, V b) { return V(Words4(a) + Words4(b)); }
    static V xor_(V a, V b) { return V(Words4(a) ^ Words4(b)); }
    static V set1(uint32_t x) { return _mm_set1_epi32(int(x)); }
    static V load_words(const uint32_t* p) { return _mm_loadu_si128((const __m128i*)p); }
    static V rot16(V x) { return V(Words4(x) >> 16 | Words4(x) << 16); }
    static V rot12(V x) { return V(Words4(x) >> 12 | Words4(x) << 20); }
    static V rot8(V x) { return V(Words4(x) >> 8 | Words4(x) << 24); }
    static V rot7(V x) { return V(Words4(x) >> 7 | Words4(x) << 25); }
    // Word w of the block at p + l * stride to lane l of m[w].
    static void load_message(const uint8_t* p, std::size_t stride, std::size_t ahead, V* m) {
        for (int q = 0; q < 4; ++q) {
            for (int l = 0; l < 4; ++l) {
                if (q == 0)
                    _mm_prefetch(reinterpret_cast<const char*>(p + l * stride + ahead),
                                 _MM_HINT_T0);
                m[4 * q + l] = _mm_loadu_si128((const __m128i*)(p + l * stride + 16 * q));
            }
            transpose(m[4 * q], m[4 * q + 1], m[4 * q + 2], m[4 * q + 3]);
        }
    }
    static void store_cvs(const V* cv, uint8_t* out) {
        V t[8] = {cv[0], cv[1], cv[2], cv[3], cv[4], cv[5], cv[6], cv[7]};
        transpose(t[0], t[1], t[2], t[3]);
        transpose(t[4], t[5], t[6], t[7]);
        for (int l = 0; l < 4; ++l) {
            _mm_storeu_si128((__m128i*)(out + cv_size * l), t[l]);
            _mm_storeu_si128((__m128i*)(out + cv_size * l + 16), t[4 + l]);
        }
    }
};

}  // namespace

void hash_sse41(const Batch& batch) {
    hash_groups<Sse41>(batch, hash_portable);
}

}  // namespace base::blake3_batch

#pragma GCC pop_options
