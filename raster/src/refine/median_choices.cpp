#include "refine/median_choices.hpp"

#include <immintrin.h>

#include <cstring>

// The vectors below stay inside each target's flattened function; none crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace raster::refine {
namespace {

// The lanes of a width and their counting step: count += 1 where a < b (or a <= b), a NaN on
// either side counting nothing.
template <class F>
struct Counting {
    using V = F;
    using Mask = decltype(V{} < V{});
    [[gnu::always_inline]] static void add_if_less(Mask& count, const V& a, const V& b) {
        count -= a < b;
    }
    [[gnu::always_inline]] static void add_if_not_more(Mask& count, const V& a, const V& b) {
        count -= a <= b;
    }
};

using Four = Counting<float __attribute__((vector_size(16)))>;
using Eight = Counting<float __attribute__((vector_size(32)))>;

// AVX-512 compares into mask registers: one masked addition a step.
struct Sixteen {
    using V = float __attribute__((vector_size(64)));
    using Mask = decltype(V{} < V{});
    [[gnu::target("avx512f")]] static void add_if_less(Mask& count, const V& a, const V& b) {
        const auto c = reinterpret_cast<__m512i>(count);
        count = reinterpret_cast<Mask>(_mm512_mask_add_epi32(
            c, _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ), c, _mm512_set1_epi32(1)));
    }
    [[gnu::target("avx512f")]] static void add_if_not_more(Mask& count, const V& a, const V& b) {
        const auto c = reinterpret_cast<__m512i>(count);
        count = reinterpret_cast<Mask>(_mm512_mask_add_epi32(
            c, _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ), c, _mm512_set1_epi32(1)));
    }
};

// The choices of the pixels x .. x + lanes - 1. For i < j the entry i counts toward j's position
// when key_i <= key_j, for i > j when key_i < key_j.
template <class L, std::size_t S>
[[gnu::always_inline]] inline void choices_at(const float* const* rows, std::size_t x,
                                              std::int32_t* choice) {
    using V = typename L::V;
    using Mask = typename L::Mask;
    constexpr std::size_t n = S * S;
    V key[n];
#pragma GCC unroll 5
    for (std::size_t dy = 0; dy < S; ++dy)
#pragma GCC unroll 5
        for (std::size_t dx = 0; dx < S; ++dx)
            std::memcpy(&key[dy * S + dx], rows[dy] + x + dx, sizeof(V));
    // the first j at the middle position; n where there is none yet
    Mask chosen = Mask{} + static_cast<int>(n);
#pragma GCC unroll 25
    for (std::size_t j = 0; j < n; ++j) {
        Mask position{};
#pragma GCC unroll 25
        for (std::size_t i = 0; i < j; ++i) L::add_if_not_more(position, key[i], key[j]);
#pragma GCC unroll 25
        for (std::size_t i = j + 1; i < n; ++i) L::add_if_less(position, key[i], key[j]);
        const Mask candidate =
            position == static_cast<int>(n / 2) ? static_cast<int>(j) : static_cast<int>(n);
        chosen = candidate < chosen ? candidate : chosen;
    }
    chosen = chosen == static_cast<int>(n) ? -1 : chosen;
    std::memcpy(choice + x, &chosen, sizeof chosen);
}

template <class L>
[[gnu::always_inline]] inline void row_choices(const float* const* rows, std::size_t side,
                                               std::size_t count, std::int32_t* choice) {
    constexpr std::size_t lanes = sizeof(typename L::V) / sizeof(float);
    for (std::size_t x = 0; x < count; x += lanes) {
        if (side == 3)
            choices_at<L, 3>(rows, x, choice);
        else
            choices_at<L, 5>(rows, x, choice);
    }
}

__attribute__((target("avx512f"), flatten)) void choices_avx512(const float* const* rows,
                                                                std::size_t side, std::size_t count,
                                                                std::int32_t* choice) {
    row_choices<Sixteen>(rows, side, count, choice);
}

__attribute__((target("avx2"), flatten)) void choices_avx2(const float* const* rows,
                                                           std::size_t side, std::size_t count,
                                                           std::int32_t* choice) {
    row_choices<Eight>(rows, side, count, choice);
}

__attribute__((flatten)) void choices_plain(const float* const* rows, std::size_t side,
                                            std::size_t count, std::int32_t* choice) {
    row_choices<Four>(rows, side, count, choice);
}

}  // namespace

void median_choices(const float* const* rows, std::size_t side, std::size_t count,
                    std::int32_t* choice, LaneSet lanes) {
    switch (lanes) {
        case LaneSet::avx512:
            return choices_avx512(rows, side, count, choice);
        case LaneSet::avx2:
            return choices_avx2(rows, side, count, choice);
        case LaneSet::plain:
            return choices_plain(rows, side, count, choice);
    }
}

}  // namespace raster::refine
