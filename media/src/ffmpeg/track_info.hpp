#pragma once
// Track facts from FFmpeg's streams, in the terms of the probe.

#include "base/time.hpp"
#include "media/media_probe.hpp"

struct AVStream;
struct AVFormatContext;

namespace media::ffmpeg {

// Picture tracks: video streams that are not attached pictures (cover art).
bool is_picture_track(const AVStream* stream);
bool is_sound_track(const AVStream* stream);

// WebM keeps the alpha of VP8 and VP9 pictures beside them ("alpha_mode" 1), where only the
// libvpx decoders read it.
bool has_alpha_beside(const AVStream* stream);

VideoTrackInfo video_track_info(const AVStream* stream);
AudioTrackInfo audio_track_info(const AVStream* stream);

// The container's duration; 0/1 when unknown.
base::Time container_duration(const AVFormatContext* context);

}  // namespace media::ffmpeg
