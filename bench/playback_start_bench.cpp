// Time to first sound after Play on a 30-minute clip with one volume keyframe, beside the same clip
// with no keyframe, in one run: collecting the sequence's sound, loading it for playback from the
// clip's start, compiling the graph, installing it in the engine (made before) and rendering the
// device's first 1024-frame block, which must hold sound; the feeder that renders a stream on after
// that block is made with the engine, as the editor makes it, and so is its stock of stream rings,
// resamplers and stretchers, which it makes again for the next load once a stream has taken them
// (so a clip's first cold Play at a rate or a pitch-keeping speed not heard before makes its
// resampler or its stretcher, and the first stream of all its ring, at Play; the other iterations
// take them ready). The clip's media is decoded into the media cache before anything is timed.
// Each case's "ratio" is its time over the plain clip's, and "over_unkeyed" its time over the same
// clip's without the keyframe (the plain clip, the plain clip from the 44.1 kHz file "plain_44k",
// or the plain clip at 1.5 times its speed keeping its pitch "plain_pitch"; a long clip without
// keyframes plays straight from its source, converted to the mix's rate and stretched as it plays):
// the keyed clip ("keyed"), the keyed clip from a 44.1 kHz file ("keyed_44k"), the keyed clip at
// 1.5 times its speed keeping its pitch ("keyed_pitch", stretched as it streams: what its Play
// costs when no stretch of it is in the render files, as at the clip's first Play), the same played
// while the stretch that an earlier load (a Play or the preparation at rest) writes behind it is
// being written, its first piece written ("keyed_pitch_writing", read from there; written to
// lumora-bench-renders-writing in the temporary folder, emptied before and stopped at the end;
// timed after the other cases, beside the plain clip timed again meanwhile, since the write takes a
// core), the same played again once its stretch is whole in the render files ("keyed_pitch_again",
// read from there; the first run writes it to lumora-bench-renders in the temporary folder, which
// takes minutes), and the keyed clip rendered whole before playing (as a mixdown does, "whole"),
// which is what every Play cost before long pre-rendered clips were streamed. These are Plays right
// after the seek (cold); each case but "whole" is also timed as a Play once the playhead has rested
// there for three seconds ("_rested", its ratio over the plain clip's rested Play): the play was
// prepared meanwhile (the graph built, its streams loaded and the first block mixed, "_prepare_s"
// long, then the feeder rendered on ahead, "_ahead_s" more) and Play hands that block to the
// device. "load" is the machine's one-minute load average at the end.
//
// What "keyed_pitch" still costs is the stretcher's own work before its first output: Rubber
// Band's R3 engine in real-time mode is fed its 2,048-frame start pad (silence, which it only
// holds) and then 5,120 frames of the clip before it has given its start delay and the block's
// 1,024 frames, about 2 ms of analysis for each 1,024 (about 11 ms in all on a loaded machine);
// making the stretcher (about 1.5 ms) is done ahead. Its output changes with how its input is
// split into calls at some ratios, so the input cannot be fed in smaller calls that stop sooner
// without changing the sound, and what it was fed cannot be made ahead: it is the clip's own.
//
// LUMORA_BENCH_LONG_SOUND and LUMORA_BENCH_LONG_SOUND_44K name other files; by default 30
// minutes of 48 kHz and of 44.1 kHz stereo are made on the first run as
// lumora-thirty-minutes.flac and lumora-thirty-minutes-44k.flac in the temporary folder and kept.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Thirty minutes of a 220 Hz tone in stereo at `sample_rate`, its right side 7 ms late.
std::filesystem::path thirty_minutes(const char* env_var, const char* file_name, int sample_rate) {
    const std::string graph = "-filter_complex 'sine=f=220:r=" + std::to_string(sample_rate) +
                              ":d=1800,volume=0.3,asplit[l][r];[r]adelay=7[rd];"
                              "[l][rd]join=inputs=2:channel_layout=stereo'";
    return bench::generated_sound({env_var, file_name, graph.c_str(), "flac"});
}

const std::filesystem::path& long_sound() {
    static const auto file =
        thirty_minutes("LUMORA_BENCH_LONG_SOUND", "lumora-thirty-minutes.flac", 48000);
    return file;
}

const std::filesystem::path& long_sound_44k() {
    static const auto file =
        thirty_minutes("LUMORA_BENCH_LONG_SOUND_44K", "lumora-thirty-minutes-44k.flac", 44100);
    return file;
}

