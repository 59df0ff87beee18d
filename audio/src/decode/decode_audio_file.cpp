#include "audio/decode/decode_audio_file.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "base/utf8.hpp"
#include "decode/decoder_error.hpp"
#include "decode/file_facts.hpp"
#include "decode/header_check.hpp"
#include "decode/packet_decoder.hpp"
#include "decode/system_codec.hpp"
#include "decode/track_format.hpp"
#include "media/ffmpeg/chunk_sizes.hpp"
#include "media/ffmpeg/input.hpp"
#include "media/media_file.hpp"

namespace audio {
namespace {

using base::AudioError;
using base::AudioErrorKind;

constexpr std::int64_t raw_read_bytes = std::int64_t{1} << 20;

AudioError unsupported(const char* text) {
    return AudioError::with_detail(AudioErrorKind::Unsupported, text);
}

// The text after the last dot of the last component, lower-cased; empty when it is not UTF-8.
std::string lower_extension(const std::filesystem::path& path) {
    const std::string extension = path.filename().extension().native();
    if (extension.empty() || !base::is_valid_utf8(extension)) return {};
    std::string lower = extension.substr(1);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

std::expected<void, AudioError> check_head(const media::MediaFile& file,
                                           const AudioLimits& limits) {
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(file.size(), header_check_bytes));
    auto got = file.read_at(0, head);
    if (!got) return std::unexpected(AudioError::io(got.error()));
    head.resize(*got);
    if (auto checked = check_file_header(head, limits); !checked) return checked;
    const auto fits = media::ffmpeg::chunks_fit(file);
    if (!fits) return std::unexpected(AudioError::io(fits.error()));
    if (!*fits)
        return std::unexpected(AudioError::with_detail(AudioErrorKind::Damaged,
                                                       std::string(media::ffmpeg::chunk_past_end)));
    return {};
}

std::optional<std::uint32_t> declared_bits(const AVCodecParameters& parameters) {
    if (parameters.bits_per_raw_sample > 0) return std::uint32_t(parameters.bits_per_raw_sample);
    if (parameters.bits_per_coded_sample > 0)
        return std::uint32_t(parameters.bits_per_coded_sample);
    return std::nullopt;
}

std::expected<std::unique_ptr<PacketDecoder>, AudioError> open_decoder(const AVStream& stream) {
    if (stream.codecpar->codec_id != AV_CODEC_ID_OPUS) return open_library_decoder(stream);
    const auto channels = track_channels(*stream.codecpar);
    if (!channels)
        return std::unexpected(
            AudioError::with_detail(AudioErrorKind::Damaged, "Opus track without channels"));
    if (*channels != 1 && *channels != 2)
        return std::unexpected(unsupported("Opus files with more than two channels"));
    return open_opus_decoder(int(*channels),
                             std::uint64_t(std::max(stream.codecpar->initial_padding, 0)));
}

// The frames a channel is expected to hold: the stated length, believed no further than 256
// samples a byte of the file (beyond what the most compressing codecs reach on real sound), so
// that a header claiming hours in a small file does not make room for them.
std::uint64_t expected_frames(const AVFormatContext& input, const AVStream& stream,
                              std::uint64_t file_bytes) {
    const auto frames = stated_frames(input, stream);
    const auto channels = track_channels(*stream.codecpar);
    if (!frames || !channels || *channels == 0) return 0;
    constexpr std::uint64_t samples_per_byte = 256;
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max() / samples_per_byte;
    return std::min(*frames, std::min(file_bytes, most) * samples_per_byte / *channels);
}

// FFmpeg and libopus, from opening the file to the finished sound.
std::expected<DecodedAudio, AudioError> decode_with_library(const std::filesystem::path& path,
                                                            const AudioLimits& limits) {
    auto file = media::MediaFile::open(path);
    if (!file) return std::unexpected(AudioError::io(file.error()));
    if (auto checked = check_head(*file, limits); !checked) return std::unexpected(checked.error());
    const std::uint64_t file_bytes = file->size();
    auto input = media::ffmpeg::Input::open(std::move(*file), path);
    if (!input) return std::unexpected(map_decoder_error(input.error()));
    AVFormatContext& context = *(*input)->context();
    // Raw streams (FLAC) are read in large pieces, which FFmpeg's parser splits into frames,
    // instead of a packet made and freed for every kilobyte; other demuxers have no such option.
    av_opt_set_int(&context, "raw_packet_size", raw_read_bytes, AV_OPT_SEARCH_CHILDREN);

    const int index = av_find_best_stream(&context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return std::unexpected(unsupported("no audio track"));
    const AVStream& stream = *context.streams[index];
    if (stream.codecpar == nullptr || stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return std::unexpected(unsupported("audio track without codec parameters"));
    if (auto checked = check_stated_format(context, stream, limits); !checked)
        return std::unexpected(checked.error());

    auto decoder = open_decoder(stream);
    if (!decoder) return std::unexpected(decoder.error());
    DecodeOutput out(limits);
    out.expect_frames(expected_frames(context, stream, file_bytes));
    // FFmpeg parses FLAC's raw stream into frames as it reads, about as much work as the
    // decoding thread's; other files' packets come with little reading to overlap.
    const bool read_ahead = stream.codecpar->codec_id == AV_CODEC_ID_FLAC;
    if (auto looped = run_packet_loop(context, index, **decoder, out, limits, read_ahead); !looped)
        return std::unexpected(looped.error());
    auto sound = std::move(out).finish();
    if (!sound) return std::unexpected(sound.error());

    DecodedAudio decoded;
    decoded.channels = sound->channels.size();
    decoded.frames = sound->frames();
    decoded.sample_rate = sound->sample_rate;
    decoded.sound = std::move(*sound);
    decoded.codec = avcodec_get_name(stream.codecpar->codec_id);
    decoded.bits_per_sample = declared_bits(*stream.codecpar);
    decoded.tags = read_audio_tags(context);
    decoded.chapters = read_audio_chapters(context);
    return decoded;
}

}  // namespace

bool is_system_codec_extension(std::string_view extension) {
    constexpr std::array<std::string_view, 8> system = {"m4a", "m4b", "aac", "mp4",
                                                        "m4v", "mov", "3gp", "caf"};
    return std::find(system.begin(), system.end(), extension) != system.end();
}

std::expected<DecodedAudio, AudioError> decode_audio_file(const std::filesystem::path& path,
                                                          const AudioLimits& limits) {
    auto decoded = decode_with_library(path, limits);
    if (!decoded && decoded.error().kind() == AudioErrorKind::Unsupported &&
        is_system_codec_extension(lower_extension(path)))
        return decode_with_system_codec(path, limits);
    return decoded;
}

}  // namespace audio
