#pragma once
// What the movie writer drives: the encoder's picture and sound inputs and the file they feed.
// The FFmpeg session is the one in use; tests put their own in its place.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "base/media_error.hpp"
#include "base/time.hpp"
#include "export/pass_signals.hpp"

namespace media {

// One time range of the export that a pass encodes. A start that is not a valid time counts as
// 0; without a valid duration the range runs to the end of the export.
struct PassRange {
    std::optional<base::Time> start;
    std::optional<base::Time> duration;
};

// A picture input that encodes the export in several passes, each over ranges of its choice.
class PassingInput {
  public:
    virtual ~PassingInput() = default;
    // From now on the encoder posts to `sender` each time its next pass, or the end of its
    // passes, is ready.
    virtual std::expected<void, base::MediaError> respond_to_each_pass(PassSender sender) = 0;
    // The ranges of the pass that the last signal announced; none when no pass follows.
    virtual std::expected<std::optional<std::vector<PassRange>>, base::MediaError>
    current_pass() = 0;
    // Every frame of the current pass was appended.
    virtual std::expected<void, base::MediaError> mark_current_pass_finished() = 0;
};

class PictureInput {
  public:
    virtual ~PictureInput() = default;
    // Whether it takes a frame now.
    virtual bool is_ready() = 0;
    // Frame `index` of the export: packed B, G, R, A rows of the export's size, `stride` bytes
    // apart.
    virtual std::expected<void, base::MediaError> append(const std::uint8_t* bgra,
                                                         std::uint64_t stride,
                                                         std::int64_t index) = 0;
    // No frame follows.
    virtual std::expected<void, base::MediaError> mark_finished() = 0;
    // Null when the encoder makes one pass.
    virtual PassingInput* multiple_passes() { return nullptr; }
};

class SoundInput {
  public:
    virtual ~SoundInput() = default;
    virtual bool is_ready() = 0;
    // The next sample frames, interleaved f32 of the export's channel count.
    virtual std::expected<void, base::MediaError> append(std::span<const float> samples) = 0;
    virtual std::expected<void, base::MediaError> mark_finished() = 0;
};

class EncoderSession {
  public:
    virtual ~EncoderSession() = default;
    // Null when the file has no picture track or no sound track.
    virtual PictureInput* picture() = 0;
    virtual SoundInput* sound() = 0;
    // Writing begins: inputs are fed after this.
    virtual std::expected<void, base::MediaError> start() = 0;
    // Completes the file after both inputs were marked finished.
    virtual std::expected<void, base::MediaError> finish() = 0;
};

}  // namespace media
