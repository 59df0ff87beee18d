#include "frame_memory.hpp"

#include <malloc.h>

#include <limits>
#include <mutex>

#include "base/free_memory.hpp"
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
    base::give_back_free_memory();
}

}  // namespace canvas::exporting
