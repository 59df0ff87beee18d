// audio::decode_audio_file, the program's sound reader (the WAV and AIFF header checks, then
// FFmpeg's demuxers and decoders and libopus), over a file in memory under the default audio
// limits: what it decodes is as many channels of equal length as it says, within the limits,
// and its chapters ascend.

#include <algorithm>

#include "audio/audio_limits.hpp"
#include "audio/decode/decode_audio_file.hpp"
#include "support/fuzz_check.hpp"
#include "support/memory_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    const audio::AudioLimits limits;
    const auto decoded = audio::decode_audio_file(file.hold(fuzz::as_bytes(data, size)), limits);
    if (!decoded) return 0;
    const auto& channels = decoded->sound.channels;
    fuzz::check(channels.size() == decoded->channels && decoded->channels <= limits.max_channels,
                "the channels decoded are those declared, within the limit");
    for (const auto& channel : channels)
        fuzz::check(channel.size() == decoded->frames, "every channel holds every frame");
    fuzz::check(decoded->sample_rate == decoded->sound.sample_rate && decoded->sample_rate > 0,
                "the sound has the file's rate");
    fuzz::check(std::ranges::is_sorted(decoded->chapters, {}, &audio::AudioChapter::start),
                "chapters ascend");
    return 0;
}
