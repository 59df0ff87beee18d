/*
 * Finds the frame to show at a given time, keeping the last one and decoding onwards from it for
 * times less than three seconds past its start; other uncovered times seek. A result read ahead,
 * be it a frame, an error or the end, is used up before the decoder is asked again, and a seek
 * discards it.
 */
#include "media/video_reader.hpp"

#include <algorithm>

#include "ffmpeg/video_decoder.hpp"

namespace media {
using base::Time;

bool DecodedFrame::covers(Time t) const {
    return !(t < start) && t < start + std::max(duration, Time{1, 1000000});
}

// A frame counts as lasting at least one nominal frame here, so one with a short or zero duration
// is not dropped too early.
bool DecodedFrame::passed_by(Time t, Time one_frame) const {
    return !(t < start + std::max({duration, one_frame, Time{1, 1000000}}));
}

std::expected<std::optional<DecodedFrame>, base::MediaError> VideoReader::frame_at(
    Time t, std::optional<Time> then) {
    if (t < Time{}) t = Time{};
    if (then && !(t < *then)) then.reset();
    bool seek = true;
    if (current_) {
        if (current_->covers(t)) return current_;
        // With a current frame at 10 s, 12 s is reached by decoding on, while 13 s and 9 s seek.
        seek = !(reading_forward_ && !(t < current_->start) && t - current_->start < Time{3, 1});
    }
    // frames up to the promised time may have been left undecoded
    if (promised_ && t < *promised_) seek = true;
    promised_ = then;
    decoder_->expect_next_read(then);
    if (seek) {
        if (auto sought = decoder_->seek(t); !sought) return std::unexpected(sought.error());
        ahead_.reset();
        current_.reset();
        reading_forward_ = true;
    }
    const Time one_frame = frame_duration(info().frame_rate);
    for (;;) {
        auto next = next_frame(t);
        if (!next) return std::unexpected(next.error());
        if (!*next) {
            // At the end the last frame stays up for its duration or one nominal frame, and the
            // next uncovered time has to seek.
            reading_forward_ = false;
            if (!current_) return std::nullopt;
            const Time end =
                current_->start + std::max(current_->duration, frame_duration(info().frame_rate));
            if (t < end) return current_;
            return std::nullopt;
        }
        if ((*next)->passed_by(t, one_frame)) {
            current_.reset();  // neither shown at t nor, at the stream's end, in its place
            continue;
        }
        current_ = std::move(**next);
        // A frame starting after t is returned too, which fills a gap in the stream with the frame
        // that follows it.
        if (current_->covers(t) || t < current_->start) return current_;
    }
}

void VideoReader::read_ahead() {
    if (ahead_ || !current_ || !reading_forward_) return;
    ahead_ = decoder_->next_frame();
}

const DecodedFrame* VideoReader::frame_read_ahead() const {
    if (!ahead_ || !*ahead_ || !**ahead_) return nullptr;
    return &***ahead_;
}

VideoReader::Next VideoReader::next_frame(Time wanted) {
    if (!ahead_) return decoder_->next_frame_toward(wanted);
    Next next = std::move(*ahead_);
    ahead_.reset();
    return next;
}

std::expected<VideoReader, base::MediaError> open_video_reader(const std::filesystem::path& path,
                                                               const VideoReadOptions& options,
                                                               const base::MediaLimits& limits) {
    auto decoder = ffmpeg::open_video_decoder(path, options, limits);
    if (!decoder) return std::unexpected(decoder.error());
    return VideoReader(std::move(*decoder));
}

}  // namespace media
