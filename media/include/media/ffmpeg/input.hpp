#pragma once
// An FFmpeg demuxer over a media file that we opened and checked ourselves: only a local regular
// file, read through our own descriptor and a 65,536-byte buffer; no protocol but "file", only
// the container formats the program imports (no image sequences, playlists or concatenation),
// no external data references. The sound decoder of the audio library opens files this way too.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "base/media_error.hpp"
#include "media/media_file.hpp"

struct AVFormatContext;
struct AVIOContext;

namespace media::ffmpeg {

class Input {
  public:
    // The opened demuxer with its stream facts gathered, or null when no allowed demuxer reads
    // the file. Fails with Invalid "the file path is not valid Unicode", with Io, and with
    // Damaged chunk_past_end for a WAV or AVI file that chunks_fit refuses.
    static std::expected<std::unique_ptr<Input>, base::MediaError> open(
        const std::filesystem::path& path);

    // The same over a file the caller opened and checked with chunks_fit (and may have
    // read); `path` names it to FFmpeg, whose probe takes the extension as a hint. A refusal is
    // FFmpeg's error code: AVERROR_DEMUXER_NOT_FOUND for a format outside the allowed
    // containers, else the probe's.
    static std::expected<std::unique_ptr<Input>, int> open(MediaFile file,
                                                           const std::filesystem::path& path);

    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    AVFormatContext* context() const { return context_; }

  private:
    explicit Input(MediaFile file) : file_(std::move(file)) {}

    static int read_packet(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    MediaFile file_;
    std::uint64_t position_ = 0;
    AVIOContext* io_ = nullptr;
    AVFormatContext* context_ = nullptr;
};

// FFmpeg's text for an error code.
std::string error_text(int code);

}  // namespace media::ffmpeg
