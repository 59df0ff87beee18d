// The one-shot stretch of ten minutes of 48 kHz stereo music-like sound, at time x1.5 and at
// +3 semitones, beside the rubberband tool with the same fine engine and no threads on the same
// file (the tool is the floor): the counter "x_tool" is our time divided by the tool's. Then,
// reported without a floor, the time of one 1024-frame block (21.3 ms at 48 kHz) through a rack
// of reverb, compressor, seven-section equalizer and pitch shift, and the compilation of a
// 512-track, 200000-clip description.
//
// LUMORA_BENCH_MUSIC names another file; by default it is made on the first run (a chord with
// pink noise under a slow swell) as lumora-ten-minutes.flac in the temporary folder and kept.

// Descriptions are written with designated initializers naming only the fields that matter.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "audio/decode/decode_audio_file.hpp"
#include "audio/session/build_audio_session.hpp"
#include "audio/session/effect_rack.hpp"
#include "audio/session/stretch_buffer.hpp"
#include "generated_sound.hpp"

namespace {

const char* const ten_minutes =
    "-filter_complex 'sine=f=220:r=48000:d=600[a];sine=f=277.2:r=48000:d=600[b];"
    "sine=f=329.6:r=48000:d=600[c];anoisesrc=c=pink:a=0.05:r=48000:d=600:seed=1[n];"
    "[a][b][c][n]amix=inputs=4:normalize=0,volume=0.2,tremolo=f=0.5:d=0.4,"
    "asplit[l][r];[r]adelay=7[rd];[l][rd]join=inputs=2:channel_layout=stereo'";

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const std::filesystem::path& music_file() {
    static const std::filesystem::path file = bench::generated_sound(
        {"LUMORA_BENCH_MUSIC", "lumora-ten-minutes.flac", ten_minutes, "flac"});
    return file;
}

const media::AudioBuffer& music() {
    static const media::AudioBuffer sound = [] {
        auto decoded = audio::decode_audio_file(music_file(), audio::AudioLimits{});
        return decoded ? std::move(decoded->sound) : media::AudioBuffer{};
    }();
    return sound;
}

// The tool on the same file, timed once per option set; its output is removed.
double tool_seconds(const std::string& options) {
    static std::map<std::string, double> timed;
    if (const auto it = timed.find(options); it != timed.end()) return it->second;
    const auto out = std::filesystem::temp_directory_path() / "lumora-stretch-bench-out.wav";
    const std::string command = "rubberband -q -3 --no-threads " + options + " '" +
                                music_file().string() + "' '" + out.string() + "'";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double took = seconds_since(start);
    std::filesystem::remove(out);
    return timed[options] = status == 0 ? took : 0;
}

// Arg 0: time x1.5; 1: +3 semitones.
void BM_StretchBesideTheTool(benchmark::State& state) {
    const auto& sound = music();
    if (sound.channels.empty()) {
        state.SkipWithError("no sound");
        return;
    }
    const bool pitch = state.range(0) == 1;
    const double floor = tool_seconds(pitch ? "-p 3" : "-t 1.5");
    const std::uint64_t frames = pitch ? sound.frames() : sound.frames() * 3 / 2;
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto out = audio::stretch_buffer(sound, frames, pitch ? 3.0f : 0.0f);
        ours += seconds_since(start);
        if (!out) {
            state.SkipWithError(out.error().text().c_str());
            return;
        }
        benchmark::DoNotOptimize(out->channels);
    }
    state.counters["tool_s"] = floor;
    state.counters["x_tool"] = floor > 0 ? ours / double(state.iterations()) / floor : 0;
}
BENCHMARK(BM_StretchBesideTheTool)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_RackBlock(benchmark::State& state) {
    const std::vector<audio::SessionEffect> effects = {
        {.settings = document::Reverb{}},
        {.settings = document::Compressor{}},
        {.settings = document::Equalizer{.high_pass = true,
                                         .low_shelf_db = 3,
                                         .band1_db = -4,
                                         .band2_db = 5,
                                         .band3_db = 2,
                                         .high_shelf_db = -3,
                                         .low_pass = true}},
        {.settings = document::PitchShift{.semitones = 3}},
    };
    auto rack = audio::build_effect_rack(effects, 48000, 2, audio::FrameRates::of(48000, 48000));
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(-0.3f, 0.3f);
    std::vector<std::vector<float>> block(2, std::vector<float>(1024));
    std::vector<float*> channels = {block[0].data(), block[1].data()};
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& ch : block)
            for (float& x : ch) x = u(rng);
        state.ResumeTiming();
        for (auto& slot : rack) slot.processor->process(channels, 0, 1024);
        benchmark::DoNotOptimize(block);
    }
}
BENCHMARK(BM_RackBlock)->Unit(benchmark::kMicrosecond);

void BM_BuildLargeSession(benchmark::State& state) {
    audio::AudioSession s = audio::AudioSession::make(48000);
    s.add_media({.id = 1});
    for (std::uint64_t i = 1; i <= 512; ++i) s.add_track({.id = i, .channels = 2});
    auto& tracks = document::make_mut(s.tracks);
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        auto& clips = document::make_mut(document::make_mut(tracks[t]).clips);
        for (std::uint64_t k = 0; k < 200000 / 512 + (t < 200000 % 512 ? 1 : 0); ++k)
            clips.push_back(document::share(
                audio::SessionClip{.id = k, .media = 1, .start = k * 48000, .length = 48000}));
    }
    audio::SourceTable table{
        .sounds = {{1, std::make_shared<const media::AudioBuffer>(media::AudioBuffer{
                           .channels = {std::vector<float>(48000), std::vector<float>(48000)},
                           .sample_rate = 48000})}}};
    for (auto _ : state) {
        auto graph = audio::build_audio_session(s, table, 48000, 1024);
        if (!graph) {
            state.SkipWithError(graph.error().text().c_str());
            return;
        }
        benchmark::DoNotOptimize(graph->tracks);
    }
}
BENCHMARK(BM_BuildLargeSession)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
