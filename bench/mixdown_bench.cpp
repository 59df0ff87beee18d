// The offline mixdown of a ten-minute sequence of 20 tracks, 30 clips each (gains, fades and a
// cross dissolve at every third cut), beside ffmpeg running the same mix as a filter graph
// (each clip read with amovie and trimmed, faded and scaled, cuts joined with concat, dissolves
// with acrossfade, the tracks summed with amix). Both read the same three WAV files and both
// keep the whole mix; ffmpeg discards it into the null muxer. The counter "ratio" is our time
// over ffmpeg's in the same run, and "difference_db" the energy of the two mixes' difference
// against ffmpeg's, which shows the graph is the same mix.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "audio/decode/file_sound_decoder.hpp"
#include "audio/mixdown/mixdown_sequence.hpp"
#include "document/project.hpp"

namespace {

constexpr std::uint32_t rate = 48000;
constexpr int track_count = 20;
constexpr int clips_per_track = 30;
constexpr std::int64_t clip_seconds = 20;
constexpr std::int64_t source_seconds = 30;

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-mix-XXXXXX");
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

// Where each clip comes from and how it is played: the same numbers feed both mixes.
struct ClipPlan {
    int source;
    std::int64_t source_in_ms;
    double gain_db;
    bool dissolve_after;  // a one-second cross dissolve at its end
};

std::vector<std::vector<ClipPlan>> plan() {
    std::vector<std::vector<ClipPlan>> tracks(track_count);
    std::uint32_t state = 7;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (auto& track : tracks)
        for (int c = 0; c < clips_per_track; ++c)
            track.push_back({.source = int(next() >> 8) % 3,
                             .source_in_ms = 1000 + std::int64_t(next() >> 8) % 8000,
                             .gain_db = -12.0 + double((next() >> 8) % 1200) / 100.0,
                             .dissolve_after = c % 3 == 2 && c + 1 < clips_per_track});
    return tracks;
}

std::vector<std::filesystem::path> make_sources(const std::filesystem::path& folder) {
    const char* sources[] = {"sine=f=220:r=48000", "anoisesrc=c=pink:a=0.3:seed=3:r=48000",
                             "anoisesrc=c=brown:a=0.3:seed=5:r=48000"};
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(folder / fmt::format("source{}.wav", i));
        run(fmt::format("ffmpeg -v error -y -f lavfi -i {}:d={} -ac 2 -c:a pcm_f32le '{}'",
                        sources[i], source_seconds, paths.back().string()));
    }
    return paths;
}

document::Project project_of(const std::vector<std::vector<ClipPlan>>& tracks,
                             const std::vector<std::filesystem::path>& sources,
                             document::TrackList& audio_tracks) {
    document::Project project;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        document::MediaItem item;
        item.id = 1 + i;
        item.name = sources[i].filename().string();
        item.path = sources[i];
        item.kind = document::MediaKind::Audio;
        document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
    }
    std::vector<document::Shared<document::Track>> list;
    std::uint64_t id = 100;
    for (const auto& plans : tracks) {
        document::Track track =
            document::Track::create(id++, document::TrackKind::Audio, fmt::format("A{}", id));
        for (std::size_t c = 0; c < plans.size(); ++c) {
            const ClipPlan& p = plans[c];
            const base::Time start{std::int64_t(c) * clip_seconds};
            document::Clip clip = document::Clip::create(
                id++, document::MediaSource{std::uint64_t(1 + p.source)}, start,
                base::Time{clip_seconds});
            clip.source_in = base::Time::normalize(p.source_in_ms, 1000);
            auto& a = document::make_mut(clip.audio);
            a.volume_db = document::Param::number(p.gain_db);
            a.fade_in = base::Time{1, 2};
            a.fade_out = base::Time{1, 2};
            (void)track.insert_clip(std::move(clip));
            if (p.dissolve_after) {
                document::Transition t;
                t.id = id++;
                t.at = start + base::Time{clip_seconds};
                t.duration = base::Time{1};
                document::make_mut(track.transitions).push_back(document::share(std::move(t)));
            }
        }
        list.push_back(document::share(std::move(track)));
    }
    audio_tracks = document::share_list(std::move(list));
    return project;
}

// One clip as ffmpeg reads it: the source from its in point (half a second earlier or later
// where a dissolve overlaps it), scaled, with the clip's own fades on its plain edges.
std::string segment(const ClipPlan& p, const std::filesystem::path& source, bool dissolve_before,
                    const std::string& label) {
    const std::int64_t pre = dissolve_before ? rate / 2 : 0;
    const std::int64_t post = p.dissolve_after ? rate / 2 : 0;
    const std::int64_t start = p.source_in_ms * rate / 1000 - pre;
    const std::int64_t length = clip_seconds * rate + pre + post;
    std::string s = fmt::format(
        "amovie='{}',atrim=start_sample={}:end_sample={},asetpts=PTS-STARTPTS,volume={}dB",
        source.string(), start, start + length, p.gain_db);
    if (!dissolve_before) s += fmt::format(",afade=t=in:ns={}:curve=qsin", rate / 2);
    if (!p.dissolve_after)
        s += fmt::format(",afade=t=out:ss={}:ns={}:curve=qsin", length - rate / 2, rate / 2);
    return s + "[" + label + "]";
}

