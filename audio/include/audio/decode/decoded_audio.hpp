#pragma once
// What decoding an audio file gives: its whole sound with what the file says about itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/cache/audio_buffer.hpp"

namespace audio {

enum class CoverKind : std::uint8_t { Jpeg, Png };

struct CoverPicture {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // shared, never copied again
    CoverKind kind = CoverKind::Jpeg;
};

// Texts of at most 4000 characters, empty when the file has none.
struct AudioTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string comment;
    std::optional<CoverPicture> cover;
};

struct AudioChapter {
    double start = 0;   // seconds from the start of the file
    std::string title;  // at most 200 characters, empty when the chapter has none
};

struct DecodedAudio {
    media::AudioBuffer sound;  // every channel of the file at the file's own rate
    // The codec's short name ("flac", "mp3", "pcm_s24le", "opus"), or "aac" or "system" for
    // sound decoded by the system codec.
    std::string codec;
    std::optional<std::uint32_t> bits_per_sample;  // as the container declares it
    AudioTags tags;
    std::vector<AudioChapter> chapters;  // ascending by start
    std::uint64_t channels = 0;          // of `sound`
    std::uint64_t frames = 0;
    std::uint32_t sample_rate = 0;
};

}  // namespace audio
