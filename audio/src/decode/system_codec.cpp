#include "decode/system_codec.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "decode/decode_output.hpp"
#include "decode/track_format.hpp"
#include "media/audio_reader.hpp"
#include "media/ffmpeg/input.hpp"

namespace audio {
namespace {

using base::AudioError;
using base::AudioErrorKind;
using base::MediaError;

AudioError failed(const char* step, const MediaError& error) {
    return AudioError::with_detail(
        AudioErrorKind::Unsupported,
        std::string("system codec could not ") + step + " (" + error.text() + ")");
}

struct SystemFormat {
    bool aac = false;
    std::uint32_t sample_rate = 0;
    std::uint64_t channels = 0;
};

// The first sound track's codec and format, with the stated length checked.
std::expected<SystemFormat, AudioError> read_format(const std::filesystem::path& path,
                                                    const AudioLimits& limits) {
    auto input = media::ffmpeg::Input::open(path);
    if (!input) return std::unexpected(failed("read the format", input.error()));
    const AVFormatContext* context = *input ? (*input)->context() : nullptr;
    for (unsigned i = 0; context != nullptr && i < context->nb_streams; ++i) {
        const AVStream& stream = *context->streams[i];
        if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        if (auto checked = check_stated_format(*context, stream, limits); !checked)
            return std::unexpected(checked.error());
        return SystemFormat{stream.codecpar->codec_id == AV_CODEC_ID_AAC,
                            std::uint32_t(std::max(stream.codecpar->sample_rate, 0)),
                            track_channels(*stream.codecpar).value_or(0)};
    }
    return std::unexpected(
        failed("read the format", MediaError::unsupported("the file has no sound track")));
}

}  // namespace

std::expected<DecodedAudio, AudioError> decode_with_system_codec(const std::filesystem::path& path,
                                                                 const AudioLimits& limits) {
    if (!base::is_valid_utf8(path.native()))
        return std::unexpected(AudioError::with_detail(AudioErrorKind::Invalid,
                                                       "path cannot be passed to the system"));
    auto reader = media::open_audio_reader(path, media::AudioReadOptions{});
    if (!reader) return std::unexpected(failed("open the file", reader.error()));
    const auto format = read_format(path, limits);
    if (!format) return std::unexpected(format.error());

    DecodeOutput out(limits);
    if (auto accepted = out.accept_block(format->sample_rate, format->channels, 0); !accepted)
        return std::unexpected(accepted.error());
    for (;;) {
        auto chunk = (*reader)->read();
        if (!chunk) return std::unexpected(failed("decode", chunk.error()));
        if (!*chunk) break;
        const media::SoundChunk& sound = **chunk;
        if (sound.channels == 0) continue;
        const std::uint64_t frames = sound.samples.size() / sound.channels;
        if (auto accepted = out.accept_block(sound.sample_rate, sound.channels, frames); !accepted)
            return std::unexpected(accepted.error());
        for (std::uint64_t c = 0; c < sound.channels; ++c) {
            const std::span<float> channel = out.extend(c, frames);
            for (std::uint64_t f = 0; f < frames; ++f)
                channel[f] = sound.samples[f * sound.channels + c];
        }
    }
    auto sound = std::move(out).finish();
    if (!sound) return std::unexpected(sound.error());
    DecodedAudio decoded;
    decoded.channels = sound->channels.size();
    decoded.frames = sound->frames();
    decoded.sample_rate = sound->sample_rate;
    decoded.sound = std::move(*sound);
    decoded.codec = format->aac ? "aac" : "system";
    return decoded;
}

}  // namespace audio
