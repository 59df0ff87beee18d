/*
 * Renders one block of the mix: each track's clips, effects and delay fill its own buffers, then
 * strips, sends and outputs carry them through the buses to the master, which is added to the
 * caller's output. Tracks can be rendered in parallel, but the steps after that run in order,
 * because the strips share graph.strip_buffers. Delay lines and ducking levels carry over between
 * calls, so blocks must follow one another for a continuous sound. At most block_frames are
 * rendered per call, and the buffers must hold that many.
 */
#include "audio/session/mix_render.hpp"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace audio {

namespace {

constexpr float dialogue_threshold = 0.0056f;  // about -45 dBFS

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

void zero(std::span<std::vector<float>> buffers, std::uint64_t n) {
    for (std::vector<float>& b : buffers)
        std::fill_n(b.begin(), std::min<std::size_t>(n, b.size()), 0.0f);
}

// A clip's samples from its whole sound.
struct WholeSound {
    const media::AudioBuffer* sound;
    // A missing sound has no channels and so no frames, which makes place_frames return before
    // at() follows the null pointer.
    std::uint64_t channels() const { return sound ? sound->channels.size() : 0; }
    std::uint64_t frames() const { return channels() ? sound->frames() : 0; }
    float at(std::size_t c, std::uint64_t s) const { return sound->channels[c][s]; }
};

// A clip's samples from its stream: the claimed frames, silence elsewhere.
struct StreamedSound {
    const ClipStream* stream;
    std::pair<std::uint64_t, std::uint64_t> ready;
    std::uint64_t channels() const { return 2; }
    std::uint64_t frames() const { return stream->frames(); }
    float at(std::size_t c, std::uint64_t s) const {
        return s >= ready.first && s < ready.second ? stream->sample(c, s) : 0.0f;
    }
};

// Buffer index 0 is session frame a. from must not lie before clip.start or a, or the unsigned
// differences would wrap; place_clip sees to that.
template <class Sound>
void place_frames(const GraphClip& clip, const Sound& sound, std::span<std::vector<float>> buffers,
                  std::uint64_t from, std::uint64_t to, std::uint64_t a) {
    const std::uint64_t sound_channels = sound.channels();
    const std::uint64_t sound_frames = sound.frames();
    const auto [fi, fo] = fit_fades(clip.length, clip.fade_in.frames, clip.fade_out.frames);
    for (std::uint64_t x = from; x < to; ++x) {
        const std::uint64_t d = x - clip.start;
        const std::uint64_t s = d + clip.source_offset;
        // s < d means the offset wrapped. Either test can end the loop for good, because s only
        // grows with x.
        if (s < d || s >= sound_frames) return;
        float in = 1;
        // Fades are sampled at the middle of each frame: with fi of 4, t runs 0.125, 0.375, 0.625,
        // 0.875.
        if (d < fi)
            in = fade_shape(clip.fade_in.curve, std::min(1.0, (double(d) + 0.5) / double(fi)));
        float out = 1;
        // With a length of 10 and fo of 4 this covers d from 6 to 9, while t falls from 0.875 to
        // 0.125.
        if (fo > 0 && d + fo >= clip.length)
            out = fade_shape(
                clip.fade_out.curve,
                std::clamp(1 - (double(d + fo - clip.length) + 0.5) / double(fo), 0.0, 1.0));
        const float g = clip.gain * in * out;
        const std::size_t i = x - a;
        // Mono goes to each buffer at full level; two channels into one buffer are averaged, so
        // equal sides keep their level.
        if (sound_channels == 1) {
            const float v = sound.at(0, s) * g;
            for (std::vector<float>& b : buffers) b[i] += v;
        } else if (buffers.size() == 1) {
            buffers[0][i] += (sound.at(0, s) + sound.at(1, s)) * 0.5f * g;
        } else {
            buffers[0][i] += sound.at(0, s) * g;
            buffers[1][i] += sound.at(1, s) * g;
        }
    }
}

void place_clip(const GraphClip& clip, std::span<std::vector<float>> buffers, std::uint64_t a,
                std::uint64_t n) {
    const std::uint64_t from = std::max(clip.start, a);
    const std::uint64_t to = std::min(saturating_add(clip.start, clip.length), a + n);
    if (from >= to) return;
    if (!clip.stream) {
        place_frames(clip, WholeSound{clip.sound.get()}, buffers, from, to, a);
        return;
    }
    // The claim counts sound frames: for a long clip at 1000 with offset 200, a block of 512 from
    // 1024 claims 224 to 736.
    const std::uint64_t first = saturating_add(from - clip.start, clip.source_offset);
    const auto ready = clip.stream->claim(first, saturating_add(first, to - from));
    place_frames(clip, StreamedSound{clip.stream.get(), ready}, buffers, from, to, a);
}

void place_clips(GraphTrack& track, std::uint64_t a, std::uint64_t n) {
    const auto& clips = track.clips;
    // Clips must be sorted by start, and longest_clip must be no less than any clip's length. With
    // 100 as longest and a at 500, clips starting at 400 or earlier have ended and are skipped;
    // place_clip drops later ones that are silent here.
    const auto first =
        std::upper_bound(clips.begin(), clips.end(), a, [&](std::uint64_t pos, const GraphClip& c) {
            return pos < saturating_add(c.start, track.longest_clip);
        });
    const auto last =
        std::lower_bound(clips.begin(), clips.end(), saturating_add(a, n),
                         [](const GraphClip& c, std::uint64_t end) { return c.start < end; });
    for (auto it = first; it < last; ++it) place_clip(*it, track.buffers, a, n);
}

// Swaps each sample with the one stored a line's length ago: with a zeroed line of 3, the input 1
// 2 3 4 comes out as 0 0 0 1. The lines must be equally long, as they share one position.
void delay_track(GraphTrack& track, std::uint64_t n) {
    if (!track.delay || track.delay->lines.empty()) return;
    LatencyDelay& delay = *track.delay;
    const std::uint64_t m = delay.lines[0].size();
    if (m == 0) return;
    const std::size_t channels = std::min(delay.lines.size(), track.buffers.size());
    for (std::size_t c = 0; c < channels; ++c) {
        std::vector<float>& line = delay.lines[c];
        std::uint64_t p = delay.position;
        for (std::uint64_t i = 0; i < n; ++i) {
            std::swap(track.buffers[c][i], line[p]);
            if (++p == m) p = 0;
        }
    }
    delay.position = (delay.position + n) % m;
}

bool drives_ducking(const MixGraph& graph, const GraphTrack& track) {
    return track.role == SessionRole::Dialogue && !track.strip.muted &&
           (!graph.any_solo || track.strip.solo);
}

void duck_envelope(MixGraph& graph, std::uint64_t n) {
    const double sr = graph.sample_rate == 0 ? 1.0 : double(graph.sample_rate);
    const float k = float(std::exp(-1 / (0.4 * sr)));
    const float ca = float(std::exp(-1 / (0.05 * sr)));
    const float cr = float(std::exp(-1 / (0.6 * sr)));
    float follower = graph.duck_follower;
    float envelope = graph.duck_envelope;
    for (std::uint64_t i = 0; i < n; ++i) {
        float peak = 0;
        for (const GraphTrack& track : graph.tracks) {
            if (!drives_ducking(graph, track)) continue;
            for (const std::vector<float>& b : track.buffers) {
                const float v = std::fabs(b[i]);
                if (v > peak) peak = v;  // false for NaN
            }
        }
        // The follower jumps up to a peak and decays with a 0.4 s time constant, so ducking stays
        // on through short pauses: a full-scale peak keeps it above the threshold for about 2.1 s.
        follower = follower < peak ? peak : follower * k;
        const float target = follower > dialogue_threshold ? 1.0f : 0.0f;
        envelope += (target - envelope) * (1 - (envelope < target ? ca : cr));
        graph.duck_values[i] = envelope;
    }
    graph.duck_follower = follower;
    graph.duck_envelope = envelope;
}

// A failed exchange reloads seen and the comparison runs again, so a higher value stored meanwhile
// by another thread is kept. A NaN value compares false and is not stored.
void raise_peak(std::atomic<std::uint32_t>& cell, float value) {
    std::uint32_t seen = cell.load(std::memory_order_relaxed);
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    while (std::bit_cast<float>(seen) < value &&
           !cell.compare_exchange_weak(seen, bits, std::memory_order_relaxed)) {
    }
}

// Reads graph.strip_buffers, so it must run before the next strip is applied. Slots hold the
// tracks, then the buses, then the master: with 3 tracks and 2 buses the master is slot 5.
void meter(MixGraph& graph, std::size_t slot, std::uint64_t n) {
    if (!graph.meters || slot >= graph.meters->peak.size()) return;
    float peak[2] = {0, 0};
    float rms[2] = {0, 0};
    for (std::size_t c = 0; c < 2; ++c) {
        double squares = 0;
        for (std::uint64_t i = 0; i < n; ++i) {
            const float v = graph.strip_buffers[c][i];
            const float magnitude = std::fabs(v);
            if (magnitude > peak[c]) peak[c] = magnitude;
            squares += double(v) * double(v);
        }
        rms[c] = float(std::sqrt(squares / double(std::max<std::uint64_t>(n, 1))));
    }
    MeterCell& cell = graph.meters->peak[slot];
    raise_peak(cell.left, peak[0]);
    raise_peak(cell.right, peak[1]);
    graph.meters->rms[slot].store(rms[0], rms[1]);
}

void add_into(std::span<const std::vector<float>> from, std::span<std::vector<float>> to,
              std::uint64_t n) {
    const std::size_t channels = std::min(from.size(), to.size());
    for (std::size_t c = 0; c < channels; ++c)
        for (std::uint64_t i = 0; i < n; ++i) to[c][i] += from[c][i];
}

std::vector<std::vector<float>>& output_of(MixGraph& graph, std::optional<std::size_t> output,
                                           std::optional<std::size_t> self) {
    if (!output || *output == self || *output >= graph.buses.size() ||
        graph.buses[*output].buffers.size() < 2)
        return graph.master_buffers;
    return graph.buses[*output].buffers;
}

}  // namespace

