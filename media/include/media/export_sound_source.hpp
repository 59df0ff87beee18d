#pragma once
// The sound of a movie export: a sequence's planar mixdown mapped onto the output's channels
// and handed to the movie writer in interleaved blocks.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "base/media_error.hpp"
#include "media/cache/audio_buffer.hpp"
#include "media/movie_writer.hpp"

namespace media {

// Reads `sound`, which must outlive it and stay unchanged, and owns nothing. The mapping:
// one source channel goes to every output channel; several into one output are averaged;
// six (L, R, C, LFE, Ls, Rs) into two are folded with C and the surrounds at -3 dB, scaled so
// each side's weights sum to 1, the LFE left out; otherwise channel c goes to output c as far as
// both have it and further outputs stay silent.
class ExportSoundSource final : public SoundSource {
  public:
    ExportSoundSource(const AudioBuffer& sound, std::uint32_t output_channels)
        : sound_(sound), outputs_(output_channels) {}

    // Writes min(out.size() / outputs, available - first_frame) whole frames at the start of
    // `out` and gives their number, 0 from the end of the sound on; the rest of `out` is not
    // touched. The available frames are those of the shortest channel. Invalid "the sound has
    // no channels" for no source channels or no outputs. Allocates nothing.
    std::expected<std::size_t, base::MediaError> fill(std::uint64_t first_frame,
                                                      std::span<float> out) override;

  private:
    const AudioBuffer& sound_;
    std::uint32_t outputs_;
};

}  // namespace media
