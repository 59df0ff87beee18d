// Wall time of a 60 s movie export of three 1080p films with two 1 s cross dissolves, beside the
// ffmpeg program making the same cut (xfade at 19.5 s and 39.5 s, the sound concatenated) and
// MLT's melt making it with 30-frame luma mixes, both with the writer's x264 settings. Every
// repetition runs the peers and ours back to back, so each ratio pairs runs under the same load:
// "vs_ffmpeg" and "vs_melt" are the export's time over each peer's, "vs_best" over the faster
// peer's (the goal is at most 1). The time column is the export's own; the medians of the
// repetitions are the figures to read.
//
// The films are made by ffmpeg from its test patterns with tones, 21 s each, so that the
// dissolves have source frames on both sides.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "audio/decode/file_sound_decoder.hpp"
#include "canvas/exporting/export_sequence.hpp"
#include "export_timing.hpp"
#include "scratch_folder.hpp"

namespace {

using base::Time;

struct Cut {
    bench::ScratchFolder folder;
    std::shared_ptr<const document::Project> project;
    std::shared_ptr<media::MediaCache> cache;
    bool made = false;

    std::string film(int i) const { return folder / ("film" + std::to_string(i) + ".mp4"); }
};

Cut& cut() {
    static Cut c = [] {
        Cut made;
        const char* patterns[] = {"testsrc2", "smptehdbars", "mandelbrot"};
        document::Sequence sequence = document::Sequence::create(1, "cut", {1920, 1080, {30, 1}});
        document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
        media::SourceMap sources;
        document::Project project;
        for (int i = 0; i < 3; ++i) {
            const std::string command =
                "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(patterns[i]) +
                "=size=1920x1080:rate=30 -f lavfi -i sine=frequency=" +
                std::to_string(300 + 200 * i) +
                ":sample_rate=48000 -t 21 -ac 2 -c:v libx264 -preset veryfast -crf 18 "
                "-pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 "
                "-c:a aac '" +
                made.film(i) + "'";
            if (std::system(command.c_str()) != 0) return made;
            document::MediaItem item;
            item.id = 10 + i;
            item.name = "film" + std::to_string(i);
            item.path = made.film(i);
            item.kind = document::MediaKind::Video;
            item.duration = Time{21, 1};
            item.rate = document::FrameRate{30, 1};
            item.width = 1920;
            item.height = 1080;
            item.audio_channels = 2;
            sources.emplace(item.id, item.path);
            document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
            document::Clip clip = document::Clip::create(20 + i, document::MediaSource{10u + i},
                                                         Time{20 * i, 1}, Time{20, 1});
            clip.source_in = i == 0 ? Time{0, 1} : Time{1, 2};
            if (!v1.insert_clip(std::move(clip))) return made;
        }
        for (int at : {20, 40}) {
            document::Transition t;
            t.id = 30 + at;
            t.at = Time{at, 1};
            t.duration = Time{1, 1};
            document::make_mut(v1.transitions).push_back(document::share(std::move(t)));
        }
        document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v1)));
        document::make_mut(project.timeline.sequences)
            .push_back(document::share(std::move(sequence)));
        project.active = 1;
        made.project = std::make_shared<const document::Project>(std::move(project));
        made.cache = media::MediaCache::create(
            media::CacheBudgets{},
            media::CacheServices{media::MemoryCeiling::process(),
                                 std::make_shared<audio::FileSoundDecoder>()});
        made.cache->set_sources(std::move(sources));
        made.made = true;
        return made;
    }();
    return c;
}

std::string ffmpeg_command(const Cut& c) {
    const std::string graph =
        "[0:v]trim=0:20.5,setpts=PTS-STARTPTS[a];[1:v]trim=0:21,setpts=PTS-STARTPTS[b];"
        "[2:v]trim=0:20.5,setpts=PTS-STARTPTS[c];"
        "[a][b]xfade=transition=fade:duration=1:offset=19.5[ab];"
        "[ab][c]xfade=transition=fade:duration=1:offset=39.5[v];"
        "[0:a]atrim=0:20,asetpts=PTS-STARTPTS[x];[1:a]atrim=0.5:20.5,asetpts=PTS-STARTPTS[y];"
        "[2:a]atrim=0.5:20.5,asetpts=PTS-STARTPTS[z];[x][y][z]concat=n=3:v=0:a=1[s]";
    return "ffmpeg -nostdin -v error -y -i '" + c.film(0) + "' -i '" + c.film(1) + "' -i '" +
           c.film(2) + "' -filter_complex '" + graph +
           "' -map '[v]' -map '[s]' -c:v libx264 -crf 21 -g 60 -pix_fmt "
           "yuv420p -c:a aac -b:a 256k -movflags +faststart '" +
           (c.folder / "ffmpeg.mp4") + "'";
}

