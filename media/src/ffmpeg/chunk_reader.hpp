#pragma once
// Small reads of a file's chunk headers through one window, so that many small chunks cost few
// reads, and the byte helpers the chunk walks share.

#include <algorithm>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/io_error.hpp"
#include "media/media_file.hpp"

namespace media::ffmpeg {

inline bool tag_is(std::span<const std::uint8_t> bytes, std::string_view tag) {
    return bytes.size() >= tag.size() && std::equal(tag.begin(), tag.end(), bytes.begin());
}

inline std::uint64_t read_number(std::span<const std::uint8_t> bytes, bool big_endian = false) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value = value << 8 | bytes[big_endian ? i : bytes.size() - 1 - i];
    return value;
}

class ChunkReader {
  public:
    explicit ChunkReader(const MediaFile& file) : file_(file) {}

    std::uint64_t file_size() const { return file_.size(); }

    // The `count` bytes at `at` (a few: at most the window's 64 KiB), none when the file ends
    // before them. The span lasts until the next call.
    std::expected<std::optional<std::span<const std::uint8_t>>, base::IoError> bytes(
        std::uint64_t at, std::size_t count) {
        if (at > file_.size() || file_.size() - at < count) return std::nullopt;
        if (at < start_ || at + count > start_ + window_.size()) {
            window_.resize(std::min<std::uint64_t>(65536, file_.size() - at));
            auto got = file_.read_at(at, window_);
            if (!got) return std::unexpected(got.error());
            window_.resize(*got);
            start_ = at;
            if (window_.size() < count) return std::nullopt;
        }
        return std::span<const std::uint8_t>(window_).subspan(std::size_t(at - start_), count);
    }

  private:
    const MediaFile& file_;
    std::vector<std::uint8_t> window_;
    std::uint64_t start_ = 0;
};

// The checks of media/ffmpeg/chunk_sizes.hpp through one reader.
std::expected<bool, base::IoError> leading_id3_tags_fit(ChunkReader& reader);
std::expected<bool, base::IoError> ape_tag_fits(ChunkReader& reader);
std::expected<bool, base::IoError> wave_chunks_fit(ChunkReader& reader);
std::expected<bool, base::IoError> aiff_chunks_fit(ChunkReader& reader);
std::expected<bool, base::IoError> avi_chunks_fit(ChunkReader& reader);

}  // namespace media::ffmpeg