// One 30-minute clip of media 1 (48 kHz) or 2 (44.1 kHz).
struct ClipCase {
    bool keyed = false;
    std::uint64_t media = 1;
    double speed = 1.0;
};

struct Sequence {
    document::Project project;
    document::TrackList tracks;
};

Sequence one_clip(const ClipCase& c) {
    Sequence s;
    for (const std::uint64_t id : {1, 2}) {
        document::MediaItem item;
        item.id = id;
        item.name = "long";
        item.path = id == 1 ? long_sound() : long_sound_44k();
        item.kind = document::MediaKind::Audio;
        document::make_mut(s.project.timeline.media).push_back(document::share(std::move(item)));
    }
    document::Track track = document::Track::create(10, document::TrackKind::Audio, "A1");
    // A faster clip is as long, reading further into a source as long as it.
    document::Clip clip =
        document::Clip::create(11, document::MediaSource{c.media}, base::Time{0},
                               base::Time{std::int64_t(double(clip_seconds) / c.speed)});
    clip.speed = {.ratio = c.speed, .reverse = false, .keep_pitch = true};
    if (c.keyed)
        document::make_mut(clip.audio).volume_db.set_key({.time = base::Time{600}, .value = -6.0});
    (void)track.insert_clip(std::move(clip));
    s.tracks = document::share_list(
        std::vector<document::Shared<document::Track>>{document::share(std::move(track))});
    return s;
}

// The render files the second Play of a pitch-kept clip reads, kept between runs.
std::shared_ptr<media::RenderFiles> bench_render_files() {
    return std::make_shared<media::RenderFiles>(
        std::filesystem::temp_directory_path() / "lumora-bench-renders", std::uint64_t(4) << 30);
}

// The render files a Play reads while they are written, empty at first.
std::shared_ptr<media::RenderFiles> writing_render_files() {
    const auto folder = std::filesystem::temp_directory_path() / "lumora-bench-renders-writing";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return std::make_shared<media::RenderFiles>(folder, std::uint64_t(4) << 30);
}

// Waits until a render of `frames` being written in `folder` reaches into its second piece, and
// so holds its first, or one is whole; false after a minute.
bool first_piece_written(const std::filesystem::path& folder, std::uint64_t frames) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < give_up) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::error_code gone;  // a temporary file renamed meanwhile
            const std::uintmax_t size = entry.file_size(gone);
            if (entry.path().extension() == ".render" ||
                (!gone && size >= 32 + 4 * (frames + 2 * media::RenderFiles::kPieceFrames)))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::shared_ptr<media::MediaCache> warm_cache(std::shared_ptr<media::RenderFiles> files) {
    media::CacheServices services{std::make_shared<media::MemoryCeiling>(1ULL << 40),
                                  std::make_shared<audio::FileSoundDecoder>()};
    services.render_files = std::move(files);
    auto cache = media::MediaCache::create(media::CacheBudgets{}, std::move(services));
    cache->set_sources({{1, long_sound()}, {2, long_sound_44k()}});
    (void)cache->audio(1);
    (void)cache->audio(2);
    return cache;
}

constexpr std::uint64_t block_frames = 1024;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The graph of what plays from the clip's start, collected, loaded for playback (or rendered
// whole) and compiled as Play does; none when a step failed.
std::unique_ptr<audio::MixGraph> playback_graph(const Sequence& s, media::MediaCache& cache,
                                                const std::shared_ptr<audio::StreamFeeder>& feeder,
                                                bool whole) {
    const audio::CollectedSound collected =
        audio::collect_sequence_sound(s.project, s.tracks, rate);
    audio::SourceTable table;
    const auto loaded =
        whole ? audio::mix_sequence_audio(collected, cache, table)
              : audio::load_playback_sound(collected, cache, table, 0, block_frames, feeder);
    if (!loaded) return nullptr;
    auto graph = audio::build_audio_session(collected.session, table, rate, block_frames);
    return graph ? std::make_unique<audio::MixGraph>(std::move(*graph)) : nullptr;
}

// Whether the first block the device asks for holds sound.
bool first_block_sounds(audio::EngineCore& core) {
    std::vector<float> out(2 * block_frames);
    audio::audio_render_callback(core, out, 2);
    return !std::ranges::all_of(out, [](float v) { return v == 0; });
}

