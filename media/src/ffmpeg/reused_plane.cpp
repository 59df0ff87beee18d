#include "ffmpeg/reused_plane.hpp"

#include <atomic>

namespace media::ffmpeg {

std::shared_ptr<std::vector<std::uint8_t>> ReusedPlane::take(std::size_t size) {
    // the only holder left: no other thread can take a new hold of the bytes
    if (last_ && last_.use_count() == 1) {
        // what the last holder did with the bytes happens before they are written again
        std::atomic_thread_fence(std::memory_order_acquire);
        last_->resize(size);
    } else {
        last_ = std::make_shared<std::vector<std::uint8_t>>(size);
    }
    return last_;
}

}  // namespace media::ffmpeg
