/*
 * Moves playback on by one tick: it finds the current position, loops or stops at the edge of the
 * play range, sets the playhead, and then refreshes the meters and loudness. The position comes
 * from the audio engine when that is really playing at normal speed, and otherwise from the wall
 * clock. When the playback holds the render core itself, the tick also renders the audio that is
 * due, and it does so while stopped too.
 */
#include "audio/playback/playback_tick.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace audio {

namespace {

using base::Time;

// Applied once per tick, so after a peak of 1.0 silent ticks show 0.85, 0.72, 0.61 and so on.
constexpr float meter_fall = 0.85f;
constexpr std::uint64_t max_flush_frames = 8192;

// Needs start_instant to be set. A negative rate runs backwards: from 10 s at rate -2, 3 s later
// gives 4 s, and the result never goes below 0.
Time wall_position(const PlaybackState& state, Instant now) {
    const double elapsed = now > *state.start_instant
                               ? std::chrono::duration<double>(now - *state.start_instant).count()
                               : 0.0;
    const double seconds = std::max(state.start_position.seconds() + elapsed * state.rate, 0.0);
    // Infinity and not-a-number cannot become a fraction, so they turn into the largest time.
    if (!std::isfinite(seconds)) return Time{INT64_MAX, 1};
    return base::time_from_seconds(1'000'000, seconds);
}

std::uint64_t frame_of(Time t, std::uint32_t rate) {
    if (t.num <= 0) return 0;
    return std::uint64_t(base::time_to_frames(rate, 1, t, true));
}

float take_peak(MeterCell& cell, bool left) {
    auto& bits = left ? cell.left : cell.right;
    // Reading also resets the cell, as zero bits are 0.0f, so each peak is reported once and the
    // next tick sees only newer ones.
    return std::bit_cast<float>(bits.exchange(0, std::memory_order_relaxed));
}

std::optional<std::size_t> meter_index(const AudioPlayback& audio, MeterKey key) {
    for (std::size_t i = 0; i < audio.meter_keys.size(); ++i) {
        const MeterKey& k = audio.meter_keys[i];
        // Kind 2 is the master, of which there is one, so its identifier is not compared.
        if (k.kind == key.kind && (key.kind == 2 || k.id == key.id)) return i;
    }
    return std::nullopt;
}

void update_meters(AudioPlayback& audio) {
    if (!audio.meters) return;
    auto& cells = audio.meters->peak;
    for (const MeteredTrack& track : audio.metered_tracks) {
        const auto index = meter_index(audio, track.key);
        // A track without a cell keeps the level it last showed.
        if (!index || *index >= cells.size()) continue;
        const float l = take_peak(cells[*index], true);
        const float r = take_peak(cells[*index], false);
        const float level = std::max(std::max(l, 0.0f), r);
        float& shown = audio.track_levels[track.track];
        shown = std::max(level, meter_fall * shown);
    }
    if (const auto master = meter_index(audio, {.kind = 2}); master && *master < cells.size()) {
        audio.master_left =
            std::max(take_peak(cells[*master], true), meter_fall * audio.master_left);
        audio.master_right =
            std::max(take_peak(cells[*master], false), meter_fall * audio.master_right);
    }
}

void seek_engine(AudioPlayback& audio, Time position, Instant now) {
    const std::uint64_t frame = frame_of(position, audio.engine->sample_rate());
    // The anchor moves only once the engine has accepted the seek; otherwise heard_position would
    // be held to a frame the engine never went to.
    if (!audio.engine->send(EngineCommand::seek(frame), false)) return;
    audio.anchor_frame = frame;
    flush_playback_audio(audio, now);
}

}  // namespace

bool AudioPlayback::no_audio_requested() {
    // Being set is enough, even to an empty value.
    return std::getenv("VANTOR_NO_AUDIO") != nullptr;
}

