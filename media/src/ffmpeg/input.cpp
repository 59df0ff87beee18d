#include "media/ffmpeg/input.hpp"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/error.h>
}

#include <cstdio>
#include <string>

#include "base/utf8.hpp"
#include "media/ffmpeg/chunk_sizes.hpp"
#include "media/ffmpeg_log.hpp"

namespace media::ffmpeg {
namespace {

// Demuxers of the containers the program imports: MP4, QuickTime, 3GP and M4A; AVI; Matroska
// and WebM; MPEG transport and program streams; MXF; WAV, AIFF, MP3, AAC, FLAC, CAF and Ogg.
constexpr const char* allowed_formats =
    "mov,mp4,m4a,3gp,3g2,mj2,avi,matroska,webm,mpegts,mpeg,mxf,wav,aiff,mp3,aac,flac,caf,ogg";

constexpr int io_buffer_size = 65536;

// FFmpeg's FLAC demuxer hands its parser the stream in pieces of 1,024 bytes unless told, and in
// pieces that small the parser finds no frame of a few hundred kilobytes. A piece here holds the
// largest legal frame: 65,535 samples of eight channels at 32 bits, the side channel's extra bit
// included, plus the frame's header and every subframe's. Demuxers without the option ignore it.
constexpr int largest_flac_frame = 16 + 8 * 5 + (65535 * (7 * 32 + 33) + 7) / 8 + 2;

// The allowed demuxer that FFmpeg's probe picks for the file's first bytes: the probe's error
// code when no demuxer claims them, AVERROR_DEMUXER_NOT_FOUND for one outside the list. Asked
// before opening, so that a file of another format (a still picture, a playlist) is refused here
// rather than by FFmpeg, which logs that refusal as an error.
std::expected<const AVInputFormat*, int> allowed_format(AVIOContext* io, const std::string& url) {
    const AVInputFormat* format = nullptr;
    if (const int probed = av_probe_input_buffer2(io, &format, url.c_str(), nullptr, 0, 0);
        probed < 0)
        return std::unexpected(probed);
    if (av_match_list(format->name, allowed_formats, ',') <= 0)
        return std::unexpected(AVERROR_DEMUXER_NOT_FOUND);
    return format;
}

}  // namespace

std::string error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::expected<std::unique_ptr<Input>, base::MediaError> Input::open(
    const std::filesystem::path& path) {
    if (!base::is_valid_utf8(path.native()))
        return std::unexpected(base::MediaError::invalid("the file path is not valid Unicode"));
    auto file = MediaFile::open(path);
    if (!file) return std::unexpected(base::MediaError::io(file.error()));
    const auto fits = chunks_fit(*file);
    if (!fits) return std::unexpected(base::MediaError::io(fits.error()));
    if (!*fits) return std::unexpected(base::MediaError::damaged(std::string(chunk_past_end)));
    auto input = open(std::move(*file), path);
    if (!input) return std::unique_ptr<Input>();
    return std::move(*input);
}

std::expected<std::unique_ptr<Input>, int> Input::open(MediaFile file,
                                                       const std::filesystem::path& path) {
    route_ffmpeg_log();
    std::unique_ptr<Input> input(new Input(std::move(file)));
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(io_buffer_size));
    input->io_ = avio_alloc_context(buffer, io_buffer_size, 0, input.get(), &Input::read_packet,
                                    nullptr, &Input::seek);
    if (input->io_ == nullptr) {
        av_free(buffer);
        return std::unexpected(AVERROR(ENOMEM));
    }
    const std::string url = "file:" + path.native();
    const auto format = allowed_format(input->io_, url);
    if (!format) return std::unexpected(format.error());
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) return std::unexpected(AVERROR(ENOMEM));
    context->pb = input->io_;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", allowed_formats, 0);
    av_dict_set(&options, "enable_drefs", "0", 0);
    av_dict_set_int(&options, "raw_packet_size", largest_flac_frame, 0);
    const int opened = avformat_open_input(&context, url.c_str(), *format, &options);
    av_dict_free(&options);
    if (opened < 0) return std::unexpected(opened);  // the context is freed on failure
    input->context_ = context;
    // A failure here leaves some stream facts unknown; the streams can still be read.
    avformat_find_stream_info(context, nullptr);
    return input;
}

Input::~Input() {
    if (context_ != nullptr) avformat_close_input(&context_);
    if (io_ != nullptr) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int Input::read_packet(void* opaque, std::uint8_t* buf, int size) {
    auto* self = static_cast<Input*>(opaque);
    auto got = self->file_.read_at(self->position_, std::span(buf, static_cast<std::size_t>(size)));
    if (!got) return AVERROR(got.error().kind());
    if (*got == 0) return AVERROR_EOF;
    self->position_ += *got;
    return static_cast<int>(*got);
}

std::int64_t Input::seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<Input*>(opaque);
    const auto size = static_cast<std::int64_t>(self->file_.size());
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = static_cast<std::int64_t>(self->position_) + offset;
            break;
        case SEEK_END:
            target = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (target < 0) return AVERROR(EINVAL);
    self->position_ = static_cast<std::uint64_t>(target);
    return target;
}

}  // namespace media::ffmpeg
