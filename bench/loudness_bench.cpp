// The loudness measurement behind Normalize and Match Loudness on 600 s of 48 kHz stereo,
// beside ffmpeg's ebur128 filter on the same WAV file, in one run. Ours decodes the file into a
// fresh media cache and measures every measure the clip needs (integrated loudness, sample and
// true peaks); ffmpeg decodes and measures with `-af ebur128` and, doing the same work as ours,
// with `-af ebur128=peak=true`. "ratio" is our time over the first, "ratio_true_peak" over the
// second; "difference_lu" is how far our integrated loudness lies from ffmpeg's (goal: 0.1 LU).
//
// LUMORA_BENCH_LOUDNESS_SOUND names another file; by default one is made on the first run as
// lumora-loudness-600s.wav in the temporary folder and kept.

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/decode/clip_loudness.hpp"
#include "audio/decode/file_sound_decoder.hpp"
#include "generated_sound.hpp"

namespace {

const std::filesystem::path& sound_file() {
    static const std::filesystem::path file = bench::generated_sound(
        {"LUMORA_BENCH_LOUDNESS_SOUND", "lumora-loudness-600s.wav",
         "-filter_complex 'sine=f=220:r=48000:d=600[a];sine=f=331:r=48000:d=600[b];"
         "anoisesrc=c=pink:a=0.1:r=48000:d=600:seed=3[n];"
         "[a][b][n]amix=inputs=3:normalize=0,volume=0.3,tremolo=f=0.3:d=0.7,"
         "asplit[l][r];[r]adelay=11[rd];[l][rd]join=inputs=2:channel_layout=stereo'",
         "pcm_f32le"});
    return file;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The integrated loudness ffmpeg's summary reports with `filter`; NaN when none.
double ffmpeg_loudness(const std::string& filter) {
    const std::string command = "ffmpeg -nostdin -nostats -hide_banner -i '" +
                                sound_file().string() + "' -af " + filter + " -f null - 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return NAN;
    std::string output;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, got);
    if (::pclose(pipe) != 0) return NAN;
    const std::size_t at = output.rfind("I:");
    return at == std::string::npos ? NAN : std::strtod(output.c_str() + at + 2, nullptr);
}

double our_loudness() {
    auto cache = media::MediaCache::create(
        media::CacheBudgets{},
        media::CacheServices{std::make_shared<media::MemoryCeiling>(1ULL << 40),
                             std::make_shared<audio::FileSoundDecoder>()});
    cache->set_sources({{1, sound_file()}});
    const audio::LoudnessItem item{
        .source_in = base::Time{0}, .span = base::Time{600}, .clip = 1, .media = 1, .gain_db = 0};
    const auto results = audio::measure_clip_loudness({&item, 1}, *cache);
    return results.size() == 1 && results[0].has_loudness ? results[0].loudness : NAN;
}

void BM_LoudnessBesideFfmpeg(benchmark::State& state) {
    if (sound_file().empty()) {
        state.SkipWithError("no sound file");
        return;
    }
    double ours_s = 0, plain_s = 0, peak_s = 0, ours = NAN, theirs = NAN;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ours = our_loudness();
        ours_s += seconds_since(start);
        start = std::chrono::steady_clock::now();
        theirs = ffmpeg_loudness("ebur128");
        plain_s += seconds_since(start);
        start = std::chrono::steady_clock::now();
        ffmpeg_loudness("ebur128=peak=true");
        peak_s += seconds_since(start);
        if (std::isnan(ours) || std::isnan(theirs)) {
            state.SkipWithError("no loudness measured");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours_s / n;
    state.counters["ffmpeg_s"] = plain_s / n;
    state.counters["ffmpeg_true_peak_s"] = peak_s / n;
    state.counters["ratio"] = ours_s / plain_s;
    state.counters["ratio_true_peak"] = ours_s / peak_s;
    state.counters["lufs"] = ours;
    state.counters["difference_lu"] = std::fabs(ours - theirs);
}
BENCHMARK(BM_LoudnessBesideFfmpeg)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
