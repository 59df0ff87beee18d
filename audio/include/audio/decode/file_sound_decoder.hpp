#pragma once
// The media cache's first-use sound decode: decode_audio_file with the default limits, handed
// to the cache through CacheServices::sound_decoder.

#include "media/cache/audio_buffer.hpp"

namespace audio {

class FileSoundDecoder final : public media::SoundDecoder {
  public:
    std::expected<media::AudioBuffer, base::AudioError> decode(
        const std::filesystem::path& path) const override;
};

}  // namespace audio
