#pragma once
// Reads the picture track of a movie: which decoded frame shows at a given time, cheaply for
// nearby, mostly increasing times (playback, scrubbing), seeking only for jumps.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "base/time.hpp"
#include "media/frame_rate.hpp"
#include "media/video_frame.hpp"

namespace media {

struct VideoReadOptions {
    // The track identifier; without it, the first enabled picture track, else the first one.
    std::optional<std::uint32_t> track;
    // Packed asks for B, G, R, A pixels (alpha premultiplied), BiPlanar420 for full-range
    // two-plane 4:2:0.
    PlaneLayout layout = PlaneLayout::Packed;
};

struct DecodedFrame {
    VideoFrame frame;
    base::Time start;     // presentation time, from the start of the media
    base::Time duration;  // the frame's own, or the default frame duration
    ColourInfo colour;    // full range exactly for two-plane frames; the stream's codes
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    // start <= t < start + max(duration, 1 microsecond)
    bool covers(base::Time t) const;
    // start + max(duration, one_frame, 1 microsecond) <= t: a read of t passes this frame by,
    // also at the stream's end.
    bool passed_by(base::Time t, base::Time one_frame) const;
    VideoFrame to_video_frame() const { return frame; }
};

struct VideoStreamInfo {
    base::Time duration;
    std::uint32_t width = 0;  // the track's size
    std::uint32_t height = 0;
    bool two_plane = false;
    // Unknown codes substituted: BT.601 and SMPTE C below 720 rows, else BT.709.
    YCbCrMatrix matrix = YCbCrMatrix::Bt709;
    ColourPrimaries primaries = ColourPrimaries::Bt709;
    TransferCurve transfer = TransferCurve::Bt709;
    std::optional<FrameRate> frame_rate;
    PlaneLayout layout = PlaneLayout::Packed;
};

// Restarts at a time and hands out the following frames; used by one thread at a time.
class VideoDecoder {
  public:
    virtual ~VideoDecoder() = default;
    virtual const VideoStreamInfo& info() const = 0;
    // The next frames handed out are those from the one showing just before t on.
    virtual std::expected<void, base::MediaError> seek(base::Time t) = 0;
    // The next frame; none at the end of the stream.
    virtual std::expected<std::optional<DecodedFrame>, base::MediaError> next_frame() = 0;
    // The same, but a frame `passed_by(wanted, frame_duration(info().frame_rate))` may come
    // without its picture (no planes): converting it would be wasted.
    virtual std::expected<std::optional<DecodedFrame>, base::MediaError> next_frame_toward(
        base::Time wanted) {
        (void)wanted;
        return next_frame();
    }
    // The read after the one under way asks for `then` or later (none: not known). Frames
    // shown after the one at the read's time that a read of `then` passes by may then come not
    // at all from next_frame_toward.
    virtual void expect_next_read(std::optional<base::Time> then) { (void)then; }
};

class VideoReader {
  public:
    explicit VideoReader(std::unique_ptr<VideoDecoder> decoder) : decoder_(std::move(decoder)) {}

    // The frame shown at t (negative t reads as 0), sharing its planes with the reader's current
    // frame; none after the last frame's end. Times up to 3 s ahead of the current frame read
    // forward, others seek. `then`, past t, promises that the next read asks for `then` or
    // later, so that the frames between which only it would pass by need not be decoded; a
    // next read that breaks the promise seeks.
    std::expected<std::optional<DecodedFrame>, base::MediaError> frame_at(
        base::Time t, std::optional<base::Time> then = std::nullopt);

    // Decodes now the frame that the next forward read takes from the decoder first and keeps
    // it, or the decoder's end or error, for that read: frame_at answers exactly as it would
    // have without. Nothing unless reading forward from a current frame, or when one is kept
    // already; a seek that succeeds drops what is kept.
    void read_ahead();
    // The frame kept by read_ahead; null when nothing, an end or an error is kept.
    const DecodedFrame* frame_read_ahead() const;

    const VideoStreamInfo& info() const { return decoder_->info(); }

  private:
    using Next = std::expected<std::optional<DecodedFrame>, base::MediaError>;
    // What was read ahead, else the decoder's next frame toward `wanted`.
    Next next_frame(base::Time wanted);

    std::optional<DecodedFrame> current_;
    std::optional<Next> ahead_;
    std::unique_ptr<VideoDecoder> decoder_;
    std::optional<base::Time> promised_;  // the last read's `then`
    bool reading_forward_ = false;
};

// Unsupported "the file has no picture the system can read" without a picture track (or the
// asked one); the track's size must pass MediaLimits::check_frame_size.
std::expected<VideoReader, base::MediaError> open_video_reader(const std::filesystem::path& path,
                                                               const VideoReadOptions& options,
                                                               const base::MediaLimits& limits);

}  // namespace media