float fade_shape(FadeCurve curve, double t) {
    switch (curve) {
        case FadeCurve::Linear:
            break;
        case FadeCurve::Sine:
            return float(std::sin(t * std::numbers::pi / 2));
        case FadeCurve::EaseOut:
            return float(1 - (1 - t) * (1 - t) * (1 - t));
        case FadeCurve::EaseIn:
            return float(t * t * t);
        case FadeCurve::SCurve:
            return float(0.5 - 0.5 * std::cos(std::numbers::pi * t));
    }
    return float(t);
}

// Shrinks fades that together outlast the clip, in proportion, so they do not overlap: 150 and 50
// in a length of 100 become 75 and 25. A sum of 0 returns before the division.
std::pair<std::uint64_t, std::uint64_t> fit_fades(std::uint64_t length, std::uint64_t fade_in,
                                                  std::uint64_t fade_out) {
    using wide = unsigned __int128;
    const wide sum = wide(fade_in) + fade_out;
    if (sum <= length) return {fade_in, fade_out};
    return {std::uint64_t(wide(length) * fade_in / sum),
            std::uint64_t(wide(length) * fade_out / sum)};
}

void mix_render(MixGraph& graph, std::uint64_t a, std::uint64_t frames,
                std::span<float* const> output, std::uint64_t offset, TrackThreads threads) {
    const std::uint64_t n = std::min(frames, graph.block_frames);
    for (GraphBus& bus : graph.buses) zero(bus.buffers, n);
    zero(graph.master_buffers, n);

    // Each track touches only its own buffers, rack and delay here.
    const auto render_track = [&](GraphTrack& track) {
        zero(track.buffers, n);
        place_clips(track, a, n);
        run_effect_rack(track.rack, track.buffers, a, n);
        delay_track(track, n);
    };
    if (threads == TrackThreads::Workers && graph.tracks.size() > 1)
        tbb::parallel_for(std::size_t(0), graph.tracks.size(),
                          [&](std::size_t k) { render_track(graph.tracks[k]); });
    else
        for (GraphTrack& track : graph.tracks) render_track(track);
    // All tracks must be rendered by now and none yet ducked, so that a dialogue track that is
    // itself ducked is measured at full level.
    if (std::ranges::any_of(graph.tracks, &GraphTrack::ducked)) duck_envelope(graph, n);

    for (std::size_t k = 0; k < graph.tracks.size(); ++k) {
        GraphTrack& track = graph.tracks[k];
        if (track.ducked) {
            // The gain is 1 at envelope 0 and duck_depth_gain at envelope 1: a depth gain of 0.25
            // at envelope 0.5 gives 0.625.
            const float depth = track.duck_depth_gain - 1;
            for (std::vector<float>& b : track.buffers)
                for (std::uint64_t i = 0; i < n; ++i) b[i] *= graph.duck_values[i] * depth + 1;
        }
        const bool silenced = track.strip.muted || (graph.any_solo && !track.strip.solo);
        const float factor = silenced ? 0.0f : 1.0f;
        // Pre-fader sends bypass the strip, so mute and solo reach them through factor. Post-fader
        // sends read the strip's result and must wait until it is applied.
        for (const GraphSend& send : track.sends)
            if (send.pre_fader) apply_send(graph, send, track.buffers, factor, a, n);
        apply_channel_strip(graph, track.strip, track.buffers, silenced, a, n);
        meter(graph, k, n);
        for (const GraphSend& send : track.sends)
            if (!send.pre_fader) apply_send(graph, send, graph.strip_buffers, 1, a, n);
        add_into(graph.strip_buffers, output_of(graph, track.output, std::nullopt), n);
    }

    // A bus must come after the buses that feed it: what is added to it after its turn is zeroed
    // unheard at the next block.
    for (const std::size_t b : graph.bus_order) {
        if (b >= graph.buses.size()) continue;
        // The buffers leave the graph while the bus runs, so nothing added to a bus can land in
        // the samples being read. They go back afterwards for the next block.
        std::vector<std::vector<float>> buffers = std::move(graph.buses[b].buffers);
        graph.buses[b].buffers.clear();
        GraphBus& bus = graph.buses[b];
        run_effect_rack(bus.rack, buffers, a, n);
        apply_channel_strip(graph, bus.strip, buffers, bus.strip.muted, a, n);
        meter(graph, graph.tracks.size() + b, n);
        for (const GraphSend& send : bus.sends)
            apply_send(graph, send,
                       send.pre_fader ? std::span<const std::vector<float>>(buffers)
                                      : std::span<const std::vector<float>>(graph.strip_buffers),
                       1, a, n);
        add_into(graph.strip_buffers, output_of(graph, bus.output, b), n);
        graph.buses[b].buffers = std::move(buffers);
    }

    run_effect_rack(graph.master_rack, graph.master_buffers, a, n);
    apply_channel_strip(graph, graph.master, graph.master_buffers, graph.master.muted, a, n);
    meter(graph, graph.tracks.size() + graph.buses.size(), n);
    const std::size_t channels = std::min<std::size_t>(output.size(), 2);
    // Adds rather than overwrites, so the output must already hold silence or the sound to mix
    // onto.
    for (std::size_t c = 0; c < channels; ++c)
        for (std::uint64_t i = 0; i < n; ++i) output[c][offset + i] += graph.strip_buffers[c][i];
}

}  // namespace audio
