/*
 * Sets the flag has_avx512() checks besides the processor's own support.
 */
#include "raster/lane_cap.hpp"

#include "lanes/avx512.hpp"

namespace raster {

void allow_avx512_lanes(bool allowed) {
    lanes::avx512_allowed.store(allowed, std::memory_order_relaxed);
}

}  // namespace raster