std::string filter_graph(const std::vector<std::vector<ClipPlan>>& tracks,
                         const std::vector<std::filesystem::path>& sources) {
    std::string graph;
    std::string mix_inputs;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        std::string current;
        bool dissolve_before = false;
        for (std::size_t c = 0; c < tracks[t].size(); ++c) {
            const ClipPlan& p = tracks[t][c];
            const std::string label = fmt::format("t{}c{}", t, c);
            graph += segment(p, sources[std::size_t(p.source)], dissolve_before, label) + ";";
            if (current.empty()) {
                current = label;
            } else {
                const std::string joined = label + "j";
                graph += dissolve_before
                             ? fmt::format("[{}][{}]acrossfade=ns={}:c1=qsin:c2=qsin[{}];",
                                           current, label, rate, joined)
                             : fmt::format("[{}][{}]concat=n=2:v=0:a=1[{}];", current, label,
                                           joined);
                current = joined;
            }
            dissolve_before = p.dissolve_after;
        }
        // Even frames into amix: the crossfades hand on frames of any length, which amix
        // otherwise answers one short frame at a time.
        graph += fmt::format("[{}]asetnsamples=n=4096:p=0[t{}];", current, t);
        mix_inputs += fmt::format("[t{}]", t);
    }
    return graph + mix_inputs +
           fmt::format("amix=inputs={}:normalize=0:duration=longest", tracks.size());
}

struct Fixture {
    Folder folder;
    std::vector<std::vector<ClipPlan>> tracks = plan();
    std::vector<std::filesystem::path> sources = make_sources(folder.path);
    document::TrackList audio_tracks;
    document::Project project = project_of(tracks, sources, audio_tracks);
    std::filesystem::path script = folder.path / "mix.graph";

    Fixture() { std::ofstream(script) << filter_graph(tracks, sources); }

    std::expected<media::AudioBuffer, base::AudioError> ours() const {
        auto cache = media::MediaCache::create(
            media::CacheBudgets{},
            media::CacheServices{std::make_shared<media::MemoryCeiling>(1ULL << 40),
                                 std::make_shared<audio::FileSoundDecoder>()});
        std::unordered_map<std::uint64_t, std::filesystem::path> paths;
        for (const auto& item : *project.timeline.media) paths.emplace(item->id, item->path);
        cache->set_sources(paths);
        return audio::mixdown_sequence(project, document::share_list<document::Track>(),
                                       audio_tracks, *cache, rate, std::nullopt, {});
    }
    int ffmpeg(const std::string& output) const {
        return run(fmt::format("ffmpeg -v error -y -filter_complex_script '{}' {}",
                               script.string(), output));
    }
};

double seconds_of(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MixdownBesideFfmpeg(benchmark::State& state) {
    const Fixture fixture;
    double ours_total = 0, ffmpeg_total = 0;
    for (auto _ : state) {
        ours_total += seconds_of([&] {
            auto mix = fixture.ours();
            if (!mix) state.SkipWithError(mix.error().text().c_str());
            benchmark::DoNotOptimize(mix);
        });
        ffmpeg_total += seconds_of([&] {
            if (fixture.ffmpeg("-f f32le /dev/null") != 0) state.SkipWithError("ffmpeg failed");
        });
    }
    state.counters["ours_s"] = ours_total / double(state.iterations());
    state.counters["ffmpeg_s"] = ffmpeg_total / double(state.iterations());
    state.counters["ratio"] = ours_total / ffmpeg_total;

    // The same mix: ffmpeg's written out once and compared sample by sample.
    const auto file = fixture.folder.path / "reference.f32";
    fixture.ffmpeg(fmt::format("-ac 2 -f f32le '{}'", file.string()));
    const auto mix = fixture.ours();
    std::error_code missing;
    std::vector<float> reference(std::filesystem::file_size(file, missing) / sizeof(float));
    std::ifstream(file, std::ios::binary)
        .read(reinterpret_cast<char*>(reference.data()),
              std::streamsize(reference.size() * sizeof(float)));
    double error = 0, signal = 0;
    const std::size_t frames = std::min<std::size_t>(reference.size() / 2, mix ? mix->frames() : 0);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < 2; ++c) {
            const double r = reference[2 * i + c];
            const double d = mix->channels[c][i] - r;
            error += d * d;
            signal += r * r;
        }
    state.counters["difference_db"] = signal > 0 ? 10 * std::log10(error / signal + 1e-30) : 0;
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_MixdownBesideFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
