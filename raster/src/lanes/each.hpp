#pragma once
// A loop written out at compile time.

#include <cstddef>
#include <utility>

namespace raster::lanes {

// f(std::integral_constant<i>) for i = 0 .. N - 1, each call written out, so that arrays indexed
// by i stay in registers: GCC keeps a local array in registers only where every index is a
// constant before its loops are unrolled.
template <std::size_t N, class F>
[[gnu::always_inline]] inline void each(F&& f) {
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        (f(std::integral_constant<std::size_t, i>{}), ...);
    }(std::make_index_sequence<N>{});
}

}  // namespace raster::lanes
