#include "decode/track_format.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include <limits>

namespace audio {

using base::AudioError;
using base::AudioErrorKind;

std::optional<std::uint64_t> track_channels(const AVCodecParameters& parameters) {
    const AVChannelLayout& layout = parameters.ch_layout;
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC && layout.nb_channels == 0) return std::nullopt;
    return std::uint64_t(std::max(layout.nb_channels, 0));
}

std::optional<std::uint64_t> stated_frames(const AVFormatContext& input, const AVStream& stream) {
    const int rate = stream.codecpar->sample_rate;
    if (input.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE ||
        stream.duration == AV_NOPTS_VALUE || stream.duration < 0 || rate <= 0 ||
        stream.time_base.num <= 0 || stream.time_base.den <= 0)
        return std::nullopt;
    const unsigned __int128 frames = (unsigned __int128)(stream.duration) *
                                     unsigned(stream.time_base.num) * unsigned(rate) /
                                     unsigned(stream.time_base.den);
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return frames > most ? most : std::uint64_t(frames);
}

std::expected<void, AudioError> check_stated_format(const AVFormatContext& input,
                                                    const AVStream& stream,
                                                    const AudioLimits& limits) {
    const auto channels = track_channels(*stream.codecpar);
    const int rate = stream.codecpar->sample_rate;
    if (!channels || rate <= 0) return {};
    if (auto checked = check_audio_format(limits, std::uint32_t(rate), *channels); !checked)
        return checked;
    const auto frames = stated_frames(input, stream);
    if (!frames) return {};
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t samples = *frames > most / *channels ? most : *frames * *channels;
    if (samples > limits.max_samples)
        return std::unexpected(
            AudioError::with_detail(AudioErrorKind::Limit, "too much audio to hold in memory"));
    return {};
}

}  // namespace audio
