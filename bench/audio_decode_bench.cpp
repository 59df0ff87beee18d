// Whole-file sound decoding of one hour of 48 kHz stereo, FLAC and AAC in .m4a, beside
// `ffmpeg -i f -c:a pcm_f32le -f null -` on the same files (FFmpeg's decoder is the floor): the
// counter "x_ffmpeg" is our time divided by ffmpeg's. Then the waveform peaks of that hour on
// oneTBB's pool beside one thread.
//
// LUMORA_BENCH_FLAC and LUMORA_BENCH_M4A name other files; by default they are made on the first
// run (a 997 Hz sine with pink noise) as lumora-hour.flac and lumora-hour.m4a in the temporary
// folder, and kept for later runs.

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "audio/decode/decode_audio_file.hpp"
#include "audio/decode/waveform_peaks.hpp"
#include "sound_hour.hpp"

namespace {

using bench::aac_hour;
using bench::flac_hour;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor, timed once per file.
double ffmpeg_seconds(const std::filesystem::path& file) {
    static std::map<std::filesystem::path, double> timed;
    if (const auto it = timed.find(file); it != timed.end()) return it->second;
    return timed[file] = bench::ffmpeg_decode_seconds(file);
}

void decode_beside_ffmpeg(benchmark::State& state, const std::filesystem::path& file) {
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    const double floor = ffmpeg_seconds(file);
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto decoded = audio::decode_audio_file(file, audio::AudioLimits{});
        ours += seconds_since(start);
        if (!decoded) {
            state.SkipWithError(decoded.error().text().c_str());
            return;
        }
        benchmark::DoNotOptimize(decoded->frames);
    }
    state.counters["ffmpeg_s"] = floor;
    state.counters["x_ffmpeg"] = floor > 0 ? ours / double(state.iterations()) / floor : 0;
}

void BM_DecodeFlacHour(benchmark::State& state) {
    decode_beside_ffmpeg(state, flac_hour());
}
BENCHMARK(BM_DecodeFlacHour)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

void BM_DecodeAacHour(benchmark::State& state) {
    decode_beside_ffmpeg(state, aac_hour());
}
BENCHMARK(BM_DecodeAacHour)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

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
