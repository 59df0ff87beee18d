#pragma once
// The check of a description before it is compiled: every count, identifier, reference and
// range, reporting the first fault.

#include <cstdint>
#include <expected>

#include "audio/session/audio_session.hpp"
#include "base/media_error.hpp"

namespace audio {

// The most of each thing one description may hold (inclusive).
struct SessionLimits {
    static constexpr std::uint64_t tracks = 512;
    static constexpr std::uint64_t buses = 64;
    static constexpr std::uint64_t media = 20000;
    static constexpr std::uint64_t markers = 20000;
    static constexpr std::uint64_t clips = 200000;               // all tracks together
    static constexpr std::uint64_t automation_points = 1000000;  // every lane together
    static constexpr std::uint64_t effects_per_rack = 32;
    static constexpr std::uint64_t sends_per_strip = 16;
    static constexpr std::uint64_t name_characters = 1000;
};

// A clip's stretch lies in 0.1 ... 10 and its pitch within 36 semitones either way (a value that
// is not a number is out). The graph plays only such clips; the sound collection pre-renders
// the others, so both ask this one predicate.
bool clip_stretch_in_range(double stretch, float pitch);

// The first fault, in this order: the description's rate (Limit "sample rate {} Hz"); the
// counts of tracks, buses, media entries and markers (Limit "too many ..."); Damaged "two buses
// share an id"; each track (its id, channels, name, output, rack and sends, levels, ducking,
// the running clip count, then each clip's media, stretch and pitch, gain and extent); each bus;
// the master and the loudness target; the automation points counted over everything; and the
// bus order (Damaged "buses feed each other in a loop").
std::expected<void, base::AudioError> check_audio_session(const AudioSession& session);

}  // namespace audio