// The same 1800 frames: 615, 630 and 615 frames of the films, each pair mixed over 30 frames.
std::string melt_command(const Cut& c) {
    return "melt -silent -quiet -profile atsc_1080p_30 '" + c.film(0) + "' in=0 out=614 '" +
           c.film(1) + "' in=0 out=629 -mix 30 -mixer luma '" + c.film(2) +
           "' in=0 out=614 -mix 30 -mixer luma -consumer 'avformat:" + (c.folder / "melt.mp4") +
           "' vcodec=libx264 crf=21 g=60 pix_fmt=yuv420p acodec=aac ab=256k real_time=-15 "
           "movflags=+faststart > /dev/null 2>&1";
}

double command_seconds(const std::string& command, bool& ok) {
    return bench::seconds_of([&] { return std::system(command.c_str()) == 0; }, ok);
}

// The peers' times for one repetition, or nothing with the benchmark skipped, saying why.
struct PeerTimes {
    double ffmpeg = 0;
    double melt = 0;
};

std::optional<PeerTimes> time_peers(benchmark::State& state, const Cut& c) {
    if (!c.made) {
        state.SkipWithError("ffmpeg could not make the films");
        return std::nullopt;
    }
    PeerTimes peers;
    bool ok = false;
    peers.ffmpeg = command_seconds(ffmpeg_command(c), ok);
    if (!ok) {
        state.SkipWithError("ffmpeg could not make the cut");
        return std::nullopt;
    }
    peers.melt = command_seconds(melt_command(c), ok);
    if (!ok) {
        state.SkipWithError("melt could not make the cut");
        return std::nullopt;
    }
    return peers;
}

// Our time is the repetition's time; the peers' runs beside it are counters.
void report(benchmark::State& state, const PeerTimes& peers, const char* ours_name, double ours) {
    state.SetIterationTime(ours);
    state.counters["ffmpeg_s"] = peers.ffmpeg;
    state.counters["melt_s"] = peers.melt;
    state.counters[ours_name] = ours;
    state.counters["vs_ffmpeg"] = ours / peers.ffmpeg;
    state.counters["vs_melt"] = ours / peers.melt;
    state.counters["vs_best"] = ours / std::min(peers.ffmpeg, peers.melt);
}

void BM_ExportCut(benchmark::State& state, canvas::exporting::DrawPath path) {
    Cut& c = cut();
    for (auto _ : state) {
        const std::optional<PeerTimes> peers = time_peers(state, c);
        if (!peers) return;
        bool ok = false;
        canvas::exporting::ExportOptions options;
        options.path = path;
        bench::QuietProgress sink;
        std::string failure;
        const double ours = bench::seconds_of(
            [&] {
                auto done = canvas::exporting::export_sequence(
                    c.project, c.cache, std::nullopt, c.folder / "lumora.mp4",
                    {"same_as_sequence", {}, {}, {}}, false, sink, options);
                if (!done) failure = done.error().text;
                return done.has_value();
            },
            ok);
        if (!ok) return state.SkipWithError(failure.c_str());
        report(state, *peers, "export_s", ours);
    }
}

// The pictures alone: the same cut's 1800 frames built, drawn on the processor's draw workers
// and taken in order, with no writer, beside the peers' whole cut.
void BM_ExportFramesOnly(benchmark::State& state) {
    Cut& c = cut();
    namespace ex = canvas::exporting;
    const document::Sequence& sequence = *c.project->timeline.sequences->front();
    for (auto _ : state) {
        const std::optional<PeerTimes> peers = time_peers(state, c);
        if (!peers) return;
        bool ok = false;
        const ex::DrawPlan plan =
            ex::plan_draw_workers(ex::DrawPath::Processor, false, ex::online_processor_count());
        ex::PipelineSettings settings{sequence, Time{0, 1}, {30, 1},  1920,
                                      1080,     1800,       plan.gpu, plan.workers};
        ex::BuildFrame build = [&c, frames = ex::sequence_frames()](const document::Sequence& s,
                                                                    Time t, double scale) {
            return frames(c.project, c.cache, s, t, scale, false, nullptr);
        };
        compositor::DrawExportFrame draw =
            [](compositor::ExportRenderer& renderer, const compositor::ExportDrawRequest& request,
               double t) { return ex::draw_export_frame(renderer, *request.composition, t); };
        const double ours = bench::seconds_of(
            [&] {
                ex::ExportFrameSource source(std::make_unique<ex::ExportPipeline>(
                    std::move(settings), std::move(build), std::move(draw)));
                for (std::int64_t n = 0; n < 1800; ++n)
                    if (!source.frame(n)) return false;
                return true;
            },
            ok);
        if (!ok) return state.SkipWithError("a frame did not come");
        report(state, *peers, "frames_s", ours);
    }
}

BENCHMARK(BM_ExportFramesOnly)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK_CAPTURE(BM_ExportCut, processor, canvas::exporting::DrawPath::Processor)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK_CAPTURE(BM_ExportCut, gpu, canvas::exporting::DrawPath::Gpu)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