// Seconds from a Play right after the seek to the first sound in the first block the device
// asks for; negative when that block is silent or a step failed. The engine and the feeder
// are the editor's, made before Play.
double first_sound_seconds(const Sequence& s, media::MediaCache& cache,
                           const std::shared_ptr<audio::StreamFeeder>& feeder, bool whole) {
    auto [engine, core] = audio::AudioEngine::create(rate, block_frames);
    const auto start = Clock::now();
    auto graph = playback_graph(s, cache, feeder, whole);
    if (!graph || !engine.send(audio::EngineCommand::set_graph(std::move(graph)), false) ||
        !engine.send(audio::EngineCommand::play(), false) || !first_block_sounds(core))
        return -1;
    return seconds_since(start);
}

struct Rested {
    double prepare = -1;  // the preparation while the playhead rests
    double ahead = 0;     // from then until the feeder has rendered the streams ahead
    double play = -1;     // Play to the first sound after it
};

// Waits until the feeder has rendered each of the graph's streams as far ahead as its ring
// goes or to its end, then rests a few milliseconds more, as a clip without streams does, so
// that every Play starts from a sleeping thread: a stream stretched as it plays takes seconds
// to fill its ring, and a Play while it still does shares the machine with it.
void wait_for_feeder(const audio::MixGraph& graph) {
    for (const audio::GraphTrack& track : graph.tracks)
        for (const audio::GraphClip& clip : track.clips)
            if (clip.stream)
                while (!clip.stream->filled_ahead())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// How long the playhead rests before a rested Play, from the start of its preparation: the same
// for every case (longer only when the feeder takes longer to fill its rings), and longer than
// a stream stretched as it plays takes to fill them. A thread that has slept longer wakes to
// colder caches on a loaded machine, so Plays after rests of different lengths do not compare:
// a keyed clip's rested Play after the seconds a pitch-kept clip's feeder works costs what the
// pitch-kept clip's does.
constexpr auto rest = std::chrono::seconds(3);

// The same Play once the playhead has rested long enough for the play there to be prepared
// (the graph built and its first block mixed, which Play hands to the device) and for the
// feeder to have rendered on ahead, as it does while the playhead rests.
Rested rested_first_sound(const Sequence& s, media::MediaCache& cache,
                          const std::shared_ptr<audio::StreamFeeder>& feeder) {
    auto [engine, core] = audio::AudioEngine::create(rate, block_frames);
    Rested r;
    const auto prepare = Clock::now();
    auto graph = playback_graph(s, cache, feeder, false);
    if (!graph) return r;
    audio::preroll_graph(*graph, 0, block_frames);
    r.prepare = seconds_since(prepare);
    wait_for_feeder(*graph);
    r.ahead = seconds_since(prepare) - r.prepare;
    std::this_thread::sleep_until(prepare + rest);
    const auto start = Clock::now();
    if (!engine.send(audio::EngineCommand::play_prerolled(std::move(graph)), false) ||
        !first_block_sounds(core))
        return r;
    r.play = seconds_since(start);
    return r;
}

struct Timed {
    const char* name;
    Sequence sequence;
    bool whole = false;
    bool on_disk = false;           // played again, its stretch in the render files
    bool writing = false;           // played again while its stretch is written to the render files
    const char* unkeyed = nullptr;  // the case of the same clip without its keyframe
    double seconds = 0;
    double rested = 0;
    double prepare = 0;
    double ahead = 0;
};

void report(benchmark::State& state, const std::string& name, double seconds, double plain) {
    state.counters[name + "_s"] = seconds;
    if (plain > 0 && seconds != plain) state.counters[name + "_ratio"] = seconds / plain;
}

// A case's mean times over `n` iterations, each ratio over `plain`'s, and over `unkeyed`'s where
// given ("_over_unkeyed").
void report_case(benchmark::State& state, const Timed& t, const Timed& plain, const Timed* unkeyed,
                 double n) {
    report(state, t.name, t.seconds / n, plain.seconds / n);
    if (unkeyed)
        state.counters[std::string(t.name) + "_over_unkeyed"] = t.seconds / unkeyed->seconds;
    if (t.whole) return;
    report(state, std::string(t.name) + "_rested", t.rested / n, plain.rested / n);
    if (unkeyed)
        state.counters[std::string(t.name) + "_rested_over_unkeyed"] = t.rested / unkeyed->rested;
    state.counters[std::string(t.name) + "_prepare_s"] = t.prepare / n;
    state.counters[std::string(t.name) + "_ahead_s"] = t.ahead / n;
}

// Adds a Play of the case right after the seek and one after a rest to its times; false when a
// first block was silent.
bool time_once(Timed& t, media::MediaCache& cache,
               const std::shared_ptr<audio::StreamFeeder>& feeder) {
    const double s = first_sound_seconds(t.sequence, cache, feeder, t.whole);
    const Rested r = t.whole ? Rested{0, 0, 0} : rested_first_sound(t.sequence, cache, feeder);
    if (s < 0 || r.play < 0) return false;
    t.seconds += s;
    t.rested += r.play;
    t.prepare += r.prepare;
    t.ahead += r.ahead;
    return true;
}

// Times each case once an iteration, cold and rested, the first being the plain clip that the
// ratios divide by; then, while the stretches of the cases played as they are written are being
// written (a thread stretching at the lowest priority, which the other cases do not share),
// those cases beside the plain clip again, their ratios over its times then.
void time_cases(benchmark::State& state, std::vector<Timed> timed) {
    if (long_sound().empty() || long_sound_44k().empty()) {
        state.SkipWithError("no sound file");
        return;
    }
    const auto cache = warm_cache(nullptr);
    const auto files = bench_render_files();
    const auto disk_cache = warm_cache(files);
    const auto feeder = audio::StreamFeeder::start();
    // The first Play of each clip played again, and its stretch written whole, before timing.
    for (Timed& t : timed)
        if (t.on_disk && first_sound_seconds(t.sequence, *disk_cache, feeder, false) < 0) {
            state.SkipWithError("the first block was silent");
            return;
        }
    files->wait();
    for (auto _ : state)
        for (Timed& t : timed)
            if (!t.writing && !time_once(t, t.on_disk ? *disk_cache : *cache, feeder)) {
                state.SkipWithError("the first block was silent");
                return;
            }
    const double n = double(state.iterations());
    const auto case_named = [&](const char* name) -> Timed* {
        if (!name) return nullptr;
        const auto it = std::ranges::find_if(
            timed, [&](const Timed& t) { return std::string_view(t.name) == name; });
        return it == timed.end() ? nullptr : &*it;
    };
    for (const Timed& t : timed)
        if (!t.writing) report_case(state, t, timed[0], case_named(t.unkeyed), n);

    // Their first Play starts the write, and its first piece is written before timing.
    const auto writing_files = writing_render_files();
    const auto writing_cache = warm_cache(writing_files);
    for (Timed& t : timed) {
        if (!t.writing) continue;
        Timed plain{timed[0].name, timed[0].sequence};
        const Timed* twin = case_named(t.unkeyed);
        std::optional<Timed> unkeyed;
        if (twin) unkeyed.emplace(Timed{twin->name, twin->sequence});
        if (first_sound_seconds(t.sequence, *writing_cache, feeder, false) < 0 ||
            !first_piece_written(writing_files->folder(),
                                 std::uint64_t((*t.sequence.tracks)[0]->end().seconds() * rate))) {
            state.SkipWithError("no piece was written");
            return;
        }
        for (std::int64_t i = 0; i < state.iterations(); ++i)
            if (!time_once(plain, *cache, feeder) || !time_once(t, *writing_cache, feeder) ||
                (unkeyed && !time_once(*unkeyed, *cache, feeder))) {
                state.SkipWithError("the first block was silent");
                return;
            }
        report_case(state, t, plain, unkeyed ? &*unkeyed : nullptr, n);
    }
    double load = 0;
    if (getloadavg(&load, 1) == 1) state.counters["load"] = load;
}

void BM_FirstSoundAfterPlay(benchmark::State& state) {
    std::vector<Timed> timed;
    timed.push_back({"plain", one_clip({})});
    timed.push_back({"plain_44k", one_clip({.media = 2})});
    timed.push_back({"plain_pitch", one_clip({.speed = 1.5})});
    timed.push_back({.name = "keyed", .sequence = one_clip({.keyed = true}), .unkeyed = "plain"});
    timed.push_back({.name = "keyed_44k",
                     .sequence = one_clip({.keyed = true, .media = 2}),
                     .unkeyed = "plain_44k"});
    timed.push_back({.name = "keyed_pitch",
                     .sequence = one_clip({.keyed = true, .speed = 1.5}),
                     .unkeyed = "plain_pitch"});
    timed.push_back({.name = "keyed_pitch_writing",
                     .sequence = one_clip({.keyed = true, .speed = 1.5}),
                     .writing = true,
                     .unkeyed = "plain_pitch"});
    timed.push_back({.name = "keyed_pitch_again",
                     .sequence = one_clip({.keyed = true, .speed = 1.5}),
                     .on_disk = true,
                     .unkeyed = "plain_pitch"});
    timed.push_back({"whole", one_clip({.keyed = true}), true});
    time_cases(state, std::move(timed));
}
BENCHMARK(BM_FirstSoundAfterPlay)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
