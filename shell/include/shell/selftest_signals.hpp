#pragma once
// The self-test's own sound, from fixed formulas in single precision at 48,000 Hz: a 20-s
// speech-like voice over a faint noise floor, and a 24-s stereo chord progression.

#include <expected>

#include "base/media_error.hpp"
#include "media/cache/audio_buffer.hpp"

namespace shell {

inline constexpr std::uint32_t kSelftestRate = 48'000;

// One channel of 960,000 samples: syllables five a second in 2.6-s phrases whose last 0.52 s
// are a pause, on a drifting 125 Hz voice (partials 6, 10 and 20), plus xorshift32 noise.
std::expected<media::AudioBuffer, base::AudioError> selftest_speech_signal();

// Two channels of 1,152,000 samples: four three-note chords of 2 s each, repeating, swelling
// once a second; the right channel at nine tenths of the left.
std::expected<media::AudioBuffer, base::AudioError> selftest_music_signal();

}  // namespace shell
