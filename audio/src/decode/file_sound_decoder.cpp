/*
 * Runs decode_audio_file under default-constructed AudioLimits and hands on either its error or
 * just the `sound` of its result.
 */
#include "audio/decode/file_sound_decoder.hpp"

#include "audio/decode/decode_audio_file.hpp"

namespace audio {

std::expected<media::AudioBuffer, base::AudioError> FileSoundDecoder::decode(
    const std::filesystem::path& path) const {
    auto decoded = decode_audio_file(path, AudioLimits{});
    if (!decoded) return std::unexpected(std::move(decoded).error());
    return std::move(decoded->sound);
}

}  // namespace audio
