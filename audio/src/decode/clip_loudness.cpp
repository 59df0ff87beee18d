#include "audio/decode/clip_loudness.hpp"

#include <ebur128.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "decode/true_peak.hpp"

namespace audio {
namespace {

struct MeterFree {
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};
using Meter = std::unique_ptr<ebur128_state, MeterFree>;

// The span is measured in pieces side by side (at least ten seconds each, at most sixteen
// pieces). Each piece's loudness goes through a meter of its own that first hears three tenths
// of a second before the piece: its 400 ms gating blocks, one every tenth of a second from the
// meter's start, then fall on the same frames as in one meter over the span, each block counted
// once and the blocks of all pieces gated together; only the first tens of milliseconds of a
// piece's first block hear its weighting filter settle. At a rate that is not a whole number of
// tenths of a second the loudness runs through one meter over the span. The peaks of each piece
// are its frames' own, with the interpolator's history before them.
constexpr int loudness_measures = EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM;
constexpr std::uint64_t piece_seconds = 10;
constexpr std::uint64_t max_pieces = 16;  // their meters are all kept until the gating
constexpr std::uint64_t lead_blocks = 3;
constexpr int measuring_threads = 4;

std::uint64_t frame_at(base::Time t, std::uint32_t rate) {
    return std::uint64_t(std::max<std::int64_t>(0, base::time_to_frames(rate, 1, t, false)));
}

// Frames first ... end of every channel through the meter in blocks of a tenth of a second,
// each interleaved into `scratch`.
bool feed(ebur128_state* meter, const media::AudioBuffer& sound, std::uint64_t first,
          std::uint64_t end, std::vector<float>& scratch) {
    const std::size_t channels = sound.channels.size();
    const std::uint64_t block = std::max<std::uint32_t>(sound.sample_rate, 10) / 10;
    scratch.resize(std::size_t(block) * channels);
    for (std::uint64_t at = first; at < end; at += block) {
        const std::uint64_t frames = std::min(block, end - at);
        for (std::size_t c = 0; c < channels; ++c) {
            const float* from = sound.channels[c].data() + at;
            for (std::uint64_t f = 0; f < frames; ++f) scratch[f * channels + c] = from[f];
        }
        if (ebur128_add_frames_float(meter, scratch.data(), std::size_t(frames)) != EBUR128_SUCCESS)
            return false;
    }
    return true;
}

// A loudness meter that heard frames first ... end after `lead` frames before them (none before
// the span's start); none when it fails.
Meter loudness_of(const media::AudioBuffer& sound, std::uint64_t span_first, std::uint64_t first,
                  std::uint64_t end, std::uint64_t lead) {
    Meter meter(
        ebur128_init(unsigned(sound.channels.size()), sound.sample_rate, loudness_measures));
    std::vector<float> scratch;
    const std::uint64_t from = std::max(span_first, first - std::min(first, lead));
    if (meter && !feed(meter.get(), sound, from, end, scratch)) meter.reset();
    return meter;
}

std::optional<LoudnessResult> measure(const LoudnessItem& item, const media::AudioBuffer& sound) {
    const std::uint32_t rate = sound.sample_rate;
    const std::uint64_t first = frame_at(item.source_in, rate);
    const std::uint64_t end = std::min(frame_at(item.source_in + item.span, rate), sound.frames());
    if (sound.channels.empty() || first >= end || rate == 0) return std::nullopt;

    // Whole tenths of a second, at least piece_seconds, at most max_pieces of them.
    const std::uint64_t tenth = std::max<std::uint64_t>(rate / 10, 1);
    const std::uint64_t tenths = (end - first + tenth - 1) / tenth;
    const std::uint64_t size =
        std::max(piece_seconds * 10, (tenths + max_pieces - 1) / max_pieces) * tenth;
    const std::uint64_t count = (end - first + size - 1) / size;
    const bool loudness_in_pieces = rate % 10 == 0;
    std::vector<float> peaks(count, 0.0f);
    std::vector<Meter> meters(loudness_in_pieces ? count : 1);
    tbb::task_arena arena(measuring_threads);
    arena.execute([&] {
        tbb::task_group whole;
        if (!loudness_in_pieces)
            whole.run([&] { meters[0] = loudness_of(sound, first, first, end, 0); });
        tbb::parallel_for(std::uint64_t(0), count, [&](std::uint64_t i) {
            const std::uint64_t from = first + i * size;
            const std::uint64_t to = std::min(end, from + size);
            for (const std::vector<float>& channel : sound.channels)
                peaks[i] = std::max(peaks[i], true_peak(channel, rate, first, from, to));
            if (loudness_in_pieces)
                meters[i] = loudness_of(sound, first, from, to, lead_blocks * tenth);
        });
        whole.wait();
    });

    std::vector<ebur128_state*> states;
    for (const Meter& meter : meters) {
        if (!meter) return std::nullopt;
        states.push_back(meter.get());
    }
    const float peak = *std::max_element(peaks.begin(), peaks.end());
    const float peak_db = peak <= 1e-8f ? -160.0f : 20.0f * std::log10(peak);
    double loudness = 0;
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &loudness) !=
        EBUR128_SUCCESS)
        return std::nullopt;
    const bool has_loudness = std::isfinite(loudness);
    return LoudnessResult{item.clip, double(peak_db) + item.gain_db, has_loudness,
                          loudness + item.gain_db};
}

}  // namespace

std::vector<LoudnessResult> measure_clip_loudness(std::span<const LoudnessItem> items,
                                                  media::MediaCache& cache) {
    std::vector<LoudnessResult> results;
    for (const LoudnessItem& item : items) {
        const auto sound = cache.audio(item.media);
        if (!sound || !*sound) continue;
        if (auto result = measure(item, **sound)) results.push_back(*result);
    }
    return results;
}

}  // namespace audio