// Takes the graph's and the device's latency off the engine position. At 48000 Hz, position 48000
// with 480 frames and 20 ms (960 frames) of latency is heard at 46560.
Time heard_position(std::uint64_t position, std::uint64_t anchor_frame,
                    std::uint64_t latency_frames, std::uint64_t latency_ns,
                    std::uint32_t sample_rate) {
    const std::uint32_t rate = std::max<std::uint32_t>(sample_rate, 1);
    // Rounded to the nearest frame, with 128 bits because nanoseconds times rate can pass 64.
    const unsigned __int128 output =
        ((unsigned __int128)latency_ns * rate + 500'000'000u) / 1'000'000'000u;
    const unsigned __int128 behind = (unsigned __int128)latency_frames + output;
    std::uint64_t heard = position > behind ? std::uint64_t(position - behind) : 0;
    // Just after a seek the subtraction would fall before the target, so the anchor is the floor:
    // with an anchor of 47000 the example gives 47000. A position still before the anchor is
    // returned as it is.
    heard = std::max(heard, std::min(anchor_frame, position));
    return Time::normalize(heard, rate);
}

void flush_playback_audio(AudioPlayback& audio, Instant now) {
    if (!audio.engine) return;
    audio.engine->reclaim_returned_objects();
    if (!audio.core) return;
    const std::uint32_t rate = audio.engine->sample_rate();
    // The first call has no earlier time to measure from, so it only records now and renders
    // nothing.
    const Instant since = audio.last_flush.value_or(now);
    audio.last_flush = now;
    if (now <= since) return;
    // Renders as much as time has passed: 125 ms at 48000 Hz is 6000 frames, while 250 ms would be
    // 12000 and is held to 8192. After a long pause the rest is skipped, not caught up.
    const double seconds = std::min(std::chrono::duration<double>(now - since).count(), 0.5);
    const std::uint64_t frames =
        std::min<std::uint64_t>(std::uint64_t(seconds * rate), max_flush_frames);
    audio.scratch.resize(2 * frames);
    audio_render_callback(*audio.core, audio.scratch, 2);
}

void tick_playback_audio(AudioPlayback& audio, PlaybackHost& host) {
    PlaybackState& state = host.playback();
    const Instant now = host.now();
    if (state.start_instant) {
        const bool engine_clock =
            state.rate == 1.0 && audio.engine && audio.session == EngineSession::Installed &&
            audio.engine->status().playing.load(std::memory_order_relaxed) && !audio.no_audio;
        Time position =
            engine_clock
                ? heard_position(audio.engine->status().position.load(std::memory_order_relaxed),
                                 audio.anchor_frame, audio.installed_latency_frames,
                                 audio.output_latency_ns, audio.engine->sample_rate())
                : wall_position(state, now);
        // Without a play range both ends are 0, so the test below holds at once and playback stops
        // at 0.
        const auto [start, end] = host.play_range().value_or(std::pair{Time{}, Time{}});
        const bool backwards = state.rate < 0;
        bool stop = false;
        if (position >= end || (backwards && position <= start)) {
            // An empty range cannot loop, as it would restart on every tick. The overshoot is
            // dropped: reaching 10.02 in a range of 2 to 10 resumes at 2. Wall clock and engine
            // are both moved, so either can give the next position.
            if (host.loop() && start < end) {
                position = backwards ? end : start;
                state.start_instant = now;
                state.start_position = position;
                if (audio.engine) seek_engine(audio, position, now);
            } else {
                position = backwards ? start : end;
                stop = true;
            }
        }
        host.set_playhead(position);
        // After an accepted loop seek this renders nothing more, since the seek has already
        // flushed at the same instant.
        if (audio.engine) flush_playback_audio(audio, now);
        if (audio.engine) {
            update_meters(audio);
            if (audio.loudness) {
                audio.loudness->drain(audio.engine->tap());
                audio.live_loudness = audio.loudness->short_term();
            }
        }
        // Comes last, so the playhead already stands on the edge of the range when the host stops.
        if (stop) host.stop_playback();
        return;
    }
    if (audio.engine) flush_playback_audio(audio, now);
}

}  // namespace audio
