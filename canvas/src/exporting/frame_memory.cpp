/*
 * Releases the pool's blocks before asking for the free memory to be given back.
 */
#include "frame_memory.hpp"

#include <limits>

#include "base/free_memory.hpp"
#include "raster/picture_pool.hpp"

namespace canvas::exporting {

void hand_back_frame_memory() {
    raster::PicturePool::process().release(std::numeric_limits<std::uint64_t>::max());
    base::give_back_free_memory();
}

}  // namespace canvas::exporting
