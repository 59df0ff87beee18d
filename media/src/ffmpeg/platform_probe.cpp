#include "ffmpeg/platform_probe.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include "ffmpeg/input.hpp"
#include "ffmpeg/track_info.hpp"

namespace media::ffmpeg {

std::expected<MediaProbe, base::MediaError> platform_probe(const std::filesystem::path& path,
                                                           const base::MediaLimits& limits) {
    auto input = Input::open(path);
    if (!input) return std::unexpected(input.error());
    const auto unreadable = base::MediaError::unsupported("the system cannot read this file");
    if (*input == nullptr) return std::unexpected(unreadable);
    const AVFormatContext* context = (*input)->context();

    MediaProbe probe;
    probe.path = path.native();
    probe.reader = "FFmpeg";
    probe.duration = container_duration(context);
    std::uint64_t tracks = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        tracks += is_picture_track(context->streams[i]) || is_sound_track(context->streams[i]);
    if (tracks == 0) return std::unexpected(unreadable);
    if (tracks > limits.max_streams)
        return std::unexpected(base::MediaError::limit("too many streams"));
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (is_picture_track(stream)) probe.video_tracks.push_back(video_track_info(stream));
        if (is_sound_track(stream)) probe.audio_tracks.push_back(audio_track_info(stream));
    }
    return probe;
}

}  // namespace media::ffmpeg
