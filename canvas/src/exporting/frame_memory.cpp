#include "frame_memory.hpp"

#include <malloc.h>

#include <limits>
#include <mutex>

#include "raster/picture_pool.hpp"

namespace canvas::exporting {

void keep_frame_pictures_in_heap() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
    });
}

void hand_back_frame_memory() {
    raster::PicturePool::process().release(std::numeric_limits<std::uint64_t>::max());
    malloc_trim(0);
}

}  // namespace canvas::exporting
