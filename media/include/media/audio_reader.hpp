#pragma once
// Reads the sound track of a media file as interleaved 32-bit float chunks, in file order, at
// the source's rate or at a rate the caller asks for.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "base/media_error.hpp"
#include "base/time.hpp"

namespace media {

struct AudioReadOptions {
    std::optional<base::TimeRange> range{};      // none: the whole track
    std::optional<std::uint32_t> sample_rate{};  // none: the source's
    std::optional<std::uint32_t> track{};        // none: the first sound track
};

struct SoundChunk {
    std::vector<float> samples;  // interleaved, whole frames
    // Counted at `sample_rate` from time 0 of the file, not from the range start.
    std::uint64_t first_frame = 0;
    std::uint64_t channels = 0;
    std::uint32_t sample_rate = 0;
};

// Reads forward only; open a new reader for another range. Used by one thread at a time.
class AudioReader {
  public:
    virtual ~AudioReader() = default;
    // The next chunk; none at the end of the sound (or of the range).
    virtual std::expected<std::optional<SoundChunk>, base::MediaError> read() = 0;
};

// Unsupported "the file has no sound the system can read" without a sound track (or the one
// asked for), Limit "{n} audio channels" outside 1 ... 32 channels, Damaged "the sound has an
// impossible sample rate" outside 1000 ... 768000 Hz. The chunks start exactly at the range
// start and end at its end.
std::expected<std::unique_ptr<AudioReader>, base::MediaError> open_audio_reader(
    const std::filesystem::path& path, const AudioReadOptions& options);

}  // namespace media
