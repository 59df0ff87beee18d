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
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "audio/decode/decode_audio_file.hpp"
#include "audio/decode/waveform_peaks.hpp"

namespace {

const char* const hour_of_sound =
    "-filter_complex 'sine=f=997:r=48000:d=3600,volume=0.25[s];"
    "anoisesrc=c=pink:a=0.05:r=48000:d=3600:seed=1[a];anoisesrc=c=pink:a=0.05:r=48000:d=3600:"
    "seed=2[b];[s]asplit[s1][s2];[s1][a]amix=normalize=0[l];[s2][b]amix=normalize=0[r];"
    "[l][r]join=inputs=2:channel_layout=stereo'";

// The file named by `env_var`, or the hour made once with `codec` under `name`.
std::filesystem::path sound_file(const char* env_var, const char* name, const char* codec) {
    if (const char* named = std::getenv(env_var)) return named;
    const auto path = std::filesystem::temp_directory_path() / name;
    if (!std::filesystem::exists(path)) {
        const auto partial = path.parent_path() / (std::string("partial-") + name);
        const std::string command = std::string("ffmpeg -nostdin -v error -y ") + hour_of_sound +
                                    " " + codec + " '" + partial.string() + "'";
        if (std::system(command.c_str()) != 0) return {};
        std::filesystem::rename(partial, path);
    }
    return path;
}

const std::filesystem::path& flac_hour() {
    static const auto file = sound_file("LUMORA_BENCH_FLAC", "lumora-hour.flac", "-c:a flac");
    return file;
}

const std::filesystem::path& aac_hour() {
    static const auto file =
        sound_file("LUMORA_BENCH_M4A", "lumora-hour.m4a", "-c:a aac -b:a 192k");
    return file;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ffmpeg's own decode of the file to float, timed once per file.
double ffmpeg_seconds(const std::filesystem::path& file) {
    static std::map<std::filesystem::path, double> timed;
    if (const auto it = timed.find(file); it != timed.end()) return it->second;
    const std::string command =
        "ffmpeg -nostdin -v error -i '" + file.string() + "' -c:a pcm_f32le -f null -";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    return timed[file] = seconds_since(start);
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
