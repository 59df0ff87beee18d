#include "ffmpeg/reused_plane.hpp"

#include <atomic>

namespace media::ffmpeg {

std::shared_ptr<std::vector<std::uint8_t>> ReusedPlane::take(std::size_t size) {
    std::shared_ptr<std::vector<std::uint8_t>> bytes;
    for (auto& kept : kept_) {
        // the only holder left: no other thread can take a new hold of the bytes
        if (kept && kept.use_count() == 1) {
            // what the last holder did with the bytes happens before they are written again
            std::atomic_thread_fence(std::memory_order_acquire);
            bytes = std::move(kept);
            bytes->resize(size);
            break;
        }
    }
    if (!bytes) bytes = std::make_shared<std::vector<std::uint8_t>>(size);
    // the older one gives way, unless it was the one taken
    if (kept_[1]) kept_[0] = std::move(kept_[1]);
    kept_[1] = bytes;
    return bytes;
}

}  // namespace media::ffmpeg
