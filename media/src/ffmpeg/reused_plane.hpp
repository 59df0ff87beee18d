#pragma once
// The bytes of one plane of the frames a converter writes in full, taken back from its last
// frame once no one else holds that frame: in a walk that drops each frame before it asks for
// the next, a frame of the same size then costs neither a clearing pass nor fresh pages. The
// bytes of the last frame stay alive while no one holds them, until the next take.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace media::ffmpeg {

class ReusedPlane {
  public:
    // `size` bytes holding what the last frame left when it is back, else new ones. Used by one
    // thread; the frames it made may be dropped on any.
    std::shared_ptr<std::vector<std::uint8_t>> take(std::size_t size);

  private:
    std::shared_ptr<std::vector<std::uint8_t>> last_;
};

}  // namespace media::ffmpeg
