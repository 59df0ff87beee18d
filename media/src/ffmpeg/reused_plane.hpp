#pragma once
// The bytes of one plane of the frames a converter writes in full, taken back from one of its
// last two frames once no one else holds it: in a walk that drops each frame after it has the
// next (a reader keeps its current frame while it converts the next one), a frame of the same
// size then costs neither a clearing pass nor fresh pages. The bytes of the last two frames stay
// alive while no one holds them, until later takes.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace media::ffmpeg {

class ReusedPlane {
  public:
    // `size` bytes holding what an earlier frame left when one is back, else new ones. Used by
    // one thread; the frames it made may be dropped on any.
    std::shared_ptr<std::vector<std::uint8_t>> take(std::size_t size);

  private:
    struct Slot {
        std::vector<std::uint8_t> bytes;
        // Set while a frame holds the bytes; its last holder clears it with release order.
        std::atomic<bool> held{false};
    };
    std::array<std::shared_ptr<Slot>, 2> kept_;  // the newest last
};

}  // namespace media::ffmpeg
