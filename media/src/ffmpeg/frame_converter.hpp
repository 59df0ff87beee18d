#pragma once
// Decoded FFmpeg frames into our video frames: packed BGRA with premultiplied alpha, or
// two-plane 4:2:0 at full range. The scaler cuts each frame into slices that threads of its own
// convert side by side, which gives the same bytes as one slice. A frame's planes are written
// into those of one of the converter's last two frames when no one holds it any more.

#include <expected>
#include <memory>

#include "base/media_error.hpp"
#include "ffmpeg/reused_plane.hpp"
#include "media/colour_info.hpp"
#include "media/video_frame.hpp"

struct AVFrame;
struct SwsContext;

namespace media::ffmpeg {

class FrameConverter {
  public:
    // `threads` is the scaler's thread count; 0 is one per processor core.
    explicit FrameConverter(int threads = 0) : threads_(threads) {}
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;
    ~FrameConverter();

    // `matrix` stands in for a frame whose colour matrix is unspecified. Unsupported
    // "pixel format {name}" for formats the scaler cannot read.
    std::expected<VideoFrame, base::MediaError> convert(const AVFrame& frame, PlaneLayout layout,
                                                        YCbCrMatrix matrix);

  private:
    struct Key {
        int width = 0, height = 0, format = -1, full_range = 0, space = 0;
        PlaneLayout layout = PlaneLayout::Packed;
        friend bool operator==(const Key&, const Key&) = default;
    };

    int threads_;
    SwsContext* context_ = nullptr;
    Key key_;
    ReusedPlane packed_, luma_, chroma_;
};

}  // namespace media::ffmpeg
