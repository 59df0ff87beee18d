// Whole-file sound decoding of one hour of 48 kHz stereo, FLAC and AAC in .m4a, beside
// `ffmpeg -i f -c:a pcm_f32le -f null -` on the same files in the same repetitions (FFmpeg's
// decoder is the floor): the counter "x_ffmpeg" is our time divided by ffmpeg's. Then the waveform
// peaks of that hour on oneTBB's pool beside one thread.
//
// LUMORA_BENCH_FLAC and LUMORA_BENCH_M4A name other files; by default they are made on the first
// run (a 997 Hz sine with pink noise) as lumora-hour.flac and lumora-hour.m4a in the temporary
// folder, and kept for later runs.

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <filesystem>

#include "alternating_pairs.hpp"
#include "audio/decode/decode_audio_file.hpp"
#include "audio/decode/waveform_peaks.hpp"
#include "sound_hour.hpp"

namespace {

using bench::aac_hour;
using bench::flac_hour;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of our whole-file decode; -1 when it failed.
double our_decode_seconds(const std::filesystem::path& file) {
    const auto start = std::chrono::steady_clock::now();
    auto decoded = audio::decode_audio_file(file, audio::AudioLimits{});
    const double seconds = seconds_since(start);
    if (!decoded) return -1;
    benchmark::DoNotOptimize(decoded->frames);
    return seconds;
}

// Each repetition times ours and ffmpeg's as an alternating pair; the iteration time is ours
// alone.
void decode_beside_ffmpeg(benchmark::State& state, const std::filesystem::path& file) {
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    bench::AlternatingPairs pairs("ffmpeg");
    for (auto _ : state) {
        const bench::PairSeconds pair =
            pairs.run([&] { return our_decode_seconds(file); },
                      [&] { return bench::ffmpeg_decode_seconds(file); });
        if (pair.failed()) {
            state.SkipWithError(pair.ours < 0 ? "our decode failed" : "ffmpeg's decode failed");
            return;
        }
        state.SetIterationTime(pair.ours);
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = pairs.ours_total() / n;
    state.counters["ffmpeg_s"] = pairs.peer_total() / n;
    pairs.set_counters(state);
}

void BM_DecodeFlacHour(benchmark::State& state) {
    decode_beside_ffmpeg(state, flac_hour());
}
BENCHMARK(BM_DecodeFlacHour)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(4);

void BM_DecodeAacHour(benchmark::State& state) {
    decode_beside_ffmpeg(state, aac_hour());
}
BENCHMARK(BM_DecodeAacHour)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(4);

const media::AudioBuffer& decoded_hour() {
    static const media::AudioBuffer sound = [] {
        auto decoded = audio::decode_audio_file(flac_hour(), audio::AudioLimits{});
        return decoded ? std::move(decoded->sound) : media::AudioBuffer{};
    }();
    return sound;
}

// Arg 0: oneTBB's pool; 1: one thread.
void BM_PeaksOfTheHour(benchmark::State& state) {
    const auto& sound = decoded_hour();
    if (sound.channels.empty()) {
        state.SkipWithError("no sound");
        return;
    }
    tbb::task_arena arena(state.range(0) == 1 ? 1 : tbb::task_arena::automatic);
    for (auto _ : state)
        arena.execute(
            [&] { benchmark::DoNotOptimize(audio::compute_waveform_peaks(sound.channels)); });
    state.SetItemsProcessed(state.iterations() * std::int64_t(sound.frames()) *
                            std::int64_t(sound.channels.size()));
}
BENCHMARK(BM_PeaksOfTheHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
