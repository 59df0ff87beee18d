#pragma once
// The audio side of the editor's 16 ms tick: the playhead from what the engine has played (or
// the wall clock), stopping or looping at the end of the play range, servicing the engine,
// falling level meters and the live short-term loudness. The editor implements
// `PlaybackHost`; everything runs on the main thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/engine/audio_engine.hpp"
#include "audio/playback/live_loudness.hpp"
#include "audio/session/mix_graph.hpp"
#include "base/time.hpp"

namespace audio {

using Instant = std::chrono::steady_clock::time_point;

struct PlaybackState {
    std::optional<Instant> start_instant;  // none when stopped
    base::Time start_position;
    double rate = 1;  // 1 at normal speed, other values for shuttle
};

// What the tick needs of the editor.
class PlaybackHost {
  public:
    virtual ~PlaybackHost() = default;
    virtual PlaybackState& playback() = 0;
    virtual std::optional<std::pair<base::Time, base::Time>> play_range() const = 0;
    virtual bool loop() const = 0;
    virtual void stop_playback() = 0;
    virtual void set_playhead(base::Time position) = 0;
    virtual Instant now() const = 0;
};

enum class EngineSession : std::uint8_t { Preparing, Installed };

// Which strip a meter cell belongs to; kind 2 is the master, whatever its identifier.
struct MeterKey {
    std::int32_t kind = 0;
    std::uint64_t id = 0;
};

struct MeteredTrack {
    MeterKey key;
    std::uint64_t track = 0;  // the document track
};

struct AudioPlayback {
    // Set when `VANTOR_NO_AUDIO` is in the environment, with any value.
    static bool no_audio_requested();

    std::optional<AudioEngine> engine;
    // Made with the engine: keeps the loads' long clips rendered ahead as they play.
    std::shared_ptr<StreamFeeder> feeder;
    std::optional<EngineCore> core;  // held here when no output device renders
    EngineSession session = EngineSession::Preparing;
    std::uint64_t installed_latency_frames = 0;  // of the installed graph
    std::uint64_t output_latency_ns = 0;         // what the output reports
    std::uint64_t anchor_frame = 0;              // where playback last started or sought from
    std::shared_ptr<LevelMeters> meters;
    std::vector<MeterKey> meter_keys;  // in the meters' order
    std::vector<MeteredTrack> metered_tracks;
    std::unordered_map<std::uint64_t, float> track_levels;
    float master_left = 0;
    float master_right = 0;
    std::optional<double> live_loudness;
    std::optional<LiveLoudness> loudness;
    std::optional<Instant> last_flush;
    std::vector<float> scratch;
    bool no_audio = no_audio_requested();
};

// The heard position from the engine's playhead: the installed graph's latency and the
// output's (to the nearest frame) taken off, never before `anchor_frame`.
base::Time heard_position(std::uint64_t position, std::uint64_t anchor_frame,
                          std::uint64_t latency_frames, std::uint64_t latency_ns,
                          std::uint32_t sample_rate);

// Reclaims returned graphs and, when the editor renders (no device), renders the time since the
// last flush: at most 0.5 s and 8192 frames.
void flush_playback_audio(AudioPlayback& audio, Instant now);

// One tick's audio steps.
void tick_playback_audio(AudioPlayback& audio, PlaybackHost& host);

}  // namespace audio
