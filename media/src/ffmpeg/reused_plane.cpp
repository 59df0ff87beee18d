#include "ffmpeg/reused_plane.hpp"

namespace media::ffmpeg {

std::shared_ptr<std::vector<std::uint8_t>> ReusedPlane::take(std::size_t size) {
    std::shared_ptr<Slot> slot;
    for (auto& kept : kept_) {
        // acquire: what the last holder did with the bytes happens before they are written again
        if (kept && !kept->held.load(std::memory_order_acquire)) {
            slot = std::move(kept);
            break;
        }
    }
    if (!slot) slot = std::make_shared<Slot>();
    slot->bytes.resize(size);
    slot->held.store(true, std::memory_order_relaxed);
    // the older one gives way, unless it was the one taken
    if (kept_[1]) kept_[0] = std::move(kept_[1]);
    kept_[1] = slot;
    // The frame's hold keeps the slot alive, also past the converter, and hands it back when
    // its last holder lets go, on whichever thread that is.
    std::vector<std::uint8_t>* bytes = &slot->bytes;
    return {bytes, [slot = std::move(slot)](std::vector<std::uint8_t>*) mutable {
                slot->held.store(false, std::memory_order_release);
                slot.reset();
            }};
}

}  // namespace media::ffmpeg
