// Time to first sound after Play on a 30-minute clip with one volume keyframe, beside the same
// clip with no keyframe, in one run: collecting the sequence's sound, loading it for playback
// from the clip's start, compiling the graph, installing it in an engine and rendering 1024-frame
// callbacks until a sample is not silent. The clip's media is decoded into the media cache
// before either is timed. "ratio" is the keyed clip's time over the plain one's; "whole_ratio"
// is the same for the keyed clip rendered whole before playing (as a mixdown does), which is what
// every Play cost before long pre-rendered clips were streamed.
//
// LUMORA_BENCH_LONG_SOUND names another file; by default 30 minutes of 48 kHz stereo are made on
// the first run as lumora-thirty-minutes.flac in the temporary folder and kept.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "audio/decode/file_sound_decoder.hpp"
#include "audio/engine/audio_engine.hpp"
#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/mixdown/prerender.hpp"
#include "audio/session/build_audio_session.hpp"
#include "document/project.hpp"
#include "generated_sound.hpp"

namespace {

constexpr std::uint32_t rate = 48000;
constexpr std::int64_t clip_seconds = 1800;

const std::filesystem::path& long_sound() {
    static const std::filesystem::path file = bench::generated_sound(
        {"LUMORA_BENCH_LONG_SOUND", "lumora-thirty-minutes.flac",
         "-filter_complex 'sine=f=220:r=48000:d=1800,volume=0.3,asplit[l][r];[r]adelay=7[rd];"
         "[l][rd]join=inputs=2:channel_layout=stereo'",
         "flac"});
    return file;
}

struct Sequence {
    document::Project project;
    document::TrackList tracks;
};

Sequence one_clip(bool keyed) {
    Sequence s;
    document::MediaItem item;
    item.id = 1;
    item.name = "long";
    item.path = long_sound();
    item.kind = document::MediaKind::Audio;
    document::make_mut(s.project.timeline.media).push_back(document::share(std::move(item)));
    document::Track track = document::Track::create(10, document::TrackKind::Audio, "A1");
    document::Clip clip = document::Clip::create(11, document::MediaSource{1}, base::Time{0},
                                                 base::Time{clip_seconds});
    if (keyed)
        document::make_mut(clip.audio).volume_db.set_key({.time = base::Time{600}, .value = -6.0});
    (void)track.insert_clip(std::move(clip));
    s.tracks = document::share_list(
        std::vector<document::Shared<document::Track>>{document::share(std::move(track))});
    return s;
}

std::shared_ptr<media::MediaCache> warm_cache() {
    auto cache = media::MediaCache::create(
        media::CacheBudgets{},
        media::CacheServices{std::make_shared<media::MemoryCeiling>(1ULL << 40),
                             std::make_shared<audio::FileSoundDecoder>()});
    cache->set_sources({{1, long_sound()}});
    (void)cache->audio(1);
    return cache;
}

// Seconds from Play to the first sound; negative when none came or a step failed.
double first_sound_seconds(const Sequence& s, media::MediaCache& cache, bool whole) {
    const auto start = std::chrono::steady_clock::now();
    const audio::CollectedSound collected =
        audio::collect_sequence_sound(s.project, s.tracks, rate);
    audio::SourceTable table;
    const auto loaded = whole ? audio::mix_sequence_audio(collected, cache, table)
                              : audio::load_playback_sound(collected, cache, table, 0);
    if (!loaded) return -1;
    auto graph = audio::build_audio_session(collected.session, table, rate, 1024);
    if (!graph) return -1;
    auto [engine, core] = audio::AudioEngine::create(rate, 1024);
    if (!engine.send(
            audio::EngineCommand::set_graph(std::make_unique<audio::MixGraph>(std::move(*graph))),
            false) ||
        !engine.send(audio::EngineCommand::play(), false))
        return -1;
    std::vector<float> out(2 * 1024);
    for (int block = 0; block < 1000; ++block) {
        audio::audio_render_callback(core, out, 2);
        for (const float v : out)
            if (v != 0)
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                    .count();
    }
    return -1;
}

void BM_FirstSoundAfterPlay(benchmark::State& state) {
    if (long_sound().empty()) {
        state.SkipWithError("no sound file");
        return;
    }
    const auto cache = warm_cache();
    const Sequence keyed = one_clip(true), plain = one_clip(false);
    double keyed_s = 0, plain_s = 0, whole_s = 0;
    for (auto _ : state) {
        const double k = first_sound_seconds(keyed, *cache, false);
        const double p = first_sound_seconds(plain, *cache, false);
        const double w = first_sound_seconds(keyed, *cache, true);
        if (k < 0 || p < 0 || w < 0) {
            state.SkipWithError("no sound came");
            return;
        }
        keyed_s += k;
        plain_s += p;
        whole_s += w;
    }
    const double n = double(state.iterations());
    state.counters["keyed_s"] = keyed_s / n;
    state.counters["plain_s"] = plain_s / n;
    state.counters["whole_s"] = whole_s / n;
    state.counters["ratio"] = keyed_s / plain_s;
    state.counters["whole_ratio"] = whole_s / plain_s;
}
BENCHMARK(BM_FirstSoundAfterPlay)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
